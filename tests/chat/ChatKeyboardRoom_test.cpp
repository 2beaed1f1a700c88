// The open chat keeps the keyboard's room whenever its list is built again: with messaging away,
// the chat opened from the stored conversations and a draft being typed, messaging comes back and
// the chat builds its list anew; its rows and the list's end stay above the raised input bar.

#include "tests/im/HubFixture.h"

#include "chat/MessageInputView.h"
#include "chat/QX_EMChatMessageController.h"
#include "chat/QX_EMChatMessageTableViewCell.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewAnimation.h"
#include "tests/support/ScriptedServiceNetwork.h"

#include <QApplication>
#include <QJsonDocument>
#include <QPointer>
#include <QTextEdit>

namespace {

class ChatKeyboardRoomTest : public HubFixture {
protected:
    bool signInFirst() const override { return false; }

    void SetUp() override {
        HubFixture::SetUp();
        for (const char *endpoint : {"userbookinfo.json", "grouplist.json", "queryshield.json"}) {
            server_.on(kChatModule, QString::fromLatin1(endpoint), ok());
        }
        nav_ = new NavigationController(new ViewController);
        window_->setRootViewController(nav_);
        ui::processEvents();
    }

    // The phone starts with messaging away: the user's stored chats open, the address data loads,
    // and the sign-in is tried again and again.
    void startWithMessagingAway() {
        client()->logout(false);
        ScriptedServiceNetwork::of(*service_).drop(kMe);
        const QString chat = server_.moduleUrl(kChatModule);
        hub_->loginEMWithGroupListURLString(chat + "grouplist.json?userId=12", chat + "userbookinfo.json?userId=12&userType=2",
                                            chat + "queryshield.json?", {{"userId", "12"}});
        ASSERT_TRUE(ui::waitFor([&] { return session_.loginType == 0u && hub_->signInRetryDelayMs() > 0; }, 5000,
                                "the address data loaded, the sign-in waiting to try again"));
        ASSERT_FALSE(client()->isLoggedIn());
        const EMConversationPtr conversation = client()->chatManager()->getConversation(kPeer, EMConversationTypeChat, true);
        ASSERT_NE(conversation, nullptr);
        for (int i = int(conversation->messagesCount()) + 1; i <= 12; ++i) {
            auto message = EMMessage::create(kPeer, kPeer, kMe, EMTextMessageBody{QStringLiteral("第%1条").arg(i)});
            message->messageId = QStringLiteral("h%1").arg(i);
            message->direction = EMMessageDirectionReceive;
            message->status = EMMessageStatusSucceed;
            message->timestamp = 1472695200000 + i * 1000;
            ASSERT_TRUE(conversation->insertMessage(message));
        }
    }
    static void settleSlides() {
        ui::waitFor([] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                for (ViewAnimation *animation : top->findChildren<ViewAnimation *>()) {
                    if (animation->isRunning()) {
                        return false;
                    }
                }
            }
            return true;
        });
        ui::processEvents();
    }
    // Where the input bar and the list stand in the window, and where the last row ends (the row
    // drawn, as it sits in the list's visible part; -1 when it is not drawn).
    struct Layout {
        QRect bar;
        QRect list;
        int lastRowEnd = -1;
    };
    static Layout layoutOf(QX_EMChatMessageController *chat) {
        Layout layout;
        layout.bar = ui::rectInWindow(chat->msgInputView());
        layout.list = ui::rectInWindow(chat->chatListView());
        TableView *table = chat->chatListView()->chatTableView();
        const int last = int(chat->chatListView()->datasource().size()) - 1;
        if (TableViewCell *cell = table->cellForRow({0, last}); cell && cell->isVisible()) {
            const QRect row = ui::rectInWindow(cell);
            layout.lastRowEnd = row.top() + row.height();
        }
        return layout;
    }

    NavigationController *nav_ = nullptr;
};

// On each phone the keyboard's height (216 points, 226 from 414 wide) is taken from the list:
// the bar (50 high) sits on the keyboard, the list ends under the bar's top line (as it does
// without the keyboard), and the last row ends with the list.
TEST_F(ChatKeyboardRoomTest, TheRowsStayAboveTheRaisedBarWhenMessagingComesBack) {
    struct Phone {
        QSize size;
        QRect bar;       // with the keyboard up
        QRect list;
        QRect barDown;   // without it
        QRect listDown;
    };
    const Phone phones[] = {
        {{375, 667}, {0, 401, 375, 50}, {0, 64, 375, 338}, {0, 617, 375, 50}, {0, 64, 375, 554}},
        {{320, 480}, {0, 214, 320, 50}, {0, 64, 320, 151}, {0, 430, 320, 50}, {0, 64, 320, 367}},
        {{414, 736}, {0, 460, 414, 50}, {0, 64, 414, 397}, {0, 686, 414, 50}, {0, 64, 414, 623}},
    };
    for (const Phone &phone : phones) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(phone.size.width()).arg(phone.size.height()).toStdString());
        nav_->popToRootViewController(false);
        ui::spin();
        ui::setPhoneSize(phone.size);
        startWithMessagingAway();
        auto *chat = new QX_EMChatMessageController(0, QStringLiteral("周周"));
        chat->friendId = QStringLiteral("25");
        nav_->pushViewController(chat, false);
        ASSERT_TRUE(ui::waitFor([chat] { return chat->msgInputView() != nullptr && chat->chatListView() != nullptr; }));
        ui::processEvents();
        ASSERT_EQ(chat->chatListView()->datasource().size(), 12);

        MessageInputViewText *box = chat->msgInputView()->keyboardViewText();
        ASSERT_TRUE(ui::tap(box));
        ASSERT_TRUE(ui::type(box, QStringLiteral("draft two")));
        settleSlides();
        ASSERT_TRUE(Keyboard::shared().isVisible());
        const Layout typing = layoutOf(chat);
        EXPECT_EQ(typing.bar, phone.bar);
        EXPECT_EQ(typing.list, phone.list);
        EXPECT_EQ(typing.lastRowEnd, phone.list.bottom() + 1);

        // Messaging comes back: the hub signs in, loads the address data, and the chat builds its
        // list again.
        // The old list is deleted before the new one is made, which may take its address: the
        // list was built again once the old one is gone and a new one stands.
        const QPointer<QX_EMChatMessageView> before = chat->chatListView();
        ScriptedServiceNetwork::of(*service_).restore(kMe);
        ASSERT_TRUE(ui::waitFor([chat, &before] { return before.isNull() && chat->chatListView() != nullptr; }, 8000,
                                "the list built again"));
        ASSERT_TRUE(client()->isLoggedIn());
        settleSlides();

        EXPECT_TRUE(Keyboard::shared().isVisible());
        EXPECT_EQ(box->toPlainText(), QStringLiteral("draft two"));
        EXPECT_EQ(chat->chatListView()->datasource().size(), 12);
        const Layout back = layoutOf(chat);
        EXPECT_EQ(back.bar, phone.bar);
        EXPECT_EQ(back.list, phone.list);
        EXPECT_EQ(back.lastRowEnd, phone.list.bottom() + 1);
        ui::screenshot(QStringLiteral("ChatScreen_keyboard_after_reconnect_%1").arg(phone.size.width()));

        // The keyboard goes: the list takes its room back, down to the bar.
        Keyboard::shared().dismiss();
        settleSlides();
        const Layout closed = layoutOf(chat);
        EXPECT_EQ(closed.bar, phone.barDown);
        EXPECT_EQ(closed.list, phone.listDown);
        EXPECT_EQ(closed.lastRowEnd, phone.listDown.bottom() + 1);
    }
}

}  // namespace
