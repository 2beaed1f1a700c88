// The way back from a chat opened outside the conversation list: the chat screen itself, opened
// by each screen of another area that opens one, returns one level to that screen, not to the
// root of the tab.

#include "tests/messages/PersonScreenFixture.h"

#include "chat/QX_EMChatMessageController.h"
#include "circles/QX_EMGropController.h"
#include "messages/QX_EMFriendController.h"
#include "messages/QX_MessageServers.h"
#include "schedule/calendar/QX_RunEventTimeEntity.h"
#include "schedule/detail/QX_RunClassListController.h"

#include <QPushButton>
#include <functional>

namespace {

using persontest::okReply;
using persontest::spin;

// The chat factory is static state that outlives a single test, so the fixture installs it for one
// test at a time and takes it out again afterwards.
class ChatWayBackTest : public persontest::PersonScreenTest {
protected:
    void SetUp() override {
        PersonScreenTest::SetUp();
        QX_EMChatMessageController::installAsChatScreen();
    }
    void TearDown() override {
        // An empty factory undoes installAsChatScreen(). It is cleared before the base fixture
        // comes down, so the next test does not inherit this chat screen.
        QX_MessageServers::setChatScreenFactory({});
        PersonScreenTest::TearDown();
    }
    // A tap on the visible button of that title.
    static bool tapButton(const QString &title) {
        QPushButton *button = nullptr;
        // The search is repeated because a button may appear only after the screen has handled its
        // replies. The lambda keeps what it found, so a timeout leaves null and the result is
        // false without a tap.
        ui::waitFor([&] { return (button = ui::find<QPushButton>(title)) != nullptr; }, 5000, title);
        return button && ui::tap(button);
    }
};

TEST_F(ChatWayBackTest, BackFromAChatOpenedElsewhereReturnsToTheScreenThatOpenedIt) {
    server_.on(persontest::kRun, "findByGroupList.json",
               okReply(QJsonArray{QJsonObject{{"groupId", "31"}, {"groupName", t("一班")}, {"groupCnt", "2"}}}));
    server_.on(persontest::kChat, "groupmemberlist.json",
               okReply(QJsonArray{QJsonObject{{"userId", "25"}, {"imager", ""}, {"doubtCnt", "0"}}}));
    // One person answers two requests in two shapes: the details as a bare object, the search as a
    // list of one. Its id 25 is the one given to setFriendId() below.
    const QJsonObject person{{"userId", "25"}, {"name", t("周远")}, {"realName", t("周远")}, {"isFriends", "1"},
                             {"isVerify", "0"}, {"stick", "0"},     {"disturb", "0"},       {"blacklist", "0"},
                             {"shield", "0"}};
    server_.on(persontest::kChat, "queryfrienddetails.json", okReply(person));
    server_.on(persontest::kChat, "searchfriends.json", okReply(QJsonArray{person}));
    const QJsonObject circle{{"circleId", "25"},      {"circleName", t("摄影协会")}, {"easemobGroupId", "1000000000025"},
                             {"oldUserId", "12"},     {"groupType", "2"},          {"isEventCircle", "0"},
                             {"idType", "1"},         {"cnt", "1"},                {"stick", "0"},
                             {"disturb", "0"},        {"realName", t("林晓")}};
    server_.on(persontest::kChat, "groupinfo.json", okReply(circle));

    struct Case {
        const char *what;
        // A function rather than a finished screen, so that an opener is built in its own round,
        // after showStack() has run for it.
        std::function<QX_BaseViewController *()> make;
        QString button;
    };
    const Case cases[] = {
        {"an event's groups, 群聊",
         [] {
             QX_RunEventTimeEntity period;
             period.eventId = QStringLiteral("501");
             period.eventName = t("软件工程实践");
             period.accountId = QStringLiteral("12");
             period.circleId = QStringLiteral("701");
             period.easemobGroupId = QStringLiteral("1000000000701");
             period.eventType = QStringLiteral("2");
             auto *groups = new QX_RunClassListController;
             groups->setActivityType(2);
             groups->setTimeEntity(period);
             return groups;
         },
         t("群聊")},
        {"a person's screen, 发送消息",
         [] {
             auto *screen = new QX_EMFriendController(0);
             screen->setFriendId(QStringLiteral("25"));
             return screen;
         },
         t("发送消息")},
        {"a circle's screen, 一起聊",
         [] {
             auto *screen = new QX_EMGropController(0);
             screen->setGroupId(QStringLiteral("25"));
             return screen;
         },
         t("一起聊")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new stack for each round keeps the screen count checked at the end independent of the
        // rounds before.
        showStack();
        // The screen the opener was reached from (the event's detail, a list of people or circles).
        push(new ViewController);
        QX_BaseViewController *opener = push(c.make());
        ASSERT_TRUE(settle(opener));
        ASSERT_TRUE(tapButton(c.button));
        ASSERT_TRUE(ui::waitFor([this] { return qobject_cast<QX_EMChatMessageController *>(top()) != nullptr; }, 5000,
                                "the chat"));
        auto *chat = qobject_cast<QX_EMChatMessageController *>(top());
        // Being on top does not mean the chat is built: the input bar can come later, so the back
        // tap waits for it.
        ASSERT_TRUE(ui::waitFor([chat] { return chat->msgInputView() != nullptr; }, 5000, "the chat's input bar"));
        spin();
        ASSERT_TRUE(ui::tap(QStringLiteral("backBgBtn")));
        // Going back may destroy the chat, so from here its pointer is only compared, never
        // followed.
        ASSERT_TRUE(ui::waitFor([&] { return top() != chat; }, 5000, "back"));
        EXPECT_EQ(top(), opener);
        // Three screens: the one showStack() begins with, the plain one pushed above it and the
        // opener. A return to the root would leave one; a chat still on the stack would make four.
        EXPECT_EQ(nav_->viewControllers().size(), 3);
        EXPECT_TRUE(opener->isVisible());
    }
}

}  // namespace
