/*
 * Runs the chat screen for a person (type 0) and for a circle (type 1) inside a navigation stack,
 * with messages coming through the test's message service and address data through its scripted
 * server. A typical test stores or delivers messages, opens the chat with openSingle or
 * openCircle, acts on it as a finger or a keyboard would, lets things settle and then compares
 * three views of the result: the list's data, the stored conversation and what is drawn. The
 * session is shared with the screen: its login type decides what an opening chat builds, and its
 * current chat id tells which chat is in front. Process-wide hooks such as the photo source, the
 * desktop opener and the chat screen factory are put back at the end of the tests that set them.
 */
#include "tests/im/HubFixture.h"

#include "AlbumFiles.h"
#include "FullDisk.h"
#include "Pictures.h"
#include "RecipientPicker.h"

#include "TextFit.h"
#include "chat/MessageInputView.h"
#include "chat/MessageInputViewAddMore.h"
#include "chat/QX_ChatWholeTextController.h"
#include "chat/QX_EMChatCellMenuView.h"
#include "chat/QX_EMChatMTCCardFileTypeView.h"
#include "chat/QX_EMChatMessageController.h"
#include "chat/QX_EMChatMessageTabCellView.h"
#include "chat/QX_EMChatMessageTableViewCell.h"
#include "chat/QX_EMChatTextTypeView.h"
#include "circles/QX_EMGropController.h"
#include "circles/QX_GroupListController.h"
#include "messages/QX_EMFriendController.h"
#include "messages/QX_MessageServers.h"
#include "messages/QX_MessageView.h"
#include "messages/QX_MessageViewController.h"
#include "messages/QX_UserBookController.h"
#include "platform/foundation/TextNumber.h"
#include "platform/im/EMChatManager.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/Sqlite.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/AttributedLabel.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/ScrollView.h"
#include "ScrollGestures.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewAnimation.h"
#include "uikit/IndexPathButton.h"
#include "tests/support/ScriptedServiceNetwork.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QUrl>

namespace {

// Starts each test on a stack of one blank screen, so a chat opened by a helper is the second and
// a depth of one means that all chats are closed. loginType 0 is the state in which a chat builds
// its list at once; the tests about waiting and retrying set 1, 3 or 4 before they open one.
class ChatScreenTest : public HubFixture {
protected:
    void SetUp() override {
        HubFixture::SetUp();
        session_.loginType = 0;
        nav_ = new NavigationController(new ViewController);
        window_->setRootViewController(nav_);
        ui::processEvents();
    }
    // Events are run while the service and the window still exist, so work the chat has posted
    // does not arrive after the base fixture has taken them down.
    void TearDown() override {
        ui::processEvents();
        HubFixture::TearDown();
    }

    // friendId is set before the push because the screen works out its conversation from it on the
    // way up: "25" becomes "100025", the number being the id plus 100000. The chat then belongs to
    // the navigation stack, so the returned pointer should be treated as gone after a pop.
    QX_EMChatMessageController *openSingle(const QString &friendId, const QString &title = QStringLiteral("王小明")) {
        auto *chat = new QX_EMChatMessageController(0, title);
        chat->friendId = friendId;
        nav_->pushViewController(chat, false);
        ui::processEvents(6);
        return chat;
    }
    // The item of the chat's "more" panel titled `title`.
    static QPushButton *addMoreItem(QX_EMChatMessageController *chat, const QString &title) {
        // Searches the panel by the drawn title and returns null when no item has it, so callers
        // assert on the result before tapping.
        for (QPushButton *item : chat->msgInputView()->keyboardViewAddMore()->findChildren<QPushButton *>()) {
            if (item->text() == title) {
                return item;
            }
        }
        return nullptr;
    }
    // Two ids are in play: messages go to and come from IMGroupId, which names the conversation,
    // while groupId is the fixed "7" under which the tests register the circle with addCircle.
    QX_EMChatMessageController *openCircle(const QString &imGroupId) {
        auto *chat = new QX_EMChatMessageController(1, QStringLiteral("篮球圈"));
        chat->IMGroupId = imGroupId;
        chat->groupId = QStringLiteral("7");
        nav_->pushViewController(chat, false);
        ui::processEvents(6);
        return chat;
    }
    // `count` texts from the peer stored in the conversation, numbered from 1, oldest first.
    void storeHistory(int count) {
        // The last argument makes the conversation when there is none yet, so this can run before
        // any chat was opened.
        const EMConversationPtr conversation =
            client()->chatManager()->getConversation(kPeer, EMConversationTypeChat, true);
        for (int i = 1; i <= count; ++i) {
            auto message = EMMessage::create(kPeer, kPeer, kMe, EMTextMessageBody{QStringLiteral("第%1条").arg(i)});
            message->messageId = QStringLiteral("h%1").arg(i);
            message->direction = EMMessageDirectionReceive;
            message->status = EMMessageStatusSucceed;
            // One second apart, so the order by time is the order of the numbers: h1 is the oldest
            // and h70 the newest of seventy. They are stored unread, which gives the opening chat
            // something to mark as read.
            message->timestamp = 1472695200000 + i * 1000;
            message->isRead = false;
            ASSERT_TRUE(conversation->insertMessage(message));
        }
    }
    // A message that is not a text gives an empty string instead of being left out, so an index in
    // this list is always the row's index in the chat.
    static QStringList shownTexts(QX_EMChatMessageController *chat) {
        QStringList texts;
        for (const EMMessagePtr &message : chat->chatListView()->datasource()) {
            const EMTextMessageBody *body = message->bodyAs<EMTextMessageBody>();
            texts << (body ? body->text : QString());
        }
        return texts;
    }
    // Resend marks drawn in the rows on screen.
    static int drawnResendMarks(QX_EMChatMessageController *chat) {
        // Looks at the cells on screen, so a failed message that is scrolled away adds nothing.
        // The button's object name tells which mark it draws, and the bool result adds 0 or 1 to
        // the sum.
        int marks = 0;
        for (TableViewCell *cell : chat->chatListView()->chatTableView()->visibleCells()) {
            auto *row = qobject_cast<QX_EMChatMessageTableViewCell *>(cell);
            IndexPathButton *status = row ? row->statusButton() : nullptr;
            marks += status && status->isVisible() && status->objectName() == QStringLiteral("msg_state_fail_resend");
        }
        return marks;
    }
    // The input bar may appear later than the push returns. A test that types, sends or opens a
    // panel has to call this first, or msgInputView() can still be null.
    void waitForBar(QX_EMChatMessageController *chat) {
        ASSERT_TRUE(ui::waitFor([chat] { return chat->msgInputView() != nullptr; }));
        ui::processEvents();
    }
    // Lets the bar's and the panels' slides run to their end.
    static void settleSlides() {
        // Positions read in the middle of a slide would be some value on the way. This polls the
        // animations of all top-level windows, the file dialog among them, until none is running,
        // and then handles the events their end has posted.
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

    // The bubble on screen that draws `text`, where a finger would press it.
    static QX_EMChatMessageTabCellView *bubbleDrawing(QX_EMChatMessageController *chat, const QString &text) {
        // The match is on the whole text a visible part draws, and the first row that fits wins,
        // so a test using this needs texts that are unique on screen. A row that is scrolled away
        // or has no bubble is skipped, which makes null mean "not on screen" and not "not in the
        // chat".
        for (TableViewCell *cell : chat->chatListView()->chatTableView()->visibleCells()) {
            auto *row = qobject_cast<QX_EMChatMessageTableViewCell *>(cell);
            if (!row || !row->isVisible() || !row->cellView()) {
                continue;
            }
            for (QWidget *part : row->cellView()->findChildren<QWidget *>()) {
                if (part->isVisible() && ui::drawnText(part) == text) {
                    return row->cellView();
                }
            }
        }
        return nullptr;
    }
    // A long press on the bubble that draws `text`, then the menu's `choice`.
    static void pressAndChoose(QX_EMChatMessageController *chat, const QString &text, const QString &choice) {
        // Goes through the real press and the real menu instead of calling the handler, because
        // the point of its users is which message the menu acts on. The long press is measured on
        // the app's clock.
        QX_EMChatMessageTabCellView *bubble = bubbleDrawing(chat, text);
        ASSERT_NE(bubble, nullptr) << qPrintable(text) << " is not on screen";
        ASSERT_TRUE(ui::longPress(bubble, QX_EMChatMessageView::kLongPressMs));
        ui::processEvents();
        ASSERT_NE(chat->chatListView()->msgMenuView(), nullptr);
        ASSERT_TRUE(ui::tap(choice));
        ui::processEvents();
    }
    NavigationController *nav_ = nullptr;
};

TEST_F(ChatScreenTest, SingleChatShowsTheFriendsConversationNewestThirtyAndThirtyMorePerPull) {
    // Seventy stored and thirty shown: the first row is number 70 - 30 + 1 = 41.
    storeHistory(70);
    QX_EMChatMessageController *chat = openSingle(QStringLiteral("25"));
    EXPECT_EQ(chat->conversationIds(), QStringLiteral("100025"));
    // The session's record of the chat in front. Other tests below read it as empty once the chat
    // is covered or left.
    EXPECT_EQ(session_.currentChatGFId, QStringLiteral("100025"));
    ASSERT_NE(chat->chatListView(), nullptr);
    QStringList texts = shownTexts(chat);
    ASSERT_EQ(texts.size(), 30);
    EXPECT_EQ(texts.first(), QStringLiteral("第41条"));
    EXPECT_EQ(texts.last(), QStringLiteral("第70条"));
    // Opening marks the conversation read.
    const EMConversationPtr conversation = client()->chatManager()->getConversation(kPeer, EMConversationTypeChat, false);
    ASSERT_TRUE(conversation);
    EXPECT_EQ(conversation->unreadMessagesCount(), 0);

    RefreshHeader *header = chat->chatListView()->chatTableView()->refreshHeader();
    ASSERT_NE(header, nullptr);
    // 30 rows grow by 30 to 60, then by the 10 that are left to 70. The third pull finds nothing
    // older and still has to end the refreshing, or the header would stay open for good.
    for (const int expected : {60, 70, 70}) {
        header->beginRefreshing();
        ui::processEvents();
        EXPECT_EQ(chat->chatListView()->datasource().size(), expected);
        EXPECT_FALSE(header->isRefreshing());
    }
    EXPECT_EQ(shownTexts(chat).first(), QStringLiteral("第1条"));
    ui::screenshot(QStringLiteral("ChatScreen_history"));
}

// Messages that came into the open chat count among its rows: a pull after a hundred of them
// brings the thirty just older than the oldest row shown, above the rows that stay, and the next
// pulls go on further back until the first message.
TEST_F(ChatScreenTest, APullAfterAHundredArrivalsBringsTheThirtyJustOlderAndKeepsEveryRow) {
    // Rows 41 to 70 show at first. If the arrivals were mistaken for history, a pull counting back
    // from the number of rows would start 100 messages too far back and leave a hole.
    storeHistory(70);
    QX_EMChatMessageController *chat = openSingle(QStringLiteral("25"));
    waitForBar(chat);
    ASSERT_EQ(shownTexts(chat).first(), QStringLiteral("第41条"));
    QStringList arrived;
    for (int i = 1; i <= 100; ++i) {
        arrived << QStringLiteral("新到第%1条").arg(i);
        service_->deliverTextMessage(kPeer, kMe, arrived.last(), singleExt(QStringLiteral("25"), QStringLiteral("陈伟")));
    }
    settle();
    // 30 from the store and 100 arrivals, none of them pushing an older row out.
    ASSERT_EQ(shownTexts(chat).size(), 130);
    QStringList history;
    for (int i = 1; i <= 70; ++i) {
        history << QStringLiteral("第%1条").arg(i);
    }
    TableView *table = chat->chatListView()->chatTableView();
    // The oldest row shown goes from 41 to 41 - 30 = 11, then to 1 as just ten are left, and stays
    // at 1 when the third pull brings nothing.
    for (const int oldest : {11, 1, 1}) {
        SCOPED_TRACE(oldest);
        ui::pullDown(table);
        ASSERT_TRUE(ui::waitFor([table] { return !table->refreshHeader()->isRefreshing(); }));
        // history starts at index 0 for message 1, so mid(10) begins at message 11. Comparing the
        // whole list catches a gap, a duplicate and a wrong order at once.
        EXPECT_EQ(shownTexts(chat), history.mid(oldest - 1) + arrived);
        // After the first pull 70 - 11 + 1 = 60 old rows and 100 new ones, 160 in all; after the
        // second 170. The table is asked as well as the data, since the two can drift apart when
        // rows are inserted above.
        EXPECT_EQ(table->numberOfRows(0), 70 - oldest + 1 + 100);
        // What the top of the list draws: the oldest message brought, with its day and time.
        auto *top = qobject_cast<QX_EMChatMessageTableViewCell *>(table->cellForRow({0, 0}));
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(ui::drawnText(top->cellView()->findChild<QLabel *>()), history.at(oldest - 1));
        ASSERT_NE(top->timeLabel(), nullptr);
        EXPECT_FALSE(top->timeLabel()->text().isEmpty());
    }

    // Covered while more come, the chat reads its rows again when back: every one stays.
    nav_->pushViewController(new QX_BaseViewController, false);
    ui::processEvents(6);
    service_->deliverTextMessage(kPeer, kMe, QStringLiteral("盖住时来的"), singleExt(QStringLiteral("25"), QStringLiteral("陈伟")));
    settle();
    nav_->popViewController(false);
    ui::processEvents(6);
    // All 171 have to be there. Reading again just the newest thirty, as an opening does, would
    // lose the rows that the pulls brought.
    EXPECT_EQ(shownTexts(chat), history + arrived + QStringList{QStringLiteral("盖住时来的")});
}

// A pull released exactly at the refresh header's height, where it reads "松开立即刷新", brings
// the thirty older messages and the header closes; the next such pull goes on further back.
TEST_F(ChatScreenTest, APullReleasedAtTheHeadersHeightBringsOlderMessagesAndTheNextPullToo) {
    storeHistory(70);
    QX_EMChatMessageController *chat = openSingle(QStringLiteral("25"));
    waitForBar(chat);
    ASSERT_EQ(shownTexts(chat).first(), QStringLiteral("第41条"));
    TableView *table = chat->chatListView()->chatTableView();
    RefreshHeader *header = table->refreshHeader();
    ASSERT_NE(header, nullptr);
    auto *words = header->findChild<QLabel *>();
    ASSERT_NE(words, nullptr);
    for (const char *oldest : {"第11条", "第1条"}) {
        SCOPED_TRACE(oldest);
        // The drag has to start at the very top, as the distance pulled past the top is what opens
        // the header.
        ui::scrollInStrokes(table, table->minimumContentOffset());
        // The false keeps the finger down: the table stands exactly kHeight past its top, the
        // smallest pull that counts, and the header's words can be read before the release below.
        ui::dragScrollView(table, table->minimumContentOffset() - QPoint(0, RefreshHeader::kHeight), false);
        EXPECT_EQ(ui::drawnText(words), QStringLiteral("松开立即刷新"));
        ui::release();
        ASSERT_TRUE(ui::waitFor([table] { return !table->refreshHeader()->isRefreshing(); }));
        ui::processEvents();
        // 41 becomes 11 with the first pull and 1 with the second, the ten that remain.
        EXPECT_EQ(shownTexts(chat).first(), QString::fromUtf8(oldest));
        // An open header would make the next turn of the loop start from another offset.
        EXPECT_FALSE(header->isVisible()) << "the header closed";
    }
}

TEST_F(ChatScreenTest, TitleComesFromTheUserBookAndSystemAccountsHaveNoPersonButton) {
    addPerson(QStringLiteral("25"), QStringLiteral("陈伟"));
    // The title passed in differs from the name in the user book, so finding the book's name
    // proves which of the two wins.
    QX_EMChatMessageController *chat = openSingle(QStringLiteral("25"), QStringLiteral("传入的标题"));
    ASSERT_NE(ui::find<QLabel>(QStringLiteral("陈伟")), nullptr);
    EXPECT_TRUE(chat->navigationButton()->isVisible());
    nav_->popToRootViewController(false);
    ui::processEvents();
    // Both ids take the chat of type 0, so it is the id and not the kind of chat that hides the
    // button here.
    for (const QString &id : {QStringLiteral("0"), QStringLiteral("-1")}) {
        QX_EMChatMessageController *system = openSingle(id);
        EXPECT_FALSE(system->navigationButton()->isVisible()) << id.toStdString();
        nav_->popToRootViewController(false);
        ui::processEvents();
    }
}

TEST_F(ChatScreenTest, ConversationHandedInByTheListKeepsItsIdAndDecidesTheFriend) {
    // The conversation and friendId name different people on purpose. The conversation wins, and
    // friendId is worked out back from it: "100042" less 100000 is "42", so the "25" set before
    // the push is replaced.
    const EMConversationPtr conversation =
        client()->chatManager()->getConversation(QStringLiteral("100042"), EMConversationTypeChat, true);
    auto *chat = new QX_EMChatMessageController(0, QStringLiteral("x"));
    chat->friendId = QStringLiteral("25");
    chat->brevanoConversation = conversation;
    nav_->pushViewController(chat, false);
    ui::processEvents(6);
    EXPECT_EQ(chat->conversationIds(), QStringLiteral("100042"));
    EXPECT_EQ(chat->friendId, QStringLiteral("42"));

    auto *circle = new QX_EMChatMessageController(1, QStringLiteral("圈"));
    circle->IMGroupId = QStringLiteral("g1");
    circle->friendId = QStringLiteral("25");
    // The same contest for a circle: g2 from the conversation beats g1 from IMGroupId. A group's
    // id names no friend, so friendId keeps the value it was given.
    circle->brevanoConversation =
        client()->chatManager()->getConversation(QStringLiteral("g2"), EMConversationTypeGroupChat, true);
    nav_->pushViewController(circle, false);
    ui::processEvents(6);
    EXPECT_EQ(circle->conversationIds(), QStringLiteral("g2"));
    EXPECT_EQ(circle->friendId, QStringLiteral("25"));
}

TEST_F(ChatScreenTest, AConversationWhoseNewestMessageNamesNoSenderOpensAsTheFriend) {
    // Another client's message carries no extension: nothing in it names the sender.
    addPerson(QStringLiteral("25"), QStringLiteral("陈伟"));
    service_->deliverTextMessage(kPeer, kMe, QStringLiteral("你好"));
    settle();
    // Tapping a row of the message list opens a chat through the factory registered here, so it
    // has to be in place before the tap below.
    QX_EMChatMessageController::installAsChatScreen();
    auto *tab = new QX_MessageViewController;
    nav_ = new NavigationController(tab);
    window_->setRootViewController(nav_);
    ui::processEvents(4);
    TableView *list = tab->messageView()->msgTableView();
    // One delivered message makes one conversation, hence one row, and the tap cannot land on
    // another person's.
    ASSERT_EQ(list->numberOfRows(0), 1);
    ASSERT_TRUE(ui::tap(list->cellForRow({0, 0})));
    ui::processEvents(6);
    auto *chat = qobject_cast<QX_EMChatMessageController *>(nav_->topViewController());
    ASSERT_NE(chat, nullptr);
    QStringList titles;
    // Collects each visible label with the name instead of looking for one, so a name drawn twice
    // fails as well as one that is missing.
    for (QLabel *label : chat->findChildren<QLabel *>()) {
        if (label->isVisible() && label->text() == QStringLiteral("陈伟")) {
            titles << label->text();
        }
    }
    EXPECT_EQ(titles, QStringList{QStringLiteral("陈伟")}) << "the title names the friend";
    EXPECT_EQ(chat->conversationIds(), QStringLiteral("100025"));
    ui::screenshot(QStringLiteral("ChatScreen_opened_without_extension"));

    // The person button opens the friend's page as a friend's.
    ASSERT_TRUE(chat->navigationButton()->isVisible());
    ASSERT_TRUE(ui::tap(chat->navigationButton()));
    ui::processEvents(6);
    auto *person = qobject_cast<QX_EMFriendController *>(nav_->topViewController());
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(person->friendId(), QStringLiteral("25"));
    // 0 is the view type of a friend's page; the same person opened as a stranger would carry
    // another value.
    EXPECT_EQ(person->viewTypes(), 0);
    // The factory is static and would otherwise go on opening this screen in later tests.
    QX_MessageServers::setChatScreenFactory({});
}

TEST_F(ChatScreenTest, ARevokedMessageLeavesTheOpenChatAndItsNoticeIsShown) {
    addPerson(QStringLiteral("25"), QStringLiteral("陈伟"));
    storeHistory(2);
    QX_EMChatMessageController *chat = openSingle(QStringLiteral("25"));
    ASSERT_EQ(shownTexts(chat), (QStringList{QStringLiteral("第1条"), QStringLiteral("第2条")}));

    // A text that only looks like a notice takes nothing away.
    EMMessageExt forged = singleExt(QStringLiteral("25"), QStringLiteral("陈伟"));
    // The forged message has all that a real notice has, the words and the id of h1, but travels
    // as a text. What takes a message back is the kind of body, a command, so h1 must stay and the
    // words show as an ordinary row.
    forged.insert(QStringLiteral("msgId"), QStringLiteral("h1"));
    service_->deliverTextMessage(kPeer, kMe, QStringLiteral("REVOKE_FLAG;陈伟回撤一条消息"), forged);
    settle();
    EXPECT_EQ(shownTexts(chat), (QStringList{QStringLiteral("第1条"), QStringLiteral("第2条"),
                                             QStringLiteral("REVOKE_FLAG;陈伟回撤一条消息")}));

    EMMessageExt revoke = singleExt(QStringLiteral("25"), QStringLiteral("陈伟"));
    revoke.insert(QStringLiteral("msgId"), QStringLiteral("h2"));
    // The real one is a command naming h2. It takes h2 out and leaves a notice in the same words
    // as the forged text, so the last two of the three rows read alike.
    service_->deliverCmdMessage(kPeer, kMe, QStringLiteral("REVOKE_FLAG"), revoke);
    settle();
    EXPECT_EQ(shownTexts(chat), (QStringList{QStringLiteral("第1条"), QStringLiteral("REVOKE_FLAG;陈伟回撤一条消息"),
                                             QStringLiteral("REVOKE_FLAG;陈伟回撤一条消息")}));
    TableView *table = chat->chatListView()->chatTableView();
    EXPECT_EQ(table->numberOfRows(0), 3);
    QStringList seen;
    // The labels are searched as well as the data, because a cell that was not drawn again could
    // still show the revoked text while the list is right.
    for (QLabel *label : table->findChildren<QLabel *>()) {
        if (label->isVisible() && label->text().startsWith(QStringLiteral("第"))) {
            seen << label->text();
        }
    }
    EXPECT_EQ(seen, QStringList{QStringLiteral("第1条")}) << "the revoked text is not on screen";
    ui::screenshot(QStringLiteral("ChatScreen_revoked"));
}

TEST_F(ChatScreenTest, TypingAndSendingShowsTheMessageClearsTheBoxAndReachesTheFriend) {
    QX_EMChatMessageController *chat = openSingle(QStringLiteral("25"));
    waitForBar(chat);
    MessageInputView *bar = chat->msgInputView();
    ui::tap(bar->keyboardViewText());
    ASSERT_TRUE(ui::type(bar->keyboardViewText(), QStringLiteral("你好，明天见")));
    ui::screenshot(QStringLiteral("ChatScreen_keyboard"));
    // Return sends. The box is empty and the row is in the list before the service has answered,
    // which is why both are checked ahead of settle() and the status after it.
    QTest::keyClick(bar->keyboardViewText(), Qt::Key_Return);
    EXPECT_TRUE(bar->keyboardViewText()->toPlainText().isEmpty());
    ASSERT_EQ(chat->chatListView()->datasource().size(), 1);
    settle();
    EXPECT_EQ(shownTexts(chat), QStringList{QStringLiteral("你好，明天见")});
    EXPECT_EQ(chat->chatListView()->datasource().first()->status, EMMessageStatusSucceed);
    bool delivered = false;
    // Looks at what went out by the service, not at the chat's own row, which would be there even
    // if nothing had left. bodyAs gives null for another kind of body, so body is tested before
    // its text is read.
    for (const EMMessagePtr &message : service_->routedMessages()) {
        const EMTextMessageBody *body = message->bodyAs<EMTextMessageBody>();
        delivered = delivered || (message->to == QLatin1String(kPeer) && body && body->text == QStringLiteral("你好，明天见"));
    }
    EXPECT_TRUE(delivered);
}

TEST_F(ChatScreenTest, EmptyBoxSendsNothingAndBlanksAreSentAsTheyAre) {
    QX_EMChatMessageController *chat = openSingle(QStringLiteral("25"));
    waitForBar(chat);
    MessageInputView *bar = chat->msgInputView();
    bar->sendTextStr();
    EXPECT_TRUE(chat->chatListView()->datasource().isEmpty());
    // Three blanks are not an empty box: the text is sent untrimmed, and the row holds the same
    // three blanks.
    bar->keyboardViewText()->setPlainText(QStringLiteral("   "));
    bar->sendTextStr();
    EXPECT_EQ(shownTexts(chat), QStringList{QStringLiteral("   ")});
}

TEST_F(ChatScreenTest, ATextLongerThanAReceiverTakesIsRefusedAndStaysInTheBox) {
    QX_EMChatMessageController *chat = openSingle(QStringLiteral("25"));
    waitForBar(chat);
    MessageInputView *bar = chat->msgInputView();
    // 65536 + 1 characters, each one UTF-16 unit, so size() counts them one for one.
    const QString tooLong(65537, QChar(0x4E2D));
    bar->keyboardViewText()->setPlainText(tooLong);
    QTest::keyClick(bar->keyboardViewText(), Qt::Key_Return);
    EXPECT_EQ(ui::visibleNotices(), QStringList{QStringLiteral("消息太长，请分几条发送")});
    // The box keeps the whole text so that the user can divide it. A refusal that cleared it, as a
    // send does, would lose what was typed.
    EXPECT_EQ(bar->keyboardViewText()->toPlainText().size(), 65537);
    EXPECT_TRUE(chat->chatListView()->datasource().isEmpty());
    settle();
    // Checked after settling, so that a message sent late in spite of the notice would be seen.
    EXPECT_TRUE(service_->routedMessages().isEmpty());
}

TEST_F(ChatScreenTest, MessagesOfTheOpenChatAreShownAndReadOthersAreLeftAlone) {
    QX_EMChatMessageController *chat = openSingle(QStringLiteral("25"));
    service_->deliverTextMessage(kPeer, kMe, QStringLiteral("在吗"), singleExt(QStringLiteral("25"), QStringLiteral("陈伟")));
    // Sent from another person while the first one's chat is in front. It must raise that person's
    // count to 1 and leave this chat's rows alone.
    service_->deliverTextMessage(kOther, kMe, QStringLiteral("别人的"), singleExt(QStringLiteral("26"), QStringLiteral("李雷")));
    settle();
    EXPECT_EQ(shownTexts(chat), QStringList{QStringLiteral("在吗")});
    const EMConversationPtr other = client()->chatManager()->getConversation(kOther, EMConversationTypeChat, false);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->unreadMessagesCount(), 1);
    const EMConversationPtr mine = client()->chatManager()->getConversation(kPeer, EMConversationTypeChat, false);
    // The arrival is marked read at once because its chat is in front; no reopening is needed.
    EXPECT_EQ(mine->unreadMessagesCount(), 0);
}

// Messages and a friend's name as people wrote them: markup-shaped, in English, Chinese or both,
// with links, long (a 10,000-character paste among them), right to left (Arabic, Uyghur, Hebrew,
// alone or mixed with Chinese and English), of scripts whose marks stand outside their font's line
// (Devanagari, Thai, Tibetan, Myanmar, Arabic's vowel marks, Vietnamese): the title and every bubble, each
// brought into view, show them as typed, wrapped between words and ending in "…" only on their
// last line.
TEST_F(ChatScreenTest, LongAndMarkupShapedTextsShowAsTyped) {
    QX_EMChatMessageController *chat =
        openSingle(QStringLiteral("25"), QStringLiteral("<b>王小明</b>欧阳王小明欧阳王小明欧阳王小明欧阳王小明"));
    QStringList texts = ui::markupShapedTexts();
    texts << QStringLiteral("The quick brown fox jumps over the lazy dog and keeps running across the wide field")
          << QStringLiteral("hello from alice, a standard XMPP client")
          << QStringLiteral("明天 10:00 在 Library 3F 见，bring your laptop and the lab notes please")
          << QStringLiteral("see https://www.example.com/averyveryveryverylongsegmentwithoutanybreakopportunityatall?q=1 now")
          << QStringLiteral("A & B <i>x</i> &lt;tag&gt; www.example.com")
          << QString(300, QLatin1Char('x')) << QString(10000, QChar(0x597d));
    texts << ui::rightToLeftTexts() << ui::tallMarkTexts() << ui::tallLineTexts();
    for (const QString &text : texts) {
        // The sender's name carries markup too, so tags that came in by way of the extension would
        // show up as well.
        service_->deliverTextMessage(kPeer, kMe, text, singleExt(QStringLiteral("25"), QStringLiteral("<i>陈伟</i>")));
    }
    settle();
    EXPECT_EQ(shownTexts(chat).size(), texts.size());
    TableView *table = chat->chatListView()->chatTableView();
    for (int row = 0; row < texts.size(); ++row) {
        SCOPED_TRACE(texts.at(row).left(40).toStdString());
        // Cells exist for the rows near the view, so the check for badly fitting text sees a row
        // only after it was scrolled to. One check at the end would cover the last few messages
        // alone.
        table->scrollToRow({0, row}, TableView::ScrollPosition::Top, false);
        ui::processEvents();
        EXPECT_EQ(ui::textFitProblems(), QStringList());
    }
    ui::screenshot(QStringLiteral("ChatScreen_long_texts"));
}

// A text taller than its bubble may grow (1,000 points) ends in "…" on the bubble's last line; a
// tap on the bubble opens the whole text, which scrolls to its end. Its links open from there.
TEST_F(ChatScreenTest, ATextTooLongForItsBubbleOpensWholeOnATap) {
    QString chinese;
    // Whole sentences are added until there are at least 914 characters, then the text is cut to
    // exactly 914 and closed with "完", 915 in all. The closing character appears nowhere else, so
    // finding it drawn shows that the whole text is there.
    while (chinese.size() < 914) {
        chinese += QStringLiteral("同学们好，本周三下午两点在图书馆三楼报告厅举行期中复习讲座，请大家带好课本和笔记，准时参加");
    }
    chinese.truncate(914);
    chinese += QStringLiteral("完");
    QString document;
    for (int paragraph = 0; document.size() < 100000; ++paragraph) {
        // arg replaces both places marked %1, so each paragraph carries its number in English and
        // in Chinese.
        document += QStringLiteral("Paragraph %1: the quick brown fox jumps over the lazy dog, 第%1段。\n").arg(paragraph);
    }
    document += QStringLiteral("The end at www.example.com/last");
    QX_EMChatMessageController *chat = openSingle(QStringLiteral("25"));
    QList<QUrl> opened;
    // Keeps the address instead of starting a browser; returning true tells the application that
    // it was opened.
    Application::shared().setDesktopOpener([&opened](const QUrl &url) {
        opened << url;
        return true;
    });
    for (const QString &text : {chinese, document}) {
        SCOPED_TRACE(text.size());
        const qsizetype before = chat->chatListView()->datasource().size();
        service_->deliverTextMessage(kPeer, kMe, text, singleExt(QStringLiteral("25"), QStringLiteral("陈伟")));
        settle();
        ASSERT_EQ(chat->chatListView()->datasource().size(), before + 1);
        TableView *table = chat->chatListView()->chatTableView();
        // The new message's index is the number of rows before it. Scrolling its bottom into view
        // brings the bubble's last line, the one with "…", where the tap below lands.
        table->scrollToRow({0, int(before)}, TableView::ScrollPosition::Bottom, false);
        ui::processEvents();
        auto *cell = qobject_cast<QX_EMChatMessageTableViewCell *>(table->cellForRow({0, int(before)}));
        ASSERT_NE(cell, nullptr);
        QX_EMChatTextTypeView *textView = cell->cellView()->textView();
        ASSERT_NE(textView, nullptr);
        // A text without links is drawn by contentView and one with links by urlView. The Chinese
        // text takes the first way and the document, which ends in an address, the second.
        QLabel *label = textView->contentView() ? textView->contentView() : textView->urlView();
        ASSERT_NE(label, nullptr);
        const QStringList lines = ui::drawnLines(label);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines.last().endsWith(QChar(0x2026))) << lines.last().toStdString();
        EXPECT_EQ(ui::textFitProblems(), QStringList());

        // Four points in from the left and eight up from the lower edge is on the last drawn line,
        // so the tap also proves that the cut end of the text reacts.
        ASSERT_TRUE(ui::tap(label, QPoint(4, label->height() - 8)));
        ui::processEvents();
        auto *whole = qobject_cast<QX_ChatWholeTextController *>(nav_->topViewController());
        ASSERT_NE(whole, nullptr);
        EXPECT_TRUE(ui::visibleTexts().contains(QStringLiteral("全文")));
        EXPECT_EQ(whole->textLabel()->text(), text);
        // Wrapped lines are joined without anything between them, and the line breaks are taken
        // out of both sides, so the comparison is about characters drawn and not about where the
        // lines break.
        QString drawn = ui::drawnLines(whole->textLabel()).join(QString());
        drawn.remove(u'\n');
        EXPECT_EQ(drawn, QString(text).remove(u'\n'));
        // A finger's strokes down to the end, however long the text.
        for (int strokes = 0; strokes < 1000 && whole->scrollView()->contentOffset() != whole->scrollView()->maximumContentOffset();
             strokes += 50) {
            // One call may not reach the end of a very long text. The counter goes up by 50 a
            // turn, so the loop gives up after 20 turns instead of hanging when the view never
            // gets there.
            ui::scrollInStrokes(whole->scrollView(), whole->scrollView()->maximumContentOffset());
        }
        EXPECT_EQ(whole->scrollView()->contentOffset(), whole->scrollView()->maximumContentOffset());
        EXPECT_EQ(ui::textFitProblems(), QStringList());
        ui::screenshot(QStringLiteral("ChatScreen_whole_text_%1").arg(text.size()));
        if (text == document) {
            // The part of the page that is on screen, in the page's own coordinates, because a
            // finger can tap only what shows.
            const QRect shown(whole->scrollView()->contentOffset(), whole->scrollView()->size());
            const QRect label = whole->textLabel()->geometry();
            bool tapped = false;
            // Searches upwards from the lower edge, each line of points and each second point
            // across, until the label reports a link. y is in the page's coordinates and linkAt
            // wants the label's, hence the label's top is taken off.
            for (int y = shown.bottom(); y > shown.top() && !tapped; --y) {
                for (int x = 0; x < label.width() && !tapped; x += 2) {
                    const QPoint at(x, y - label.top());
                    if (!whole->textLabel()->linkAt(at).isEmpty()) {
                        ASSERT_TRUE(ui::tap(whole->textLabel(), at));
                        tapped = true;
                    }
                }
            }
            EXPECT_TRUE(tapped) << "the link shows at the end";
            ui::processEvents();
            EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("http://www.example.com/last"))});
        }
        nav_->popViewController(false);
        // The next text is delivered into the same chat, so the whole-text screen has to be gone
        // before the loop goes on.
        ui::processEvents();
    }
    // A text its bubble holds whole opens nothing.
    service_->deliverTextMessage(kPeer, kMe, QStringLiteral("short"), singleExt(QStringLiteral("25"), QStringLiteral("陈伟")));
    settle();
    TableView *table = chat->chatListView()->chatTableView();
    const int last = int(chat->chatListView()->datasource().size()) - 1;
    table->scrollToRow({0, last}, TableView::ScrollPosition::Bottom, false);
    ui::processEvents();
    auto *cell = qobject_cast<QX_EMChatMessageTableViewCell *>(table->cellForRow({0, last}));
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(ui::tap(cell->cellView()->textView()->contentView()));
    ui::processEvents();
    EXPECT_EQ(nav_->topViewController(), chat);
    // The opener holds a reference to the local list of addresses, so it must not outlive this
    // test.
    Application::shared().setDesktopOpener({});
}

// Someone reading an older long text opens it whole and comes back to the place they read at,
// not to the chat's last row; the chat still opens at its last row, and a message that comes
// while the chat shows takes it to the last row as before.
TEST_F(ChatScreenTest, BackFromTheWholeTextTheChatKeepsItsPlace) {
    QString longText;
    while (longText.size() < 900) {
        longText += QStringLiteral("同学们好，本周三下午两点在图书馆三楼报告厅举行期中复习讲座，请大家带好课本和笔记，准时参加。");
    }
    QX_EMChatMessageController *chat = openSingle(QStringLiteral("25"));
    for (int i = 1; i <= 12; ++i) {
        // The third of twelve is the long one, so it is row 2 and has texts above and below it.
        service_->deliverTextMessage(kPeer, kMe, i == 3 ? longText : QStringLiteral("第%1条").arg(i),
                                     singleExt(QStringLiteral("25"), QStringLiteral("陈伟")));
    }
    settle();
    TableView *table = chat->chatListView()->chatTableView();
    ASSERT_EQ(table->contentOffset(), table->maximumContentOffset()) << "the chat shows its last row";
    // The finger brings the long text into view.
    auto *cell = qobject_cast<QX_EMChatMessageTableViewCell *>(table->cellForRow({0, 2}));
    for (int strokes = 0; strokes < 20 && !cell; ++strokes) {
        // Moves 300 points towards the top in each turn, held at the table's least offset.
        // cellForRow gives null until the row comes into view, which ends the loop; twenty turns
        // are the limit.
        const int up = std::max(table->minimumContentOffset().y(), table->contentOffset().y() - 300);
        ui::scrollInStrokes(table, QPoint(0, up));
        cell = qobject_cast<QX_EMChatMessageTableViewCell *>(table->cellForRow({0, 2}));
    }
    ASSERT_NE(cell, nullptr);
    ui::scrollIntoView(cell->cellView()->textView()->contentView());
    const QPoint reading = table->contentOffset();
    // The reading place has to be well away from the bottom. Were it near the last row, a chat
    // that jumped there on the way back could not be told from one that stayed.
    ASSERT_LT(reading.y(), table->maximumContentOffset().y() - 200);

    // Near the upper left corner of the text, which scrollIntoView has brought on screen.
    ASSERT_TRUE(ui::tap(cell->cellView()->textView()->contentView(), QPoint(8, 8)));
    ui::processEvents();
    ASSERT_NE(qobject_cast<QX_ChatWholeTextController *>(nav_->topViewController()), nullptr);
    ASSERT_TRUE(ui::tap(QStringLiteral("backBgBtn")));
    ui::spin();
    ASSERT_EQ(nav_->topViewController(), chat);
    EXPECT_EQ(table->contentOffset(), reading) << "the chat is where it was";
    ui::screenshot(QStringLiteral("ChatScreen_back_from_whole_text"));

    // A new message takes it to the last row.
    service_->deliverTextMessage(kPeer, kMe, QStringLiteral("新消息"),
                                 singleExt(QStringLiteral("25"), QStringLiteral("陈伟")));
    settle();
    // The place is kept across the return and not against an arrival: a new message moves the list
    // to its end again.
    EXPECT_EQ(table->contentOffset(), table->maximumContentOffset());
}

TEST_F(ChatScreenTest, FailedSendIsResentAsTheSameMessageAfterConfirming) {
    QX_EMChatMessageController *chat = openSingle(QStringLiteral("25"));
    waitForBar(chat);
    // Fails one send only, so the resend further down goes through without further preparation.
    ScriptedServiceNetwork::of(*service_).failNextSend(kMe);
    chat->msgInputView()->keyboardViewText()->setPlainText(QStringLiteral("第一次"));
    chat->msgInputView()->sendTextStr();
    settle();
    ASSERT_EQ(chat->chatListView()->datasource().size(), 1);
    const EMMessagePtr failed = chat->chatListView()->datasource().first();
    EXPECT_EQ(failed->status, EMMessageStatusFailed);
    EXPECT_EQ(drawnResendMarks(chat), 1);

    // Stands in for the mark in the row. The handler takes the message from the button it is
    // given, so a button of the test's own is enough.
    IndexPathButton button;
    button.setMessage(failed);
    chat->_statusButtonAction(&button);
    ui::processEvents();
    const ui::AlertInfo alert = ui::readAlert();
    EXPECT_EQ(alert.title, QStringLiteral("重发"));
    EXPECT_EQ(alert.message, QStringLiteral("确认重发该消息?"));
    // Cancelling must leave the message failed and send nothing, so the same button can be used
    // again afterwards.
    ASSERT_TRUE(ui::tapAlertAction(QStringLiteral("取消")));
    settle();
    EXPECT_EQ(failed->status, EMMessageStatusFailed);

    chat->_statusButtonAction(&button);
    ui::processEvents();
    ASSERT_TRUE(ui::tapAlertAction(QStringLiteral("确定")));
    settle();
    ASSERT_EQ(chat->chatListView()->datasource().size(), 1);
    // A resend reuses the message: there is still one row, and it has the same id. A copy would
    // show up as a second row or another id.
    EXPECT_EQ(chat->chatListView()->datasource().first()->messageId, failed->messageId);
    EXPECT_EQ(chat->chatListView()->datasource().first()->status, EMMessageStatusSucceed);
    EXPECT_EQ(drawnResendMarks(chat), 0);
}

// A message the phone cannot keep (the disk is full) is not sent, as it would be in the other
// person's chat and gone from this one after the next opening: it shows the resend mark as a send
// that failed on the way, what the chat held before is all there and readable, and once there is
// room a resend sends it.
TEST_F(ChatScreenTest, AMessageTheFullDiskCannotKeepIsNotSentAndShowsTheResendMark) {
    storeHistory(2);
    QX_EMChatMessageController *chat = openSingle(QStringLiteral("25"));
    waitForBar(chat);
    settle();
    ASSERT_EQ(shownTexts(chat), (QStringList{QStringLiteral("第1条"), QStringLiteral("第2条")}));
    const qsizetype routed = service_->routedMessages().size();

    // The store's log folded back into its file, so that the message needs room the disk does not
    // have (a log still as long as before takes it in the room it already holds).
    {
        // The block closes this second connection to the store before the disk is filled. The
        // TRUNCATE checkpoint moves the log's pages into the database file and cuts the log to
        // zero bytes, which the check after the block confirms.
        SqliteDatabase store;
        ASSERT_TRUE(store.open(EMClient::storeFileOf(kMe)));
        ASSERT_TRUE(store.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
    }
    ASSERT_EQ(QFileInfo(EMClient::storeFileOf(kMe) + "-wal").size(), 0);
    FullDisk disk;
    ASSERT_TRUE(disk.isFull());
    chat->msgInputView()->keyboardViewText()->setPlainText(QStringLiteral("存不下"));
    chat->msgInputView()->sendTextStr();
    // The outcome is kept in a variable, so the disk is given back its room before a failed wait
    // can end the test.
    const bool failed = ui::waitFor(
        [chat] {
            const QList<EMMessagePtr> &shown = chat->chatListView()->datasource();
            return shown.size() == 3 && shown.last()->status == EMMessageStatusFailed;
        },
        5000, "the failed send");
    settle();
    disk.release();
    ASSERT_TRUE(failed);
    EXPECT_EQ(shownTexts(chat), (QStringList{QStringLiteral("第1条"), QStringLiteral("第2条"), QStringLiteral("存不下")}));
    EXPECT_EQ(drawnResendMarks(chat), 1);
    EXPECT_EQ(service_->routedMessages().size(), routed) << "nothing went to the other person";
    const EMConversationPtr stored = client()->chatManager()->getConversation(kPeer, EMConversationTypeChat, false);
    ASSERT_NE(stored, nullptr);
    QStringList kept;
    for (const EMMessagePtr &message : stored->loadMessagesStartFromId(QString(), 10, EMMessageSearchDirectionUp)) {
        kept << message->messageId;
    }
    // Compared by id: the failed message shows in the list but is not in the store, while h1 and
    // h2 can still be read from it.
    EXPECT_EQ(kept, (QStringList{QStringLiteral("h1"), QStringLiteral("h2")}));

    IndexPathButton button;
    // The failed message is the last row. Its resend has to store it and send it, as there is room
    // again.
    button.setMessage(chat->chatListView()->datasource().last());
    chat->_statusButtonAction(&button);
    ui::processEvents();
    ASSERT_TRUE(ui::tapAlertAction(QStringLiteral("确定")));
    settle();
    EXPECT_EQ(chat->chatListView()->datasource().last()->status, EMMessageStatusSucceed);
    EXPECT_EQ(drawnResendMarks(chat), 0);
    // Exactly one more than before the full disk: the failed try went out not at all and the
    // resend once.
    EXPECT_EQ(service_->routedMessages().size(), routed + 1);
}

// A chat opened while the disk is full, with messages the store cannot mark read: the chat says
// the phone could not keep them read, and the store (so the list and the badge) still counts them
// unread, as the notice says, instead of their coming back unread later without a word.
TEST_F(ChatScreenTest, ReadMarksTheFullDiskRefusesAreSaid) {
    storeHistory(2);
    {
        SqliteDatabase store;
        ASSERT_TRUE(store.open(EMClient::storeFileOf(kMe)));
        // Without this the read marks could be written into room the log already holds, and the
        // full disk would refuse nothing.
        ASSERT_TRUE(store.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
    }
    FullDisk disk;
    ASSERT_TRUE(disk.isFull());
    QX_EMChatMessageController *chat = openSingle(QStringLiteral("25"));
    waitForBar(chat);
    settle();
    // Taken before the disk is released and before the other checks, as a notice goes away with
    // time.
    const QStringList notices = ui::visibleNotices();
    disk.release();
    EXPECT_EQ(notices, QStringList{QStringLiteral("已读状态未能保存到本机，这些消息以后仍会显示为未读")});
    EXPECT_EQ(ui::textFitProblems(), QStringList());
    ui::screenshot("chat-read-marks-not-kept");
    EXPECT_EQ(shownTexts(chat), (QStringList{QStringLiteral("第1条"), QStringLiteral("第2条")}));
    const EMConversationPtr stored = client()->chatManager()->getConversation(kPeer, EMConversationTypeChat, false);
    ASSERT_NE(stored, nullptr);
    // The chat shows both messages, yet the store keeps counting two unread. The count has to
    // follow what was really stored and not what the screen attempted.
    EXPECT_EQ(stored->unreadMessagesCount(), 2);
}

// A burst of messages into the open chat, a person's and a circle's, handed over in one turn of
// the event loop as a burst comes off the network: the rows come in order with the time labels
// their gaps call for; a revoked message leaves, one of the burst and one shown before, and the
// row that comes under it shows its time against its new neighbour; every message of the chat is
// read, and the badge counts only another chat's. The table takes the burst as one change: it
// measures only the rows it adds and those that come under a removed one, moves once, and shows
// the newest row at the bottom.
TEST_F(ChatScreenTest, ABurstIntoTheOpenChatIsTakenTogetherInOrderWithItsTimesRevocationsAndReadMarks) {
    AppDelegate::setUnreadSource({});
    addPerson(QStringLiteral("25"), QStringLiteral("陈伟"));
    addPerson(QStringLiteral("26"), QStringLiteral("李雷"));
    const QString circle = service_->createGroup(QStringLiteral("篮球圈"), kPeer, {kPeer, kMe}, "55501");
    addCircle(QStringLiteral("7"), circle, QStringLiteral("篮球圈"), QStringLiteral("25"));
    // 2016-09-01 10:00 in the phone's zone.
    constexpr qint64 t0 = 1472695200000;
    struct Case {
        bool inCircle;
        const char *badge;  // the other person's messages so far
    };
    // The order matters: each case delivers one message from another person, who is never read, so
    // the badge stands at 1 after the first case and at 2 after the second.
    for (const Case &c : {Case{false, "1"}, Case{true, "2"}}) {
        SCOPED_TRACE(c.inCircle ? "circle" : "person");
        // Both cases share one store, so each message id gets the case's letter: a1p for the
        // person, a1c for the circle.
        const QString tag = c.inCircle ? QStringLiteral("c") : QStringLiteral("p");
        const QString to = c.inCircle ? circle : QString::fromLatin1(kMe);
        const EMChatType type = c.inCircle ? EMChatTypeGroupChat : EMChatTypeChat;
        EMMessageExt ext = singleExt(QStringLiteral("25"), QStringLiteral("陈伟"));
        if (c.inCircle) {
            ext.insert(QStringLiteral("fromToId"), circle);
        }
        const auto text = [&](const QString &id, const QString &words, qint64 at) {
            auto message = EMMessage::create(to, kPeer, to, EMTextMessageBody{words}, ext);
            message->messageId = id + tag;
            message->chatType = type;
            message->direction = EMMessageDirectionReceive;
            message->timestamp = at;
            return message;
        };
        // A command that carries the id of the message to take back, tagged in the same way as the
        // texts so that it finds its target.
        const auto revoke = [&](const QString &id, qint64 at) {
            EMMessageExt naming = ext;
            naming.insert(QStringLiteral("msgId"), id + tag);
            auto command = EMMessage::create(to, kPeer, to, EMCmdMessageBody{QStringLiteral("REVOKE_FLAG")}, naming);
            command->chatType = type;
            command->timestamp = at;
            return command;
        };
        // Forty older messages a day before, then three less than two minutes apart.
        const EMConversationPtr stored = client()->chatManager()->getConversation(
            c.inCircle ? circle : QString::fromLatin1(kPeer),
            c.inCircle ? EMConversationTypeGroupChat : EMConversationTypeChat, true);
        for (int i = 1; i <= 40; ++i) {
            ASSERT_TRUE(stored->insertMessage(text(QStringLiteral("f%1").arg(i), QStringLiteral("早%1").arg(i),
                                                   t0 - 86400000 + i * 1000)));
        }
        for (const auto &[id, at] : {std::pair{"h1", 0}, std::pair{"h2", 100000}, std::pair{"h3", 200000}}) {
            ASSERT_TRUE(stored->insertMessage(text(QString::fromLatin1(id), QString::fromLatin1(id), t0 + at)));
        }
        QX_EMChatMessageController *chat = c.inCircle ? openCircle(circle) : openSingle(QStringLiteral("25"));
        // Of 43 stored the newest thirty show: 27 of the old ones, then h1, h2 and h3. That puts
        // h1 at row 27, which the checks below count from.
        ASSERT_EQ(shownTexts(chat).size(), 30);
        ASSERT_EQ(shownTexts(chat).mid(27), (QStringList{"h1", "h2", "h3"}));
        TableView *table = chat->chatListView()->chatTableView();
        // The opening has measured rows already, so just the difference from here on is charged to
        // the burst.
        const int heightsBefore = table->heightQueryCount();
        int moves = 0;
        const QMetaObject::Connection moved = QObject::connect(table, &ScrollView::didScroll, [&] { ++moves; });

        auto elsewhere = EMMessage::create(kMe, kOther, kMe, EMTextMessageBody{QStringLiteral("别人的")},
                                           singleExt(QStringLiteral("26"), QStringLiteral("李雷")));
        elsewhere->timestamp = t0 + 425000;
        // One call hands over all six. h2 was on screen before; a1 arrives and is taken back
        // within the same burst, so it must never be left behind as a row. A false result means
        // that no error came back.
        ASSERT_FALSE(service_->deliverMessagesTogether({text("a1", "a1", t0 + 300000), text("a2", "a2", t0 + 420001),
                                                        elsewhere, revoke("h2", t0 + 430000),
                                                        text("a3", "a3", t0 + 431000), revoke("a1", t0 + 432000)}));
        settle();
        QObject::disconnect(moved);

        const QString notice = QStringLiteral("REVOKE_FLAG;陈伟回撤一条消息");
        // 30 rows and three texts and two notices make 35; h2 and a1 leave, so 33.
        EXPECT_EQ(shownTexts(chat).size(), 33);
        EXPECT_EQ(shownTexts(chat).mid(27), (QStringList{"h1", "h3", "a2", notice, "a3", notice}));
        QStringList times;
        for (int row = 27; row < 33; ++row) {
            times << chat->chatListView()->timeStringForRow(row);
        }
        // h3 stands at 200 s and now follows h1 at 0 s, a gap wide enough for a label, where h2 at
        // 100 s had stood between them. a2 at 420.001 s is 220 s after h3 and has one too. The
        // three rows after it come within seconds of each other and have none.
        EXPECT_EQ(times, (QStringList{"09-01 10:00", "09-01 10:03", "09-01 10:07", "", "", ""}));
        // Measuring all 33 rows again would go far beyond this limit, so a full reload of the
        // table fails here.
        EXPECT_LE(table->heightQueryCount() - heightsBefore, 8) << "the new rows and those under a removed one";
        EXPECT_LE(moves, 2);
        // The newest row stands at the bottom.
        EXPECT_EQ(table->numberOfRows(0), 33);
        EXPECT_NE(table->cellForRow({0, 32}), nullptr);
        EXPECT_EQ(table->contentOffset().y(), table->maximumContentOffset().y());
        // Read, the other chat's not.
        EXPECT_EQ(chat->conversation()->unreadMessagesCount(), 0);
        for (const char *id : {"a2", "a3"}) {
            // Asked by id from the store's side, as the conversation's count alone would not tell
            // which message was marked.
            const EMMessagePtr message = client()->chatManager()->getMessageWithMessageId(id + tag);
            ASSERT_TRUE(message) << id;
            EXPECT_TRUE(message->isRead) << id;
        }
        EXPECT_EQ(session_.unreadMssageNum, QString::fromLatin1(c.badge));
        // What is drawn: the time that came to the row under the revoked one.
        table->scrollToRow({0, 28}, TableView::ScrollPosition::Middle, false);
        ui::processEvents();
        auto *h3 = qobject_cast<QX_EMChatMessageTableViewCell *>(table->cellForRow({0, 28}));
        ASSERT_NE(h3, nullptr);
        ASSERT_NE(h3->timeLabel(), nullptr);
        EXPECT_TRUE(h3->timeLabel()->isVisible());
        EXPECT_EQ(h3->timeLabel()->text(), QStringLiteral("09-01 10:03"));
        ui::screenshot(QStringLiteral("ChatScreen_burst_") + tag);
        // Takes the finished chat off the stack, so that the next case's chat is alone on the root
        // and is the one in front.
        nav_->popToRootViewController(false);
        ui::processEvents(6);
    }
}

TEST_F(ChatScreenTest, EmojiAndMorePanelsSlideTheBarAndTellTheScreenTheHeight) {
    QX_EMChatMessageController *chat = openSingle(QStringLiteral("25"));
    waitForBar(chat);
    MessageInputView *bar = chat->msgInputView();
    // Taken with everything closed, as the measure for the two changes of height below.
    const int listHeight = chat->chatListView()->height();
    ui::tap(bar->btnEmoji());
    settleSlides();
    EXPECT_EQ(bar->inputState(), 1);
    // The bar tells its offset as a string with six decimals, and 216 is the height of the panel
    // it makes room for.
    EXPECT_EQ(bar->viewY(), QStringLiteral("216.000000"));
    // In a window 667 high the panel takes the lowest 216 and the bar of 50 sits on it: 667 - 216
    // - 50 = 401.
    EXPECT_EQ(bar->y(), 667 - 216 - 50);
    EXPECT_EQ(bar->keboardViewEmoji()->y(), 667 - 216);
    EXPECT_EQ(bar->emojiImageName(), QStringLiteral("sk (10)"));
    EXPECT_EQ(chat->chatListView()->height(), listHeight - 216);
    ui::screenshot(QStringLiteral("ChatScreen_emoji"));

    ui::tap(bar->btnAddMore());
    settleSlides();
    EXPECT_EQ(bar->inputState(), 2);
    EXPECT_EQ(bar->keyboardViewAddMore()->y(), 667 - 216);
    // 667 is just below the window's lower edge, where a closed panel waits. Switching panels must
    // send the first away and not lay one over the other.
    EXPECT_EQ(bar->keboardViewEmoji()->y(), 667);
    ui::screenshot(QStringLiteral("ChatScreen_more"));

    // A tap on the list closes the panel and gives the list its full height back.
    chat->chatListView()->tapRecognizerAction();
    settleSlides();
    EXPECT_EQ(bar->inputState(), 0);
    EXPECT_EQ(bar->y(), 667 - 50);
    EXPECT_EQ(bar->keyboardViewAddMore()->y(), 667);
    EXPECT_EQ(chat->chatListView()->height(), listHeight);
}

TEST_F(ChatScreenTest, EmojiKeysWriteIntoTheBoxAndVoiceSwitchCoversIt) {
    QX_EMChatMessageController *chat = openSingle(QStringLiteral("25"));
    waitForBar(chat);
    MessageInputView *bar = chat->msgInputView();
    bar->emojiKeyBoardView(bar->keboardViewEmoji(), QStringLiteral("😀"));
    bar->emojiKeyBoardView(bar->keboardViewEmoji(), QStringLiteral("👍"));
    // Each of these emoji is two UTF-16 units. The backspace key has to take off the whole of "👍";
    // removing one unit would leave half a character behind "😀".
    bar->emojiKeyBoardViewDidPressBackSpace(bar->keboardViewEmoji());
    EXPECT_EQ(bar->keyboardViewText()->toPlainText(), QStringLiteral("😀"));
    bar->emojiKeyBoardViewDidPressSendButton(bar->keboardViewEmoji());
    EXPECT_EQ(shownTexts(chat), QStringList{QStringLiteral("😀")});

    // The voice switch is tried with the emoji panel open, because it has to close the panel as
    // well: the input state goes back to 0.
    ui::tap(bar->btnEmoji());
    settleSlides();
    ui::tap(bar->btnVoice());
    settleSlides();
    EXPECT_EQ(bar->inputState(), 0);
    EXPECT_TRUE(bar->btSendVoice()->isVisible());
    // The same rectangle as the text box, so the button covers it exactly and the bar does not
    // change its size.
    EXPECT_EQ(bar->btSendVoice()->geometry(), bar->keyboardViewText()->geometry());
    EXPECT_EQ(bar->emojiImageName(), QStringLiteral("sk (8)"));
    EXPECT_EQ(bar->voiceImageName(), QStringLiteral("input"));
}

TEST_F(ChatScreenTest, CircleChatBarIsBoundByTheGivenKindWhateverTheIdLength) {
    // The circle's message id is just three characters long. The kind of chat has to come from the
    // type the screen was given, and a guess from the id's length could take this one for a
    // person.
    addCircle(QStringLiteral("7"), QStringLiteral("123"), QStringLiteral("篮球圈"), QStringLiteral("12"));
    QX_EMChatMessageController *chat = openCircle(QStringLiteral("123"));
    waitForBar(chat);
    EXPECT_TRUE(chat->msgInputView()->isCircleChat());
    EXPECT_EQ(chat->msgInputView()->keyboardViewAddMore()->items().size(), 5);
    chat->msgInputView()->keyboardViewText()->setPlainText(QStringLiteral("大家好"));
    chat->msgInputView()->sendTextStr();
    ASSERT_EQ(chat->chatListView()->datasource().size(), 1);
    const EMMessagePtr sent = chat->chatListView()->datasource().first();
    EXPECT_EQ(sent->chatType, EMChatTypeGroupChat);
    // Addressed to the message service's id "123" and not to the circle's own "7".
    EXPECT_EQ(sent->to, QStringLiteral("123"));
    // The owner's message carries the circle's name.
    EXPECT_EQ(sent->ext.value(QStringLiteral("groupName")).toString(), QStringLiteral("篮球圈"));
}

TEST_F(ChatScreenTest, BackReturnsToTheRootAndAsksForReadMarks) {
    int posted = 0;
    NotificationCenter::defaultCenter().addObserver(window_.get(), QStringLiteral("markmessageasread"),
                                                    [&posted](const Notification &) { ++posted; });
    // A screen between the root and the chat makes the difference visible: popping one step would
    // leave two screens, and going back to the root leaves one.
    nav_->pushViewController(new ViewController, false);
    QX_EMChatMessageController *chat = openSingle(QStringLiteral("25"));
    chat->backClick();
    ui::processEvents(6);
    EXPECT_EQ(nav_->viewControllers().size(), 1);
    EXPECT_EQ(posted, 1);
    EXPECT_TRUE(session_.currentChatGFId.isEmpty());

    nav_->pushViewController(new ViewController, false);
    QX_EMChatMessageController *other = openSingle(QStringLiteral("25"));
    // With this flag set the way back is a single step: of three screens the chat alone goes, and
    // the one that opened it stays.
    other->chatOtherPart = true;
    other->backClick();
    ui::processEvents(6);
    EXPECT_EQ(nav_->viewControllers().size(), 2);
}

TEST_F(ChatScreenTest, WaitingAddressDataShowsTheLoadingViewThenTheRetryBar) {
    // While the data is still on its way there is neither a list nor a retry bar; a bar at this
    // point would offer to repeat something that has not failed yet.
    session_.loginType = 1;
    QX_EMChatMessageController *chat = openSingle(QStringLiteral("25"));
    EXPECT_EQ(chat->chatListView(), nullptr);
    EXPECT_EQ(chat->loginTypeView(), nullptr);
    nav_->popToRootViewController(false);
    ui::processEvents();
    session_.loginType = 3;
    QX_EMChatMessageController *failed = openSingle(QStringLiteral("25"));
    EXPECT_EQ(failed->chatListView(), nullptr);
    ASSERT_NE(failed->loginTypeView(), nullptr);
    // The chain's end rebuilds the list over the bar.
    session_.loginType = 0;
    // The open chat is not pushed again. The notification alone makes it look at the login type,
    // now 0, and build the list it had left out.
    NotificationCenter::defaultCenter().post(QStringLiteral("refreshMessageAction"));
    ui::processEvents();
    EXPECT_NE(failed->chatListView(), nullptr);

    // Only the circle list failed: a chat with a person shows its messages, a circle's the bar.
    nav_->popToRootViewController(false);
    ui::processEvents();
    // 4 is the failure that concerns circles alone, so the kind of chat decides: the same value
    // gives a person's chat its list and a circle's chat the bar.
    session_.loginType = 4;
    QX_EMChatMessageController *person = openSingle(QStringLiteral("25"));
    EXPECT_NE(person->chatListView(), nullptr);
    EXPECT_EQ(person->loginTypeView(), nullptr);
    nav_->popToRootViewController(false);
    ui::processEvents();
    QX_EMChatMessageController *circle = openCircle(QStringLiteral("1000000000003"));
    EXPECT_EQ(circle->chatListView(), nullptr);
    EXPECT_NE(circle->loginTypeView(), nullptr);
}

TEST_F(ChatScreenTest, TheRetryBarReloadsTheAddressDataForTheSessionsUser) {
    // Three requests make up the address data. Each is answered with success and an empty list, so
    // the reload can run to its end.
    for (const char *endpoint : {"userbookinfo.json", "grouplist.json", "queryshield.json"}) {
        server_.on(kChatModule, endpoint, QJsonObject{{"status", 1}, {"msg", ""}, {"data", QJsonArray()}});
    }
    session_.loginType = 3;
    QX_EMChatMessageController *chat = openSingle(QStringLiteral("25"));
    ASSERT_NE(chat->loginTypeView(), nullptr);
    // An id outside the digits shows that the screen sends the query values encoded.
    session_.idUser = QStringLiteral("1 2&x");
    ASSERT_TRUE(ui::tap(chat->loginTypeView()->markButton()));
    // The login type goes from 3 back to 0 when the last answer has been handled, which makes it
    // the sign that all three requests are done.
    ASSERT_TRUE(ui::waitFor([&] { return session_.loginType == 0u; }, 5000, QStringLiteral("address data")));
    const auto userBook = server_.requests(kChatModule, "userbookinfo.json");
    ASSERT_EQ(userBook.size(), 1);
    // The blank becomes %20 and the ampersand %26. Sent raw, the ampersand would end the value
    // after "1 2" and turn "x" into a parameter of its own.
    EXPECT_EQ(userBook.first().query, "userId=1%202%26x&userType=2");
    const auto groups = server_.requests(kChatModule, "grouplist.json");
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups.first().query, "userId=1%202%26x");
    const auto shield = server_.requests(kChatModule, "queryshield.json");
    ASSERT_EQ(shield.size(), 1);
    // This one sends the user in the body: the query is empty, and the form value decodes to the
    // id as it stands in the session.
    EXPECT_EQ(shield.first().query, "");
    EXPECT_EQ(shield.first().formValue("userId"), "1 2&x");
}

TEST_F(ChatScreenTest, MorePanelTagsRunTheirActions) {
    QX_EMChatMessageController *chat = openSingle(QStringLiteral("25"));
    waitForBar(chat);
    // The tag picks the screen: 8 pushes the file centre and 7 the user book. An unknown tag, 99,
    // has to leave the chat in front.
    chat->runMoreItemWithTag(8);
    ui::processEvents(6);
    EXPECT_NE(qobject_cast<QX_EMFileCenterController *>(nav_->topViewController()), nullptr);
    nav_->popViewController(false);
    ui::processEvents(6);
    chat->runMoreItemWithTag(7);
    ui::processEvents(6);
    EXPECT_NE(qobject_cast<QX_UserBookController *>(nav_->topViewController()), nullptr);
    nav_->popViewController(false);
    ui::processEvents(6);
    chat->runMoreItemWithTag(99);
    ui::processEvents(6);
    EXPECT_EQ(nav_->topViewController(), chat);
}

TEST_F(ChatScreenTest, PicturesAndPositionsAreSentToTheOpenChat) {
    QX_EMChatMessageController *chat = openSingle(QStringLiteral("25"));
    waitForBar(chat);
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    chat->getImageArray({QX_PhotoDataModel{jpeg, QStringLiteral("a.jpg")}});
    // A picker that was closed without a choice hands over an empty list, and no row may come of
    // it. Hence two rows in the end, the picture and the position.
    chat->getImageArray({});
    chat->getPositionLatitude(34.25, 108.94, QStringLiteral("钟楼"));
    settle();
    const QList<EMMessagePtr> rows = chat->chatListView()->datasource();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0)->bodyType(), EMMessageBodyTypeImage);
    EXPECT_EQ(rows.at(1)->bodyType(), EMMessageBodyTypeLocation);
    EXPECT_EQ(rows.at(1)->to, QLatin1String(kPeer));
}

TEST_F(ChatScreenTest, APictureFromTheAlbumLeavesTheListItsFullHeight) {
    QX_EMChatMessageController *chat = openSingle(QStringLiteral("25"));
    waitForBar(chat);
    MessageInputView *bar = chat->msgInputView();
    EXPECT_EQ(chat->chatListView()->geometry(), QRect(0, 64, 375, 554));
    QImage photo(64, 48, QImage::Format_RGB32);
    photo.fill(QColor(30, 120, 200));
    // The dialog opens a path typed into it, so the picture has to be a real file.
    const QString file = Container::tmp() + QStringLiteral("/album_photo.png");
    ASSERT_TRUE(photo.save(file));

    ui::tap(bar->btnAddMore());
    settleSlides();
    // First proof that the panel does shorten the list, 554 - 216 = 338, since otherwise the full
    // height at the end would prove nothing.
    EXPECT_EQ(chat->chatListView()->height(), 554 - 216);
    QPushButton *pictures = addMoreItem(chat, QStringLiteral("图片"));
    ASSERT_NE(pictures, nullptr);
    ASSERT_TRUE(ui::tap(pictures));
    settleSlides();
    // The album is the file dialog, a window of its own: typing the file's name there brings up
    // the keyboard in that window, not in the chat's.
    QFileDialog *dialog = nullptr;
    ASSERT_TRUE(ui::waitFor([&dialog] {
        const QList<QFileDialog *> open = ui::findAll<QFileDialog>();
        dialog = open.isEmpty() ? nullptr : open.first();
        return dialog && dialog->isVisible();
    }));
    // The object name that Qt's own file dialog gives its name field.
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    ASSERT_TRUE(ui::tap(name));
    ASSERT_TRUE(ui::type(name, file));
    // The on-screen keyboard must really have come up in the dialog's window, or the test would
    // not touch the case it is about.
    ASSERT_TRUE(Keyboard::shared().isVisible());
    QTest::keyClick(name, Qt::Key_Return);
    ASSERT_TRUE(ui::waitFor([chat] { return chat->chatListView()->datasource().size() == 1; }));
    settle();
    settleSlides();
    EXPECT_EQ(chat->chatListView()->datasource().first()->bodyType(), EMMessageBodyTypeImage);
    EXPECT_EQ(nav_->topViewController(), chat);
    EXPECT_EQ(bar->y(), 667 - 50);
    // The same rectangle as before the panel was opened. A chat that took the dialog's keyboard
    // for its own would leave the list short here.
    EXPECT_EQ(chat->chatListView()->geometry(), QRect(0, 64, 375, 554)) << "no tap needed to get the list back";
    ui::screenshot(QStringLiteral("ChatScreen_after_album"));
}

// The user's own picture, of any size, from the album: a PNG of 5600 x 5600 pixels is read while
// the chat goes on (the event loop gets to what was posted as the read began before the picture
// is there), then sent at the album's size (1656 x 1656, a JPEG as the photo picker makes one)
// with a thumbnail of its own (400 x 400, a fraction of the picture's bytes), not the picture
// again; a row of 60000 x 1 at 2208 x 1 with a thumbnail of 1242 x 1. One too large to read
// (20000 x 20000) says it cannot be sent, and nothing is sent.
TEST_F(ChatScreenTest, APictureFromTheAlbumIsReadAsTheChatGoesOnAndSentWithItsThumbnail) {
    QX_EMChatMessageController *chat = openSingle(QStringLiteral("25"));
    waitForBar(chat);
    // Goes through the panel each time, as a user does. What the album then returns is decided by
    // the PhotoAlbum source, which has to be set beforehand.
    const auto pickFromTheAlbum = [&] {
        ui::tap(chat->msgInputView()->btnAddMore());
        settleSlides();
        QPushButton *pictures = addMoreItem(chat, QStringLiteral("图片"));
        ASSERT_NE(pictures, nullptr);
        ASSERT_TRUE(ui::tap(pictures));
    };
    const auto rows = [chat] { return chat->chatListView()->datasource().size(); };

    const QString large = ui::albumFile(ui::rgbPng(QSize(5600, 5600), false), QStringLiteral("large.png"));
    // Empty until the marker has run, so "never ran" can be told from "ran with no rows".
    std::optional<qsizetype> rowsAtMarker;
    PhotoAlbum::setSource([&](int) {
        // Posted as the read begins: the event loop gets to it before the picture is read.
        QMetaObject::invokeMethod(qApp, [&] { rowsAtMarker = rows(); }, Qt::QueuedConnection);
        return std::optional<QStringList>(QStringList{large});
    });
    pickFromTheAlbum();
    ASSERT_TRUE(ui::waitFor([&] { return rows() == 1; }, 20000, "the picture sent"));
    settle();
    // 0 says that the event loop reached the marker before the picture's row existed. Had the main
    // thread read the picture itself, the marker would have had to wait for it.
    EXPECT_EQ(rowsAtMarker, std::optional<qsizetype>(0)) << "the main thread went on while the picture was read";
    const EMImageMessageBody *sent = chat->chatListView()->datasource().first()->bodyAs<EMImageMessageBody>();
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->size, QSize(1656, 1656));
    QImageReader picture(sent->localPath);
    EXPECT_EQ(picture.format(), QByteArray("jpeg"));
    // The size is checked in the message and again in the file it points to, because the receiver
    // lays out the bubble by the one and draws the other.
    EXPECT_EQ(picture.size(), QSize(1656, 1656));
    EXPECT_LE(QFileInfo(sent->localPath).size(), 512000);
    ASSERT_FALSE(sent->thumbnailLocalPath.isEmpty());
    EXPECT_EQ(QImageReader(sent->thumbnailLocalPath).size(), QSize(400, 400));
    // Less than a quarter of the picture's bytes: a thumbnail that is the picture under another
    // name would fail here.
    EXPECT_LT(QFileInfo(sent->thumbnailLocalPath).size() * 4, QFileInfo(sent->localPath).size());
    // The next pick starts from the chat's panel, so the picker must have left the window first.
    EXPECT_TRUE(ui::waitFor([this] { return window_->presentedControllers().isEmpty(); }, 5000, "the picker gone"));

    // A row of 60000 x 1 (300 bytes): sent at the screen's longer side, its thumbnail at the
    // widest screen's width, never the row whole.
    PhotoAlbum::setSource(
        ui::choosing(QStringList{ui::albumFile(ui::rgbPng(QSize(60000, 1), false), QStringLiteral("row.png"))}));
    pickFromTheAlbum();
    ASSERT_TRUE(ui::waitFor([&] { return rows() == 2; }, 20000, "the row sent"));
    settle();
    const EMImageMessageBody *row = chat->chatListView()->datasource().last()->bodyAs<EMImageMessageBody>();
    ASSERT_NE(row, nullptr);
    // Scaled to 2208 across, the height would come to 2208 / 60000, far below one pixel. It is
    // held at 1, as an image with no height could not be written.
    EXPECT_EQ(row->size, QSize(2208, 1));
    EXPECT_EQ(QImageReader(row->localPath).size(), QSize(2208, 1));
    EXPECT_EQ(QImageReader(row->thumbnailLocalPath).size(), QSize(1242, 1));
    EXPECT_TRUE(ui::waitFor([this] { return window_->presentedControllers().isEmpty(); }, 5000, "the picker gone"));

    PhotoAlbum::setSource(ui::choosing(QStringList{ui::albumFileTooLargeToRead()}));
    pickFromTheAlbum();
    // The wait is on the notice because no row comes that could be waited for.
    ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains(QStringLiteral("图片太大，无法发送")); }, 5000,
                            "the notice"));
    ASSERT_TRUE(ui::waitFor([this] { return window_->presentedControllers().isEmpty(); }, 5000, "the picker gone"));
    settle();
    EXPECT_EQ(rows(), 2) << "nothing more sent";
    EXPECT_EQ(nav_->topViewController(), chat);
    ui::screenshot(QStringLiteral("ChatScreen_picture_too_large"));
    // Gives the album back its usual source, as this one would go on answering in later tests.
    PhotoAlbum::setSource({});
}

// A row that leaves the open chat (deleted from its menu, or taken back by its sender) moves the
// rows below it up: a long press on one of them copies, forwards and deletes the message it
// shows, not the one that stood there before, in a person's chat and in a circle's.
TEST_F(ChatScreenTest, AfterARowLeavesTheMenuActsOnThePressedMessage) {
    // A long press is held in the app's time.
    Clock::setNowMs(1472695260000);
    addPerson(QStringLiteral("25"), QStringLiteral("陈伟"));
    addPerson(QStringLiteral("26"), QStringLiteral("李雷"));
    const QString circle = service_->createGroup(QStringLiteral("篮球圈"), kPeer, {kPeer, kMe}, "55501");
    addCircle(QStringLiteral("7"), circle, QStringLiteral("篮球圈"), QStringLiteral("25"));
    const QString notice = QStringLiteral("REVOKE_FLAG;陈伟回撤一条消息");
    // Two kinds of chat and two ways for a row to leave, all four combined, since the deletion and
    // the revocation reach the list by different paths.
    struct Case {
        const char *what;
        bool inCircle;
        bool revoked;
    };
    const Case cases[] = {{"a person's chat, a row deleted", false, false},
                          {"a person's chat, a row revoked", false, true},
                          {"a circle's chat, a row deleted", true, false},
                          {"a circle's chat, a row revoked", true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString to = c.inCircle ? circle : QString::fromLatin1(kMe);
        const QString conversationId = c.inCircle ? circle : QString::fromLatin1(kPeer);
        const EMConversationType type = c.inCircle ? EMConversationTypeGroupChat : EMConversationTypeChat;
        const EMChatType chatType = c.inCircle ? EMChatTypeGroupChat : EMChatTypeChat;
        EMMessageExt ext = singleExt(QStringLiteral("25"), QStringLiteral("陈伟"));
        if (c.inCircle) {
            ext.insert(QStringLiteral("fromToId"), circle);
        }
        const EMConversationPtr conversation = client()->chatManager()->getConversation(conversationId, type, true);
        // The ids r1 to r6 are used again in each case and the person's conversation serves two
        // cases, so it has to start empty.
        ASSERT_TRUE(conversation->deleteAllMessages());
        QStringList texts;
        for (int i = 1; i <= 6; ++i) {
            texts << QStringLiteral("第%1条").arg(i);
            auto message = EMMessage::create(to, kPeer, to, EMTextMessageBody{texts.last()}, ext);
            message->messageId = QStringLiteral("r%1").arg(i);
            message->chatType = chatType;
            message->direction = EMMessageDirectionReceive;
            message->status = EMMessageStatusSucceed;
            message->isRead = true;
            message->timestamp = 1472695200000 + i * 1000;
            ASSERT_TRUE(conversation->insertMessage(message));
        }
        QX_EMChatMessageController *chat = c.inCircle ? openCircle(circle) : openSingle(QStringLiteral("25"));
        waitForBar(chat);
        ASSERT_EQ(shownTexts(chat), texts);

        // 第2条 leaves; the rows under it move up.
        texts.removeAt(1);
        if (c.revoked) {
            // Taken back while its menu is open: the menu goes with it.
            QX_EMChatMessageTabCellView *pressed = bubbleDrawing(chat, QStringLiteral("第2条"));
            ASSERT_NE(pressed, nullptr);
            ASSERT_TRUE(ui::longPress(pressed, QX_EMChatMessageView::kLongPressMs));
            // The menu must be open before the command arrives, as its closing is one of the
            // things checked.
            ASSERT_NE(chat->chatListView()->msgMenuView(), nullptr);
            EMMessageExt naming = ext;
            naming.insert(QStringLiteral("msgId"), QStringLiteral("r2"));
            service_->deliverCmdMessage(kPeer, to, QStringLiteral("REVOKE_FLAG"), naming, chatType);
            settle();
            EXPECT_TRUE(ui::findAll<QX_EMChatCellMenuView>().isEmpty());
            // The notice is newer than the six texts, so it goes to the end and not to the place
            // of the message taken back.
            texts << notice;
        } else {
            pressAndChoose(chat, QStringLiteral("第2条"), QStringLiteral("删除"));
        }
        ASSERT_EQ(shownTexts(chat), texts);

        // Rows two and more below the one that left: their cells were made before it left.
        pressAndChoose(chat, QStringLiteral("第4条"), QStringLiteral("复制"));
        // After the removal the fourth message is in row 2 instead of row 3, where the fifth now
        // stands. A cell that kept its old row number would copy the fifth.
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("第4条"));

        // The sixth message is now in row 4. Its old row 5 holds the notice in the revoked cases
        // and nothing in the others, so a stale index would delete the wrong row or none.
        pressAndChoose(chat, QStringLiteral("第6条"), QStringLiteral("删除"));
        texts.removeAll(QStringLiteral("第6条"));
        EXPECT_EQ(shownTexts(chat), texts);
        EXPECT_EQ(storedTexts(conversationId, type), texts) << "the stored messages are the ones shown";

        // Covered by the picker, the chat reads its rows again: forwarding is the last choice.
        pressAndChoose(chat, QStringLiteral("第5条"), QStringLiteral("转发"));
        // A failed ASSERT in a helper leaves just the helper; this wrapper makes it end the test
        // as well.
        ASSERT_NO_FATAL_FAILURE(chatpicker::sendTo(nav_, QStringLiteral("26")));
        settle();
        EXPECT_EQ(nav_->topViewController(), chat);
        const QStringList forwarded = storedTexts(QString::fromLatin1(kOther));
        // value() gives an empty string for the index -1, so an empty conversation shows as a
        // failed comparison and not as a crash.
        EXPECT_EQ(forwarded.value(forwarded.size() - 1), QStringLiteral("第5条"));
        nav_->popToRootViewController(false);
        ui::processEvents(6);
    }
}

TEST_F(ChatScreenTest, DeletingAMessageRemovesItsRowAndTheStoredCopy) {
    storeHistory(3);
    QX_EMChatMessageController *chat = openSingle(QStringLiteral("25"));
    const EMMessagePtr second = chat->chatListView()->datasource().at(1);
    // Calls the menu's handler directly with section 0, row 1, so message and row name the same
    // second text.
    chat->_deleteMessageWithMsg(second, IndexPath{0, 1});
    EXPECT_EQ(shownTexts(chat), (QStringList{QStringLiteral("第1条"), QStringLiteral("第3条")}));
    EXPECT_EQ(storedTexts(kPeer), (QStringList{QStringLiteral("第1条"), QStringLiteral("第3条")}));
}

// The long-press menu's "删除" deletes at once: a desktop's Enter never chooses it (with the focus on
// it, Enter closes the menu instead), and the keys start at an item that keeps the message; Space
// on it, once the keys reached it, deletes.
TEST_F(ChatScreenTest, EnterNeverDeletesFromTheMessageMenu) {
    Clock::setNowMs(1472695260000);
    storeHistory(3);
    QX_EMChatMessageController *chat = openSingle(QStringLiteral("25"));
    // Opens the menu by a real long press each time, since both a refused and an accepted choice
    // close it.
    const auto openMenu = [&] {
        QX_EMChatMessageTabCellView *bubble = bubbleDrawing(chat, QStringLiteral("第2条"));
        ASSERT_NE(bubble, nullptr);
        ASSERT_TRUE(ui::longPress(bubble, QX_EMChatMessageView::kLongPressMs));
        ui::processEvents();
        ASSERT_NE(chat->chatListView()->msgMenuView(), nullptr);
    };
    // The first Tab has to land on "复制". Up to three more then lead to "删除", and the final check
    // fails if the keys cannot reach it.
    const auto tabToDelete = [] {
        ui::pressKey(Qt::Key_Tab);
        auto *first = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(ui::drawnText(first), QStringLiteral("复制")) << "the keys start at what keeps the message";
        for (int i = 0; i < 3 && ui::drawnText(QApplication::focusWidget()) != QStringLiteral("删除"); ++i) {
            ui::pressKey(Qt::Key_Tab);
        }
        ASSERT_EQ(ui::drawnText(QApplication::focusWidget()), QStringLiteral("删除"));
    };
    const QStringList all{QStringLiteral("第1条"), QStringLiteral("第2条"), QStringLiteral("第3条")};

    openMenu();
    // Nothing in the menu has the focus yet. The key must neither choose an item nor close the
    // menu, which is therefore still there for the Tabs that follow.
    ui::pressKey(Qt::Key_Return);
    ui::spin();
    EXPECT_EQ(ui::findAll<QX_EMChatCellMenuView>().size(), 1) << "the menu has no default choice";
    EXPECT_EQ(shownTexts(chat), all);
    tabToDelete();
    ui::pressKey(Qt::Key_Return);
    ui::spin();
    EXPECT_TRUE(ui::findAll<QX_EMChatCellMenuView>().isEmpty()) << "Enter on 删除 closes the menu";
    EXPECT_EQ(shownTexts(chat), all);
    // The store is compared too, because a row could stay on screen although its stored copy was
    // already deleted.
    EXPECT_EQ(storedTexts(kPeer), all);

    openMenu();
    tabToDelete();
    ui::pressKey(Qt::Key_Space);
    ui::spin();
    EXPECT_EQ(shownTexts(chat), (QStringList{QStringLiteral("第1条"), QStringLiteral("第3条")}));
    EXPECT_EQ(storedTexts(kPeer), (QStringList{QStringLiteral("第1条"), QStringLiteral("第3条")}));
}

// Whatever covers the chat (a screen pushed over it, one presented over everything, the person
// screen behind its button), what came meanwhile shows once the chat is back in front, read,
// and the chat is the open one again (no banner for it).
TEST_F(ChatScreenTest, ACoveredChatShowsWhatCameMeanwhileOnceBackInFront) {
    const QString circle = service_->createGroup(QStringLiteral("篮球圈"), kPeer, {kPeer, kMe}, "55501");
    // Covering and uncovering go in pairs: what one puts over the chat the other takes away, so
    // each case ends with the chat in front.
    struct Case {
        const char *name;
        bool circleChat;
        std::function<void(QX_EMChatMessageController *)> cover;
        std::function<void(QX_EMChatMessageController *)> uncover;
    };
    const auto push = [this](QX_EMChatMessageController *) { nav_->pushViewController(new QX_BaseViewController, false); };
    const auto pop = [this](QX_EMChatMessageController *) { nav_->popViewController(false); };
    const Case cases[] = {
        {"a pushed screen over a person's chat", false, push, pop},
        {"a pushed screen over a circle's chat", true, push, pop},
        {"a presented screen",
         false,
         [](QX_EMChatMessageController *chat) { chat->presentViewController(new QX_BaseViewController, false); },
         [](QX_EMChatMessageController *chat) { chat->dismissViewController(false); }},
        {"the person screen",
         false,
         [](QX_EMChatMessageController *chat) { chat->detailFriendOrGroupMessageShow(); },
         [this](QX_EMChatMessageController *) { nav_->popViewController(false); }},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QX_EMChatMessageController *chat = c.circleChat ? openCircle(circle) : openSingle(QStringLiteral("25"));
        const QString conversation = c.circleChat ? circle : QString::fromLatin1(kPeer);
        c.cover(chat);
        ui::processEvents(6);
        // A covered chat is no longer the open one. If the id were still set, the arrival would
        // count as seen and the case would not test anything.
        ASSERT_TRUE(session_.currentChatGFId.isEmpty());
        // Numbered through all cases, as three of them share the person's conversation; a text
        // left from an earlier case cannot pass for the new one.
        const QString text = QStringLiteral("盖住时来的第%1条").arg(++n);
        service_->deliverTextMessage(kPeer, c.circleChat ? circle : QString::fromLatin1(kMe), text,
                                     singleExt(QStringLiteral("25"), QStringLiteral("陈伟")),
                                     c.circleChat ? EMChatTypeGroupChat : EMChatTypeChat);
        settle();
        // The message is in the store before the cover goes, so a failure further down is the
        // chat's failure to read it and not a message that never came.
        ASSERT_EQ(storedTexts(conversation, c.circleChat ? EMConversationTypeGroupChat : EMConversationTypeChat).last(),
                  text);
        c.uncover(chat);
        ui::processEvents(6);
        ASSERT_EQ(nav_->topViewController(), chat);
        EXPECT_EQ(shownTexts(chat).value(shownTexts(chat).size() - 1), text);
        EXPECT_EQ(chat->conversation()->unreadMessagesCount(), 0);
        EXPECT_EQ(session_.currentChatGFId, conversation);
        nav_->popToRootViewController(false);
        ui::processEvents(6);
    }
}

// The user is out of the circle (removed, gone, or the circle ended): its chat closes with what
// covers it, saying why; the chat of another circle stays.
TEST_F(ChatScreenTest, ACirclesChatClosesWhenTheUserIsNoLongerInIt) {
    struct Case {
        int reason;
        QString notice;
    };
    const Case cases[] = {{EMGroupLeaveReasonBeRemoved, QX_EMChatMessageController::kNoLongerInCircle},
                          {EMGroupLeaveReasonUserLeave, QX_EMChatMessageController::kNoLongerInCircle},
                          {EMGroupLeaveReasonDestroyed, QX_EMChatMessageController::kCircleDissolved}};
    // This circle lives through all cases, while each case makes a new one to be closed.
    const QString other = service_->createGroup(QStringLiteral("足球圈"), kPeer, {kPeer, kMe}, "55502");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reason);
        const QString circle = service_->createGroup(QStringLiteral("篮球圈"), kPeer, {kPeer, kMe});
        // The circle's screen, which opened the chat, lies under it; a screen covers the chat.
        auto *circleScreen = new QX_EMGropController(0);
        circleScreen->setGroupId(QStringLiteral("7"));
        nav_->pushViewController(circleScreen, false);
        openCircle(circle);
        nav_->pushViewController(new QX_BaseViewController, false);
        // The event about the other circle comes first, with the same reason, while the chat is
        // covered. A handler that did not compare the ids would close the chat here.
        service_->raiseGroupEvent(kMe, EMGroupEventKind::Left, other, kPeer, QString(), c.reason);
        settle();
        // Root, circle screen, chat and cover make four.
        ASSERT_EQ(nav_->viewControllers().size(), 4) << "another circle's end closes nothing";
        service_->raiseGroupEvent(kMe, EMGroupEventKind::Left, circle, kPeer, QString(), c.reason);
        settle();
        // The circle's own screen under the chat goes too, not just the chat and what covers it,
        // which leaves the root alone.
        EXPECT_EQ(nav_->viewControllers().size(), 1);
        EXPECT_TRUE(ui::visibleNotices().contains(c.notice)) << ui::visibleNotices().join('|').toStdString();
    }
}

// The card the chat's last row draws, once that row is in view; null when it draws none.
QX_EMChatMTCCardFileTypeView *lastCard(QX_EMChatMessageController *chat) {
    // Scrolls first because a row out of view may have no cell. The card belongs to that cell, so
    // it has to be asked for again after the rows have changed.
    TableView *table = chat->chatListView()->chatTableView();
    const int last = int(chat->chatListView()->datasource().size()) - 1;
    if (last < 0) {
        return nullptr;
    }
    table->scrollToRow({0, last}, TableView::ScrollPosition::Bottom, false);
    ui::processEvents();
    auto *cell = qobject_cast<QX_EMChatMessageTableViewCell *>(table->cellForRow({0, last}));
    return cell && cell->cellView() ? cell->cellView()->cardFileView() : nullptr;
}

// A file's name is someone else's text: its bubble shows it without the characters that steer
// its direction (an override would show "报告\u202Efdp.exe" as "报告exe.pdf") and in an isolate,
// so a name that reads right to left stands where every other name does, at the bubble's start.
TEST_F(ChatScreenTest, AFilesBubbleShowsItsNameWithoutDirectionControls) {
    // sent is the name as it travels, drawn is the order in which the letters stand from left to
    // right. For an Arabic name the second is the reverse of the first: the extension comes out
    // leftmost.
    struct Case {
        QString sent;
        QString drawn;  // left to right, as it stands
    };
    const Case cases[] = {
        {t("报告\u202Efdp.exe"), t("报告fdp.exe")},
        {t("\u202Bسجل\u202C \u2067الحضور\u2069.pdf"), t("pdf.روضحلا لجس")},
        {t("تقرير.pdf"), t("pdf.ريرقت")},
        {t("周报 week 3.docx"), t("周报 week 3.docx")},
        {t("रिपोर्ट.pdf"), t("रिपोर्ट.pdf")},
        {t("မှတ်တမ်း.pdf"), t("မှတ်တမ်း.pdf")},
    };
    QX_EMChatMessageController *chat = openSingle(QStringLiteral("25"));
    const QString source = Container::tmp() + QStringLiteral("/sent.bin");
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("bytes");
    // Closing writes the bytes out, so the file is complete before a message refers to it. All
    // cases share it and differ in the name they are sent under.
    file.close();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sent.toStdString());
        ASSERT_FALSE(service_->deliverMessage(EMMessage::create(
            kPeer, kPeer, kMe, EMFileMessageBody::initWithLocalPath(source, c.sent), singleExt("25", t("周周")))));
        settle();
        QX_EMChatMTCCardFileTypeView *card = lastCard(chat);
        ASSERT_NE(card, nullptr);
        // Waits for the drawn order, not for the label's text, as the text alone would not reveal
        // where an override puts the letters.
        ASSERT_TRUE(ui::waitFor([&] { return ui::drawnLeftToRight(card->nameLabel()) == c.drawn; }, 5000, c.drawn))
            << ui::drawnLeftToRight(card->nameLabel()).toStdString();
        // Less than two points from the label's left edge, for right-to-left names too, which
        // would stand at the far side if they set the direction of the line.
        EXPECT_LT(ui::drawnInk(card->nameLabel()).left(), 2.0) << "the name starts at the bubble's start";
        EXPECT_EQ(ui::textFitProblems(), QStringList());
    }
    ui::screenshot(QStringLiteral("ChatScreen_file_names"));
}

// A card of "040" is the card of 40: it shows 40's number and the name the server gives for 40,
// and a tap opens 40's page, whatever name and number the card claims.
TEST_F(ChatScreenTest, ACardWithLeadingZerosShowsAndOpensTheOneIdItCarries) {
    // Answers a search for 100040, the number of 40, and gives an empty result for any other. If
    // the chat asked for the number the card claims, no name would come back.
    server_.on(kChatModule, "searchfriends.json", [](const LoopbackServer::Request &request) {
        QJsonArray found;
        if (request.value(QStringLiteral("searchValue")) == QLatin1String("100040")) {
            found.append(QJsonObject{{"userId", "40"}, {"name", QStringLiteral("钱多多")}});
        }
        LoopbackServer::Reply reply;
        reply.body = QJsonDocument(ok(found)).toJson();
        return reply;
    });
    QX_EMChatMessageController *chat = openSingle(QStringLiteral("25"));
    // The fields are parted by semicolons: the id, a picture's address (empty here), the name, the
    // number and the kind. Id and number disagree, 040 against 110008, to show that the id
    // decides.
    service_->deliverTextMessage(kPeer, kMe, QStringLiteral("card@card;040;;Mallory8;110008;friend"),
                                 singleExt(QStringLiteral("25"), QStringLiteral("陈伟")));
    settle();
    QX_EMChatMTCCardFileTypeView *card = nullptr;
    ASSERT_TRUE(ui::waitFor([&] {
        // Asked for anew in each round, as the row may be drawn again when the server's answer
        // arrives.
        card = lastCard(chat);
        return card && ui::drawnText(card->nameLabel()) == QStringLiteral("钱多多");
    }, 5000, "the card named by the server's answer about 40"));
    EXPECT_EQ(ui::drawnText(card->numberLabel()), QStringLiteral("100040"));
    EXPECT_EQ(ui::textFitProblems(), QStringList());
    ui::screenshot(QStringLiteral("ChatScreen_card_leading_zero"));

    ASSERT_TRUE(ui::tap(card));
    ui::processEvents();
    auto *person = qobject_cast<QX_EMFriendController *>(nav_->topViewController());
    ASSERT_NE(person, nullptr);
    // The page gets the id without its zero, the same form under which the rest of the program
    // knows the person.
    EXPECT_EQ(person->friendId(), QStringLiteral("40"));
    // The person's page asks the server too, so its requests have to be through before the log is
    // read.
    waitHandled();
    QStringList asked;
    for (const LoopbackServer::Request &request : server_.requests(kChatModule, "searchfriends.json")) {
        asked << request.value(QStringLiteral("searchValue"));
    }
    EXPECT_TRUE(asked.contains(QStringLiteral("100040"))) << asked.join(' ').toStdString();
    EXPECT_FALSE(asked.contains(QStringLiteral("110008"))) << "the number the card claims";
}

// A card whose id is no id (missing, signed, spaced, another script's digits, beyond the ids'
// range) shows "名片" with no number and the kind's placeholder, nothing it claims, and a tap on it
// opens nothing and asks the server nothing.
TEST_F(ChatScreenTest, ACardWhoseIdIsNoIdShowsNoClaimAndOpensNothing) {
    // Person 26 and circle 7 do exist here. A lenient reading of "-26", " 26" or the wide digits
    // would therefore find a name to show and be caught.
    addPerson(QStringLiteral("26"), QStringLiteral("周远"));
    addCircle(QStringLiteral("7"), QStringLiteral("g7"), QStringLiteral("篮球圈"), QStringLiteral("12"));
    QX_EMChatMessageController *chat = openSingle(QStringLiteral("25"));
    // The two long ids lie on both sides of a 64-bit integer: twenty nines do not fit it, while 1
    // with eighteen zeros does and is still outside the range. "g7" is the circle's message id,
    // which is no id on a card either.
    const QString cards[] = {
        QStringLiteral("card@card;;http://img/26.png;Mallory;110026;friend"),
        QStringLiteral("card@card;-26;http://img/26.png;Mallory;110026;friend"),
        QStringLiteral("card@card; 26;;Mallory;110026;friend"),
        QStringLiteral("card@card;２６;;Mallory;110026;friend"),
        QStringLiteral("card@card;99999999999999999999;;Mallory;99999999999999999999;friend"),
        QStringLiteral("card@card;1000000000000000000;;Mallory;1000000000000100000;friend"),
        QStringLiteral("card@card;g7;http://img/c7.png;Mallory;1000000007;group"),
        QStringLiteral("card@card;-7;;Mallory;1000000007;group"),
    };
    for (const QString &text : cards) {
        SCOPED_TRACE(text.toStdString());
        service_->deliverTextMessage(kPeer, kMe, text, singleExt(QStringLiteral("25"), QStringLiteral("陈伟")));
        settle();
        QX_EMChatMTCCardFileTypeView *card = lastCard(chat);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(ui::drawnText(card->nameLabel()), QStringLiteral("名片"));
        EXPECT_EQ(ui::drawnText(card->numberLabel()), QString());
        // No picture is loaded from the address on the card, which would reach out to a place the
        // sender chose.
        EXPECT_EQ(card->contentView()->imageURL(), QUrl());
        ASSERT_TRUE(ui::tap(card));
        ui::processEvents();
        // The tap itself succeeds, but no page opens and the chat stays in front.
        EXPECT_EQ(nav_->topViewController(), chat);
    }
    EXPECT_EQ(ui::textFitProblems(), QStringList());
    ui::screenshot(QStringLiteral("ChatScreen_cards_of_no_id"));
    waitHandled();
    // Only the chat's own friend, whom nothing names here, was looked up.
    for (const LoopbackServer::Request &request : server_.requests()) {
        if (request.endpoint != QLatin1String("searchfriends.json") ||
            request.value(QStringLiteral("searchValue")) != QLatin1String("100025")) {
            ADD_FAILURE() << request.endpoint.toStdString() << "?" << request.query.toStdString();
        }
    }
}

TEST_F(ChatScreenTest, PersonScreenAndCircleScreenOpenTheChat) {
    auto *person = new QX_EMFriendController(0);
    person->setFriendId(QStringLiteral("25"));
    nav_->pushViewController(person, false);
    ui::processEvents(6);
    // Calls the page's button handler, which pushes the chat on the same stack; the new top screen
    // is therefore the chat.
    person->_sendFriendMessageAction();
    ui::processEvents(6);
    auto *chat = qobject_cast<QX_EMChatMessageController *>(nav_->topViewController());
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->friendId, QStringLiteral("25"));
    EXPECT_FALSE(chat->isCircleChat());
    EXPECT_EQ(chat->conversationIds(), QStringLiteral("100025"));

    addCircle(QStringLiteral("7"), QStringLiteral("55501"), QStringLiteral("篮球圈"), QStringLiteral("12"));
    auto *circle = new QX_EMGropController(0);
    circle->setGroupId(QStringLiteral("7"));
    // The circle's page goes on top of the person's chat, so the chat found below cannot be the
    // earlier one. The two casts and the kind of chat tell them apart.
    nav_->pushViewController(circle, false);
    ui::processEvents(6);
    circle->_sendFriendMessageActions();
    ui::processEvents(6);
    auto *circleChat = qobject_cast<QX_EMChatMessageController *>(nav_->topViewController());
    ASSERT_NE(circleChat, nullptr);
    EXPECT_TRUE(circleChat->isCircleChat());
    EXPECT_EQ(circleChat->groupId, QStringLiteral("7"));
}

}  // namespace

// Uses no fixture, hence no window and no session set up: the screens are made and their fields
// read, but never shown.
TEST(ChatScreenOpening, TheMessageServicesOpenTheChatScreenForCirclesAndPeople) {
    QX_EMChatMessageController::installAsChatScreen();
    QX_ChatOpening circle;
    circle.chatType = 1;
    circle.title = QStringLiteral("羽毛球社");
    circle.groupId = "31";
    circle.groupViewType = 3;
    circle.IMGroupId = "g-31";
    circle.runingPartPop = true;
    // The factory hands over a screen without a parent, so the test takes it into a unique_ptr.
    // The cast pointer is just a view of it.
    std::unique_ptr<ViewController> opened(QX_MessageServers::chatScreenForOpening(circle));
    auto *chat = qobject_cast<QX_EMChatMessageController *>(opened.get());
    ASSERT_NE(chat, nullptr);
    EXPECT_TRUE(chat->isCircleChat());
    EXPECT_EQ(chat->groupId, "31");
    EXPECT_EQ(chat->groupViewType, 3u);
    EXPECT_EQ(chat->IMGroupId, "g-31");
    EXPECT_TRUE(chat->RuningPartPop);

    // chatType is left at its default here, which has to mean a chat with a person.
    QX_ChatOpening person;
    person.friendId = "25";
    person.friendViewType = 0;
    // reset destroys the circle's screen, so the old value of `chat` is dead until the next line
    // sets it again.
    opened.reset(QX_MessageServers::chatScreenForOpening(person));
    chat = qobject_cast<QX_EMChatMessageController *>(opened.get());
    ASSERT_NE(chat, nullptr);
    EXPECT_FALSE(chat->isCircleChat());
    EXPECT_EQ(chat->friendId, "25");
    EXPECT_EQ(chat->friendViewType, 0u);
    QX_MessageServers::setChatScreenFactory({});
}
