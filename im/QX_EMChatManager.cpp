#include "im/QX_EMChatManager.h"

#include "app/AppDelegate.h"
#include "calls/QX_CallManger.h"
#include "im/QX_AddressListServers.h"
#include "im/QX_EMGroupServers.h"
#include "im/QX_MessageFormat.h"
#include "platform/im/EMPushOptions.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

#include <QCryptographicHash>
#include <memory>

namespace {
std::unique_ptr<QX_EMChatManager> &hub() {
    static std::unique_ptr<QX_EMChatManager> instance;
    return instance;
}

QList<QX_EMChatManager::SubHandlerFactory> &factories() {
    static QList<QX_EMChatManager::SubHandlerFactory> list;
    return list;
}

QX_EMChatManager::AddressDataLoader &loader() {
    static QX_EMChatManager::AddressDataLoader value;
    return value;
}
}  // namespace

QX_EMChatManager::QX_EMChatManager() {
    EMClient::sharedClient()->addDelegate(this, this);
    EMClient::sharedClient()->chatManager()->addDelegate(this, this);
    EMClient::sharedClient()->callManager()->addDelegate(this, this);
}

QX_EMChatManager::~QX_EMChatManager() = default;

void QX_EMChatManager::didReceiveMessages(const QList<EMMessagePtr> &messages) {
    Q_UNUSED(messages)
    if (AppDelegate *session = AppDelegate::shared()) {
        session->setupUnreadMessageCount();
    }
}

QX_EMChatManager *QX_EMChatManager::defaultQX_EMChatManager() {
    auto &instance = hub();
    if (!instance) {
        instance.reset(new QX_EMChatManager);
    }
    return instance.get();
}

void QX_EMChatManager::reset() {
    hub().reset();
}

void QX_EMChatManager::addSubHandlerFactory(SubHandlerFactory factory) {
    factories().append(std::move(factory));
}

void QX_EMChatManager::setAddressDataLoader(AddressDataLoader value) {
    loader() = std::move(value);
}

void QX_EMChatManager::setChatManagerAndCircleManageAndCallManageAndContactManager() {
    if (subHandlersCreated_) {
        return;
    }
    subHandlersCreated_ = true;
    QX_CallManger::defaultCallManger()->addCallManagerDelegate();
    for (const SubHandlerFactory &factory : factories()) {
        if (factory) {
            factory(this);
        }
    }
}

void QX_EMChatManager::setAPNSMessageAndPushOptionsWithApplication(Application *application) {
    Q_UNUSED(application)
    EMClient *client = EMClient::sharedClient();
    EMError error;
    EMPushOptionsPtr options = client->getPushOptionsFromServerWithError(&error);
    AppDelegate *session = AppDelegate::shared();
    if (session) {
        session->pushOptions = options;
    }
    if (!options) {
        return;
    }
    options->nickname = session ? session->myName : QString();
    options->displayStyle = 0;
    client->updatePushOptionsToServer();
}

QString QX_EMChatManager::accountForUserId(const QString &userId) {
    return QX_MessageFormat::accountForUserId(userId);
}

QString QX_EMChatManager::passwordForAccount(const QString &account) {
    return QString::fromLatin1(QCryptographicHash::hash(account.toUtf8(), QCryptographicHash::Md5).toHex());
}

bool QX_EMChatManager::signIn() {
    AppDelegate *session = AppDelegate::shared();
    const QString account = accountForUserId(session ? session->idUser : QString());
    ++signIns_;
    EMClient *client = EMClient::sharedClient();
    if (client->loginWithUsername(account, passwordForAccount(account))) {
        return false;
    }
    client->setIsAutoLogin(true);
    client->setApnsNickname(account);
    if (session) {
        session->setupUnreadMessageCount();
        session->setUnreadMessageNumberWithRootView(session->window ? session->window->rootViewController()
                                                                    : nullptr);
    }
    return true;
}

void QX_EMChatManager::loginEMWithGroupListURLString(const QString &groupListUrl, const QString &userBookUrl,
                                                     const QString &shieldUrl,
                                                     const QVariantMap &shieldParameters) {
    groupListUrl_ = groupListUrl;
    userBookUrl_ = userBookUrl;
    shieldUrl_ = shieldUrl;
    shieldParameters_ = shieldParameters;
    AppDelegate *session = AppDelegate::shared();
    if (session) {
        session->loginType = 1;
    }
    if (!signIn()) {
        if (session) {
            session->loginType = 2;
        }
        return;
    }
    if (!loader()) {
        if (session) {
            session->loginType = 0;
        }
        return;
    }
    loader()(groupListUrl, userBookUrl, shieldUrl, shieldParameters, [](unsigned loginType) {
        if (AppDelegate *current = AppDelegate::shared()) {
            current->loginType = loginType;
        }
    });
}

// ---- address-data chain ----------------------------------------------------------------------------

void QX_EMChatManager::setLoginType(unsigned loginType) {
    if (AppDelegate *session = AppDelegate::shared()) {
        session->loginType = loginType;
    }
}

void QX_EMChatManager::requestEMAddressDataToDBWithUserBookURLString(const QString &userBookUrl,
                                                                   const QString &groupListUrl,
                                                                   const QString &shieldUrl,
                                                                   const QVariantMap &shieldParameters) {
    addressSeverse_ = std::make_unique<QX_AddressListServers>();
    addressSeverse_->requestAddressListWithUrl(
        userBookUrl,
        [this, groupListUrl, shieldUrl, shieldParameters](const QX_FriendList &) {
            requestEMGroupDataToDBWithGroupListURLString(groupListUrl, shieldUrl, shieldParameters);
        },
        [] { setLoginType(3); });
}

void QX_EMChatManager::requestEMGroupDataToDBWithGroupListURLString(const QString &groupListUrl,
                                                                  const QString &shieldUrl,
                                                                  const QVariantMap &shieldParameters) {
    groupServers_ = std::make_unique<QX_EMGroupServers>();
    groupServers_->requestGroupListWithUrl(
        groupListUrl,
        [this, shieldUrl, shieldParameters](const QList<QX_EMGroupEntity> &) {
            requestShieldDataWithShieldURLString(shieldUrl, shieldParameters);
        },
        [] { setLoginType(4); });
}

void QX_EMChatManager::requestShieldDataWithShieldURLString(const QString &shieldUrl,
                                                          const QVariantMap &shieldParameters) {
    if (!addressSeverse_) {
        addressSeverse_ = std::make_unique<QX_AddressListServers>();
    }
    addressSeverse_->requestedShieldDataWithShieldURLString(
        shieldUrl, shieldParameters,
        [this] {
            setLoginType(0);
            if (refreshTV_) {
                // A copy: the callback may install another one while it runs.
                const std::function<void()> refresh = refreshTV_;
                refresh();
            }
        },
        [] { setLoginType(5); });
}

// ---- call events ---------------------------------------------------------------------------------

void QX_EMChatManager::didReceiveCallIncoming(const EMCallSessionPtr &session) {
    if (auto *delegate = callManagerDelegate_.get()) {
        delegate->_didReceiveCallIncoming(session);
    }
}

void QX_EMChatManager::didReceiveCallConnected(const EMCallSessionPtr &session) {
    if (auto *delegate = callManagerDelegate_.get()) {
        delegate->_didReceiveCallConnected(session);
    }
}

void QX_EMChatManager::didReceiveCallAccepted(const EMCallSessionPtr &session) {
    if (auto *delegate = callManagerDelegate_.get()) {
        delegate->_didReceiveCallAccepted(session);
    }
}

void QX_EMChatManager::didReceiveCallTerminated(const EMCallSessionPtr &session, int reason,
                                                const EMErrorOpt &error) {
    if (auto *delegate = callManagerDelegate_.get()) {
        delegate->_didReceiveCallTerminated(session, reason, error);
    }
}

void QX_EMChatManager::didReceiveCallUpdated(const EMCallSessionPtr &session, int type) {
    if (auto *delegate = callManagerDelegate_.get()) {
        delegate->_didReceiveCallUpdated(session, type);
    }
}

void QX_EMChatManager::didReceiveCallNetworkChanged(const EMCallSessionPtr &session, int status) {
    if (auto *delegate = callManagerDelegate_.get()) {
        delegate->_didReceiveCallNetworkChanged(session, status);
    }
}
