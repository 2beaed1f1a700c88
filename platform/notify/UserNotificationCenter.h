#pragma once

#include "platform/ui/WeakDelegate.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtGlobal>
#include <functional>

class QTimer;

// A local notification: identifier, alert title and body, sound and badge, the app's own
// "userInfo", and the time it fires.
struct LocalNotification {
    QString identifier;
    QString alertTitle;
    QString alertBody;
    QString soundName;
    int applicationIconBadgeNumber = 0;
    QVariantMap userInfo;
    QDateTime fireDate;  // invalid: at once
};

class UserNotificationCenter;

// Delivery of notifications to the app.
class UserNotificationCenterDelegate {
public:
    virtual ~UserNotificationCenterDelegate() = default;
    // A notification fires while the app is in the foreground; `completion` takes the
    // presentation options (0: the system shows nothing itself).
    virtual void willPresentNotification(UserNotificationCenter *center, const LocalNotification &notification,
                                         const std::function<void(int options)> &completion) {
        Q_UNUSED(center) Q_UNUSED(notification)
        completion(0);
    }
    // The user answered a delivered notification.
    virtual void didReceiveNotificationResponse(UserNotificationCenter *center,
                                                const LocalNotification &notification,
                                                const std::function<void()> &completion) {
        Q_UNUSED(center) Q_UNUSED(notification)
        completion();
    }
    // The older path: a local notification reaches the app directly (always called on delivery,
    // after willPresentNotification when the app is in the foreground).
    virtual void didReceiveLocalNotification(const LocalNotification &notification) { Q_UNUSED(notification) }
    // Remote-notification registration results.
    virtual void didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray &deviceToken) {
        Q_UNUSED(deviceToken)
    }
    virtual void didFailToRegisterForRemoteNotificationsWithError(const QString &error) { Q_UNUSED(error) }
};

// Notification permission, remote-notification registration and local notifications of the
// device. Permission answers follow a policy that tests (and a deployment without a notification
// service) can set; remote registration yields a device token made on this machine, or the
// configured failure.
//
// Local notifications fire at their fire date on the app's clock (in virtual time while the clock
// is fixed, see Clock.h), earliest first, one scheduled with the same identifier replacing the
// earlier one and its time. However far ahead the date lies, nothing fires before it. Fired ones
// stay "delivered" until removed by identifier. A delivered notification goes to the desktop's
// notification service whenever the app's window does not have the focus (inactive or in the
// background); on screen, focused or not, the delegate presents it in the app as well.
class UserNotificationCenter final : public QObject {
    Q_OBJECT
public:
    enum AuthorizationOption { Badge = 0x1, Sound = 0x2, Alert = 0x4 };
    enum class Policy { Grant, Deny, Error };

    static UserNotificationCenter &current();
    static void reset();

    void setDelegate(UserNotificationCenterDelegate *delegate) { delegate_ = delegate; }
    [[nodiscard]] UserNotificationCenterDelegate *delegate() const { return delegate_.get(); }

    // The answer arrives from the event loop: (granted, error text; empty when none).
    void requestAuthorizationWithOptions(int options,
                                         std::function<void(bool granted, const QString &error)> completion);
    [[nodiscard]] int requestedOptions() const { return requestedOptions_; }
    [[nodiscard]] bool isAuthorized() const { return authorized_; }
    void setAuthorizationPolicy(Policy policy) { authorizationPolicy_ = policy; }

    // Reports to the delegate from the event loop.
    void registerForRemoteNotifications();
    [[nodiscard]] bool isRegisteredForRemoteNotifications() const { return registeredRemote_; }
    [[nodiscard]] int remoteRegistrationCount() const { return remoteRegistrations_; }
    void setRemoteRegistrationFailure(const QString &error) { remoteFailure_ = error; }

    void scheduleLocalNotification(const LocalNotification &notification);
    void cancelLocalNotification(const QString &identifier);
    // The same for many at once, in one pass over the pending ones (a week's reminders): the
    // cancels first, then the notifications scheduled in order.
    void rescheduleLocalNotifications(const QSet<QString> &cancelled, const QList<LocalNotification> &scheduled);
    // Pending notifications in scheduling order.
    [[nodiscard]] QList<LocalNotification> scheduledLocalNotifications() const;
    // Fires a scheduled notification now (also used when its time comes).
    void deliver(const QString &identifier);
    // Delivers a notification that was never scheduled (a test or a push turned into a notice).
    void deliverNotification(const LocalNotification &notification);
    [[nodiscard]] QList<LocalNotification> deliveredNotifications() const { return delivered_; }
    // For a notice the app shows in its own window (a banner): a window on screen without the
    // focus also posts it to the desktop's notification service, at once. Focused, or in the
    // background (where the app shows nothing of its own), nothing happens here. True when it
    // went to the desktop.
    bool showBesideTheWindow(const QString &title, const QString &body);
    void removeDeliveredNotificationsWithIdentifiers(const QStringList &identifiers);
    void removeAllDeliveredNotifications() { delivered_.clear(); }

private:
    struct PendingNotification {
        LocalNotification notification;
        qint64 dueMs = 0;  // milliseconds since 1970 on the app's clock
    };

    UserNotificationCenter();
    // Sets the one wake-up to the earliest pending notification (or none).
    void armWake();
    void cancelWake();
    // Delivers every pending notification that is due, earliest first, then sets the next wake-up.
    void wake();
    [[nodiscard]] qsizetype earliestDueIndex(qint64 untilMs) const;

    WeakDelegate<UserNotificationCenterDelegate> delegate_;
    QList<PendingNotification> scheduled_;
    QList<LocalNotification> delivered_;
    QString remoteFailure_;
    Policy authorizationPolicy_ = Policy::Grant;
    int requestedOptions_ = 0;
    int remoteRegistrations_ = 0;
    bool authorized_ = false;
    bool registeredRemote_ = false;
    QTimer *wakeTimer_ = nullptr;  // system clock
    quint64 virtualWake_ = 0;      // fixed clock
};
