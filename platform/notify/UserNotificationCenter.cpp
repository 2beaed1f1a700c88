#include "platform/notify/UserNotificationCenter.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Uuid.h"
#include "platform/ui/Application.h"

#include <QCryptographicHash>
#include <climits>
#include <memory>

namespace {
std::unique_ptr<UserNotificationCenter> &sharedCenter() {
    static std::unique_ptr<UserNotificationCenter> center;
    return center;
}
}  // namespace

UserNotificationCenter &UserNotificationCenter::current() {
    auto &center = sharedCenter();
    if (!center) {
        center.reset(new UserNotificationCenter);
    }
    return *center;
}

void UserNotificationCenter::reset() {
    sharedCenter().reset();
}

void UserNotificationCenter::requestAuthorizationWithOptions(
    int options, std::function<void(bool granted, const QString &error)> completion) {
    requestedOptions_ = options;
    const Policy policy = authorizationPolicy_;
    Dispatch::async(
        [this, policy, completion = std::move(completion)] {
            authorized_ = policy == Policy::Grant;
            const QString error =
                policy == Policy::Error ? QStringLiteral("notification service unavailable") : QString();
            if (completion) {
                completion(authorized_, error);
            }
        },
        this);
}

void UserNotificationCenter::registerForRemoteNotifications() {
    ++remoteRegistrations_;
    const QString failure = remoteFailure_;
    Dispatch::async(
        [this, failure] {
            UserNotificationCenterDelegate *target = delegate_.get();
            if (!failure.isEmpty()) {
                registeredRemote_ = false;
                if (target) {
                    target->didFailToRegisterForRemoteNotificationsWithError(failure);
                }
                return;
            }
            registeredRemote_ = true;
            // A device token of this installation: 32 bytes, like a phone's.
            const QByteArray token = QCryptographicHash::hash(Uuid::create().toUtf8(),
                                                              QCryptographicHash::Sha256);
            if (target) {
                target->didRegisterForRemoteNotificationsWithDeviceToken(token);
            }
        },
        this);
}

void UserNotificationCenter::scheduleLocalNotification(const LocalNotification &notification) {
    LocalNotification entry = notification;
    if (entry.identifier.isEmpty()) {
        entry.identifier = Uuid::create();
    }
    cancelLocalNotification(entry.identifier);
    scheduled_.append(entry);
    const qint64 delay = entry.fireDate.isValid() ? qMax<qint64>(0, Clock::now().msecsTo(entry.fireDate)) : 0;
    const QString identifier = entry.identifier;
    Dispatch::after(static_cast<int>(qMin<qint64>(delay, INT_MAX)), [this, identifier] { deliver(identifier); },
                    this);
}

void UserNotificationCenter::cancelLocalNotification(const QString &identifier) {
    scheduled_.removeIf([&](const LocalNotification &n) { return n.identifier == identifier; });
}

void UserNotificationCenter::deliver(const QString &identifier) {
    for (int i = 0; i < scheduled_.size(); ++i) {
        if (scheduled_[i].identifier == identifier) {
            const LocalNotification notification = scheduled_.takeAt(i);
            deliverNotification(notification);
            return;
        }
    }
}

void UserNotificationCenter::deliverNotification(const LocalNotification &notification) {
    delivered_.append(notification);
    UserNotificationCenterDelegate *target = delegate_.get();
    if (!target) {
        return;
    }
    if (Application::shared().applicationState() == Application::State::Active) {
        target->willPresentNotification(this, notification, [](int) {});
    }
    if (UserNotificationCenterDelegate *again = delegate_.get()) {
        again->didReceiveLocalNotification(notification);
    }
}

void UserNotificationCenter::removeDeliveredNotificationsWithIdentifiers(const QStringList &identifiers) {
    delivered_.removeIf([&](const LocalNotification &n) { return identifiers.contains(n.identifier); });
}
