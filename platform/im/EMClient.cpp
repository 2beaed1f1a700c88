#include "platform/im/EMClient.h"

#include "platform/foundation/Container.h"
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
#include <QRegularExpression>
#include <QSaveFile>
#include <QThread>

namespace {

EMClient *gSharedClient = nullptr;

bool isAccountName(const QString &name) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,32}$"));
    return digits.match(name).hasMatch();
}

// The last sign-in of this container, for the automatic sign-in: the account and the service's
// revocable session token (never the password).
QString signInFile() {
    return Container::appData() + QStringLiteral("/im/signin.json");
}

}  // namespace

EMClient::EMClient(EMService *service, QObject *parent)
    : QObject(parent),
      service_(service ? service : EMService::defaultService()),
      chatManager_(new EMChatManager(this)),
      groupManager_(new EMGroupManager(this)),
      contactManager_(new EMContactManager(this)),
      callManager_(new EMCallManager(this)) {
    service_->attach(this);
}

EMClient::~EMClient() {
    if (service_) service_->detach(this);
    if (gSharedClient == this) gSharedClient = nullptr;
}

EMClient *EMClient::sharedClient() {
    if (!gSharedClient) gSharedClient = new EMClient(EMService::defaultService());
    return gSharedClient;
}

void EMClient::resetSharedClient() {
    delete gSharedClient;
    gSharedClient = nullptr;
}

EMErrorOpt EMClient::initializeSDKWithOptions(const EMOptions &options) {
    options_ = options;
    if (options.appkey.trimmed().isEmpty())
        return EMError{EMErrorInvalidAppkey, QStringLiteral("no application key")};
    QFile file(signInFile());
    if (!loggedIn_ && file.open(QIODevice::ReadOnly)) {
        const QJsonObject o = QJsonDocument::fromJson(file.readAll()).object();
        if (o.value("autoLogin").toBool() && isAccountName(o.value("account").toString())) {
            account_ = o.value("account").toString();
            token_ = o.value("token").toString();
            autoLogin_ = true;
            QPointer<EMClient> self(this);
            service_->post([self] {
                if (self) self->autoLogin();
            });
        }
    }
    return std::nullopt;
}

void EMClient::autoLogin() {
    if (loggedIn_) return;
    EMErrorOpt error;
    if (!service_ || !service_->checkToken(account_, token_)) {
        error = EMError{EMErrorUserAuthenticationFailed, QStringLiteral("sign-in expired")};
    } else if (service_->isConnectionDropped(account_)) {
        error = EMError{EMErrorNetworkUnavailable, QStringLiteral("offline")};
    } else {
        error = signInAs(account_);
    }
    if (error) {
        account_.clear();
        token_.clear();
        clearSignIn();
    }
    delegates_.forEach([&](EMClientDelegate *d) { d->didAutoLoginWithError(error); });
}

EMErrorOpt EMClient::loginWithUsername(const QString &username, const QString &password) {
    completePendingSignOut();
    if (!isAccountName(username)) return EMError{EMErrorInvalidUsername, QStringLiteral("invalid account")};
    if (password.isEmpty()) return EMError{EMErrorInvalidPassword, QStringLiteral("no password")};
    if (loggedIn_) {
        if (username == account_) return std::nullopt;
        return EMError{EMErrorUserAlreadyLogin, QStringLiteral("another account is signed in")};
    }
    if (!service_) return EMError{EMErrorNetworkUnavailable, QStringLiteral("no service")};
    if (service_->isConnectionDropped(username))
        return EMError{EMErrorNetworkUnavailable, QStringLiteral("offline")};
    if (EMErrorOpt error = service_->authenticate(username, password)) return error;
    token_ = service_->issueToken(username);
    if (EMErrorOpt error = signInAs(username)) {
        service_->revokeToken(token_);
        token_.clear();
        return error;
    }
    return std::nullopt;
}

EMErrorOpt EMClient::signInAs(const QString &account) {
    auto store = std::make_shared<EMMessageStore>();
    const QString folder = Container::appData() + QStringLiteral("/im/") + account;
    QDir().mkpath(folder);
    if (!store->open(folder + QStringLiteral("/messages.db")))
        return EMError{EMErrorGeneral, QStringLiteral("could not open the message store")};
    account_ = account;
    store_ = std::move(store);
    ++signIn_;
    loggedIn_ = true;
    pushOptions_ = std::make_shared<EMPushOptions>(service_->pushOptions(account));
    chatManager_->accountChanged();
    saveSignIn();
    service_->clientBecameReachable(this);
    return std::nullopt;
}

EMErrorOpt EMClient::logout(bool unbindDeviceToken) {
    if (QThread::currentThread() == thread()) {
        completePendingSignOut();
        if (!loggedIn_) return std::nullopt;
        EMService::awaitSignOutAcknowledgement();
        signOut(unbindDeviceToken);
        return std::nullopt;
    }
    const quint64 signIn = signIn_;
    if (!loggedIn_) return std::nullopt;
    EMService::awaitSignOutAcknowledgement();
    {
        QMutexLocker lock(&pendingMutex_);
        pendingSignOut_ = PendingSignOut{signIn, unbindDeviceToken};
    }
    // Posted to this object: dropped with it when the client is gone first.
    QMetaObject::invokeMethod(this, [this] { completePendingSignOut(); }, Qt::QueuedConnection);
    return std::nullopt;
}

void EMClient::completePendingSignOut() {
    std::optional<PendingSignOut> pending;
    {
        QMutexLocker lock(&pendingMutex_);
        pending = std::exchange(pendingSignOut_, std::nullopt);
    }
    if (pending && loggedIn_ && pending->signIn == signIn_) signOut(pending->unbindDeviceToken);
}

void EMClient::signOut(bool unbindDeviceToken) {
    if (service_) {
        service_->clientSignedOut(this, unbindDeviceToken);
        service_->revokeToken(token_);
    }
    clearSignIn();
    signOutLocally();
}

void EMClient::signOutLocally() {
    loggedIn_ = false;
    autoLogin_ = false;
    account_.clear();
    token_.clear();
    if (store_) store_->close();
    store_.reset();
    chatManager_->accountChanged();
}

bool EMClient::isConnected() const {
    return loggedIn_ && service_ && !service_->isConnectionDropped(account_);
}

void EMClient::setIsAutoLogin(bool isAutoLogin) {
    autoLogin_ = isAutoLogin;
    if (loggedIn_) saveSignIn();
}

void EMClient::saveSignIn() const {
    QDir().mkpath(QFileInfo(signInFile()).path());
    QSaveFile file(signInFile());
    if (!file.open(QIODevice::WriteOnly)) return;
    const QJsonObject o{{"account", account_}, {"token", token_}, {"autoLogin", autoLogin_}};
    file.write(QJsonDocument(o).toJson(QJsonDocument::Compact));
    file.commit();
}

void EMClient::clearSignIn() const {
    QFile file(signInFile());
    if (!file.open(QIODevice::ReadOnly)) return;
    const QJsonObject o = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    // Another client of this container may have signed in since; its record stays.
    if (o.value("account").toString() == account_ || o.value("account").toString().isEmpty()) QFile::remove(signInFile());
}

EMErrorOpt EMClient::bindDeviceToken(const QByteArray &deviceToken) {
    if (!loggedIn_) return EMError{EMErrorUserNotLogin, QStringLiteral("not signed in")};
    service_->bindDeviceToken(account_, deviceToken);
    return std::nullopt;
}

EMErrorOpt EMClient::setApnsNickname(const QString &nickname) {
    if (!loggedIn_) return EMError{EMErrorUserNotLogin, QStringLiteral("not signed in")};
    EMPushOptions options = service_->pushOptions(account_);
    options.nickname = nickname;
    service_->setPushOptions(account_, options);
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
    *pushOptions_ = service_->pushOptions(account_);
    return pushOptions_;
}

EMErrorOpt EMClient::updatePushOptionsToServer() {
    if (!loggedIn_) return EMError{EMErrorUserNotLogin, QStringLiteral("not signed in")};
    if (!isConnected()) return EMError{EMErrorNetworkUnavailable, QStringLiteral("offline")};
    if (pushOptions_) service_->setPushOptions(account_, *pushOptions_);
    return std::nullopt;
}

void EMClient::applicationDidEnterBackground() {
    background_ = true;
}

void EMClient::applicationWillEnterForeground() {
    background_ = false;
    if (loggedIn_ && service_) service_->clientBecameReachable(this);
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
