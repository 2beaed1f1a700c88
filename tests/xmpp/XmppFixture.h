#pragma once

#include "platform/im/EMAccountRule.h"
#include "platform/im/EMCallManager.h"
#include "platform/im/EMChatManager.h"
#include "platform/im/EMClient.h"
#include "platform/im/EMContactManager.h"
#include "platform/im/EMGroupManager.h"
#include "platform/im/xmpp/EMXmppTransport.h"
#include "platform/im/xmpp/XmppConnection.h"
#include "platform/im/xmpp/XmppSession.h"
#include "tests/xmppsupport/ClientSignIn.h"
#include "tools/devserver/messaging/MessagingComponent.h"
#include "tests/support/TcpRelay.h"
#include "tests/support/Ui.h"
#include "tests/support/WaitLimit.h"
#include "tests/xmppsupport/XmppSessions.h"
#include "tools/prosody/ProsodyServer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <memory>
#include <optional>

// A file of `data` named `name` in `folder`; its path, empty when it could not be written.
inline QString xmppWriteFileOf(const QString &folder, const QString &name, const QByteArray &data) {
    QFile file(folder + QLatin1Char('/') + name);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(data);
    return file.fileName();
}

// What a file holds; empty when it cannot be read.
inline QByteArray xmppReadAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Everything one client saw, as text lines, in order.
class XmppEventLog final : public EMClientDelegate,
                           public EMChatManagerDelegate,
                           public EMGroupManagerDelegate,
                           public EMContactManagerDelegate,
                           public EMCallManagerDelegate {
public:
    XmppEventLog() = default;
    XmppEventLog(const XmppEventLog &) = delete;
    XmppEventLog &operator=(const XmppEventLog &) = delete;
    // A log that goes before its clients (a test's own, while the fixture's clients sign out in its
    // teardown) hears nothing more: what came later would be written into a log that is gone.
    ~XmppEventLog() override {
        for (const QPointer<EMClient> &client : clients_) {
            if (!client) continue;
            client->removeDelegate(this);
            client->chatManager()->removeDelegate(this);
            client->groupManager()->removeDelegate(this);
            client->contactManager()->removeDelegate(this);
            client->callManager()->removeDelegate(this);
        }
    }
    void listen(EMClient *client) {
        clients_.append(client);
        client->addDelegate(this);
        client->chatManager()->addDelegate(this);
        client->groupManager()->addDelegate(this);
        client->contactManager()->addDelegate(this);
        client->callManager()->addDelegate(this);
    }
    void didConnectionStateChanged(EMConnectionState state) override {
        lines.append(QStringLiteral("connection %1").arg(int(state)));
    }
    void didAutoLoginWithError(const EMErrorOpt &error) override {
        lines.append(QStringLiteral("auto login %1").arg(error ? error->code : 0));
    }
    void didLoginFromOtherDevice() override { lines.append(QStringLiteral("signed in elsewhere")); }
    void didReceiveMessages(const QList<EMMessagePtr> &list) override { messages += list; }
    EMCommandOutcome didReceiveCmdMessages(const QList<EMMessagePtr> &list) override {
        commands += list;
        return EMCommandOutcome::Done;
    }
    void didReceiveHasReadAcks(const QList<EMMessagePtr> &list) override {
        for (const auto &m : list) lines.append(QStringLiteral("read ") + m->messageId);
    }
    void didReceiveHasDeliveredAcks(const QList<EMMessagePtr> &list) override {
        ++deliveredAcks;
        for (const auto &m : list) lines.append(QStringLiteral("delivered ") + m->messageId);
    }
    void didJoinedGroup(const EMGroupPtr &g, const QString &, const QString &) override {
        lines.append(QStringLiteral("joined ") + g->groupId);
    }
    void didReceiveLeavedGroup(const EMGroupPtr &g, int reason) override {
        lines.append(QStringLiteral("left %1 %2").arg(g->groupId).arg(reason));
    }
    void didUpdateGroupList(const QList<EMGroupPtr> &) override { lines.append(QStringLiteral("groups updated")); }
    void didReceiveAddedFromUsername(const QString &user) override { lines.append(QStringLiteral("added ") + user); }
    void didReceiveDeletedFromUsername(const QString &user) override { lines.append(QStringLiteral("deleted ") + user); }
    void didReceiveCallIncoming(const EMCallSessionPtr &s) override {
        lastCall = s;
        lines.append(QStringLiteral("call incoming %1 %2").arg(s->remoteUsername).arg(int(s->type)));
    }
    void didReceiveCallConnected(const EMCallSessionPtr &) override { lines.append(QStringLiteral("call connected")); }
    void didReceiveCallAccepted(const EMCallSessionPtr &) override { lines.append(QStringLiteral("call accepted")); }
    void didReceiveCallTerminated(const EMCallSessionPtr &, int reason, const EMErrorOpt &) override {
        lines.append(QStringLiteral("call ended %1").arg(reason));
    }

    [[nodiscard]] bool has(const QString &line) const { return lines.contains(line); }
    [[nodiscard]] int count(const QString &line) const { return int(lines.count(line)); }

    QStringList lines;
    QList<EMMessagePtr> messages;
    QList<EMMessagePtr> commands;
    int deliveredAcks = 0;  // receipts that marked something delivered
    EMCallSessionPtr lastCall;

private:
    QList<QPointer<EMClient>> clients_;
};

// A client that is not ours, as a standard XMPP client or someone's script would be: a bare
// stream that sends the stanzas it is given and keeps every stanza it gets.
class XmppBareClient final {
public:
    bool connect(const XmppSettings &settings, const QString &user, const QString &password,
                 const QString &resource = QStringLiteral("script"),
                 const QString &presence = QStringLiteral("<presence/>")) {
        connection_.onStanza = [this](const XmlElement &stanza) { got.append(stanza); };
        std::optional<bool> connected;
        connection_.onConnected = [&connected](bool) { connected = true; };
        connection_.onDropped = [&connected](XmppStream::Failure) { connected = false; };
        XmppConnection::Settings s;
        s.jid = user + QLatin1Char('@') + settings.domain;
        s.password = password;
        s.resource = resource;
        s.host = settings.host;
        s.port = settings.port;
        connection_.open(s);
        const bool answered = ui::waitFor([&connected] { return connected.has_value(); }, 10000, "the bare client's sign-in");
        connection_.onConnected = nullptr;
        connection_.onDropped = nullptr;
        if (!answered || !*connected) return false;
        // Available, so that what is sent to the account's bare address reaches this stream. The
        // server answers a request sent after the presence once it has taken the presence in; a
        // message sent to the account before then goes only to its other devices, or offline.
        send(presence);
        const QString taken = QStringLiteral("presence-taken");
        send(QStringLiteral("<iq type='get' id='%1' to='%2'><ping xmlns='urn:xmpp:ping'/></iq>").arg(taken, settings.domain));
        return ui::waitFor([&] { return !received(QStringLiteral("iq"), QStringLiteral("id"), taken).isEmpty(); }, 10000,
                           "the server to take the bare client's presence");
    }
    void send(const QString &xml) { connection_.sendRaw(xml.toUtf8()); }
    // Stanzas got so far with that name whose attribute `attr` is `value`.
    [[nodiscard]] QList<XmlElement> received(const QString &name, const QString &attr, const QString &value) const {
        QList<XmlElement> out;
        for (const XmlElement &e : got) {
            if (e.name() == name && e.attr(attr) == value) out.append(e);
        }
        return out;
    }

    QList<XmlElement> got;

private:
    XmppConnection connection_;
};

// Waits until the server has given up the dropped stream of a device (its full address). While
// it holds the stream for the device to come back, a request to the device's address waits
// there; once the stream is gone it is refused. `probe` is a signed-in client of another account.
inline bool waitUntilServerClosedStream(XmppBareClient &probe, const QString &deviceJid, int timeoutMs = 30000) {
    int sent = 0;
    QElapsedTimer sinceLast;
    return ui::waitFor([&] {
        for (const XmlElement &e : probe.got) {
            if (e.name() == QLatin1String("iq") && e.attr(QStringLiteral("type")) == QLatin1String("error") &&
                e.attr(QStringLiteral("id")).startsWith(QLatin1String("probe-")))
                return true;
        }
        if (sent == 0 || sinceLast.elapsed() > 500) {
            probe.send(QStringLiteral("<iq type='get' id='probe-%1' to='%2'><ping xmlns='urn:xmpp:ping'/></iq>")
                           .arg(++sent)
                           .arg(deviceJid));
            sinceLast.restart();
        }
        return false;
    }, timeoutMs, QStringLiteral("the server to close the stream of ") + deviceJid);
}

// A Prosody of this test's own on free loopback ports, accounts made on demand, clients over
// XMPP, and the development server's messaging component.
// The settings of the app's server's component on that messaging server.
inline MessagingComponent::Settings componentSettingsOf(const ProsodyServer &server) {
    MessagingComponent::Settings s;
    s.port = server.componentPort();
    s.componentDomain = server.componentDomain();
    s.secret = server.componentSecret();
    s.domain = server.domain();
    s.conferenceDomain = server.conferenceDomain();
    return s;
}

class XmppFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        ProsodyServer::Options options;
        options.folder = folder_.path() + QStringLiteral("/prosody");
        options.hibernationSeconds = hibernationSeconds_;
        options.anyoneCreatesRooms = anyoneCreatesRooms_;
        server_ = std::make_unique<ProsodyServer>(options);
        QString error;
        ASSERT_TRUE(server_->start(&error)) << qPrintable(error);
        settings_.host = QStringLiteral("127.0.0.1");
        // The random-delay sweep puts the clients behind a delaying relay; else they reach the server.
        sweep_ = TcpRelay::forDelaySweep(server_->clientPort());
        settings_.port = sweep_ ? sweep_->port() : server_->clientPort();
        settings_.domain = server_->domain();
        settings_.conferenceDomain = server_->conferenceDomain();
        settings_.uploadService = server_->uploadService();
        settings_.signInTimeoutMs = 10000;
        // The streams go to the server and remember their sessions (settle() waits on one).
        XmppSessions::install(settings_);
        transport_ = new EMXmppTransport(settings_);
    }

    void TearDown() override {
        component_.reset();
        clients_.clear();
        relayedTransports_.clear();
        relays_.clear();
        delete transport_;
        transport_ = nullptr;
        sweep_.reset();
        server_.reset();
    }

    // An account with the deployment's password rule.
    void open(const QString &account) {
        ASSERT_TRUE(server_->createAccount(account, EMAccountRule::passwordForAccount(account)));
    }

    EMClient *client(XmppEventLog *log = nullptr) {
        auto c = std::make_unique<EMClient>(transport_);
        if (log) log->listen(c.get());
        clients_.push_back(std::move(c));
        return clients_.back().get();
    }

    // A client signed in as a (new) account.
    EMClient *signedIn(const QString &account, XmppEventLog *log = nullptr) {
        open(account);
        EMClient *c = client(log);
        const EMErrorOpt error = signInAndWait(*c, account, EMAccountRule::passwordForAccount(account));
        EXPECT_FALSE(error) << (error ? qPrintable(error->errorDescription) : "");
        if (!error) {
            // The session has read its roster (and gone online) before the test acts: a new device
            // takes the first roster it reads as what there is, without an event for a friend or
            // circle in it, so a friendship or circle made while that read is on its way raises none.
            settle(c);
        }
        return c;
    }

    // A client signed in as a (new) account whose streams go to the server through a relay of
    // its own (on a transport of its own): cutting the relay breaks its connection as the network
    // would, and its reconnection gets through again. `streams` (a wiretap, say) carries them
    // there when given.
    EMClient *signedInThroughRelay(const QString &account, TcpRelay **relay, XmppEventLog *log = nullptr,
                                   std::shared_ptr<XmppStreams> streams = nullptr) {
        open(account);
        relays_.push_back(std::make_unique<TcpRelay>(settings_.port));
        *relay = relays_.back().get();
        EXPECT_NE((*relay)->port(), 0);
        XmppSettings relayed = settings_;
        relayed.port = (*relay)->port();
        if (streams) {
            relayed.streams = std::move(streams);
            XmppSessions::install(relayed);
        }
        relayedTransports_.push_back(std::make_unique<EMXmppTransport>(relayed));
        auto c = std::make_unique<EMClient>(relayedTransports_.back().get());
        if (log) log->listen(c.get());
        clients_.push_back(std::move(c));
        EMClient *made = clients_.back().get();
        const EMErrorOpt error = signInAndWait(*made, account, EMAccountRule::passwordForAccount(account));
        EXPECT_FALSE(error) << (error ? qPrintable(error->errorDescription) : "");
        if (!error) {
            settle(made);
        }
        return made;
    }

    // Waits until the server answered everything the client sent so far (its roster, say).
    void settle(EMClient *c) {
        bool done = false;
        auto *transport = dynamic_cast<EMXmppTransport *>(c->transport());
        ASSERT_TRUE(transport);
        XmppSession *session = XmppSessions::of(*transport, c);
        ASSERT_TRUE(session);
        session->whenServerCaughtUp([&](bool) { done = true; });
        ASSERT_TRUE(waitFor([&] { return done; }));
    }

    // The receipts of the clients made from now on wait `ms` for more messages to answer
    // together (XmppSettings::receiptWaitMs); before the test's first client.
    void useReceiptWait(int ms) {
        ASSERT_TRUE(clients_.empty()) << "the wait is the transport's: set it before the first client";
        settings_.receiptWaitMs = ms;
        delete transport_;
        transport_ = new EMXmppTransport(settings_);
    }

    void dropClient(EMClient *c) {
        for (auto it = clients_.begin(); it != clients_.end(); ++it) {
            if (it->get() == c) {
                clients_.erase(it);
                return;
            }
        }
    }

    MessagingComponent &component() {
        if (!component_) {
            component_ = std::make_unique<MessagingComponent>(componentSettingsOf(*server_));
            // The server lets go of the last case's component stream in its own time, and refuses
            // another of the same name until then (a conflict): connect again until it takes it.
            QString error;
            QElapsedTimer since;
            since.start();
            bool connected = false;
            while (!(connected = component_->connectToServer(&error)) && since.elapsed() < ui::scaledMs(5000)) {
                QThread::msleep(100);
            }
            EXPECT_TRUE(connected) << qPrintable(error);
        }
        return *component_;
    }

    // The harness's wait: its limit grows with BREVANTO_TEST_WAIT_SCALE (sanitizer runs).
    static bool waitFor(const std::function<bool()> &condition, int timeoutMs = 15000) {
        return ui::waitFor(condition, timeoutMs, QStringLiteral("an XMPP event"));
    }

    // Sends and waits for the outcome.
    static EMErrorOpt sendAndWait(EMClient *c, const EMMessagePtr &m) {
        bool done = false;
        EMErrorOpt result;
        c->chatManager()->sendMessage(m, {}, [&](const EMMessagePtr &, const EMErrorOpt &error) {
            result = error;
            done = true;
        });
        EXPECT_TRUE(waitFor([&] { return done; }));
        return result;
    }

    static EMMessagePtr text(const QString &from, const QString &to, const QString &body, const EMMessageExt &ext = {}) {
        return EMMessage::create(to, from, to, EMTextMessageBody{body}, ext);
    }

    // A test that needs the server to give up a dropped stream soon sets this before SetUp.
    int hibernationSeconds_ = 60;
    // A test of rooms this system's server did not make (a server that lets every account make
    // one) sets this before SetUp.
    bool anyoneCreatesRooms_ = false;
    QTemporaryDir folder_;
    std::unique_ptr<ProsodyServer> server_;
    std::unique_ptr<TcpRelay> sweep_;
    XmppSettings settings_;
    EMXmppTransport *transport_ = nullptr;
    // The relays and their transports outlive the clients on them.
    std::vector<std::unique_ptr<TcpRelay>> relays_;
    std::vector<std::unique_ptr<EMXmppTransport>> relayedTransports_;
    std::vector<std::unique_ptr<EMClient>> clients_;
    std::unique_ptr<MessagingComponent> component_;
};
