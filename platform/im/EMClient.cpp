#include "platform/im/EMClient.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/DamagedFile.h"
#include "platform/im/EMAccountRule.h"
#include "platform/im/EMCallManager.h"
#include "platform/im/EMChatManager.h"
#include "platform/im/EMContactManager.h"
#include "platform/im/EMGroupManager.h"
#include "platform/im/EMMessageStore.h"
#include "platform/im/EMService.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

namespace {

EMClient *gSharedClient = nullptr;

// A store waiting for room is tried again after this long, the wait doubling up to the limit.
constexpr int kClientFirstStoreRoomMs = 1000;
constexpr int kClientMaxStoreRoomMs = 30000;

// The last sign-in of this container, for the automatic sign-in: the account and the service's
// revocable session token (never the password).
QString signInFile() {
    return Container::appData() + QStringLiteral("/im/signin.json");
}

}  // namespace

EMClient::EMClient(EMTransport *transport, QObject *parent)
    : QObject(parent),
      transport_(transport ? transport : EMTransport::defaultTransport()),
      transportGuard_(dynamic_cast<QObject *>(transport_)),
      chatManager_(new EMChatManager(this)),
      groupManager_(new EMGroupManager(this)),
      contactManager_(new EMContactManager(this)),
      callManager_(new EMCallManager(this)) {
    storeRoomTimer_.setSingleShot(true);
    connect(&storeRoomTimer_, &QTimer::timeout, this, &EMClient::tryStoreForRoom);
    transport_->attach(this);
}

EMClient::~EMClient() {
    if (EMTransport *t = transport()) t->detach(this);
    if (gSharedClient == this) gSharedClient = nullptr;
}

EMService *EMClient::service() const {
    return dynamic_cast<EMService *>(transport());
}

EMClient *EMClient::sharedClient() {
    if (!gSharedClient) gSharedClient = new EMClient(EMTransport::defaultTransport());
    return gSharedClient;
}

void EMClient::resetSharedClient() {
    delete gSharedClient;
    gSharedClient = nullptr;
}

EMErrorOpt EMClient::initializeWithOptions(const EMOptions &options) {
    options_ = options;
    if (options.appkey.trimmed().isEmpty())
        return EMError{EMErrorInvalidAppkey, QStringLiteral("no application key")};
    QFile file(signInFile());
    if (!loggedIn_ && file.open(QIODevice::ReadOnly)) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(file.read(64 * 1024), &error);
        file.close();
        // A record that cannot be read is kept beside for inspection, as a damaged store is; the
        // next sign-in writes a new one.
        if (file.size() > 0 && (error.error != QJsonParseError::NoError || !document.isObject()))
            DamagedFile::setAside(signInFile());
        const QJsonObject o = document.object();
        if (o.value("autoLogin").toBool() && EMAccountRule::isMessagingId(o.value("account").toString())) {
            account_ = o.value("account").toString();
            token_ = o.value("token").toString();
            autoLogin_ = true;
            autoLoginQueued_ = true;
            QPointer<EMClient> self(this);
            auto job = [self] {
                if (self) self->autoLogin();
            };
            if (EMTransport *t = transport()) t->post(job);
            else QMetaObject::invokeMethod(this, job, Qt::QueuedConnection);
        }
    }
    return std::nullopt;
}

void EMClient::autoLogin() {
    // Dropped meanwhile (another account opened), signed in another way, or a sign-in of the
    // account already under way (whoever started it carries on from there).
    if (!std::exchange(autoLoginQueued_, false) || loggedIn_ || attempt_) return;
    beginSignIn(account_, QString(), true, {});
}

void EMClient::loginWithUsername(const QString &username, const QString &password, SignInDone done) {
    const auto answer = [&done](const EMErrorOpt &error) {
        if (done) done(error);
    };
    completePendingSignOut();
    if (!EMAccountRule::isMessagingId(username))
        return answer(EMError{EMErrorInvalidUsername, QStringLiteral("invalid account")});
    if (password.isEmpty()) return answer(EMError{EMErrorInvalidPassword, QStringLiteral("no password")});
    if (loggedIn_) {
        if (username == account_) return answer(std::nullopt);
        return answer(EMError{EMErrorUserAlreadyLogin, QStringLiteral("another account is signed in")});
    }
    if (attempt_ && attempt_->account == username) {
        attempt_->done.append(std::move(done));
        return;
    }
    cancelSignIn();
    beginSignIn(username, password, false, std::move(done));
}

void EMClient::beginSignIn(const QString &account, const QString &password, bool automatic, SignInDone done) {
    SignInAttempt attempt{account, ++signIn_, automatic, {}};
    if (done) attempt.done.append(std::move(done));
    attempt_ = std::move(attempt);
    signInUnderWay_ = true;
    const quint64 number = signIn_;
    QPointer<EMClient> self(this);
    auto finished = [self, number](const EMErrorOpt &error, const QString &token) {
        if (self) self->finishSignIn(number, error, token);
    };
    // The password goes to the transport only; nothing here keeps it.
    EMTransport *t = transport();
    if (!t) finished(EMError{EMErrorNetworkUnavailable, QStringLiteral("no service")}, QString());
    else if (automatic) t->resumeSignIn(this, account, token_, std::move(finished));
    else t->signIn(this, account, password, std::move(finished));
}

void EMClient::finishSignIn(quint64 number, EMErrorOpt error, const QString &token) {
    // Ended meanwhile (a sign-out, another account): the transport let it go then.
    if (!attempt_ || attempt_->number != number) return;
    SignInAttempt attempt = std::move(*attempt_);
    attempt_.reset();
    signInUnderWay_ = false;
    EMTransport *t = transport();
    bool refusedHere = false;
    if (!error) {
        // An automatic sign-in goes on with the stored token unless the service gave a new one.
        if (!token.isEmpty() || !attempt.automatic) token_ = token;
        if ((error = signInAs(attempt.account))) {
            refusedHere = true;
            if (t) t->signOut(this, token_, false);
            token_.clear();
        }
    }
    if (error && attempt.automatic) {
        // A server out of reach now, or an account this device cannot open now (a full disk, a
        // folder in the way), does not undo the sign-in: the next start tries again.
        if (error->code != EMErrorNetworkUnavailable && !refusedHere) clearSignIn();
        // An account opened before its sign-in stays open.
        if (!store_) account_.clear();
        token_.clear();
    }
    // Each caller may start the next sign-in; the list is this attempt's own.
    if (attempt.automatic) delegates_.forEach([&](EMClientDelegate *d) { d->didAutoLoginWithError(error); });
    for (const SignInDone &done : attempt.done) {
        if (done) done(error);
    }
}

void EMClient::cancelSignIn() {
    if (!attempt_) return;
    SignInAttempt attempt = std::move(*attempt_);
    attempt_.reset();
    signInUnderWay_ = false;
    if (EMTransport *t = transport()) t->signOut(this, QString(), false);
    // An automatic sign-in dropped is not reported: nobody asked for it. The callers hear of it
    // after what ended it (a sign-out, another sign-in) is done.
    if (attempt.done.isEmpty()) return;
    QMetaObject::invokeMethod(
        this,
        [callers = std::move(attempt.done)] {
            const EMError ended{EMErrorUserNotLogin, QStringLiteral("the sign-in was ended")};
            for (const SignInDone &done : callers) {
                if (done) done(ended);
            }
        },
        Qt::QueuedConnection);
}

EMErrorOpt EMClient::openStoredAccount(const QString &account) {
    completePendingSignOut();
    if (!EMAccountRule::isMessagingId(account)) return EMError{EMErrorInvalidUsername, QStringLiteral("invalid account")};
    if (loggedIn_) {
        if (account == account_) return std::nullopt;
        return EMError{EMErrorUserAlreadyLogin, QStringLiteral("another account is signed in")};
    }
    if (attempt_ && attempt_->account != account) cancelSignIn();
    if (account != account_) {
        // The stored sign-in of another account is not this device's any more.
        autoLoginQueued_ = false;
        token_.clear();
    }
    return openStoreOf(account);
}

EMErrorOpt EMClient::openStoreOf(const QString &account) {
    if (store_ && account_ == account) return std::nullopt;
    // Something else where the account's files go, or a path it may not write, is not worked
    // around (a folder in place of the store would only fail to open, again at every try; a store
    // it may not write opens for reading only and takes nothing in): the error names it.
    if (const std::optional<Container::InTheWay> inTheWay = Container::firstInTheWay(keptPathsOf(account)))
        return EMError{EMErrorFileInvalid, QStringLiteral("\"%1\" cannot be used").arg(inTheWay->kept.path)};
    auto store = std::make_shared<EMMessageStore>();
    const QString file = storeFileOf(account);
    QDir().mkpath(QFileInfo(file).path());
    if (!store->open(file))
        return EMError{EMErrorGeneral, QStringLiteral("could not open the message store")};
    if (store_) store_->close();
    account_ = account;
    store_ = std::move(store);
    accountOpen_ = true;
    chatManager_->accountChanged();
    watchStoreForRoom();
    return std::nullopt;
}

void EMClient::watchStoreForRoom() {
    const bool waiting = store_ && store_->isWaitingForRoom();
    // The messages that come meanwhile are not kept: the service holds them (unacknowledged)
    // until the store has opened and takes them.
    chatManager_->setStoreWaitingForRoom(waiting);
    storeRoomDelayMs_ = kClientFirstStoreRoomMs;
    if (waiting) storeRoomTimer_.start(storeRoomDelayMs_);
    else storeRoomTimer_.stop();
}

void EMClient::tryStoreForRoom() {
    if (!store_ || !store_->isWaitingForRoom()) return;
    if (store_->openWhenRoom()) {
        chatManager_->setStoreWaitingForRoom(false);
        return;
    }
    storeRoomDelayMs_ = qMin(storeRoomDelayMs_ * 2, kClientMaxStoreRoomMs);
    storeRoomTimer_.start(storeRoomDelayMs_);
}

void EMClient::probeService(std::function<void(bool reachable)> done) {
    if (EMTransport *t = transport()) {
        t->probeService(std::move(done));
        return;
    }
    QMetaObject::invokeMethod(
        this, [done = std::move(done)] { if (done) done(false); }, Qt::QueuedConnection);
}

QString EMClient::storeFileOf(const QString &account) {
    return Container::appData() + QStringLiteral("/im/") + account + QStringLiteral("/messages.db");
}

QList<Container::KeptPath> EMClient::keptPathsOf(const QString &account) {
    const QString folder = QFileInfo(storeFileOf(account)).path();
    const QString store = storeFileOf(account);
    return {{QFileInfo(folder).path(), true},
            {folder, true},
            {store, false},
            {store + QStringLiteral("-wal"), false},
            {store + QStringLiteral("-shm"), false},
            {store + QStringLiteral("-journal"), false},
            {folder + QStringLiteral("/xmpp.json"), false, true},
            {folder + QStringLiteral("/push.json"), false, true},
            {folder + QStringLiteral("/files"), true},
            {signInFile(), false, true}};
}

EMErrorOpt EMClient::signInAs(const QString &account) {
    if (EMErrorOpt error = openStoreOf(account)) return error;
    autoLoginQueued_ = false;
    loggedIn_ = true;
    pushOptions_ = std::make_shared<EMPushOptions>(transport()->pushOptions(this));
    saveSignIn();
    transport()->clientSignedIn(this);
    return std::nullopt;
}

EMErrorOpt EMClient::logout(bool unbindDeviceToken) {
    if (QThread::currentThread() == thread()) {
        completePendingSignOut();
        // An account opened before its sign-in closes too, and a sign-in under way ends.
        if (!loggedIn_ && !accountOpen_ && !attempt_) return std::nullopt;
        if (loggedIn_) EMService::awaitSignOutAcknowledgement();
        signOut(unbindDeviceToken);
        return std::nullopt;
    }
    const LogoutTicket ticket = beginLogout(unbindDeviceToken);
    if (!ticket.due) return std::nullopt;
    awaitLogout(ticket);
    {
        QMutexLocker lock(&pendingMutex_);
        pendingSignOut_ = ticket;
    }
    // Posted to this object: dropped with it when the client is gone first.
    QMetaObject::invokeMethod(this, [this] { completePendingSignOut(); }, Qt::QueuedConnection);
    return std::nullopt;
}

EMClient::LogoutTicket EMClient::beginLogout(bool unbindDeviceToken) const {
    LogoutTicket ticket;
    ticket.signIn = signIn_;
    ticket.due = loggedIn_ || accountOpen_ || signInUnderWay_;
    ticket.acknowledged = loggedIn_;
    ticket.unbindDeviceToken = unbindDeviceToken;
    return ticket;
}

void EMClient::awaitLogout(const LogoutTicket &ticket) {
    if (ticket.acknowledged) EMService::awaitSignOutAcknowledgement();
}

EMErrorOpt EMClient::finishLogout(const LogoutTicket &ticket) {
    if (ticket.due && (loggedIn_ || accountOpen_ || attempt_) && ticket.signIn == signIn_)
        signOut(ticket.unbindDeviceToken);
    return std::nullopt;
}

void EMClient::completePendingSignOut() {
    std::optional<LogoutTicket> pending;
    {
        QMutexLocker lock(&pendingMutex_);
        pending = std::exchange(pendingSignOut_, std::nullopt);
    }
    if (pending) (void)finishLogout(*pending);
}

void EMClient::signOut(bool unbindDeviceToken) {
    cancelSignIn();
    EMTransport *t = transport();
    if (t && loggedIn_) t->signOut(this, token_, unbindDeviceToken);
    // A record that stays (a file that may not be removed) does not keep the client signed in: a
    // sign-out of the device's user removes it first (forgetStoredSignIn), and goes no further
    // when it cannot.
    clearSignIn();
    signOutLocally();
}

void EMClient::signOutLocally() {
    loggedIn_ = false;
    autoLogin_ = false;
    autoLoginQueued_ = false;
    account_.clear();
    token_.clear();
    if (store_) store_->close();
    store_.reset();
    storeRoomTimer_.stop();
    accountOpen_ = false;
    chatManager_->accountChanged();
}

bool EMClient::isConnected() const {
    const EMTransport *t = transport();
    return loggedIn_ && t && t->isConnected(this);
}

void EMClient::setIsAutoLogin(bool isAutoLogin) {
    autoLogin_ = isAutoLogin;
    if (loggedIn_) saveSignIn();
}

void EMClient::saveSignIn() const {
    const QJsonObject o{{"account", account_}, {"token", token_}, {"autoLogin", autoLogin_}};
    const QByteArray bytes = QJsonDocument(o).toJson(QJsonDocument::Compact);
    // Every sign-in (the automatic one at each start too) saves the record, and it rarely
    // changes: a file that already holds these bytes is left alone (no new file, no rename).
    QFile current(signInFile());
    if (current.open(QIODevice::ReadOnly | QIODevice::Unbuffered) && current.size() == bytes.size() &&
        current.read(bytes.size() + 1) == bytes)
        return;
    current.close();
    // A failed write keeps the record stored before.
    AtomicFile::save(signInFile(), bytes);
}

void EMClient::clearSignIn() const {
    QFile file(signInFile());
    if (!file.open(QIODevice::ReadOnly)) return;
    const QJsonObject o = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    // Another client of this container may have signed in since; its record stays.
    if (o.value("account").toString() == account_ || o.value("account").toString().isEmpty()) QFile::remove(signInFile());
}

bool EMClient::canForgetStoredSignIn() {
    const QString file = signInFile();
    // Removed through its folder, which must take changes, unless the file itself refuses to go.
    return !QFileInfo::exists(file) ||
           !Container::firstInTheWay({{QFileInfo(file).path(), true}, {file, false, true}}).has_value();
}

bool EMClient::forgetStoredSignIn() {
    QFile file(signInFile());
    return file.remove() || !file.exists();
}

EMErrorOpt EMClient::bindDeviceToken(const QByteArray &deviceToken) {
    if (!loggedIn_) return EMError{EMErrorUserNotLogin, QStringLiteral("not signed in")};
    transport()->bindDeviceToken(this, deviceToken);
    return std::nullopt;
}

EMErrorOpt EMClient::setApnsNickname(const QString &nickname) {
    if (!loggedIn_) return EMError{EMErrorUserNotLogin, QStringLiteral("not signed in")};
    EMPushOptions options = transport()->pushOptions(this);
    options.nickname = nickname;
    transport()->setPushOptions(this, options);
    if (pushOptions_) pushOptions_->nickname = nickname;
    return std::nullopt;
}

EMPushOptionsPtr EMClient::getPushOptionsFromServerWithError(EMError *error) {
    if (!loggedIn_ || !isConnected()) {
        if (error) *error = EMError{loggedIn_ ? EMErrorNetworkUnavailable : EMErrorUserNotLogin,
                                    QStringLiteral("push options unavailable")};
        return pushOptions_;
    }
    if (!pushOptions_) pushOptions_ = std::make_shared<EMPushOptions>();
    *pushOptions_ = transport()->pushOptions(this);
    return pushOptions_;
}

EMErrorOpt EMClient::updatePushOptionsToServer() {
    if (!loggedIn_) return EMError{EMErrorUserNotLogin, QStringLiteral("not signed in")};
    if (!isConnected()) return EMError{EMErrorNetworkUnavailable, QStringLiteral("offline")};
    if (pushOptions_) transport()->setPushOptions(this, *pushOptions_);
    return std::nullopt;
}

void EMClient::applicationDidEnterBackground() {
    background_ = true;
    if (loggedIn_ && transport()) transport()->clientEnteredBackground(this);
}

void EMClient::applicationWillEnterForeground() {
    background_ = false;
    if (loggedIn_ && transport()) transport()->clientEnteredForeground(this);
}

void EMClient::addDelegate(EMClientDelegate *delegate, QObject *owner) {
    delegates_.add(delegate, owner);
}

void EMClient::removeDelegate(EMClientDelegate *delegate) {
    delegates_.remove(delegate);
}

void EMClient::handleConnectionChanged(bool connected) {
    const EMConnectionState state = connected ? EMConnectionConnected : EMConnectionDisconnected;
    delegates_.forEach([&](EMClientDelegate *d) { d->didConnectionStateChanged(state); });
}

void EMClient::handleLoginFromOtherDevice() {
    if (!loggedIn_) return;
    clearSignIn();
    signOutLocally();
    delegates_.forEach([&](EMClientDelegate *d) { d->didLoginFromOtherDevice(); });
}
