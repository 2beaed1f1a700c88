#pragma once

#include "platform/im/EMService.h"
#include "platform/im/EMClient.h"
#include "platform/im/EMChatManager.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>

class Application;

// The instant-messaging hub, one per process: signs the user in to the messaging service and is
// the single receiver of the client's events. This part holds the sign-in that the login screens
// hand over to and the start-up calls; the sub-handlers (chat, circle, call, contact) and the
// address-data chain (user book, circle list, shield list) install themselves through the hooks
// below when the messaging subsystem creates them.
class QX_EMChatManager final : public QObject, public EMClientDelegate, public EMChatManagerDelegate {
    Q_OBJECT
public:
    // Loads the user book, the circle list and the shield list after a sign-in and reports the
    // step that failed (3, 4 or 5) or 0 when all are done.
    using AddressDataLoader = std::function<void(const QString &groupListUrl, const QString &userBookUrl,
                                                 const QString &shieldUrl, const QVariantMap &shieldParameters,
                                                 std::function<void(unsigned loginType)> done)>;
    // Creates one sub-handler singleton; it installs itself with the hub.
    using SubHandlerFactory = std::function<void(QX_EMChatManager *hub)>;

    [[nodiscard]] static QX_EMChatManager *defaultQX_EMChatManager();
    // Drops the hub (tests; a new process).
    static void reset();

    static void addSubHandlerFactory(SubHandlerFactory factory);
    static void setAddressDataLoader(AddressDataLoader loader);

    void setChatManagerAndCircleManageAndCallManageAndContactManager();
    void setAPNSMessageAndPushOptionsWithApplication(Application *application);

    void loginEMWithGroupListURLString(const QString &groupListUrl, const QString &userBookUrl,
                                       const QString &shieldUrl, const QVariantMap &shieldParameters);

    // The messaging account of a user id (id + 100000) and its password (lower-case hex MD5 of it).
    [[nodiscard]] static QString accountForUserId(const QString &userId);
    [[nodiscard]] static QString passwordForAccount(const QString &account);

    // What the last hand-off was given (the login screens build these URLs).
    [[nodiscard]] QString lastGroupListUrl() const { return groupListUrl_; }
    [[nodiscard]] QString lastUserBookUrl() const { return userBookUrl_; }
    [[nodiscard]] QString lastShieldUrl() const { return shieldUrl_; }
    [[nodiscard]] QVariantMap lastShieldParameters() const { return shieldParameters_; }
    [[nodiscard]] int signInCount() const { return signIns_; }

    // Arriving messages change the unread total: the session recounts it.
    void didReceiveMessages(const QList<EMMessagePtr> &messages) override;

private:
    QX_EMChatManager();

    bool signIn();

    QString groupListUrl_;
    QString userBookUrl_;
    QString shieldUrl_;
    QVariantMap shieldParameters_;
    int signIns_ = 0;
    bool subHandlersCreated_ = false;
};
