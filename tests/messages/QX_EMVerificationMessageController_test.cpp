#include "PersonScreenFixture.h"

#include "messages/QX_EMVerificationMessageController.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

using persontest::okReply;
using persontest::refusedReply;
using persontest::spin;

class VerificationTest : public persontest::PersonScreenTest {
protected:
    QX_EMVerificationMessageController *open(int type, bool groupAsk = false, int screensBelow = 2) {
        showStack();
        for (int i = 1; i < screensBelow; ++i) {
            push(new ViewController);
        }
        auto *screen = new QX_EMVerificationMessageController(type);
        screen->setGroupId("7");
        screen->setFriendId("30,31");
        screen->setGroupAsk(groupAsk);
        return push(screen);
    }
    QLineEdit *field() { return ui::find<QLineEdit>("verificationTextField"); }
    QPushButton *send() { return ui::find<QPushButton>(t("发送")); }
};

TEST_F(VerificationTest, ABlankTextIsRefused) {
    for (const QString &text : {QString(), QStringLiteral("   ")}) {
        SCOPED_TRACE(text.size());
        open(1);
        field()->setText(text);
        ASSERT_TRUE(ui::tap(send()));
        EXPECT_EQ(takeNotice(), t("验证信息不能为空!"));
        EXPECT_TRUE(send()->isEnabled());
        ASSERT_TRUE(server_.waitUntilAllArrived());
        EXPECT_TRUE(server_.requests().isEmpty());
        delete window_;
        window_ = nullptr;
        nav_ = nullptr;
        spin();
    }
}

// The text is one query value: "&" and "=" in it cannot add a parameter.
TEST_F(VerificationTest, TheRequestsOfBothTypes) {
    server_.on(persontest::kChat, "applyjoingroup.json", okReply());
    server_.on(persontest::kChat, "invitenewfriends.json", okReply());
    QX_EMVerificationMessageController *screen = open(1);
    field()->setText(t("我是林晓&userId=99"));
    ASSERT_TRUE(ui::tap(send()));
    ASSERT_TRUE(waitForRequests("applyjoingroup.json", 1));
    EXPECT_EQ(QUrlQuery(requests("applyjoingroup.json").first().query).queryItems(QUrl::FullyDecoded),
              (QList<QPair<QString, QString>>{{"userId", "12"}, {"circleId", "7"}, {"context", t("我是林晓&userId=99")}}));
    ASSERT_TRUE(settle(screen));
    EXPECT_EQ(takeNotice(), t("加入圈子申请发送成功！"));

    screen = open(2);
    field()->setText(t("一起来"));
    ASSERT_TRUE(ui::tap(send()));
    ASSERT_TRUE(waitForRequests("invitenewfriends.json", 1));
    EXPECT_EQ(QUrlQuery(requests("invitenewfriends.json").first().query).queryItems(QUrl::FullyDecoded),
              (QList<QPair<QString, QString>>{{"groupId", "7"}, {"userId", "12"}, {"friendIdList", "30,31"}, {"content", t("一起来")}}));
    ASSERT_TRUE(settle(screen));
    EXPECT_EQ(takeNotice(), t("请求发送成功！"));
}

// Where a sent invitation returns to: past the address book to the grid with `groupAsk`, one
// screen otherwise, and one screen when the stack is too shallow to go further.
TEST_F(VerificationTest, ThePopTargetTable) {
    server_.on(persontest::kChat, "invitenewfriends.json", okReply());
    struct Case {
        bool groupAsk;
        int screensBelow;
        int remaining;
    };
    const Case cases[] = {{true, 3, 2}, {false, 3, 3}, {true, 1, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.screensBelow);
        server_.clearRequests();
        QX_EMVerificationMessageController *screen = open(2, c.groupAsk, c.screensBelow);
        field()->setText(t("来吧"));
        ASSERT_TRUE(ui::tap(send()));
        ASSERT_TRUE(waitForRequests("invitenewfriends.json", 1));
        ASSERT_TRUE(settle(screen));
        Clock::advance(1000);
        spin();
        EXPECT_EQ(nav_->viewControllers().size(), c.remaining);
        Clock::advance(2000);
        delete window_;
        window_ = nullptr;
        nav_ = nullptr;
        spin();
    }
}

TEST_F(VerificationTest, AFailedSendCanBeTriedAgain) {
    server_.on(persontest::kChat, "applyjoingroup.json", refusedReply());
    QX_EMVerificationMessageController *screen = open(1);
    field()->setText(t("你好"));
    ASSERT_TRUE(ui::tap(send()));
    ASSERT_TRUE(waitForRequests("applyjoingroup.json", 1));
    ASSERT_TRUE(settle(screen));
    EXPECT_EQ(takeNotice(), t("加入圈子申请发送失败，请稍后再试！"));
    EXPECT_TRUE(send()->isEnabled());
    ASSERT_TRUE(ui::tap(send()));
    ASSERT_TRUE(waitForRequests("applyjoingroup.json", 2));
    ui::screenshot("person-verification");
}

}  // namespace
