// Two phones, each the whole app in a process of its own, signed in as the development sample's
// two accounts (林晓 10001 and 周远 10002, friends) against a Prosody of the test's own and the
// development server playing the maker's server: what happens between two people happens between
// two programs here, as in the development run's two windows.
#include "platform/im/EMAccountRule.h"
#include "tests/xmpp/XmppFixture.h"
#include "tools/devserver/lib/DevPaths.h"
#include "tools/prosody/ProsodyServer.h"

#include "support/Ui.h"
#include "support/WaitLimit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <memory>

namespace {

constexpr int kTwoPhonesStartMs = 60 * 1000;
constexpr int kTwoPhonesAnswerMs = 15 * 1000;
// The development sample's first chat between the two, as 周远's phone lists it.
const QString kSampleChat = QStringLiteral("好呀，我订场地|周六下午去打羽毛球吗？[(cool)]|我带两支拍子，体育馆三点见");

// One app process and its command line (tests/xmpp/peer/AppPeer.cpp).
class Phone final {
public:
    Phone(const QString &name, const QProcessEnvironment &environment, const QString &home) : name_(name) {
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        // A phone started again on the same container adds to the log of its earlier runs.
        process_.setStandardErrorFile(home + QStringLiteral("/peer.log"), QIODevice::Append);
        process_.start(QStringLiteral(BREVANTO_APP_PEER), {QStringLiteral("--home"), home});
    }
    ~Phone() {
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            if (!process_.waitForFinished(kTwoPhonesAnswerMs * ui::waitLimitScale())) {
                process_.kill();
                process_.waitForFinished();
            }
        }
    }
    [[nodiscard]] bool started() { return process_.waitForStarted(kTwoPhonesStartMs); }

    // The answer to one command; empty when the phone did not answer.
    QString ask(const QString &command) {
        process_.write(command.toUtf8() + '\n');
        QElapsedTimer timer;
        timer.start();
        while (!process_.canReadLine()) {
            if (timer.elapsed() > kTwoPhonesAnswerMs * ui::waitLimitScale() ||
                process_.state() == QProcess::NotRunning) {
                ADD_FAILURE() << name_.toStdString() << " did not answer " << command.toStdString();
                return {};
            }
            process_.waitForReadyRead(50);
        }
        return QString::fromUtf8(process_.readLine()).trimmed();
    }
    // Asks again until the answer is `expected`.
    bool waitFor(const QString &command, const QString &expected, int timeoutMs = kTwoPhonesAnswerMs) {
        QString last;
        const bool ok = ui::waitFor([&] { return (last = ask(command)) == expected; }, timeoutMs,
                                    name_ + QStringLiteral(": ") + command + QStringLiteral(" -> ") + expected);
        if (!ok) {
            ADD_FAILURE() << "last answer: " << last.toStdString();
        }
        return ok;
    }
    bool waitForPrefix(const QString &command, const QString &prefix, QString *answer = nullptr) {
        QString last;
        const bool ok = ui::waitFor([&] { return (last = ask(command)).startsWith(prefix); }, kTwoPhonesAnswerMs,
                                    name_ + QStringLiteral(": ") + command + QStringLiteral(" -> ") + prefix);
        if (answer) {
            *answer = last;
        }
        if (!ok) {
            ADD_FAILURE() << "last answer: " << last.toStdString();
        }
        return ok;
    }
    // Ends the process as a crash does: SIGKILL, nothing written on the way out.
    void kill() {
        process_.kill();
        process_.waitForFinished(kTwoPhonesAnswerMs * ui::waitLimitScale());
    }
    // Ends the process as the desktop does; its exit status.
    int quit() {
        process_.terminate();
        if (!process_.waitForFinished(kTwoPhonesStartMs)) {
            return -1;
        }
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }

private:
    QString name_;
    QProcess process_;
};

// The data of a "post" answer ("post <status>|<msg>|<data JSON>"), or nothing when the server
// refused the request.
QJsonValue postedData(const QString &answer) {
    if (!answer.startsWith(QStringLiteral("post 1|"))) {
        ADD_FAILURE() << "refused: " << answer.toStdString();
        return {};
    }
    const QByteArray data = answer.section(QLatin1Char('|'), 2).toUtf8();
    const QJsonDocument document = QJsonDocument::fromJson(data);
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

// The pending request of that type from that user in a user's inbox; empty when there is none.
QString pendingRequest(Phone &phone, const QString &userId, const QString &type, const QString &from) {
    const QJsonArray rows = postedData(phone.ask(QStringLiteral("post systemmessagetesting.json userId=") + userId)).toArray();
    for (const QJsonValue &row : rows) {
        const QJsonObject request = row.toObject();
        if (request.value(QLatin1String("messageType")).toString() == type &&
            request.value(QLatin1String("userId")).toString() == from &&
            request.value(QLatin1String("messageState")).toInt(0) == -1) {
            return request.value(QLatin1String("messageId")).toString();
        }
    }
    return {};
}

class TwoPhones : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        ProsodyServer::Options options;
        options.folder = folder_.path() + QStringLiteral("/prosody");
        options.hibernationSeconds = hibernationSeconds_;
        prosody_ = std::make_unique<ProsodyServer>(options);
        QString error;
        ASSERT_TRUE(prosody_->start(&error)) << qPrintable(error);
        for (const QString &account : {QStringLiteral("110001"), QStringLiteral("110002")}) {
            ASSERT_TRUE(prosody_->createAccount(account, EMAccountRule::passwordForAccount(account)));
        }

        environment_ = QProcessEnvironment::systemEnvironment();
        environment_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment_.remove(QStringLiteral("DISPLAY"));
        environment_.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment_.insert(QStringLiteral("BREVANTO_MESSAGINGHOST"), QStringLiteral("127.0.0.1"));
        environment_.insert(QStringLiteral("BREVANTO_MESSAGINGPORT"), QString::number(prosody_->clientPort()));
        environment_.insert(QStringLiteral("BREVANTO_MESSAGINGDOMAIN"), prosody_->domain());
        environment_.insert(QStringLiteral("BREVANTO_MESSAGINGCONFERENCEDOMAIN"), prosody_->conferenceDomain());
        environment_.insert(QStringLiteral("BREVANTO_MESSAGINGUPLOADSERVICE"), prosody_->uploadService());
        environment_.insert(QStringLiteral("BREVANTO_DEVLATITUDE"), QString());
        environment_.insert(QStringLiteral("BREVANTO_DEVLONGITUDE"), QString());

        startDevServer();
        ASSERT_FALSE(HasFatalFailure());
        environment_.insert(QStringLiteral("BREVANTO_ENTRYBASEURL"), base_ + QStringLiteral("/lomira-entry-mobile/"));
    }

    void TearDown() override {
        phones_.clear();
        if (devServer_.state() != QProcess::NotRunning) {
            devServer_.terminate();
            devServer_.waitForFinished(kTwoPhonesStartMs);
        }
        prosody_.reset();
    }

    // The development server with its sample, connected to the messaging server as the maker's.
    void startDevServer() {
        const QString secretFile = folder_.path() + QStringLiteral("/component-secret");
        QFile secret(secretFile);
        ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
        secret.write(prosody_->componentSecret().toUtf8());
        secret.close();
        const QString portFile = folder_.path() + QStringLiteral("/devserver-port");
        devServer_.setProcessEnvironment(environment_);
        devServer_.setStandardOutputFile(folder_.path() + QStringLiteral("/devserver.log"));
        devServer_.setStandardErrorFile(folder_.path() + QStringLiteral("/devserver.err"));
        devServer_.start(QStringLiteral(BREVANTO_DEVSERVER),
                         {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--port-file"), portFile,
                          QStringLiteral("--messaging-port"), QString::number(prosody_->componentPort()),
                          QStringLiteral("--messaging-secret-file"), secretFile, QStringLiteral("--messaging-domain"),
                          prosody_->domain(), QStringLiteral("--messaging-state"), folder_.path()});
        ASSERT_TRUE(devServer_.waitForStarted(kTwoPhonesStartMs));
        // The port file is written once the server listens; the messaging sample follows.
        ASSERT_TRUE(ui::waitFor([&] { return devServerLog().contains("devserver: messaging"); }, kTwoPhonesStartMs,
                                "the development server and its messaging sample"));
        ASSERT_TRUE(devServerLog().contains("component connected")) << devServerLog().toStdString();
        QFile port(portFile);
        ASSERT_TRUE(port.open(QIODevice::ReadOnly));
        base_ = QStringLiteral("http://127.0.0.1:") + QString::fromUtf8(port.readAll()).trimmed();
    }
    [[nodiscard]] QString devServerLog() const {
        QFile log(folder_.path() + QStringLiteral("/devserver.log"));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

    // A phone signed in as after a login on the development server (`login` names the entry
    // module's reply of that account), started and signed in to the messaging server.
    Phone &phone(const QString &name, const QString &login, const QString &number) {
        const QString home = folder_.path() + QLatin1Char('/') + name;
        QDir().mkpath(home);
        QProcess prepare;
        prepare.setProcessEnvironment(environment_);
        prepare.start(QStringLiteral(BREVANTO_SIGNED_IN_HOME),
                      {QStringLiteral("--home"), home, QStringLiteral("--login-reply"),
                       devServerDataDir() + QStringLiteral("/lomira-entry-mobile/") + login,
                       QStringLiteral("--base"), base_, QStringLiteral("--phone"), number, QStringLiteral("--password"),
                       QStringLiteral("123456")});
        EXPECT_TRUE(prepare.waitForFinished(kTwoPhonesStartMs));
        EXPECT_EQ(prepare.exitCode(), 0) << prepare.readAllStandardError().toStdString();
        return start(name);
    }
    // The phone `name` started (again) on its container as it is, and signed in.
    Phone &start(const QString &name) {
        phones_.push_back(std::make_unique<Phone>(name, environment_, folder_.path() + QLatin1Char('/') + name));
        Phone &made = *phones_.back();
        EXPECT_TRUE(made.started()) << BREVANTO_APP_PEER;
        EXPECT_TRUE(made.waitFor(QStringLiteral("signed-in"), QStringLiteral("signed-in 1"), kTwoPhonesStartMs));
        return made;
    }

    // A test that needs the server to give up a dropped stream soon sets this before SetUp.
    int hibernationSeconds_ = 60;
    QTemporaryDir folder_;
    std::unique_ptr<ProsodyServer> prosody_;
    QProcessEnvironment environment_;
    QProcess devServer_;
    QString base_;
    std::vector<std::unique_ptr<Phone>> phones_;
};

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
    const QStringList linRead{joined, renamed, handedOver};
    EXPECT_EQ(lin.ask(QStringLiteral("notices ") + groupId), QStringLiteral("notices 3|") + linRead.join(QLatin1Char('|')))
        << "a member who left reads nothing more of the circle";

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
        settings.port = prosody_->clientPort();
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
