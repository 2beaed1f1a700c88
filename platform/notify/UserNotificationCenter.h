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

#include <memory>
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
// device. The answers to a permission request and a remote registration come from the system
// (System): the app installs this desktop's at start-up (desktopSystem(), also what the center has
// without one), which grants the permission and registers with a device token made on this
// machine.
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

    // The system's side: what it answers a permission request and a remote registration.
    class System {
    public:
        struct Answer {
            bool granted = false;
            QString error;  // empty when none
        };
        struct Registration {
            QByteArray deviceToken;
            QString failure;  // the registration failed when not empty
        };

        System() = default;
        System(const System &) = delete;
        System &operator=(const System &) = delete;
        virtual ~System() = default;

        [[nodiscard]] virtual Answer authorize(int options) = 0;
        [[nodiscard]] virtual Registration registerForRemoteNotifications() = 0;
    };

    static UserNotificationCenter &current();
    static void reset();
    // This desktop's system: the permission granted, a device token of this installation (32
    // bytes, like a phone's).
    [[nodiscard]] static std::unique_ptr<System> desktopSystem();
    // Replaces the system (null: the desktop's).
    void setSystem(std::unique_ptr<System> system);

    void setDelegate(UserNotificationCenterDelegate *delegate) { delegate_ = delegate; }
    [[nodiscard]] UserNotificationCenterDelegate *delegate() const { return delegate_.get(); }

    // The answer arrives from the event loop: (granted, error text; empty when none).
    void requestAuthorizationWithOptions(int options,
                                         std::function<void(bool granted, const QString &error)> completion);
    [[nodiscard]] bool isAuthorized() const { return authorized_; }

    // Reports to the delegate from the event loop.
    void registerForRemoteNotifications();
    [[nodiscard]] bool isRegisteredForRemoteNotifications() const { return registeredRemote_; }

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
    [[nodiscard]] System &system();

    std::unique_ptr<System> system_;
    bool authorized_ = false;
    bool registeredRemote_ = false;
    QTimer *wakeTimer_ = nullptr;  // system clock
    quint64 virtualWake_ = 0;      // fixed clock
};
