// A client signed out and in again starts as its first sign-in did: the same first requests, under
// ids of its own, and nothing of the ended session acting on the new one. Played on the XMPP
// transport without a server (the session keeps what it sends and takes answers handed to it),
// as the fuzz targets use it between their inputs.
#include "tests/xmppsupport/ClientSignIn.h"
#include "tests/xmppsupport/XmppLoopbackStream.h"
#include "platform/foundation/Container.h"
#include "platform/im/EMAccountRule.h"
#include "platform/im/EMChatManager.h"
#include "platform/im/EMClient.h"
#include "platform/im/EMService.h"
#include "platform/im/xmpp/EMXmppTransport.h"
#include "tests/xmppsupport/XmlStanzaReader.h"
#include "platform/im/xmpp/XmppSession.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <memory>

namespace {

const QString kMe = QStringLiteral("100012");
const QString kPeer = QStringLiteral("100025");

struct StatusLog : EMChatManagerDelegate {
    void didReceiveMessages(const QList<EMMessagePtr> &list) override {
        for (const auto &m : list) lines.append(QStringLiteral("received ") + m->messageId);
    }
    void didMessageStatusChanged(const EMMessagePtr &m, const EMErrorOpt &error) override {
        lines.append(QStringLiteral("status %1 %2").arg(m->messageId).arg(error ? error->code : 0));
    }
    QStringList lines;
};

class EMClientSignInAgain : public ::testing::Test {
protected:
    void SetUp() override {
        transport_ = std::make_unique<EMXmppTransport>(XmppLoopbackStream::settingsFor(QStringLiteral("im.example")));
        client_ = std::make_unique<EMClient>(transport_.get());
        client_->chatManager()->addDelegate(&log_);
    }
    void TearDown() override {
        client_.reset();
        transport_.reset();
    }

    XmppSession &session() { return *XmppSessions::of(*transport_, client_.get()); }
    XmppLoopbackStream &stream() { return *XmppLoopbackStream::of(session().stream()); }

    // What the session sent since the last look, one line per stanza: its name, id and the
    // namespace of its first child.
    QStringList sentSinceLastLook() {
        QStringList lines;
        for (const XmlElement &stanza : stream().sent()) {
            const QString child = stanza.children().isEmpty() ? QString() : stanza.children().first().xmlns();
            lines.append(QStringLiteral("%1 %2 %3").arg(stanza.name(), stanza.attr(QStringLiteral("id")), child));
        }
        stream().clearSent();
        return lines;
    }

    void receive(const QString &xml) {
        stream().receive(XmlStanzaReader::read(xml.toUtf8()));
        ui::spin();
    }

    // The id of the `nth` request of the namespace among `sent` (sentSinceLastLook's lines).
    static QString idOf(const QStringList &sent, const QString &xmlns, int nth = 0) {
        for (const QString &line : sent) {
            if (line.startsWith(QLatin1String("iq ")) && line.section(QLatin1Char(' '), 2) == xmlns && nth-- == 0) {
                return line.section(QLatin1Char(' '), 1, 1);
            }
        }
        return {};
    }

    // The start of a session as the server plays it (its time, an empty roster, the ping answered), then
    // a text sent to the peer and one received from it. What the session sent, step by step.
    QStringList playSession(int *completions, EMErrorOpt *sendError) {
        QStringList sent;
        ui::spin();
        sent += sentSinceLastLook();
        receive(QStringLiteral("<iq type='result' id='%1'><time xmlns='urn:xmpp:time'><tzo>Z</tzo>"
                               "<utc>2026-12-17T08:00:00.000Z</utc></time></iq>")
                    .arg(idOf(sent, QStringLiteral("urn:xmpp:time"))));
        sent += sentSinceLastLook();
        receive(QStringLiteral("<iq type='result' id='%1'><query xmlns='jabber:iq:roster'/></iq>")
                    .arg(idOf(sent, QStringLiteral("jabber:iq:roster"))));
        sent += sentSinceLastLook();
        receive(QStringLiteral("<iq type='result' id='%1'/>").arg(idOf(sent, QStringLiteral("urn:xmpp:ping"))));
        sent += sentSinceLastLook();
        auto message = EMMessage::create(kPeer, kMe, kPeer, EMTextMessageBody{QStringLiteral("明天见")});
        message->messageId = QStringLiteral("m1");
        client_->chatManager()->sendMessage(message, {}, [completions, sendError](const EMMessagePtr &, const EMErrorOpt &error) {
            ++*completions;
            *sendError = error;
        });
        ui::spin();
        sent += sentSinceLastLook();
        receive(QStringLiteral("<message type='chat' from='100025@im.example/phone' id='p1'><body>好的</body></message>"));
        sent += sentSinceLastLook();
        return sent;
    }

    // Written by the sends' completions, which may come as late as the client's end.
    int completions_[2] = {0, 0};
    EMErrorOpt sendErrors_[2];
    std::unique_ptr<EMXmppTransport> transport_;
    std::unique_ptr<EMClient> client_;
    StatusLog log_;
};

// The session's outgoing stanzas without the requests' ids, which are new at every request: a
// message keeps its own id.
QStringList withoutRequestIds(const QStringList &sent) {
    QStringList out;
    for (const QString &line : sent) {
        out.append(line.startsWith(QLatin1String("iq ")) ? QStringLiteral("iq ") + line.section(QLatin1Char(' '), 2)
                                                         : line);
    }
    return out;
}

QStringList requestIds(const QStringList &sent) {
    QStringList ids;
    for (const QString &line : sent) {
        if (line.startsWith(QLatin1String("iq "))) ids.append(line.section(QLatin1Char(' '), 1, 1));
    }
    return ids;
}

TEST_F(EMClientSignInAgain, sendsWhatItsFirstSignInSentUnderNewIds) {
    ASSERT_FALSE(signInAndWait(*client_, kMe, EMAccountRule::passwordForAccount(kMe)));
    int &completions = completions_[0];
    EMErrorOpt &sendError = sendErrors_[0];
    const QStringList first = playSession(&completions, &sendError);
    // The server's time and the roster first, then presence and the ping, the archive query, the
    // text and its ping.
    EXPECT_EQ(withoutRequestIds(first),
              (QStringList{QStringLiteral("iq urn:xmpp:time"), QStringLiteral("iq jabber:iq:roster"),
                           QStringLiteral("presence  urn:brevanto:client:0"), QStringLiteral("iq urn:xmpp:ping"),
                           QStringLiteral("iq urn:xmpp:mam:2"), QStringLiteral("message m1 "),
                           QStringLiteral("iq urn:xmpp:ping")}));
    ASSERT_EQ(completions, 0);  // the ping after the text is not answered yet

    ASSERT_FALSE(client_->logout(false));
    // The ended session's send failed as at every sign-out.
    ASSERT_TRUE(ui::waitFor([&] { return completions == 1; }));
    ASSERT_TRUE(sendError.has_value());
    EXPECT_EQ(sendError->code, EMErrorNetworkUnavailable);

    ASSERT_FALSE(signInAndWait(*client_, kMe, EMAccountRule::passwordForAccount(kMe)));
    int &completionsAfter = completions_[1];
    EMErrorOpt &sendErrorAfter = sendErrors_[1];
    const QStringList again = playSession(&completionsAfter, &sendErrorAfter);
    EXPECT_EQ(withoutRequestIds(again), withoutRequestIds(first));
    // No id of the ended session is asked under again, so none of its answers fits the new one.
    for (const QString &id : requestIds(again)) {
        EXPECT_FALSE(requestIds(first).contains(id)) << id.toStdString();
    }
    EXPECT_EQ(completions, 1);
}

TEST_F(EMClientSignInAgain, answersToTheEndedSessionsRequestsReachNobody) {
    ASSERT_FALSE(signInAndWait(*client_, kMe, EMAccountRule::passwordForAccount(kMe)));
    int &completions = completions_[0];
    EMErrorOpt &sendError = sendErrors_[0];
    const QStringList ended = playSession(&completions, &sendError);
    // The archive query and the ping after the text; neither was answered.
    const QString archiveQuery = idOf(ended, QStringLiteral("urn:xmpp:mam:2"));
    const QString lastPing = idOf(ended, QStringLiteral("urn:xmpp:ping"), 1);
    ASSERT_FALSE(archiveQuery.isEmpty());
    ASSERT_FALSE(lastPing.isEmpty());
    ASSERT_FALSE(client_->logout(false));
    ASSERT_TRUE(ui::waitFor([&] { return completions == 1; }));
    ASSERT_FALSE(signInAndWait(*client_, kMe, EMAccountRule::passwordForAccount(kMe)));
    ui::spin();
    log_.lines.clear();
    const QStringList fresh = sentSinceLastLook();

    receive(QStringLiteral("<iq type='result' id='%1'/>").arg(lastPing));
    receive(QStringLiteral("<iq type='error' id='%1'/>").arg(archiveQuery));
    // The marker: a message taken in after the stale answers.
    receive(QStringLiteral("<message type='chat' from='100025@im.example/phone' id='p2'><body>在吗</body></message>"));
    ASSERT_TRUE(ui::waitFor([&] { return log_.lines.contains(QStringLiteral("received p2")); }));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(log_.lines, QStringList{QStringLiteral("received p2")});
    // The new session's own roster request is still the one waiting.
    receive(QStringLiteral("<iq type='result' id='%1'><query xmlns='jabber:iq:roster'/></iq>")
                .arg(idOf(fresh, QStringLiteral("jabber:iq:roster"))));
    EXPECT_EQ(withoutRequestIds(sentSinceLastLook()),
              (QStringList{QStringLiteral("presence  urn:brevanto:client:0"), QStringLiteral("iq urn:xmpp:ping")}));
}

// The sign-in record is saved at every sign-in and change of the automatic sign-in; a record that
// already says the same is left as it is (not written again), one that says anything else, or is
// gone, is written.
TEST_F(EMClientSignInAgain, theSignInRecordIsWrittenOnlyWhenItsTextChanges) {
    ASSERT_FALSE(signInAndWait(*client_, kMe, EMAccountRule::passwordForAccount(kMe)));
    const QString record = Container::appData() + QStringLiteral("/im/signin.json");
    const auto read = [&] {
        QFile file(record);
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
    };
    const auto modified = [&] { return QFileInfo(record).fileTime(QFileDevice::FileModificationTime); };
    ASSERT_EQ(read().value("account").toString(), kMe);
    const QDateTime old(QDate(2020, 1, 1), QTime(8, 0), Qt::UTC);
    {
        QFile file(record);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    client_->setIsAutoLogin(false);
    EXPECT_EQ(modified(), old);
    EXPECT_EQ(read().value("account").toString(), kMe);

    const struct {
        const char *what;
        QByteArray before;  // null: no file
    } cases[] = {
        {"another account's", QByteArray(R"({"account":"100099","token":"","autoLogin":true})")},
        {"damaged", QByteArray("{\"acc")},
        {"empty", QByteArray("")},
        {"gone", QByteArray()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(record);
        if (!c.before.isNull()) {
            QFile file(record);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.before);
        }
        client_->setIsAutoLogin(false);
        const QJsonObject saved = read();
        EXPECT_EQ(saved.value("account").toString(), kMe);
        EXPECT_EQ(saved.value("autoLogin"), QJsonValue(false));
    }
    // A change is saved at once, and so is its undoing.
    client_->setIsAutoLogin(true);
    EXPECT_EQ(read().value("autoLogin"), QJsonValue(true));
    EXPECT_EQ(read().value("account").toString(), kMe);
    client_->setIsAutoLogin(false);
    EXPECT_EQ(read().value("autoLogin"), QJsonValue(false));
}

// The in-process service as the hub_incoming fuzz target plays it from input to input.
class EMServiceMessages : public ::testing::Test {
protected:
    void SetUp() override {
        for (const QString &account : {kMe, kPeer}) {
            ASSERT_FALSE(service_.createAccount(account, EMAccountRule::passwordForAccount(account)));
        }
        client_.chatManager()->addDelegate(&log_);
        ASSERT_FALSE(signInAndWait(client_, kMe, EMAccountRule::passwordForAccount(kMe)));
    }

    EMService service_;
    EMClient client_{&service_};
    StatusLog log_;
};

// Between two exchanges the service forgets the messages it carried (the routed list, offline
// storage and its pushes) and keeps everything else: a signed-in session, groups, devices.
TEST_F(EMServiceMessages, forgettingMessagesDropsWhatWaitsOfflineAndKeepsSessionsAndGroups) {
    const QString other = QStringLiteral("100026");
    ASSERT_FALSE(service_.createAccount(other, EMAccountRule::passwordForAccount(other)));
    service_.bindDeviceToken(other, QByteArrayLiteral("token-2"));
    const QString circle = service_.createGroup(QStringLiteral("数学小组"), kPeer, {kMe, other});
    ASSERT_FALSE(circle.isEmpty());
    const QString seen = service_.deliverTextMessage(kPeer, kMe, QStringLiteral("在吗"));
    ASSERT_TRUE(ui::waitFor([&] { return log_.lines.contains(QStringLiteral("received ") + seen); }));
    ASSERT_FALSE(service_.deliverTextMessage(kPeer, other, QStringLiteral("离线时发的")).isEmpty());
    ASSERT_FALSE(service_.deliverTextMessage(kPeer, circle, QStringLiteral("大家好"), {}, EMChatTypeGroupChat).isEmpty());
    ui::spin();
    ASSERT_EQ(service_.routedMessages().size(), 3);
    ASSERT_EQ(service_.offlinePushes(other).size(), 2);

    service_.forgetMessages();
    EXPECT_TRUE(service_.routedMessages().isEmpty());
    EXPECT_TRUE(service_.offlinePushes(other).isEmpty());
    EXPECT_EQ(service_.deviceToken(other), QByteArrayLiteral("token-2"));
    ASSERT_TRUE(service_.group(circle));
    EXPECT_EQ(service_.group(circle)->members, (QStringList{kPeer, kMe, other}));

    // The account that was away signs in and gets only what is sent from now on (the marker).
    StatusLog awayLog;
    EMClient away(&service_);
    away.chatManager()->addDelegate(&awayLog);
    ASSERT_FALSE(signInAndWait(away, other, EMAccountRule::passwordForAccount(other)));
    const QString later = service_.deliverTextMessage(kPeer, other, QStringLiteral("现在发的"));
    ASSERT_TRUE(ui::waitFor([&] { return awayLog.lines.contains(QStringLiteral("received ") + later); }));
    EXPECT_EQ(awayLog.lines, QStringList{QStringLiteral("received ") + later});
    // The session that stayed signed in still takes messages in.
    const QString again = service_.deliverTextMessage(kPeer, kMe, QStringLiteral("还在"));
    ASSERT_TRUE(ui::waitFor([&] { return log_.lines.contains(QStringLiteral("received ") + again); }));
    EXPECT_EQ(service_.routedMessages().size(), 2);
}

// Messages delivered together reach the receiver in one turn of the event loop, in order, as a
// burst off the network does; delivered one by one, one a turn. The marker, queued right after
// the delivery, sees what came before it.
TEST_F(EMServiceMessages, messagesDeliveredTogetherArriveInOneTurn) {
    const auto burst = [](const QString &prefix) {
        QList<EMMessagePtr> list;
        for (int i = 1; i <= 3; ++i) {
            auto m = EMMessage::create(kMe, kPeer, kMe, EMTextMessageBody{prefix + QString::number(i)});
            m->messageId = prefix + QString::number(i);
            list.append(m);
        }
        return list;
    };
    QStringList atMarker;
    const auto marker = [&] {
        QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { atMarker = log_.lines; }, Qt::QueuedConnection);
    };
    ASSERT_FALSE(service_.deliverMessagesTogether(burst(QStringLiteral("t"))));
    marker();
    ASSERT_TRUE(ui::waitFor([&] { return log_.lines.size() == 3; }));
    EXPECT_EQ(atMarker, (QStringList{"received t1", "received t2", "received t3"}));

    log_.lines.clear();
    for (const EMMessagePtr &m : burst(QStringLiteral("s"))) {
        ASSERT_FALSE(service_.deliverMessage(m));
    }
    marker();
    ASSERT_TRUE(ui::waitFor([&] { return log_.lines.size() == 3; }));
    EXPECT_EQ(atMarker, QStringList{"received s1"});
    EXPECT_EQ(log_.lines, (QStringList{"received s1", "received s2", "received s3"}));
}

}  // namespace
