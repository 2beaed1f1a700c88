#include "im/QX_EMChatManager.h"

#include "app/AppDelegate.h"
#include "platform/foundation/TextNumber.h"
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
}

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
    return QString::number(TextNumber::integerValue(userId) + 100000);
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
