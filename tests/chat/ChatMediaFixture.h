/*
 * Fixes the clock, brings up the hub fixture and puts a navigation controller in its window; the
 * test then stores messages and opens the chat itself. openChat sets chat_, which showRow reads
 * without a null check, so openChat has to come first. Time moves on from the fixed start through
 * advance.
 */
#pragma once

// The chat screen of user 12 with friend 25 on a fixed clock, for the media screens it opens.

#include "im/HubFixture.h"

#include "chat/QX_EMChatMessageController.h"
#include "chat/QX_EMChatMessageTableViewCell.h"
#include "chat/QX_EMChatMessageView.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Container.h"
#include "platform/im/EMChatManager.h"
#include "platform/ui/NavigationController.h"

class ChatMediaFixture : public HubFixture {
protected:
    void SetUp() override {
        // The clock is fixed before the base set-up, so the base already runs on this time.
        Clock::setNowMs(1472695200000);
        HubFixture::SetUp();
        session_.loginType = 0;
        nav_ = new NavigationController(new ViewController);
        window_->setRootViewController(nav_);
        ui::processEvents();
    }
    void TearDown() override {
        // Waiting events run while the window still stands, and the system clock returns after the
        // base has been torn down.
        ui::processEvents();
        HubFixture::TearDown();
        Clock::useSystemClock();
    }

    QX_EMChatMessageController *openChat() {
        chat_ = new QX_EMChatMessageController(0, QStringLiteral("王小明"));
        chat_->friendId = QStringLiteral("25");
        nav_->pushViewController(chat_, false);
        ui::processEvents(6);
        // The push does not promise an input bar at once, so events run until there is one.
        ui::waitFor([this] { return chat_->msgInputView() != nullptr; });
        ui::processEvents();
        return chat_;
    }
    static EMConversationPtr peerConversation() {
        return client()->chatManager()->getConversation(kPeer, EMConversationTypeChat, true);
    }
    // A received message stored in the conversation with friend 25.
    EMMessagePtr storeReceived(const EMMessageBody &body, const QString &id) {
        auto message = EMMessage::create(kPeer, kPeer, kMe, body);
        message->messageId = id;
        message->direction = EMMessageDirectionReceive;
        message->status = EMMessageStatusSucceed;
        // The counter goes up first: the first message is stamped 1472695201000, the second
        // 1472695202000, so stored order is time order.
        message->timestamp = 1472695200000 + (++stored_) * 1000;
        message->isRead = false;
        message->isReadAcked = false;
        EXPECT_TRUE(peerConversation()->insertMessage(message));
        return message;
    }
    // The row of the chat's table showing `row`, scrolled to.
    QX_EMChatMessageTableViewCell *showRow(int row) {
        TableView *table = chat_->chatListView()->chatTableView();
        table->scrollToRow({0, row}, TableView::ScrollPosition::Middle, false);
        ui::processEvents();
        // Null when the table has no cell for the row or the cell is of another class.
        return qobject_cast<QX_EMChatMessageTableViewCell *>(table->cellForRow({0, row}));
    }
    // Runs the project's clock forward in steps, letting timers fire.
    static void advance(qint64 ms, qint64 step = 100) {
        // Time moves in whole steps: advance(250) with a step of 100 moves the clock by 300. The
        // step must be above zero or the loop does not end.
        for (qint64 done = 0; done < ms; done += step) {
            Clock::advance(step);
            ui::processEvents(1);
        }
        ui::processEvents();
    }

    NavigationController *nav_ = nullptr;
    QX_EMChatMessageController *chat_ = nullptr;
    int stored_ = 0;
};
