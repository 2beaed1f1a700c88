// Two phones, each the whole app in a process of its own (tests/xmpp/peer/AppPeer.cpp), signed in
// as the development sample's accounts against a Prosody of the test's own and the development
// server playing the app's server. The programs are this build's (ui::builtProgram).
#pragma once

#include "platform/im/EMAccountRule.h"
#include "tests/support/TcpRelay.h"
#include "tests/xmpp/XmppFixture.h"
#include "tools/devserver/lib/DevPaths.h"
#include "tools/prosody/ProsodyServer.h"

#include "support/Ui.h"
#include "support/WaitLimit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <csignal>
#include <iostream>
#include <memory>
#include <sys/resource.h>
#include <sys/types.h>

#if defined(__SANITIZE_ADDRESS__)
#define TWO_PHONES_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TWO_PHONES_ADDRESS_SANITIZER 1
#endif
#endif

namespace two_phones {

inline constexpr int kTwoPhonesStartMs = 60 * 1000;
inline constexpr int kTwoPhonesAnswerMs = 15 * 1000;
// The development sample's first chat between the two, in the order it was written, as each
// phone lists it.
inline const QString kSampleChat = QStringLiteral("周六下午去打羽毛球吗？[(cool)]|我带两支拍子，体育馆三点见|好呀，我订场地");

// One app process and its command line (tests/xmpp/peer/AppPeer.cpp).
class Phone final {
public:
    // `memoryLimitBytes` (0: none) bounds the process's memory, so a phone that would take all the
    // machine's memory fails soon instead: its address space, or under the address sanitizer
    // (which reserves far more address space than it uses) its resident size, which the sanitizer
    // watches itself.
    Phone(const QString &name, QProcessEnvironment environment, const QString &home, qint64 memoryLimitBytes = 0)
        : name_(name), log_(home + QStringLiteral("/peer.log")) {
        if (memoryLimitBytes > 0) {
#if defined(TWO_PHONES_ADDRESS_SANITIZER)
            environment.insert(QStringLiteral("ASAN_OPTIONS"),
                               environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":hard_rss_limit_mb=") +
                                   QString::number(memoryLimitBytes / (1024 * 1024)));
#else
            process_.setChildProcessModifier([memoryLimitBytes] {
                const rlimit limit{rlim_t(memoryLimitBytes), rlim_t(memoryLimitBytes)};
                ::setrlimit(RLIMIT_AS, &limit);
            });
#endif
        }
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        // A phone started again on the same container adds to the log of its earlier runs.
        process_.setStandardErrorFile(log_, QIODevice::Append);
        process_.start(ui::builtProgram(QStringLiteral("tests/brevanto_app_peer")), {QStringLiteral("--home"), home});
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
    [[nodiscard]] qint64 processId() const { return process_.processId(); }

    // The answer to one command; empty when the phone did not answer.
    QString ask(const QString &command) {
        process_.write(command.toUtf8() + '\n');
        QElapsedTimer timer;
        timer.start();
        while (!process_.canReadLine()) {
            if (timer.elapsed() > kTwoPhonesAnswerMs * ui::waitLimitScale() ||
                process_.state() == QProcess::NotRunning) {
                ADD_FAILURE() << name_.toStdString() << " did not answer " << command.toStdString()
                              << (process_.state() == QProcess::NotRunning
                                      ? " (the program ended, " + std::string(process_.exitStatus() == QProcess::CrashExit ? "crashed" : "exit") +
                                            " " + std::to_string(process_.exitCode()) + "); its log ends:\n" + logTail()
                                      : std::string());
                return {};
            }
            process_.waitForReadyRead(50);
        }
        return QString::fromUtf8(process_.readLine()).trimmed();
    }
    // The end of what the program wrote on standard error (a sanitizer's report, a failed check), so a
    // phone that ended says why in the test's own output.
    std::string logTail() const {
        QFile file(log_);
        if (!file.open(QIODevice::ReadOnly)) {
            return "(no log)";
        }
        const qint64 keep = 6000;
        if (file.size() > keep) {
            file.seek(file.size() - keep);
        }
        return file.readAll().toStdString();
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
    // Holds the process up as the system's stop does (SIGSTOP): it runs nothing, its timers
    // neither, and what comes to it waits, until goOn().
    void stop() { ::kill(static_cast<pid_t>(processId()), SIGSTOP); }
    void goOn() { ::kill(static_cast<pid_t>(processId()), SIGCONT); }
    // Ends the process as a crash does: SIGKILL, nothing written on the way out.
    void kill() {
        process_.kill();
        process_.waitForFinished(kTwoPhonesAnswerMs * ui::waitLimitScale());
    }
    // Ends the process as the desktop does; its exit status.
    int quit() {
        process_.terminate();
        return ended();
    }
    // Waits for the process to end (after a quit asked by other means); its exit status, -1 after
    // a crash or when it did not end.
    int ended() {
        if (process_.state() != QProcess::NotRunning && !process_.waitForFinished(kTwoPhonesStartMs)) {
            std::cerr << name_.toStdString() << " did not end; its log ends:\n" << logTail() << '\n';
            return -1;
        }
        const int status = process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
        if (status != 0) {
            std::cerr << name_.toStdString() << " ended with status " << status << "; its log ends:\n" << logTail() << '\n';
        }
        return status;
    }
    // SIGTERM, as the desktop sends it, without waiting.
    void terminate() { process_.terminate(); }

private:
    QString name_;
    QString log_;
    QProcess process_;
};

// The data of a "post" answer ("post <status>|<msg>|<data JSON>"), or nothing when the server
// refused the request.
inline QJsonValue postedData(const QString &answer) {
    if (!answer.startsWith(QStringLiteral("post 1|"))) {
        ADD_FAILURE() << "refused: " << answer.toStdString();
        return {};
    }
    const QByteArray data = answer.section(QLatin1Char('|'), 2).toUtf8();
    const QJsonDocument document = QJsonDocument::fromJson(data);
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

// The pending request of that type from that user in a user's inbox; empty when there is none.
inline QString pendingRequest(Phone &phone, const QString &userId, const QString &type, const QString &from) {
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
        options.anyoneCreatesRooms = anyoneCreatesRooms_;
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
        // The random-delay sweep puts the phones and outside clients behind a delaying relay.
        sweep_ = TcpRelay::forDelaySweep(prosody_->clientPort());
        environment_.insert(QStringLiteral("BREVANTO_MESSAGINGPORT"), QString::number(clientPort()));
        environment_.insert(QStringLiteral("BREVANTO_MESSAGINGDOMAIN"), prosody_->domain());
        environment_.insert(QStringLiteral("BREVANTO_MESSAGINGCONFERENCEDOMAIN"), prosody_->conferenceDomain());
        environment_.insert(QStringLiteral("BREVANTO_MESSAGINGUPLOADSERVICE"), prosody_->uploadService());
        environment_.insert(QStringLiteral("BREVANTO_DEVLATITUDE"), QString());
        environment_.insert(QStringLiteral("BREVANTO_DEVLONGITUDE"), QString());

        beforeDevServer();
        ASSERT_FALSE(HasFatalFailure());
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
        sweep_.reset();
        prosody_.reset();
    }

    // The development server with its sample, connected to the messaging server as the app's server.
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
        devServer_.start(ui::builtProgram(QStringLiteral("devserver")),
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
    // A command of the development server's messaging stand-in ("notice", "revoke", "rollcall"; see
    // the server's README), as `scripts/dev-send` gives it; the server's answer, or an empty object.
    QJsonObject devMessaging(const QString &command, const QList<QPair<QString, QString>> &fields) {
        return devServerPost(QStringLiteral("devmessaging/") + command + QStringLiteral(".json"), fields);
    }
    // A form POST to the development server's clear address "<module>/<endpoint>", without a
    // session (as a client without a login); the server's answer, or an empty object.
    QJsonObject devServerPost(const QString &path, const QList<QPair<QString, QString>> &fields) {
        QUrlQuery form;
        form.setQueryItems(fields);
        QNetworkRequest request(QUrl(base_ + QLatin1Char('/') + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
        QNetworkAccessManager network;
        QNetworkReply *reply = network.post(request, form.toString(QUrl::FullyEncoded).toUtf8());
        ui::waitFor([reply] { return reply->isFinished(); }, kTwoPhonesAnswerMs, path);
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        delete reply;
        return answer;
    }
    [[nodiscard]] QString devServerLog() const {
        QFile log(folder_.path() + QStringLiteral("/devserver.log"));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }
    // What the development server wrote on standard error.
    [[nodiscard]] QString devServerErrors() const {
        QFile log(folder_.path() + QStringLiteral("/devserver.err"));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }
    // What the messaging server logged (warnings and errors).
    [[nodiscard]] QString prosodyLog() const {
        QFile log(prosody_->folder() + QStringLiteral("/prosody.log"));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }
    // Runs after the messaging server started, before the development server does.
    virtual void beforeDevServer() {}

    // A phone signed in as after a login on the development server (`login` names the entry
    // module's reply of that account), started and signed in to the messaging server. `base`: where
    // the phone reaches the development server (a relay in front of it), when not directly.
    Phone &phone(const QString &name, const QString &login, const QString &number, const QString &base = {}) {
        const QString home = folder_.path() + QLatin1Char('/') + name;
        QDir().mkpath(home);
        QProcess prepare;
        // The preparation signs in once and ends, with nothing of the test to wait for: a loaded
        // machine (the sanitizer build beside other suites) may keep that first sign-in past the
        // phones' own time-out, which would then end the test before it began.
        QProcessEnvironment preparing = environment_;
        if (!preparing.contains(QStringLiteral("BREVANTO_MESSAGINGSIGNINTIMEOUTMS"))) {
            preparing.insert(QStringLiteral("BREVANTO_MESSAGINGSIGNINTIMEOUTMS"),
                             QString::number(kTwoPhonesStartMs / 2));
        }
        prepare.setProcessEnvironment(preparing);
        prepare.start(ui::builtProgram(QStringLiteral("dev-signed-in-home")),
                      {QStringLiteral("--home"), home, QStringLiteral("--login-reply"),
                       devServerDataDir() + QStringLiteral("/lomira-entry-mobile/") + login,
                       QStringLiteral("--base"), base.isEmpty() ? base_ : base, QStringLiteral("--phone"), number,
                       QStringLiteral("--password"),
                       QStringLiteral("123456")});
        EXPECT_TRUE(prepare.waitForFinished(kTwoPhonesStartMs));
        EXPECT_EQ(prepare.exitCode(), 0) << prepare.readAllStandardError().toStdString();
        return start(name);
    }
    // The phone `name` started (again) on its container as it is, and signed in.
    Phone &start(const QString &name) {
        Phone &made = startWith(name, environment_);
        EXPECT_TRUE(made.waitFor(QStringLiteral("signed-in"), QStringLiteral("signed-in 1"), kTwoPhonesStartMs));
        return made;
    }
    // The phone `name` started on its container as it is (a new one opens at the welcome pages) with
    // `environment`, signed in or not.
    Phone &startWith(const QString &name, const QProcessEnvironment &environment) {
        const QString home = folder_.path() + QLatin1Char('/') + name;
        QDir().mkpath(home);
        phones_.push_back(std::make_unique<Phone>(name, environment, home, phoneMemoryLimit_));
        Phone &made = *phones_.back();
        EXPECT_TRUE(made.started()) << ui::builtProgram(QStringLiteral("tests/brevanto_app_peer")).toStdString();
        return made;
    }

    // Another client on an account of the test's server (a standard client, someone's script),
    // signed in and available; null when it could not sign in.
    std::unique_ptr<XmppBareClient> outsideClient(const QString &account, const QString &password,
                                                  const QString &resource = QStringLiteral("script")) {
        XmppSettings settings;
        settings.host = QStringLiteral("127.0.0.1");
        settings.port = clientPort();
        settings.domain = prosody_->domain();
        auto client = std::make_unique<XmppBareClient>();
        if (!client->connect(settings, account, password, resource)) {
            ADD_FAILURE() << "the outside client could not sign in as " << account.toStdString();
            return nullptr;
        }
        return client;
    }
    // A circle's room.
    [[nodiscard]] QString roomOf(const QString &groupId) const {
        return groupId + QLatin1Char('@') + prosody_->conferenceDomain();
    }
    // The outside client asks to come into the circle's room under `nick`; the room's answer (its
    // presence for that nickname: the occupant's own, or an error), or an empty element.
    XmlElement enterRoom(XmppBareClient &client, const QString &groupId, const QString &nick) {
        const QString occupant = roomOf(groupId) + QLatin1Char('/') + nick;
        client.send(QStringLiteral("<presence to='%1'><x xmlns='http://jabber.org/protocol/muc'>"
                                   "<history maxstanzas='0'/></x></presence>")
                        .arg(occupant));
        ui::waitFor([&] { return !client.received(QStringLiteral("presence"), QStringLiteral("from"), occupant).isEmpty(); },
                    kTwoPhonesAnswerMs, QStringLiteral("the room's answer to ") + occupant);
        const QList<XmlElement> answers = client.received(QStringLiteral("presence"), QStringLiteral("from"), occupant);
        return answers.isEmpty() ? XmlElement() : answers.last();
    }
    // The outside client speaks in the circle's room.
    void sayInRoom(XmppBareClient &client, const QString &groupId, const QString &text) {
        client.send(QStringLiteral("<message type='groupchat' to='%1'><body>%2</body></message>")
                        .arg(roomOf(groupId), text.toHtmlEscaped()));
    }

    // A test that needs the server to give up a dropped stream soon sets this before SetUp.
    int hibernationSeconds_ = 60;
    // A test of rooms someone else made lets every account make rooms (before SetUp).
    bool anyoneCreatesRooms_ = false;
    // The memory each phone started from now on may take (0: no limit; see Phone).
    qint64 phoneMemoryLimit_ = 0;
    QTemporaryDir folder_;
    // The port the clients reach the messaging server at.
    [[nodiscard]] quint16 clientPort() const { return sweep_ ? sweep_->port() : prosody_->clientPort(); }
    std::unique_ptr<ProsodyServer> prosody_;
    std::unique_ptr<TcpRelay> sweep_;
    QProcessEnvironment environment_;
    QProcess devServer_;
    QString base_;
    std::vector<std::unique_ptr<Phone>> phones_;
};

}  // namespace two_phones
