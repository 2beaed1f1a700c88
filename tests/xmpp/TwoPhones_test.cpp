// Two phones, each the whole app in a process of its own, signed in as the development sample's
// two accounts (林晓 10001 and 周远 10002, friends) against a Prosody of the test's own and the
// development server playing the app's server: what happens between two people happens between
// two programs here, as in the development run's two windows.
#include "tests/xmpp/TwoPhonesFixture.h"
#include "support/PrivateXServer.h"

namespace {

using namespace two_phones;

// 林晓 calls 周远, whose window is on screen but not focused: it rings, 周远 answers, 林晓 hangs up,
// and each phone keeps one voice record with the duration in the chat with the other.
TEST_F(TwoPhones, AVoiceCallRingsInAWindowWithoutTheFocusAndBothKeepOneRecord) {
    Phone &lin = phone(QStringLiteral("lin"), QStringLiteral("applogin.json"), QStringLiteral("13800000000"));
    Phone &zhou = phone(QStringLiteral("zhou"), QStringLiteral("applogin-10002.json"), QStringLiteral("13800000001"));
    ASSERT_FALSE(HasFailure());

    // 周远 knows 林晓 by the name he gave her once his friend list is in (it comes after sign-in);
    // a call before that would show her own name.
    ASSERT_TRUE(zhou.waitFor(QStringLiteral("friend 10001"), QStringLiteral("friend 1")));
    // The one who dials has the focus; the other window stays on screen behind it.
    EXPECT_EQ(zhou.ask(QStringLiteral("unfocus")), QStringLiteral("state inactive"));
    EXPECT_EQ(lin.ask(QStringLiteral("dial 10002 周远")), QStringLiteral("dialled"));
    ASSERT_TRUE(zhou.waitFor(QStringLiteral("view"), QStringLiteral("view 1 2|小林邀请您进行语音聊天...|")));
    EXPECT_EQ(lin.ask(QStringLiteral("view")), QStringLiteral("view 1 0|正在等待周远接受语音聊天...|"));

    // 周远 answers from the unfocused window; now 林晓's is the one without the focus.
    EXPECT_EQ(lin.ask(QStringLiteral("unfocus")), QStringLiteral("state inactive"));
    EXPECT_EQ(zhou.ask(QStringLiteral("tap accept")), QStringLiteral("tapped accept"));
    QString during;
    ASSERT_TRUE(lin.waitForPrefix(QStringLiteral("view"), QStringLiteral("view 1 0|正在和周远语音通话中...|00:"), &during));
    ASSERT_TRUE(zhou.waitForPrefix(QStringLiteral("view"), QStringLiteral("view 1 2|正在和小林语音通话中...|00:")));

    EXPECT_EQ(lin.ask(QStringLiteral("focus")), QStringLiteral("state active"));
    EXPECT_EQ(lin.ask(QStringLiteral("tap close")), QStringLiteral("tapped close"));
    ASSERT_TRUE(zhou.waitForPrefix(QStringLiteral("view"), QStringLiteral("view 0 ")));
    QString linRecords;
    QString zhouRecords;
    ASSERT_TRUE(lin.waitForPrefix(QStringLiteral("records 110002"), QStringLiteral("records 1|"), &linRecords));
    ASSERT_TRUE(zhou.waitForPrefix(QStringLiteral("records 110001"), QStringLiteral("records 1|"), &zhouRecords));
    EXPECT_TRUE(linRecords.startsWith(QStringLiteral("records 1|musice@musice;语音时长：00:"))) << linRecords.toStdString();
    EXPECT_TRUE(zhouRecords.startsWith(QStringLiteral("records 1|musice@musice;语音时长：00:"))) << zhouRecords.toStdString();
    // The end event that follows the hang-up on each side writes nothing more.
    EXPECT_EQ(lin.ask(QStringLiteral("records 110002")), linRecords);
    EXPECT_EQ(zhou.ask(QStringLiteral("records 110001")), zhouRecords);

    EXPECT_EQ(lin.quit(), 0);
    EXPECT_EQ(zhou.quit(), 0);
}

// A minimised window is in the background: the call is refused as failed, nothing rings there,
// and the caller's record says the connection failed.
TEST_F(TwoPhones, AMinimisedCalleeRefusesTheCallAsFailed) {
    Phone &lin = phone(QStringLiteral("lin"), QStringLiteral("applogin.json"), QStringLiteral("13800000000"));
    Phone &zhou = phone(QStringLiteral("zhou"), QStringLiteral("applogin-10002.json"), QStringLiteral("13800000001"));
    ASSERT_FALSE(HasFailure());

    EXPECT_EQ(zhou.ask(QStringLiteral("minimise")), QStringLiteral("state background"));
    EXPECT_EQ(lin.ask(QStringLiteral("dial 10002 周远")), QStringLiteral("dialled"));
    ASSERT_TRUE(lin.waitFor(QStringLiteral("records 110002"), QStringLiteral("records 1|musice@musice;网络连接异常")));
    EXPECT_TRUE(lin.ask(QStringLiteral("view")).startsWith(QStringLiteral("view 0 ")));
    EXPECT_TRUE(zhou.ask(QStringLiteral("view")).startsWith(QStringLiteral("view 0 ")));
    EXPECT_EQ(zhou.ask(QStringLiteral("records 110001")), QStringLiteral("records 0"));

    EXPECT_EQ(zhou.ask(QStringLiteral("restore")), QStringLiteral("state active"));
    EXPECT_EQ(lin.quit(), 0);
    EXPECT_EQ(zhou.quit(), 0);
}

// Friendships and circles made in the app reach the messaging server at once, for both people:
// 林晓 asks 周远 (who wants to verify requests) to be friends again, 周远 agrees and both address
// books have the other; 林晓 makes a circle, invites 周远, who agrees and writes there, and 林晓 reads
// it; 周远 leaves, 林晓's member list shrinks and 周远 can no longer write there.
TEST_F(TwoPhones, FriendshipsAndCirclesMadeInTheAppReachBothPeople) {
    Phone &lin = phone(QStringLiteral("lin"), QStringLiteral("applogin.json"), QStringLiteral("13800000000"));
    Phone &zhou = phone(QStringLiteral("zhou"), QStringLiteral("applogin-10002.json"), QStringLiteral("13800000001"));
    ASSERT_FALSE(HasFailure());

    // No longer friends: each phone forgets the other, as the person screen does on deleting.
    postedData(lin.ask(QStringLiteral("post frienddeleversion6.json userId=10001 friendId=10002")));
    lin.ask(QStringLiteral("forget 10002"));
    zhou.ask(QStringLiteral("forget 10001"));
    postedData(zhou.ask(QStringLiteral("post setting.json userId=10002 newMessage=1 textingMsg=1 unfamiliarMsg=1")));
    postedData(lin.ask(QStringLiteral("post sendcheckmsg.json userId=10001 friendIdList=10002 content=还记得我吗")));
    EXPECT_EQ(lin.ask(QStringLiteral("friend 10002")), QStringLiteral("friend none")) << "asked, not yet agreed";
    const QString request = pendingRequest(zhou, QStringLiteral("10002"), QStringLiteral("0"), QStringLiteral("10001"));
    ASSERT_FALSE(request.isEmpty());
    postedData(zhou.ask(QStringLiteral("post systemtesting.json userId=10002 operationType=0 messageId=") + request));
    EXPECT_TRUE(lin.waitFor(QStringLiteral("friend 10002"), QStringLiteral("friend 1")));
    EXPECT_TRUE(zhou.waitFor(QStringLiteral("friend 10001"), QStringLiteral("friend 1")));

    // A new circle: a room with its owner in it at once.
    const QJsonObject made =
        postedData(lin.ask(QStringLiteral("post creategroup.json userId=10001 groupName=周末读书 circleType=1"))).toObject();
    const QString circleId = made.value(QLatin1String("circleId")).toString();
    const QString groupId = made.value(QLatin1String("easemobGroupId")).toString();
    ASSERT_FALSE(groupId.isEmpty());
    EXPECT_TRUE(lin.waitFor(QStringLiteral("circle ") + groupId, QStringLiteral("circle 周末读书")));
    EXPECT_EQ(zhou.ask(QStringLiteral("circle ") + groupId), QStringLiteral("circle none"));

    // Invited and agreed: 周远 is in the room, and what 周远 writes reaches 林晓.
    postedData(lin.ask(QStringLiteral("post invitenewfriends.json userId=10001 groupId=%1 friendIdList=10002 content=一起读书").arg(circleId)));
    const QString invitation = pendingRequest(zhou, QStringLiteral("10002"), QStringLiteral("2"), QStringLiteral("10001"));
    ASSERT_FALSE(invitation.isEmpty());
    postedData(zhou.ask(QStringLiteral("post systemtesting.json userId=10002 operationType=0 messageId=") + invitation));
    ASSERT_TRUE(zhou.waitFor(QStringLiteral("circle ") + groupId, QStringLiteral("circle 周末读书")));
    EXPECT_EQ(zhou.ask(QStringLiteral("say %1 大家好，我来了").arg(groupId)), QStringLiteral("said"));
    EXPECT_TRUE(lin.waitFor(QStringLiteral("heard ") + groupId, QStringLiteral("heard 1|大家好，我来了")));

    // 周远 leaves: 林晓's member list has 林晓 alone, and the room no longer takes 周远's words.
    postedData(zhou.ask(QStringLiteral("post exitcirle.json userId=10002 groupId=%1 type=0").arg(circleId)));
    QStringList members;
    for (const QJsonValue &row :
         postedData(lin.ask(QStringLiteral("post groupmemberlist.json userId=10001 groupId=") + circleId)).toArray()) {
        members << row.toObject().value(QLatin1String("userId")).toString();
    }
    EXPECT_EQ(members, QStringList{QStringLiteral("10001")});
    EXPECT_TRUE(zhou.waitFor(QStringLiteral("say %1 还有人吗").arg(groupId), QStringLiteral("not said")));
    EXPECT_EQ(lin.ask(QStringLiteral("heard ") + groupId), QStringLiteral("heard 1|大家好，我来了"));

    EXPECT_EQ(lin.quit(), 0);
    EXPECT_EQ(zhou.quit(), 0);
}

// The college page opens chats for its user: 林晓 opens the one with the other sample account
// (周远, the person looked up by account id + 100000 and titled with 林晓's name for him, 周周; no
// card sent) and writes there, and 周远's phone has the message; 周远 opens the page's circle, which 林晓 owns, as a member (circle mode 3, opened
// from another module) and writes there, and 林晓 reads it; 林晓 opening the same circle is its
// owner (mode 2).
TEST_F(TwoPhones, TheCollegePagesChatsReachTheOtherPerson) {
    Phone &lin = phone(QStringLiteral("lin"), QStringLiteral("applogin.json"), QStringLiteral("13800000000"));
    Phone &zhou = phone(QStringLiteral("zhou"), QStringLiteral("applogin-10002.json"), QStringLiteral("13800000001"));
    ASSERT_FALSE(HasFailure());
    const auto until = [](Phone &phone, const QString &command, const QString &part) {
        QString last;
        const bool ok = ui::waitFor([&] { return (last = phone.ask(command)).contains(part); }, kTwoPhonesAnswerMs,
                                    command + QStringLiteral(" has ") + part);
        if (!ok) {
            ADD_FAILURE() << "last answer: " << last.toStdString();
        }
        return ok;
    };

    EXPECT_EQ(lin.ask(QStringLiteral("college")), QStringLiteral("college opened"));
    ASSERT_TRUE(until(lin, QStringLiteral("page"), QStringLiteral("page function|")));
    ASSERT_TRUE(until(lin, QStringLiteral("page"), QStringLiteral("\"userId\": \"10001\"")));
    EXPECT_EQ(lin.ask(QStringLiteral("press chat")), QStringLiteral("pressed chat"));
    ASSERT_TRUE(until(lin, QStringLiteral("top"), QStringLiteral("top chat 0|110002|")));
    EXPECT_EQ(lin.ask(QStringLiteral("top")), QStringLiteral("top chat 0|110002|||0|1|周周"));
    EXPECT_EQ(lin.ask(QStringLiteral("write 学院里见")), QStringLiteral("written"));
    EXPECT_TRUE(zhou.waitFor(QStringLiteral("chat 110001"), QStringLiteral("chat 4|") + kSampleChat + QStringLiteral("|学院里见")));

    const QString circle = QStringLiteral("1000000000001");
    EXPECT_EQ(zhou.ask(QStringLiteral("college")), QStringLiteral("college opened"));
    ASSERT_TRUE(until(zhou, QStringLiteral("page"), QStringLiteral("page function|")));
    ASSERT_TRUE(until(zhou, QStringLiteral("page"), QStringLiteral("\"userId\": \"10002\"")));
    EXPECT_EQ(zhou.ask(QStringLiteral("press circle")), QStringLiteral("pressed circle"));
    ASSERT_TRUE(until(zhou, QStringLiteral("top"), QStringLiteral("top chat 1|")));
    EXPECT_EQ(zhou.ask(QStringLiteral("top")), QStringLiteral("top chat 1|%1|1|%1|3|1|软件工程 2101 班").arg(circle));
    EXPECT_EQ(zhou.ask(QStringLiteral("write 导师讲座几点开始？")), QStringLiteral("written"));
    EXPECT_TRUE(until(lin, QStringLiteral("heard ") + circle, QStringLiteral("|导师讲座几点开始？")));

    EXPECT_EQ(lin.ask(QStringLiteral("college")), QStringLiteral("college opened"));
    ASSERT_TRUE(until(lin, QStringLiteral("page"), QStringLiteral("page function|")));
    ASSERT_TRUE(until(lin, QStringLiteral("page"), QStringLiteral("\"userId\": \"10001\"")));
    EXPECT_EQ(lin.ask(QStringLiteral("press circle")), QStringLiteral("pressed circle"));
    ASSERT_TRUE(until(lin, QStringLiteral("top"), QStringLiteral("top chat 1|")));
    EXPECT_EQ(lin.ask(QStringLiteral("top")), QStringLiteral("top chat 1|%1|1|%1|2|1|软件工程 2101 班").arg(circle));

    EXPECT_EQ(lin.quit(), 0);
    EXPECT_EQ(zhou.quit(), 0);
}

// The first web page of a run (the college page) shows in the window as it is: on an X server the
// window keeps its id and its place, not destroyed and made anew (which a window manager would
// place elsewhere).
TEST_F(TwoPhones, TheFirstWebPageShowsInTheWindowMadeAtStart) {
    const PrivateXServer x;
    ASSERT_FALSE(x.display().isEmpty()) << "Xvfb (scripts/install-deps) did not start";
    showOnDisplay(environment_, x.display());
    Phone &lin = phone(QStringLiteral("lin"), QStringLiteral("applogin.json"), QStringLiteral("13800000000"));
    ASSERT_FALSE(HasFailure());
    const auto windowOnScreen = [&] {
        return runOnDisplay(x.display(), QStringLiteral("xdotool"),
                            {"search", "--onlyvisible", "--pid", QString::number(lin.processId())});
    };
    const auto geometryOf = [&](const QString &window) {
        return runOnDisplay(x.display(), QStringLiteral("xdotool"), {"getwindowgeometry", window});
    };
    QString window;
    ASSERT_TRUE(ui::waitFor([&] { return !(window = windowOnScreen()).isEmpty(); }, kTwoPhonesStartMs,
                            "the window on screen"));
    const QString geometry = geometryOf(window);
    ASSERT_FALSE(geometry.isEmpty());

    EXPECT_EQ(lin.ask(QStringLiteral("college")), QStringLiteral("college opened"));
    ASSERT_TRUE(lin.waitForPrefix(QStringLiteral("page"), QStringLiteral("page function|")));
    EXPECT_EQ(windowOnScreen(), window);
    EXPECT_EQ(geometryOf(window), geometry);
    EXPECT_EQ(lin.quit(), 0);
}

// What changes in a circle reaches its other member as the system's notices in the circle's chat,
// and that member's phone takes the change into its circle store: 周远 joins 林晓's new circle
// (林晓 reads it), 林晓 renames it and hands it over to 周远 (周远 reads both, and the stored circle
// has the new name and owner), then 林晓 leaves (周远 reads it).
TEST_F(TwoPhones, CircleChangesReachTheOtherMemberAsSystemNoticesAndUpdateTheStoredCircle) {
    Phone &lin = phone(QStringLiteral("lin"), QStringLiteral("applogin.json"), QStringLiteral("13800000000"));
    Phone &zhou = phone(QStringLiteral("zhou"), QStringLiteral("applogin-10002.json"), QStringLiteral("13800000001"));
    ASSERT_FALSE(HasFailure());

    const QJsonObject made =
        postedData(lin.ask(QStringLiteral("post creategroup.json userId=10001 groupName=周末读书 circleType=1"))).toObject();
    const QString circleId = made.value(QLatin1String("circleId")).toString();
    const QString groupId = made.value(QLatin1String("easemobGroupId")).toString();
    ASSERT_FALSE(groupId.isEmpty());
    ASSERT_TRUE(lin.waitFor(QStringLiteral("circle ") + groupId, QStringLiteral("circle 周末读书")));

    postedData(lin.ask(QStringLiteral("post invitenewfriends.json userId=10001 groupId=%1 friendIdList=10002 content=一起读书").arg(circleId)));
    const QString invitation = pendingRequest(zhou, QStringLiteral("10002"), QStringLiteral("2"), QStringLiteral("10001"));
    ASSERT_FALSE(invitation.isEmpty());
    postedData(zhou.ask(QStringLiteral("post systemtesting.json userId=10002 operationType=0 messageId=") + invitation));
    const QString joined = QStringLiteral("100000 circleUserEdit 周远加入了圈子");
    EXPECT_TRUE(lin.waitFor(QStringLiteral("notices ") + groupId, QStringLiteral("notices 1|") + joined));
    ASSERT_TRUE(zhou.waitFor(QStringLiteral("circle ") + groupId, QStringLiteral("circle 周末读书")));
    EXPECT_EQ(zhou.ask(QStringLiteral("owner ") + groupId), QStringLiteral("owner 10001"));
    // 周远 has his own join's notice before the circle changes: it comes with the room's history,
    // stamped in whole seconds, and one that came after a later change would sort after it.
    EXPECT_TRUE(zhou.waitFor(QStringLiteral("notices ") + groupId, QStringLiteral("notices 1|") + joined));

    postedData(lin.ask(QStringLiteral("post editfriends.json userId=10001 groupId=%1 editType=0 content=周末读书会").arg(circleId)));
    const QString renamed = QStringLiteral("100000 circleUserEdit 圈子名称已改为“周末读书会”");
    EXPECT_TRUE(zhou.waitFor(QStringLiteral("circle ") + groupId, QStringLiteral("circle 周末读书会")));

    postedData(lin.ask(QStringLiteral("post transfergroup.json userId=10001 groupId=%1 newUserId=10002").arg(circleId)));
    const QString handedOver = QStringLiteral("100000 circleUserEdit 林晓将圈主转让给了周远");
    EXPECT_TRUE(zhou.waitFor(QStringLiteral("owner ") + groupId, QStringLiteral("owner 10002")));

    postedData(lin.ask(QStringLiteral("post exitcirle.json userId=10001 groupId=%1 type=0").arg(circleId)));
    const QString left = QStringLiteral("100000 circleUserEdit 林晓退出了圈子");
    const QStringList zhouRead{joined, renamed, handedOver, left};
    EXPECT_TRUE(zhou.waitFor(QStringLiteral("notices ") + groupId, QStringLiteral("notices 4|") + zhouRead.join(QLatin1Char('|'))));
    // A member who left reads nothing more of the circle: her phone has its chat no more.
    EXPECT_TRUE(lin.waitFor(QStringLiteral("notices ") + groupId, QStringLiteral("notices 0")));

    EXPECT_EQ(lin.quit(), 0);
    EXPECT_EQ(zhou.quit(), 0);
}

// A phone whose stream the server holds for a few seconds after it is lost, and an account to
// ask the server whether it still holds it.
class TwoPhonesCrash : public TwoPhones {
protected:
    TwoPhonesCrash() { hibernationSeconds_ = 3 * ui::waitLimitScale(); }

    bool waitUntilServerClosedStreamOf(const QString &account) {
        const QString probeAccount = QStringLiteral("110099");
        if (!prosody_->createAccount(probeAccount, EMAccountRule::passwordForAccount(probeAccount))) return false;
        XmppSettings settings;
        settings.host = QStringLiteral("127.0.0.1");
        settings.port = clientPort();
        settings.domain = prosody_->domain();
        XmppBareClient probe;
        if (!probe.connect(settings, probeAccount, EMAccountRule::passwordForAccount(probeAccount))) return false;
        return waitUntilServerClosedStream(probe, account + QLatin1Char('@') + prosody_->domain() +
                                                      QStringLiteral("/brevanto"));
    }
};

// 周远's app is killed mid-stream (SIGKILL: nothing saved on the way out). 林晓 writes while the
// server still holds 周远's stream (archived, then dropped with the stream) and again after the
// server gave it up (offline storage and the archive). 周远's app started again has both, once
// each; a second start adds nothing.
TEST_F(TwoPhonesCrash, MessagesSentWhileAKilledPhonesStreamWasHeldAndAfterItClosedArriveOnceEach) {
    Phone &lin = phone(QStringLiteral("lin"), QStringLiteral("applogin.json"), QStringLiteral("13800000000"));
    Phone *zhou = &phone(QStringLiteral("zhou"), QStringLiteral("applogin-10002.json"), QStringLiteral("13800000001"));
    ASSERT_FALSE(HasFailure());

    EXPECT_EQ(lin.ask(QStringLiteral("tell 10002 早上好")), QStringLiteral("told"));
    ASSERT_TRUE(zhou->waitFor(QStringLiteral("chat 110001"), QStringLiteral("chat 4|") + kSampleChat + QStringLiteral("|早上好")));
    zhou->kill();

    EXPECT_EQ(lin.ask(QStringLiteral("tell 10002 断线时发的")), QStringLiteral("told"));
    ASSERT_TRUE(waitUntilServerClosedStreamOf(QStringLiteral("110002")));
    EXPECT_EQ(lin.ask(QStringLiteral("tell 10002 关闭后发的")), QStringLiteral("told"));

    zhou = &start(QStringLiteral("zhou"));
    ASSERT_TRUE(zhou->waitFor(QStringLiteral("chat 110001"), QStringLiteral("chat 6|") + kSampleChat + QStringLiteral("|早上好|断线时发的|关闭后发的")));
    // Each came to 周远 by another road (offline storage, the archive), in no order he can tell:
    // 林晓 sees every one delivered.
    EXPECT_TRUE(lin.waitFor(QStringLiteral("delivered 110002"),
                            QStringLiteral("delivered 4|1 好呀，我订场地|1 早上好|1 断线时发的|1 关闭后发的")));
    // Whatever else the catch-up brings has come before a message sent after it.
    EXPECT_EQ(lin.ask(QStringLiteral("tell 10002 标记")), QStringLiteral("told"));
    EXPECT_TRUE(zhou->waitFor(QStringLiteral("chat 110001"), QStringLiteral("chat 7|") + kSampleChat + QStringLiteral("|早上好|断线时发的|关闭后发的|标记")));

    // A second start catches up from where the first one read: nothing comes twice.
    EXPECT_EQ(zhou->quit(), 0);
    zhou = &start(QStringLiteral("zhou"));
    EXPECT_EQ(lin.ask(QStringLiteral("tell 10002 又一条")), QStringLiteral("told"));
    EXPECT_TRUE(zhou->waitFor(QStringLiteral("chat 110001"),
                              QStringLiteral("chat 8|") + kSampleChat + QStringLiteral("|早上好|断线时发的|关闭后发的|标记|又一条")));

    EXPECT_EQ(lin.quit(), 0);
    EXPECT_EQ(zhou->quit(), 0);
}

}  // namespace
