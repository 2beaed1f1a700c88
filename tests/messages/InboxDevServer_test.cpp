/*
 * Runs the inbox and request detail screens against the development server's chat module, from the
 * taps on screen to the state kept on the server. The fixture signs a user in and installs the
 * module's routes on the test server; each test then opens the inbox, answers requests and
 * compares the rows, the local stores and the server's own replies. Sign-in has to come before the
 * inbox is opened, because it replaces the session user and resets the stores.
 */
#include "InboxFixture.h"

#include "im/QX_EMSettingServers.h"
#include "messages/QX_NotifyVerifyController.h"
#include "platform/foundation/UserDefaults.h"
#include "tools/devserver/lib/ChatData.h"
#include "tools/devserver/lib/DevPaths.h"

#include <QPushButton>
#include <QTextEdit>

namespace {

using persontest::spin;

// The inbox against the development server's chat module and its sample requests.
class InboxDevServerTest : public inboxtest::InboxScreenTest {
protected:
    void SetUp() override {
        // The base fixture goes first: the sign-in and the route installation below use its
        // session and server.
        InboxScreenTest::SetUp();
        signInAs("10001", "dev-cert-10001-7f3a9c2e5b8d4e61");
        chat_.install(server_.server());
    }
    void TearDown() override {
        // Routes are cleared while the base fixture is still up. chat_ is a member of this derived
        // class, so it is destroyed before the base's members.
        server_.server().clearRoutes();
        InboxScreenTest::TearDown();
    }
    // May be called again within a test to change user, as long as no inbox is open yet.
    void signInAs(const QString &userId, const QString &cert) {
        session_->idUser = userId;
        UserDefaults::standard().setString("cert", cert);
        resetStores();
    }
    QX_NotifyMsgController *openDevInbox() {
        showStack();
        auto *screen = push(new QX_NotifyMsgController);
        // EXPECT rather than ASSERT, since a fatal assertion can't be used in a function that
        // returns a value; a screen that fails to settle is still returned.
        EXPECT_TRUE(settle(screen));
        return screen;
    }
    ChatData chat_{devServerDataDir()};
};

TEST_F(InboxDevServerTest, TheSampleRequestsAreAnswered) {
    QX_NotifyMsgController *screen = openDevInbox();
    // The order matters, as later steps address rows by index: 0 to 2 are still open, 3 and 4
    // already answered.
    EXPECT_EQ(rowTexts(screen), (QStringList{
                                    t("赵敏申请加您为好友 | 同意"),
                                    t("赵敏邀请您加入'读书会'圈子 | 同意"),
                                    t("刘洋申请加入'软件工程 2101 班'圈子 | 同意"),
                                    t("刘洋申请加您为好友 | 已拒绝"),
                                    t("陈思雨申请加您为好友 | 已同意"),
                                }));
    ui::screenshot("devserver-inbox");

    // Agreed in the list: the server keeps it, the user book has the new friend.
    ASSERT_TRUE(ui::tap(cell(screen, 0)->agreeButton()));
    ASSERT_TRUE(waitForRequests("systemmessagetesting.json", 2));
    // The reply has to reach the table before the rows are read.
    ASSERT_TRUE(settle(screen));
    EXPECT_EQ(rowTexts(screen).first(), t("赵敏申请加您为好友 | 已同意"));
    EXPECT_EQ(book()->getOneUserBookModelWithUserId("10005").isFriends, "1");

    // The invitation answered on its detail: the circle is stored, the list shows the answer.
    ASSERT_TRUE(tapRow(screen, 1));
    spin();
    // The cast gives null when another screen is on top, and the next check then stops the test
    // before detail is used.
    auto *detail = qobject_cast<QX_NotifyVerifyController *>(top());
    ASSERT_NE(detail, nullptr);
    ui::screenshot("devserver-request-detail");
    ASSERT_TRUE(ui::tap(ui::find<QPushButton>(t("同意"))));
    ASSERT_TRUE(waitForRequests("systemmessagetesting.json", 3));
    ASSERT_TRUE(settle(screen));
    // Answering closes the detail and leads back to the same inbox.
    EXPECT_EQ(top(), screen);
    EXPECT_EQ(rowTexts(screen).at(1), t("赵敏邀请您加入'读书会'圈子 | 已同意"));
    EXPECT_EQ(QX_EMGroupDB::defaultEMGroupDB()->getOnegroupListModelWithGroupId("3").groupName, t("读书会"));

    // Deleted rows are gone for good.
    ASSERT_TRUE(ui::drag(cell(screen, 4), QPoint(250, 52), QPoint(60, 52)));
    spin();
    ASSERT_TRUE(ui::tap(ui::find<QWidget>(t("删除"))));
    // This covers the table on screen: five rows less one. The notification below makes the inbox
    // fetch again, so the second count of 4 comes from the server.
    ASSERT_TRUE(ui::waitFor([&] { return table(screen)->numberOfRows(0) == 4; }));
    NotificationCenter::defaultCenter().post("updatenotifymsg");
    ASSERT_TRUE(waitForRequests("systemmessagetesting.json", 4));
    ASSERT_TRUE(settle(screen));
    EXPECT_EQ(table(screen)->numberOfRows(0), 4);
}

// Another user's friend request reaches a user who asks for verification, and is answered there.
TEST_F(InboxDevServerTest, AFriendRequestFromAnotherUserIsAnswered) {
    // 刘洋 (10006) asks 周远 (10002), whose privacy settings ask for verification.
    UserDefaults::standard().setString("cert", "");
    QX_EMSettingServers other;
    bool sent = false;
    // Both callbacks set the flag, so a failed send also ends the wait and shows up later as a
    // missing row.
    other.addFriendOrGroupShipNotRequiredMessageWithUrl(
        QX_EMSettingServers::postUrl(server_.moduleUrl(persontest::kChat), "sendcheckmsg.json?"),
        QX_EMSettingServers::sendcheckmsgForm("10006", "10002", t("球场上见过")), 0, [&](const QString &) { sent = true; },
        [&](const QString &) { sent = true; });
    ASSERT_TRUE(ui::waitFor([&] { return sent; }));

    signInAs("10002", "dev-cert-10002-2c81e4d07a9f5b36");
    QX_NotifyMsgController *screen = openDevInbox();
    ASSERT_FALSE(rowTexts(screen).isEmpty());
    EXPECT_EQ(rowTexts(screen).first(), t("刘洋申请加您为好友 | 同意"));
    ASSERT_TRUE(tapRow(screen, 0));
    spin();
    auto *detail = qobject_cast<QX_NotifyVerifyController *>(top());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->verifyView()->contextView()->toPlainText(), t("球场上见过"));
    ASSERT_TRUE(ui::tap(ui::find<QPushButton>(t("同意"))));
    // The list is fetched once on opening and again after the answer, hence 2; the earlier send
    // went to another endpoint and doesn't count.
    ASSERT_TRUE(waitForRequests("systemmessagetesting.json", 2));
    ASSERT_TRUE(settle(screen));
    EXPECT_EQ(rowTexts(screen).first(), t("刘洋申请加您为好友 | 已同意"));
    EXPECT_EQ(book()->getOneUserBookModelWithUserId("10006").isFriends, "1");
    // The server knows them as friends now.
    QX_EMSettingServers services;
    QString isFriends;
    // Asks as 10002 about 10006. An error stores "failed", which ends the wait and then fails the
    // comparison; value(0) keeps an empty reply from being read out of range.
    services.requestEMFriendControllerWithUrl(
        QX_EMSettingServers::queryfrienddetailsUrl(server_.moduleUrl(persontest::kChat), "10002", "10006"),
        [&](const QList<QX_UserBookEntity> &rows) { isFriends = rows.value(0).isFriends; },
        [&](const QString &) { isFriends = "failed"; });
    ASSERT_TRUE(ui::waitFor([&] { return !isFriends.isEmpty(); }));
    EXPECT_EQ(isFriends, "1");
}

}  // namespace
