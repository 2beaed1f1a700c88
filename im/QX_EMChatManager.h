#pragma once

#include "platform/im/EMService.h"
#include "platform/im/EMCallManager.h"
#include "platform/im/EMClient.h"
#include "platform/im/EMChatManager.h"
#include "platform/ui/WeakDelegate.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

class Application;
class QX_AddressListServers;
class QX_EMGroupServers;

// The call sub-handler of the hub: each call event of the messaging client, unchanged.
class QX_EMChatManagerCallManagerDelegate {
public:
    virtual ~QX_EMChatManagerCallManagerDelegate() = default;
    virtual void _didReceiveCallIncoming(const EMCallSessionPtr &) {}
    virtual void _didReceiveCallConnected(const EMCallSessionPtr &) {}
    virtual void _didReceiveCallAccepted(const EMCallSessionPtr &) {}
    virtual void _didReceiveCallTerminated(const EMCallSessionPtr &, int /*reason*/, const EMErrorOpt &) {}
    virtual void _didReceiveCallUpdated(const EMCallSessionPtr &, int /*type*/) {}
    virtual void _didReceiveCallNetworkChanged(const EMCallSessionPtr &, int /*status*/) {}
};

// The instant-messaging hub, one per process: signs the user in to the messaging service and is
// the single receiver of the client's events. This part holds the sign-in that the login screens
// hand over to and the start-up calls; the sub-handlers (chat, circle, call, contact) and the
// address-data chain (user book, circle list, shield list) install themselves through the hooks
// below when the messaging subsystem creates them.
class QX_EMChatManager final : public QObject,
                               public EMClientDelegate,
                               public EMChatManagerDelegate,
                               public EMCallManagerDelegate {
    Q_OBJECT
public:
    // Loads the user book, the circle list and the shield list after a sign-in and reports the
    // step that failed (3, 4 or 5) or 0 when all are done.
    using AddressDataLoader = std::function<void(const QString &groupListUrl, const QString &userBookUrl,
                                                 const QString &shieldUrl, const QVariantMap &shieldParameters,
                                                 std::function<void(unsigned loginType)> done)>;
    // Creates one sub-handler singleton; it installs itself with the hub.
    using SubHandlerFactory = std::function<void(QX_EMChatManager *hub)>;

    ~QX_EMChatManager() override;

    [[nodiscard]] static QX_EMChatManager *defaultQX_EMChatManager();
    // Drops the hub (tests; a new process).
    static void reset();

    static void addSubHandlerFactory(SubHandlerFactory factory);
    static void setAddressDataLoader(AddressDataLoader loader);

    void setChatManagerAndCircleManageAndCallManageAndContactManager();
    void setAPNSMessageAndPushOptionsWithApplication(Application *application);

    void loginEMWithGroupListURLString(const QString &groupListUrl, const QString &userBookUrl,
                                       const QString &shieldUrl, const QVariantMap &shieldParameters);

    // The address-data chain from one of its steps: user book, then circles, then the shield
    // list. A failed step sets loginType (3, 4, 5) and stops; the last step's success sets 0 and
    // runs refreshTV.
    void requestEMAddressDataToDBWithUserBookURLString(const QString &userBookUrl, const QString &groupListUrl,
                                                       const QString &shieldUrl, const QVariantMap &shieldParameters);
    void requestEMGroupDataToDBWithGroupListURLString(const QString &groupListUrl, const QString &shieldUrl,
                                                      const QVariantMap &shieldParameters);
    void requestShieldDataWithShieldURLString(const QString &shieldUrl, const QVariantMap &shieldParameters);
    // The chain-completion callback; whoever sets it last replaces the earlier one.
    void setRefreshTV(std::function<void()> refreshTV) { refreshTV_ = std::move(refreshTV); }
    [[nodiscard]] const std::function<void()> &refreshTV() const { return refreshTV_; }

    // The call sub-handler (not owned).
    void setCallManagerDelegate(QX_EMChatManagerCallManagerDelegate *delegate) { callManagerDelegate_ = delegate; }
    [[nodiscard]] QX_EMChatManagerCallManagerDelegate *callManagerDelegate() const {
        return callManagerDelegate_.get();
    }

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

    // Call events go to the call sub-handler; dropped while none is installed.
    void didReceiveCallIncoming(const EMCallSessionPtr &session) override;
    void didReceiveCallConnected(const EMCallSessionPtr &session) override;
    void didReceiveCallAccepted(const EMCallSessionPtr &session) override;
    void didReceiveCallTerminated(const EMCallSessionPtr &session, int reason, const EMErrorOpt &error) override;
    void didReceiveCallUpdated(const EMCallSessionPtr &session, int type) override;
    void didReceiveCallNetworkChanged(const EMCallSessionPtr &session, int status) override;

private:
    QX_EMChatManager();

    bool signIn();

    static void setLoginType(unsigned loginType);

    QString groupListUrl_;
    QString userBookUrl_;
    QString shieldUrl_;
    QVariantMap shieldParameters_;
    int signIns_ = 0;
    bool subHandlersCreated_ = false;
    std::function<void()> refreshTV_;
    WeakDelegate<QX_EMChatManagerCallManagerDelegate> callManagerDelegate_;
    // The loaders of the chain now running; the user-book one loads the shield list too.
    std::unique_ptr<QX_AddressListServers> addressSeverse_;
    std::unique_ptr<QX_EMGroupServers> groupServers_;
};
