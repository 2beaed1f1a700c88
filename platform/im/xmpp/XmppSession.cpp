#include "platform/im/xmpp/XmppSession.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DamagedFile.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/ServerClock.h"
#include "platform/foundation/Sqlite.h"
#include "platform/im/EMAccountRule.h"
#include "platform/im/EMClient.h"
#include "platform/im/EMMessageStore.h"
#include "platform/im/xmpp/XmppCallHandler.h"
#include "platform/im/xmpp/XmppMessageHandler.h"
#include "platform/im/xmpp/XmppRoomHandler.h"
#include "platform/im/xmpp/XmppRosterHandler.h"
#include "platform/im/xmpp/XmppUploadHandler.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QRandomGenerator>

namespace {

// Reconnection waits this long first, doubling up to the limit.
constexpr int kSessionFirstRetryMs = 250;
constexpr int kSessionMaxRetryMs = 30000;
// Per-account state is written at most this often.
constexpr int kSessionSaveDelayMs = 500;
// An archive with messages that could not be kept is read again once the store takes a write,
// tried after this long, the wait doubling up to the limit.
constexpr int kSessionFirstRereadMs = 1000;
constexpr int kSessionMaxRereadMs = 60000;
// Entity time: the server says what time it is.
const QString kXmppNsTime = QStringLiteral("urn:xmpp:time");
// A stream asks the server's time at most this often when no good answer comes.
constexpr int kServerTimeAsks = 3;
// How often the phone's wall clock is compared with the monotonic one, and how far it must have
// moved against it (its owner, or the network, set it) for the server's time to be asked again.
constexpr int kSessionClockCheckMs = 5000;
constexpr qint64 kSessionClockJumpMs = 2000;

// Two addresses are the same when their bare parts match (the server folds the case of
// accounts and domains) and their resources match exactly.
bool sameAddress(const QString &a, const QString &b) {
    return XmppSession::resourceOf(a) == XmppSession::resourceOf(b) &&
           XmppSession::bareOf(a).compare(XmppSession::bareOf(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

XmppSession::XmppSession(EMClient *client, const XmppSettings &settings, QObject *parent)
    : QObject(parent), client_(client), settings_(settings) {
    signInTimer_.setSingleShot(true);
    connect(&signInTimer_, &QTimer::timeout, this, [this] { finishSignIn(XmppStream::Failure::TimedOut); });
    reconnectTimer_.setSingleShot(true);
    connect(&reconnectTimer_, &QTimer::timeout, this, [this] {
        if (signedIn_ && connection_) connection_->reconnect();
    });
    saveTimer_.setSingleShot(true);
    saveTimer_.setInterval(kSessionSaveDelayMs);
    connect(&saveTimer_, &QTimer::timeout, this, [this] { saveState(); });
    serverTimeTimer_.setSingleShot(true);
    connect(&serverTimeTimer_, &QTimer::timeout, this, [this] { askServerTime(true); });
    clockCheckTimer_.setInterval(kSessionClockCheckMs);
    connect(&clockCheckTimer_, &QTimer::timeout, this, [this] {
        if (qAbs(wallAgainstMonotonic() - askedAtWallAgainstMonotonicMs_) > kSessionClockJumpMs) askServerTime(false);
    });
    rereadTimer_.setSingleShot(true);
    connect(&rereadTimer_, &QTimer::timeout, this, [this] { readHeldArchivesAgain(); });
}

XmppSession::~XmppSession() {
    signOut();
}

QString XmppSession::jidOf(const QString &account) const {
    if (account.contains(QLatin1Char('@'))) return account;
    return account + QLatin1Char('@') + settings_.domain;
}

QString XmppSession::peerOf(const QString &bareJid) const {
    const QString account = accountOf(bareJid);
    if (!account.isEmpty()) return account;
    const int at = bareJid.indexOf(QLatin1Char('@'));
    if (at <= 0 || at == bareJid.size() - 1 || bareJid.size() > 1024 || bareJid.contains(QLatin1Char('/')))
        return {};
    const QString domain = bareJid.mid(at + 1);
    // Our own domain's non-numeric accounts are people too; rooms are not.
    if (domain == settings_.conferenceDomain) return {};
    for (const QChar c : bareJid) {
        if (c.isSpace() || c.category() == QChar::Other_Control) return {};
    }
    return bareJid.toLower();
}

QString XmppSession::roomJid(const QString &groupId) const {
    return groupId + QLatin1Char('@') + settings_.conferenceDomain;
}

QString XmppSession::accountOf(const QString &jid) const {
    const int at = jid.indexOf(QLatin1Char('@'));
    if (at <= 0 || jid.contains(QLatin1Char('/'))) return {};
    const QString node = jid.left(at);
    return jid.mid(at + 1) == settings_.domain && EMAccountRule::isAccount(node) ? node : QString();
}

QString XmppSession::bareOf(const QString &jid) {
    return jid.section(QLatin1Char('/'), 0, 0);
}

QString XmppSession::resourceOf(const QString &jid) {
    const qsizetype slash = jid.indexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : jid.mid(slash + 1);
}

QString XmppSession::roomOf(const QString &jid) const {
    const int at = jid.indexOf(QLatin1Char('@'));
    if (at <= 0 || jid.contains(QLatin1Char('/')) || settings_.conferenceDomain.isEmpty()) return {};
    const QString node = jid.left(at);
    return jid.mid(at + 1) == settings_.conferenceDomain && EMAccountRule::isMessagingId(node) ? node : QString();
}

void XmppSession::signIn(const QString &account, const QString &password,
                         std::function<void(const EMErrorOpt &)> done) {
    if (signedIn_ || connection_) signOut();
    account_ = account;
    password_ = password;
    connection_ = settings_.streams->make(*this);
    connection_->onStanza = [this](const XmlElement &stanza) { dispatch(stanza); };
    connection_->onConnected = [this](bool resumed) { onConnected(resumed); };
    connection_->onDropped = [this](XmppStream::Failure failure) { onDropped(failure); };
    connection_->onBurst = [this](const std::function<void()> &run) {
        // One store transaction for what arrived together, in the account's store and in every
        // file the app writes through a kept connection while it takes the burst in.
        const SqliteDatabase::SharedBatch appStores;
        const std::shared_ptr<EMMessageStore> store = client_ ? client_->store() : nullptr;
        if (store) store->beginBatch();
        if (messages_) messages_->burstBegins();
        inBurst_ = true;
        run();
        const bool committed = !store || store->endBatch();
        inBurst_ = false;
        // What the burst took in counts as kept only now (a sign-out in it may have ended the handlers).
        if (messages_) messages_->burstEnded(committed);
        // A read that ended in the burst ends its archive's hold only now, after what the burst
        // could not keep was counted: else a burst that failed would end the hold of the very
        // messages it lost, and their read again would not wait longer each time. So a look-back
        // answered in it is done.
        for (const auto &judge : std::exchange(afterBurst_, {})) judge();
    };
    XmppStream::Settings s;
    s.jid = jidOf(account);
    s.password = password;
    s.resource = settings_.resource;
    s.host = settings_.host;
    s.port = settings_.port;
    signInDone_ = done ? std::move(done) : [](const EMErrorOpt &) {};
    signInTimer_.start(settings_.signInTimeoutMs);
    // A stream with nothing to wait for may be there before open() returns.
    connection_->open(s);
}

void XmppSession::finishSignIn(XmppStream::Failure failure) {
    signInTimer_.stop();
    const std::function<void(const EMErrorOpt &)> done = std::exchange(signInDone_, nullptr);
    if (!done) return;
    if (failure == XmppStream::Failure::None) {
        takeAccount();
        done(std::nullopt);
        return;
    }
    settings_.streams->release(std::move(connection_));
    account_.clear();
    password_.clear();
    // The caller may sign in again at once: nothing of this session is touched after it.
    if (failure == XmppStream::Failure::Authentication)
        done(EMError{EMErrorUserAuthenticationFailed, QStringLiteral("wrong account or password")});
    else
        done(EMError{EMErrorNetworkUnavailable, QStringLiteral("the messaging server cannot be reached")});
}

void XmppSession::takeAccount() {
    signedIn_ = true;
    reconnectDelayMs_ = 0;
    connection_->sessionBegins();
    loadState();
    makeHandlers();
}

void XmppSession::makeHandlers() {
    messages_ = std::make_unique<XmppMessageHandler>(*this);
    rooms_ = std::make_unique<XmppRoomHandler>(*this);
    roster_ = std::make_unique<XmppRosterHandler>(*this);
    uploads_ = std::make_unique<XmppUploadHandler>(*this);
    calls_ = std::make_unique<XmppCallHandler>(*this);
}

void XmppSession::dropHandlers() {
    // Handlers go after the stream, so nothing arrives for them any more.
    calls_.reset();
    uploads_.reset();
    roster_.reset();
    rooms_.reset();
    messages_.reset();
}

void XmppSession::start() {
    if (!signedIn_ || started_) return;
    started_ = true;
    moveArchivePositionsIntoStore();
    startStream();
}

void XmppSession::startStream() {
    // The server's time first: what waited for this phone comes with the server's stamps, and its
    // age is judged on the server's clock. The server answers in order, so its time is known
    // before the roster's answer, and so before anything that waited offline.
    askServerTime(false);
    // Roster first (it names the rooms), then presence (the server hands over what waited
    // offline), then the archives, once the server has flushed the offline messages.
    messages_->sessionStarting();
    roster_->fetch([this] {
        if (!signedIn_) return;
        roster_->goOnline();
        rooms_->joinAll();
        whenServerCaughtUp([this](bool failed) {
            if (!failed && signedIn_) messages_->catchUp();
        });
    });
}

qint64 XmppSession::wallAgainstMonotonic() {
    return Clock::nowMs() - Clock::monotonicMs();
}

void XmppSession::askServerTime(bool again) {
    serverTimeTimer_.stop();
    if (!again) serverTimeAsks_ = 0;
    if (!signedIn_ || serverTimeAsks_ >= kServerTimeAsks) return;
    ++serverTimeAsks_;
    // The wall clock as it stood against the monotonic one at this ask: a later setting of it is
    // seen against this, and asks again (the servers' time itself runs on the monotonic clock).
    askedAtWallAgainstMonotonicMs_ = wallAgainstMonotonic();
    clockCheckTimer_.start();
    // Only the latest ask counts: an answer to an earlier one that comes after all was measured
    // over a longer round trip.
    const quint64 ask = ++serverTimeAsk_;
    XmlElement iq(QStringLiteral("iq"));
    iq.setAttr(QStringLiteral("type"), QStringLiteral("get"));
    iq.setAttr(QStringLiteral("to"), settings_.domain);
    iq.addChild(QStringLiteral("time"), kXmppNsTime);
    const qint64 asked = Clock::monotonicMs();
    sendIq(iq, [this, ask, asked](const XmlElement &reply, bool ok) {
        // Ended with the session: the next one asks anew.
        if (ask != serverTimeAsk_ || reply.name().isEmpty()) return;
        serverTimeTimer_.stop();
        if (!ok || !learnServerTime(reply, asked)) askServerTime(true);
    });
    serverTimeTimer_.start(settings_.signInTimeoutMs);
}

bool XmppSession::learnServerTime(const XmlElement &reply, qint64 askedMs) {
    const XmlElement *time = reply.child(QStringLiteral("time"), kXmppNsTime);
    const QString utc = time ? time->childText(QStringLiteral("utc")).trimmed() : QString();
    if (!utc.endsWith(QLatin1Char('Z'))) return false;
    const QDateTime when = QDateTime::fromString(utc, Qt::ISODateWithMs);
    if (!when.isValid()) return false;
    // A time without a fraction of a second was cut to its second.
    ServerClock::learn(when.toMSecsSinceEpoch(), askedMs, Clock::monotonicMs(), utc.contains(QLatin1Char('.')) ? 1 : 1000);
    return true;
}

void XmppSession::signOut() {
    // A sign-in under way ends unheard: whoever signs out knows.
    signInTimer_.stop();
    signInDone_ = nullptr;
    if (!signedIn_ && !connection_) return;
    reconnectTimer_.stop();
    serverTimeTimer_.stop();
    clockCheckTimer_.stop();
    endSession();
    settings_.streams->release(std::move(connection_));
    saveState();
    dropHandlers();
    // What the session's endings queued goes with it: whoever asked is gone.
    sessionContext_ = std::make_unique<QObject>();
    account_.clear();
    password_.clear();
}

void XmppSession::endSession() {
    // What was taken in counts as delivered for its senders: the receipts still waiting go now.
    if (messages_) messages_->flushReceipts();
    signedIn_ = false;
    started_ = false;
    // What this session could not keep stays behind the archive positions: the next one reads it.
    losses_.clear();
    afterBurst_.clear();
    rereadTimer_.stop();
    rereadDelayMs_ = 0;
    if (calls_) calls_->streamLost();
    failPendingIqs();
}

bool XmppSession::isConnected() const {
    return signedIn_ && connection_ && connection_->isConnected();
}

void XmppSession::send(const XmlElement &stanza) {
    if (connection_) connection_->send(stanza);
}

void XmppSession::sendIq(XmlElement iq, IqReply reply) {
    if (!signedIn_ || !connection_ || ending_) {
        // No session to ask: the request ends unanswered, later (a session that ended meanwhile
        // takes it along).
        QMetaObject::invokeMethod(sessionContext_.get(), [reply = std::move(reply)] {
            if (reply) reply(XmlElement(), false);
        }, Qt::QueuedConnection);
        return;
    }
    const QString id = newRequestId();
    iq.setAttr(QStringLiteral("id"), id);
    pendingIqs_.insert(id, PendingIq{iq.attr(QStringLiteral("to")), std::move(reply)});
    send(iq);
}

QString XmppSession::newRequestId() const {
    // 128 random bits: whoever sees some of the ids (a call's peer sees its pings) cannot tell the
    // next ones, and none repeats while it waits.
    QString id;
    do {
        quint64 bits[2];
        QRandomGenerator::system()->fillRange(bits);
        id = QString::number(bits[0], 16).rightJustified(16, QLatin1Char('0')) +
             QString::number(bits[1], 16).rightJustified(16, QLatin1Char('0'));
    } while (pendingIqs_.contains(id));
    return id;
}

bool XmppSession::answersFor(const QString &asked, const QString &from) const {
    const QString ownFull = ownJid() + QLatin1Char('/') + settings_.resource;
    // The account's own requests (no address, or its own) and the server's are answered by the
    // server, on the account's behalf or its own.
    if (asked.isEmpty() || sameAddress(asked, ownJid()) || sameAddress(asked, settings_.domain)) {
        return from.isEmpty() || sameAddress(from, ownJid()) || sameAddress(from, ownFull) ||
               sameAddress(from, settings_.domain);
    }
    return sameAddress(from, asked);
}

void XmppSession::whenServerCaughtUp(std::function<void(bool failed)> done) {
    if (ending_) {
        // The session ends now: so does this wait, with the others.
        waitingForPing_.append(std::move(done));
        return;
    }
    if (!signedIn_ || !connection_) {
        QMetaObject::invokeMethod(sessionContext_.get(), [done = std::move(done)] {
            if (done) done(true);
        }, Qt::QueuedConnection);
        return;
    }
    // The acknowledgement the stream asks for after each stanza says as much as a ping's answer,
    // without a request and its answer more for the server per message.
    const quint64 key = nextAckWait_++;
    waitingForAck_.insert(key, std::move(done));
    const QPointer<XmppSession> self(this);
    connection_->whenAcknowledged(
        [self, key] {
            if (!self) return;
            if (auto callback = self->waitingForAck_.take(key)) callback(false);
        },
        [self, key] {
            if (!self) return;
            if (auto callback = self->waitingForAck_.take(key)) self->waitForPing(std::move(callback));
        });
}

void XmppSession::waitForPing(std::function<void(bool failed)> done) {
    waitingForPing_.append(std::move(done));
    if (!pingInFlight_) sendPing();
}

void XmppSession::sendPing() {
    // While the session ends, the waits end with it (failPendingIqs).
    if (waitingForPing_.isEmpty() || ending_ || !signedIn_ || !connection_) return;
    pingInFlight_ = true;
    auto callbacks = std::make_shared<QList<std::function<void(bool)>>>(std::move(waitingForPing_));
    waitingForPing_.clear();
    XmlElement ping(QStringLiteral("iq"));
    ping.setAttr(QStringLiteral("type"), QStringLiteral("get"));
    ping.addChild(QStringLiteral("ping"), QStringLiteral("urn:xmpp:ping"));
    sendIq(ping, [this, callbacks](const XmlElement &, bool ok) {
        pingInFlight_ = false;
        // An error answer is an answer too: the server got this far.
        const bool failed = !ok && !answeredIq_;
        for (const auto &callback : *callbacks) callback(failed);
        sendPing();
    });
}

void XmppSession::dispatch(const XmlElement &stanza) {
    if (!signedIn_) return;
    const QString name = stanza.name();
    if (name == QLatin1String("iq")) {
        const QString type = stanza.attr(QStringLiteral("type"));
        const QString id = stanza.attr(QStringLiteral("id"));
        if (type == QLatin1String("result") || type == QLatin1String("error")) {
            auto it = pendingIqs_.find(id);
            if (it == pendingIqs_.end()) return;
            // Only whom it was asked answers a request: anyone else's answer is dropped, and the
            // request waits on for the real one.
            if (!answersFor(it->asked, stanza.attr(QStringLiteral("from")))) return;
            IqReply reply = std::move(it->reply);
            pendingIqs_.erase(it);
            answeredIq_ = true;
            if (reply) reply(stanza, type == QLatin1String("result"));
            answeredIq_ = false;
            return;
        }
        if (roster_->handleIq(stanza)) return;
        // Pings are answered; any other request is refused.
        XmlElement answer(QStringLiteral("iq"));
        answer.setAttr(QStringLiteral("id"), id);
        if (!stanza.attr(QStringLiteral("from")).isEmpty()) answer.setAttr(QStringLiteral("to"), stanza.attr(QStringLiteral("from")));
        if (stanza.child(QStringLiteral("ping"), QStringLiteral("urn:xmpp:ping")) && type == QLatin1String("get")) {
            calls_->heardPing(stanza);
            answer.setAttr(QStringLiteral("type"), QStringLiteral("result"));
        } else {
            answer.setAttr(QStringLiteral("type"), QStringLiteral("error"));
            answer.addChild(QStringLiteral("error"))
                .setAttr(QStringLiteral("type"), QStringLiteral("cancel"))
                .addChild(QStringLiteral("service-unavailable"), QStringLiteral("urn:ietf:params:xml:ns:xmpp-stanzas"));
        }
        send(answer);
        return;
    }
    if (name == QLatin1String("message")) {
        if (calls_->handle(stanza)) return;
        if (rooms_->handleMessage(stanza)) return;
        messages_->handle(stanza);
        return;
    }
    if (name == QLatin1String("presence")) {
        if (rooms_->handlePresence(stanza)) return;
        calls_->handlePresence(stanza);
        roster_->handlePresence(stanza);
    }
}

void XmppSession::onConnected(bool resumed) {
    if (signInDone_) {
        finishSignIn(XmppStream::Failure::None);
        return;
    }
    if (!signedIn_) return;
    reconnectDelayMs_ = 0;
    client_->handleConnectionChanged(true);
    // A resumed stream lost nothing; a new session starts over (the archive fills the gap). Either
    // way the phone was away from the server for a while: its time is asked again.
    if (started_ && !resumed) startStream();
    else if (started_) askServerTime(false);
    if (!started_) return;
    // The page before a first look at an archive, if still asked for, goes again: an answer to
    // the ask before may never come (a room's, on a new stream, once the room lets us in again).
    messages_->streamBack();
    if (resumed) rooms_->streamResumed();
}

void XmppSession::onDropped(XmppStream::Failure failure) {
    if (signInDone_) {
        finishSignIn(failure == XmppStream::Failure::None ? XmppStream::Failure::Network : failure);
        return;
    }
    if (!signedIn_) return;
    messages_->streamLost();
    calls_->streamLost();
    if (failure == XmppStream::Failure::Conflict) {
        // Signed in on another device: this one is out, and does not come back by itself.
        QPointer<EMClient> client(client_);
        signOut();
        if (client) client->handleLoginFromOtherDevice();
        return;
    }
    client_->handleConnectionChanged(false);
    scheduleReconnect();
}

void XmppSession::scheduleReconnect() {
    reconnectDelayMs_ = reconnectDelayMs_ == 0 ? kSessionFirstRetryMs : qMin(reconnectDelayMs_ * 2, kSessionMaxRetryMs);
    reconnectTimer_.start(reconnectDelayMs_);
}

void XmppSession::failPendingIqs() {
    // Each asker hears the end while it is still there; what it asks then is not sent, and a wait
    // it begins then ends here too.
    ending_ = true;
    while (!pendingIqs_.isEmpty() || !waitingForPing_.isEmpty() || !waitingForAck_.isEmpty()) {
        const auto pending = std::exchange(pendingIqs_, {});
        for (const PendingIq &request : pending) {
            if (request.reply) request.reply(XmlElement(), false);
        }
        pingInFlight_ = false;
        const auto waiting = std::exchange(waitingForPing_, {});
        for (const auto &callback : waiting) callback(true);
        const auto waitingForAck = std::exchange(waitingForAck_, {});
        for (const auto &callback : waitingForAck) callback(true);
    }
    ending_ = false;
}

QJsonObject XmppSession::state(const QString &key) const {
    return state_.value(key).toObject();
}

void XmppSession::setState(const QString &key, const QJsonObject &value) {
    state_.insert(key, value);
    if (!saveTimer_.isActive()) saveTimer_.start();
}

QString XmppSession::archivePosition(const QString &archive) const {
    const std::shared_ptr<EMMessageStore> store = client_ ? client_->store() : nullptr;
    return store ? store->archivePosition(archive) : QString();
}

void XmppSession::setArchivePosition(const QString &archive, const QString &position) {
    if (!position.isEmpty() && isArchiveHeld(archive)) return;
    if (const std::shared_ptr<EMMessageStore> store = client_ ? client_->store() : nullptr)
        store->setArchivePosition(archive, position);
    // An archive given up (a circle left) has nothing more to bring.
    if (position.isEmpty() && losses_.remove(archive) > 0) keepingIfNothingHeld();
}

void XmppSession::messageNotKept(const QString &archive) {
    ++losses_[archive].lost;
    if (client_) client_->chatManager()->setKeepingMessages(false);
    if (!rereadTimer_.isActive()) {
        rereadDelayMs_ = kSessionFirstRereadMs;
        rereadTimer_.start(rereadDelayMs_);
    }
}

bool XmppSession::isArchiveHeld(const QString &archive) const {
    const auto it = losses_.constFind(archive);
    return it != losses_.constEnd() && it->lost != it->settled;
}

quint64 XmppSession::archiveReadMark(const QString &archive) const {
    return losses_.value(archive).lost;
}

qint64 XmppSession::archiveOrder(const QString &archive) const {
    const std::shared_ptr<EMMessageStore> store = client_ ? client_->store() : nullptr;
    return store ? store->archivePositionOrder(archive) : 0;
}

void XmppSession::setReadPosition(const QString &archive, const QString &position, quint64 mark, qint64 order,
                                  const std::optional<EMMessageStore::LookBack> &lookBack) {
    if (losses_.value(archive).lost != mark) return;
    const std::shared_ptr<EMMessageStore> store = client_ ? client_->store() : nullptr;
    if (store && lookBack) store->setFirstLookPosition(archive, position, order, *lookBack);
    else if (store) store->setArchivePosition(archive, position, order);
}

EMMessageStore::LookBack XmppSession::owedLookBack(const QString &archive) const {
    const std::shared_ptr<EMMessageStore> store = client_ ? client_->store() : nullptr;
    return store ? store->owedLookBack(archive) : EMMessageStore::LookBack{};
}

void XmppSession::lookBackAnswered(const QString &archive, const QString &before, quint64 mark) {
    whenBurstDecided([this, archive, before, mark] {
        // Something of the archive lost since it was asked (maybe a command of its page) holds the
        // archive: its next read asks the page again.
        if (losses_.value(archive).lost != mark) return;
        // A write the store refuses leaves it owed: asked once more, its commands are history.
        if (const std::shared_ptr<EMMessageStore> store = client_ ? client_->store() : nullptr)
            store->lookBackDone(archive, before);
    });
}

void XmppSession::whenBurstDecided(std::function<void()> judge) {
    if (inBurst_) afterBurst_.append(std::move(judge));
    else judge();
}

void XmppSession::archiveReadEnded(const QString &archive, quint64 mark) {
    whenBurstDecided([this, archive, mark] {
        const auto it = losses_.find(archive);
        if (it == losses_.end() || it->lost != mark) return;
        it->settled = mark;
        keepingIfNothingHeld();
    });
}

void XmppSession::keepingIfNothingHeld() {
    for (const Losses &losses : std::as_const(losses_)) {
        if (losses.lost != losses.settled) return;
    }
    rereadTimer_.stop();
    rereadDelayMs_ = 0;
    if (client_) client_->chatManager()->setKeepingMessages(true);
}

void XmppSession::messagesKept() {
    // The store has room again: what it could not keep is read in soon, not after the longest wait.
    if (!rereadTimer_.isActive() || rereadDelayMs_ == kSessionFirstRereadMs) return;
    rereadDelayMs_ = kSessionFirstRereadMs;
    rereadTimer_.start(rereadDelayMs_);
}

void XmppSession::readHeldArchivesAgain() {
    QStringList held;
    for (auto it = losses_.constBegin(); it != losses_.constEnd(); ++it) {
        if (it->lost != it->settled) held.append(it.key());
    }
    if (held.isEmpty() || !signedIn_ || !started_) return;
    // Tried again later whatever this try brings: a read may lose its messages again.
    rereadDelayMs_ = qMin(rereadDelayMs_ * 2, kSessionMaxRereadMs);
    rereadTimer_.start(rereadDelayMs_);
    // Nothing is asked of the server while the disk is still full: each message it brought would
    // be handed on and lost again.
    const std::shared_ptr<EMMessageStore> store = client_ ? client_->store() : nullptr;
    if (!store || !store->takesWrites() || !isConnected()) return;
    for (const QString &archive : std::as_const(held)) {
        if (archive == kOwnArchive) messages_->readArchiveAgain();
        else rooms_->readArchiveAgain(archive);
    }
}

void XmppSession::moveArchivePositionsIntoStore() {
    const std::shared_ptr<EMMessageStore> store = client_ ? client_->store() : nullptr;
    const QString own = state(QStringLiteral("archive")).value(QStringLiteral("last")).toString();
    const QJsonObject rooms = state(QStringLiteral("rooms"));
    if (own.isEmpty() && rooms.isEmpty()) {
        if (store) (void)store->takeUpgradedWithoutPositions();
        return;
    }
    // Positions beside a store that did not hold them describe a store that is gone.
    if (store && store->takeUpgradedWithoutPositions()) {
        store->beginBatch();
        if (!own.isEmpty()) store->setArchivePosition(kOwnArchive, own);
        for (auto it = rooms.constBegin(); it != rooms.constEnd(); ++it) {
            if (!it.value().toString().isEmpty()) store->setArchivePosition(it.key(), it.value().toString());
        }
        store->endBatch();
    }
    state_.remove(QStringLiteral("archive"));
    state_.remove(QStringLiteral("rooms"));
    saveState();
}

QString XmppSession::stateFile() const {
    return Container::appData() + QStringLiteral("/im/") + account_ + QStringLiteral("/xmpp.json");
}

void XmppSession::loadState() {
    const QString path = stateFile();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        state_ = QJsonObject();
        return;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.read(4 * 1024 * 1024), &error);
    file.close();
    state_ = document.object();
    if (file.size() > 0 && (error.error != QJsonParseError::NoError || !document.isObject())) {
        // The session starts from nothing and writes its state anew; what could not be read is
        // kept beside it for inspection, as a damaged message store is.
        DamagedFile::setAside(path);
    }
}

void XmppSession::saveState() {
    saveTimer_.stop();
    if (account_.isEmpty()) return;
    // A write that fails (a full disk) keeps the last state the file holds; what changed since
    // stays in memory and goes with the next save.
    AtomicFile::save(stateFile(), QJsonDocument(state_).toJson(QJsonDocument::Compact));
}
