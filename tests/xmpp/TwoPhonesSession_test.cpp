// How a phone's messaging session comes up, in app processes against a Prosody of the test's own:
// a sign-in whose messaging part never happened (the app killed during it, or the messaging server
// away) is made good at the next start; a start or a sign-in while the server is away shows what
// the phone holds, keeps what is sent meanwhile and signs in once the server is back; and after a
// forced sign-out, 取消 and a sign-in, calls ring both ways in that window.
#include "tests/xmpp/TwoPhonesFixture.h"

#include <QHostAddress>
#include <QTcpServer>

namespace {

using namespace two_phones;

// What 林晓's phone shows of her chat with 周远 once it caught up: the sample's first chat (the
// archive), then what 周远 writes now.
void expectCaughtUpAndReachable(Phone &zhou, Phone &lin) {
    EXPECT_TRUE(lin.waitFor(QStringLiteral("chat 110002"), QStringLiteral("chat 3|") + kSampleChat));
    EXPECT_EQ(zhou.ask(QStringLiteral("tell 10001 你回来了")), QStringLiteral("told"));
    EXPECT_TRUE(lin.waitFor(QStringLiteral("chat 110002"),
                            QStringLiteral("chat 4|") + kSampleChat + QStringLiteral("|你回来了")));
    QString list;
    EXPECT_TRUE(lin.waitForPrefix(QStringLiteral("list "), QStringLiteral("list "), &list));
    // 周远 under the name she gave him.
    EXPECT_TRUE(list.contains(QStringLiteral("周周|你回来了"))) << list.toStdString();
}

class TwoPhonesSession : public TwoPhones {
protected:
    // The phones' settings with the messaging server at another port of this machine.
    QProcessEnvironment messagingAt(quint16 port) const {
        QProcessEnvironment changed = environment_;
        changed.insert(QStringLiteral("BREVANTO_MESSAGINGPORT"), QString::number(port));
        return changed;
    }
};

// 林晓 signs in on a new phone; the app is killed while its messaging sign-in waits for the server
// (the user record is stored by then, the messaging sign-in is not). The next start, with the
// server answering, signs her in: the archive's chat comes, the list shows it, 周远's new message
// arrives.
TEST_F(TwoPhonesSession, ASignInKilledBeforeItsMessagingSignInIsSignedInAtTheNextStart) {
    Phone &zhou = phone(QStringLiteral("zhou"), QStringLiteral("applogin-10002.json"), QStringLiteral("13800000001"));
    ASSERT_FALSE(HasFailure());
    // A messaging server that takes the connection and never says a word: the sign-in waits there.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    QProcessEnvironment stalled = messagingAt(silent.serverPort());
    stalled.insert(QStringLiteral("BREVANTO_MESSAGINGSIGNINTIMEOUTMS"), QStringLiteral("120000"));
    Phone &lin = startWith(QStringLiteral("lin"), stalled);
    ASSERT_TRUE(lin.waitFor(QStringLiteral("screen"), QStringLiteral("screen NavigationController|0|QX_WelcomeViewController")));
    EXPECT_EQ(lin.ask(QStringLiteral("skip")), QStringLiteral("screen NavigationController|0|QX_LoginController"));
    EXPECT_EQ(lin.ask(QStringLiteral("signin 13800000000 123456")), QStringLiteral("tapped"));
    ASSERT_TRUE(silent.waitForNewConnection(kTwoPhonesStartMs)) << "the messaging sign-in began";
    lin.kill();

    Phone &again = start(QStringLiteral("lin"));
    EXPECT_EQ(again.ask(QStringLiteral("screen")), QStringLiteral("screen QX_RootTabBarController|0|QX_RunningRootController"));
    expectCaughtUpAndReachable(zhou, again);
    EXPECT_EQ(again.quit(), 0);
    EXPECT_EQ(zhou.quit(), 0);
}

// 林晓 signs in on a new phone while the messaging server cannot be reached: the app signs her in
// (the guide, then the tabs) without messaging. The next start, with the server there, signs her
// in to messaging as well.
TEST_F(TwoPhonesSession, ASignInMadeWhileTheMessagingServerIsDownIsSignedInAtTheNextStart) {
    Phone &zhou = phone(QStringLiteral("zhou"), QStringLiteral("applogin-10002.json"), QStringLiteral("13800000001"));
    ASSERT_FALSE(HasFailure());
    Phone &lin = startWith(QStringLiteral("lin"), messagingAt(ProsodyServer::freePort()));
    ASSERT_TRUE(lin.waitFor(QStringLiteral("screen"), QStringLiteral("screen NavigationController|0|QX_WelcomeViewController")));
    EXPECT_EQ(lin.ask(QStringLiteral("skip")), QStringLiteral("screen NavigationController|0|QX_LoginController"));
    EXPECT_EQ(lin.ask(QStringLiteral("signin 13800000000 123456")), QStringLiteral("tapped"));
    ASSERT_TRUE(lin.waitFor(QStringLiteral("screen"), QStringLiteral("screen NavigationController|0|QX_NewGuideController")));
    EXPECT_EQ(lin.ask(QStringLiteral("guide")), QStringLiteral("screen QX_RootTabBarController|0|QX_RunningRootController"));
    EXPECT_EQ(lin.ask(QStringLiteral("signed-in")), QStringLiteral("signed-in 0"));
    EXPECT_EQ(lin.quit(), 0);

    Phone &again = start(QStringLiteral("lin"));
    expectCaughtUpAndReachable(zhou, again);
    EXPECT_EQ(again.quit(), 0);
    EXPECT_EQ(zhou.quit(), 0);
}

// 周远's phone starts while the messaging server is away: the list shows the chats it holds, and
// once the server is back the phone signs in by itself, while it runs, and 林晓's message arrives.
TEST_F(TwoPhonesSession, AStartWhileTheServerIsAwayShowsTheStoredChatsAndSignsInWhenItIsBack) {
    Phone *zhou = &phone(QStringLiteral("zhou"), QStringLiteral("applogin-10002.json"), QStringLiteral("13800000001"));
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(zhou->waitFor(QStringLiteral("chat 110001"), QStringLiteral("chat 3|") + kSampleChat));
    EXPECT_EQ(zhou->quit(), 0);
    prosody_->stop();

    zhou = &startWith(QStringLiteral("zhou"), environment_);
    QString list;
    ASSERT_TRUE(zhou->waitForPrefix(QStringLiteral("list "), QStringLiteral("list "), &list));
    EXPECT_TRUE(list.contains(QStringLiteral("小林|好呀，我订场地"))) << list.toStdString();
    EXPECT_EQ(zhou->ask(QStringLiteral("signed-in")), QStringLiteral("signed-in 0"));

    QString error;
    ASSERT_TRUE(prosody_->start(&error)) << error.toStdString();
    EXPECT_TRUE(zhou->waitFor(QStringLiteral("signed-in"), QStringLiteral("signed-in 1"), kTwoPhonesStartMs));
    Phone &lin = phone(QStringLiteral("lin"), QStringLiteral("applogin.json"), QStringLiteral("13800000000"));
    EXPECT_EQ(lin.ask(QStringLiteral("tell 10002 服务器回来了")), QStringLiteral("told"));
    EXPECT_TRUE(zhou->waitFor(QStringLiteral("chat 110001"),
                              QStringLiteral("chat 4|") + kSampleChat + QStringLiteral("|服务器回来了")));
    EXPECT_EQ(lin.quit(), 0);
    EXPECT_EQ(zhou->quit(), 0);
}

// 林晓 signs out while the messaging server is away and signs in again on the sign-in screen: the
// quick-message tab lists the chats her phone holds, and what she writes to 周远 meanwhile stays in
// the chat with its resend mark. Once the server is back her phone signs in by itself, and the
// message she sends again reaches 周远.
TEST_F(TwoPhonesSession, ASignInWhileTheServerIsAwayListsTheStoredChatsAndKeepsWhatIsSent) {
    Phone &zhou = phone(QStringLiteral("zhou"), QStringLiteral("applogin-10002.json"), QStringLiteral("13800000001"));
    Phone &lin = phone(QStringLiteral("lin"), QStringLiteral("applogin.json"), QStringLiteral("13800000000"));
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(lin.waitFor(QStringLiteral("chat 110002"), QStringLiteral("chat 3|") + kSampleChat));
    prosody_->stop();

    EXPECT_EQ(lin.ask(QStringLiteral("signout")), QStringLiteral("screen NavigationController|0|QX_LoginController"));
    EXPECT_EQ(lin.ask(QStringLiteral("signin 13800000000 123456")), QStringLiteral("tapped"));
    ASSERT_TRUE(lin.waitFor(QStringLiteral("screen"), QStringLiteral("screen QX_RootTabBarController|0|QX_RunningRootController")));
    QString list;
    ASSERT_TRUE(lin.waitForPrefix(QStringLiteral("list "), QStringLiteral("list 周周|"), &list));
    EXPECT_TRUE(list.startsWith(QStringLiteral("list 周周|好呀，我订场地;"))) << list.toStdString();
    EXPECT_EQ(lin.ask(QStringLiteral("open 周周")), QStringLiteral("opened"));
    EXPECT_EQ(lin.ask(QStringLiteral("write 服务器不在也要发")), QStringLiteral("written"));
    EXPECT_TRUE(lin.waitFor(QStringLiteral("marks"), QStringLiteral("marks 1|服务器不在也要发")));
    EXPECT_EQ(lin.ask(QStringLiteral("chat 110002")), QStringLiteral("chat 4|") + kSampleChat + QStringLiteral("|服务器不在也要发"));
    EXPECT_EQ(lin.ask(QStringLiteral("signed-in")), QStringLiteral("signed-in 0"));

    QString error;
    ASSERT_TRUE(prosody_->start(&error)) << error.toStdString();
    ASSERT_TRUE(lin.waitFor(QStringLiteral("signed-in"), QStringLiteral("signed-in 1"), kTwoPhonesStartMs));
    EXPECT_EQ(lin.ask(QStringLiteral("resend 服务器不在也要发")), QStringLiteral("tapped"));
    EXPECT_EQ(lin.ask(QStringLiteral("alert")), QStringLiteral("alert 重发|确认重发该消息?|取消,确定"));
    EXPECT_EQ(lin.ask(QStringLiteral("answer 确定")), QStringLiteral("answered"));
    EXPECT_TRUE(zhou.waitFor(QStringLiteral("chat 110001"),
                             QStringLiteral("chat 4|") + kSampleChat + QStringLiteral("|服务器不在也要发"), kTwoPhonesStartMs));
    EXPECT_TRUE(lin.waitFor(QStringLiteral("marks"), QStringLiteral("marks 0")));
    EXPECT_EQ(lin.ask(QStringLiteral("chat 110002")), QStringLiteral("chat 4|") + kSampleChat + QStringLiteral("|服务器不在也要发"));
    EXPECT_EQ(lin.quit(), 0);
    EXPECT_EQ(zhou.quit(), 0);
}

// A second phone signs in as 周远, whose phone answers the forced sign-out with 重新登录; the
// second phone, put out in turn, answers 取消 and signs in as 林晓 on the sign-in screen that came.
// Its window is the app's again, and calls ring both ways with their buttons.
TEST_F(TwoPhonesSession, AfterAForcedSignOutCancelAndASignInCallsRingBothWays) {
    Phone &zhou = phone(QStringLiteral("zhou"), QStringLiteral("applogin-10002.json"), QStringLiteral("13800000001"));
    ASSERT_FALSE(HasFailure());
    Phone &other = startWith(QStringLiteral("other"), environment_);
    ASSERT_TRUE(other.waitFor(QStringLiteral("screen"), QStringLiteral("screen NavigationController|0|QX_WelcomeViewController")));
    EXPECT_EQ(other.ask(QStringLiteral("skip")), QStringLiteral("screen NavigationController|0|QX_LoginController"));
    EXPECT_EQ(other.ask(QStringLiteral("signin 13800000001 123456")), QStringLiteral("tapped"));
    ASSERT_TRUE(other.waitFor(QStringLiteral("screen"), QStringLiteral("screen NavigationController|0|QX_NewGuideController")));
    EXPECT_EQ(other.ask(QStringLiteral("guide")), QStringLiteral("screen QX_RootTabBarController|0|QX_RunningRootController"));
    EXPECT_TRUE(other.waitFor(QStringLiteral("signed-in"), QStringLiteral("signed-in 1")));

    const QString forced = QStringLiteral("alert 您已被迫下线|您的账号在其他地方登录！|取消,重新登录");
    ASSERT_TRUE(zhou.waitFor(QStringLiteral("alert"), forced));
    EXPECT_EQ(zhou.ask(QStringLiteral("answer 重新登录")), QStringLiteral("answered"));
    ASSERT_TRUE(zhou.waitFor(QStringLiteral("signed-in"), QStringLiteral("signed-in 1")));
    ASSERT_TRUE(other.waitFor(QStringLiteral("alert"), forced));
    EXPECT_EQ(other.ask(QStringLiteral("answer 取消")), QStringLiteral("answered"));
    EXPECT_EQ(other.ask(QStringLiteral("screen")), QStringLiteral("screen QX_RootTabBarController|1|QX_LoginController"));
    EXPECT_EQ(other.ask(QStringLiteral("signin 13800000000 123456")), QStringLiteral("tapped"));
    ASSERT_TRUE(other.waitFor(QStringLiteral("screen"), QStringLiteral("screen QX_RootTabBarController|0|QX_RunningRootController")));
    ASSERT_TRUE(other.waitFor(QStringLiteral("signed-in"), QStringLiteral("signed-in 1")));
    ASSERT_TRUE(zhou.waitFor(QStringLiteral("friend 10001"), QStringLiteral("friend 1")));
    ASSERT_TRUE(other.waitFor(QStringLiteral("friend 10002"), QStringLiteral("friend 1")));

    // 林晓 calls 周远: it rings there, she sees her call waiting and hangs up once he answered.
    EXPECT_EQ(other.ask(QStringLiteral("dial 10002 周远")), QStringLiteral("dialled"));
    ASSERT_TRUE(zhou.waitFor(QStringLiteral("view"), QStringLiteral("view 1 2|小林邀请您进行语音聊天...|")));
    EXPECT_TRUE(other.waitFor(QStringLiteral("view"), QStringLiteral("view 1 0|正在等待周远接受语音聊天...|")));
    EXPECT_EQ(zhou.ask(QStringLiteral("tap accept")), QStringLiteral("tapped accept"));
    ASSERT_TRUE(other.waitForPrefix(QStringLiteral("view"), QStringLiteral("view 1 0|正在和周远语音通话中...|00:")));
    EXPECT_EQ(other.ask(QStringLiteral("tap close")), QStringLiteral("tapped close"));
    ASSERT_TRUE(zhou.waitForPrefix(QStringLiteral("view"), QStringLiteral("view 0 ")));
    ASSERT_TRUE(other.waitForPrefix(QStringLiteral("view"), QStringLiteral("view 0 ")));

    // 周远 calls 林晓: her window rings with its buttons, she answers and he hangs up.
    EXPECT_EQ(zhou.ask(QStringLiteral("dial 10001 小林")), QStringLiteral("dialled"));
    QString ringing;
    ASSERT_TRUE(other.waitForPrefix(QStringLiteral("view"), QStringLiteral("view 1 2|"), &ringing));
    EXPECT_TRUE(ringing.endsWith(QStringLiteral("邀请您进行语音聊天...|"))) << ringing.toStdString();
    EXPECT_EQ(other.ask(QStringLiteral("tap accept")), QStringLiteral("tapped accept"));
    ASSERT_TRUE(zhou.waitForPrefix(QStringLiteral("view"), QStringLiteral("view 1 0|正在和小林语音通话中...|00:")));
    EXPECT_EQ(zhou.ask(QStringLiteral("tap close")), QStringLiteral("tapped close"));
    ASSERT_TRUE(other.waitForPrefix(QStringLiteral("view"), QStringLiteral("view 0 ")));

    EXPECT_EQ(other.quit(), 0);
    EXPECT_EQ(zhou.quit(), 0);
}

}  // namespace
