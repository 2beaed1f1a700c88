#include "platform/notify/UserNotificationCenter.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Uuid.h"
#include "platform/notify/DesktopNotifications.h"
#include "platform/ui/Application.h"

#include <QCryptographicHash>
#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <memory>

namespace {

// The longest single wait of the system-clock timer; later dates are reached in several steps.
constexpr qint64 kNotifyWakeStepMs = qint64(24) * 60 * 60 * 1000;

std::unique_ptr<UserNotificationCenter> &sharedCenter() {
    static std::unique_ptr<UserNotificationCenter> center;
    return center;
}

// This desktop: no prompt, so the permission is granted; the device token is one of this
// installation.
class DesktopNotificationSystem final : public UserNotificationCenter::System {
public:
    [[nodiscard]] Answer authorize(int) override { return {true, QString()}; }
    [[nodiscard]] Registration registerForRemoteNotifications() override {
        return {QCryptographicHash::hash(Uuid::create().toUtf8(), QCryptographicHash::Sha256), QString()};
    }
};
}  // namespace

UserNotificationCenter &UserNotificationCenter::current() {
    auto &center = sharedCenter();
    if (!center) {
        center.reset(new UserNotificationCenter);
    }
    return *center;
}

UserNotificationCenter::UserNotificationCenter() : wakeTimer_(new QTimer(this)) {
    wakeTimer_->setSingleShot(true);
    wakeTimer_->setTimerType(Qt::PreciseTimer);
    connect(wakeTimer_, &QTimer::timeout, this, &UserNotificationCenter::wake);
}

void UserNotificationCenter::reset() {
    sharedCenter().reset();
}

std::unique_ptr<UserNotificationCenter::System> UserNotificationCenter::desktopSystem() {
    return std::make_unique<DesktopNotificationSystem>();
}

void UserNotificationCenter::setSystem(std::unique_ptr<System> system) {
    system_ = std::move(system);
}

UserNotificationCenter::System &UserNotificationCenter::system() {
    if (!system_) {
        system_ = desktopSystem();
    }
    return *system_;
}

void UserNotificationCenter::requestAuthorizationWithOptions(
    int options, std::function<void(bool granted, const QString &error)> completion) {
    const System::Answer answer = system().authorize(options);
    Dispatch::async(
        [this, answer, completion = std::move(completion)] {
            authorized_ = answer.granted;
            if (completion) {
                completion(authorized_, answer.error);
            }
        },
        this);
}

void UserNotificationCenter::registerForRemoteNotifications() {
    const System::Registration registration = system().registerForRemoteNotifications();
    Dispatch::async(
        [this, registration] {
            UserNotificationCenterDelegate *target = delegate_.get();
            registeredRemote_ = registration.failure.isEmpty();
            if (!target) {
                return;
            }
            if (registeredRemote_) {
                target->didRegisterForRemoteNotificationsWithDeviceToken(registration.deviceToken);
            } else {
                target->didFailToRegisterForRemoteNotificationsWithError(registration.failure);
            }
        },
        this);
}

void UserNotificationCenter::scheduleLocalNotification(const LocalNotification &notification) {
    PendingNotification entry;
    entry.notification = notification;
    if (entry.notification.identifier.isEmpty()) {
        entry.notification.identifier = Uuid::create();
    }
    entry.dueMs = notification.fireDate.isValid() ? notification.fireDate.toMSecsSinceEpoch() : Clock::nowMs();
    // The same identifier replaces the earlier notification, time included.
    const QString identifier = entry.notification.identifier;
    scheduled_.removeIf([&](const PendingNotification &p) { return p.notification.identifier == identifier; });
    scheduled_.append(entry);
    armWake();
}

void UserNotificationCenter::rescheduleLocalNotifications(const QSet<QString> &cancelled,
                                                          const QList<LocalNotification> &scheduled) {
    QList<PendingNotification> added;
    added.reserve(scheduled.size());
    QHash<QString, qsizetype> addedAt;
    for (const LocalNotification &notification : scheduled) {
        PendingNotification entry;
        entry.notification = notification;
        if (entry.notification.identifier.isEmpty()) {
            entry.notification.identifier = Uuid::create();
        }
        entry.dueMs = notification.fireDate.isValid() ? notification.fireDate.toMSecsSinceEpoch() : Clock::nowMs();
        // A later one with the same identifier replaces the earlier, as one at a time would.
        if (const auto at = addedAt.constFind(entry.notification.identifier); at != addedAt.cend()) {
            added[*at].notification.identifier.clear();
        }
        addedAt.insert(entry.notification.identifier, added.size());
        added.append(entry);
    }
    scheduled_.removeIf([&](const PendingNotification &p) {
        return cancelled.contains(p.notification.identifier) || addedAt.contains(p.notification.identifier);
    });
    for (const PendingNotification &entry : std::as_const(added)) {
        if (!entry.notification.identifier.isEmpty()) {
            scheduled_.append(entry);
        }
    }
    armWake();
}

void UserNotificationCenter::cancelLocalNotification(const QString &identifier) {
    scheduled_.removeIf([&](const PendingNotification &p) { return p.notification.identifier == identifier; });
    armWake();
}

QList<LocalNotification> UserNotificationCenter::scheduledLocalNotifications() const {
    QList<LocalNotification> out;
    out.reserve(scheduled_.size());
    for (const PendingNotification &p : scheduled_) {
        out.append(p.notification);
    }
    return out;
}

void UserNotificationCenter::deliver(const QString &identifier) {
    for (qsizetype i = 0; i < scheduled_.size(); ++i) {
        if (scheduled_[i].notification.identifier == identifier) {
            const LocalNotification notification = scheduled_.takeAt(i).notification;
            QPointer<UserNotificationCenter> self(this);
            deliverNotification(notification);
            if (self) {
                armWake();
            }
            return;
        }
    }
}

qsizetype UserNotificationCenter::earliestDueIndex(qint64 untilMs) const {
    qsizetype best = -1;
    for (qsizetype i = 0; i < scheduled_.size(); ++i) {
        // Equal times keep their scheduling order.
        if (scheduled_[i].dueMs <= untilMs && (best < 0 || scheduled_[i].dueMs < scheduled_[best].dueMs)) {
            best = i;
        }
    }
    return best;
}

void UserNotificationCenter::cancelWake() {
    wakeTimer_->stop();
    if (virtualWake_ != 0) {
        Clock::cancel(virtualWake_);
        virtualWake_ = 0;
    }
}

void UserNotificationCenter::armWake() {
    cancelWake();
    const qsizetype next = earliestDueIndex(std::numeric_limits<qint64>::max());
    if (next < 0) {
        return;
    }
    const qint64 dueMs = scheduled_[next].dueMs;
    if (Clock::isFixed()) {
        virtualWake_ = Clock::schedule(dueMs, [this] { wake(); }, this);
        return;
    }
    // A timer takes at most INT_MAX milliseconds (about 24.8 days); a later date is reached in
    // steps, each wake-up checking the clock again, so nothing fires before its date.
    const qint64 remaining = std::max<qint64>(0, dueMs - Clock::nowMs());
    wakeTimer_->start(static_cast<int>(std::min(remaining, kNotifyWakeStepMs)));
}

void UserNotificationCenter::wake() {
    virtualWake_ = 0;
    QPointer<UserNotificationCenter> self(this);
    for (;;) {
        // A delegate may schedule, cancel or deliver while it handles a notification.
        const qsizetype due = earliestDueIndex(Clock::nowMs());
        if (due < 0) {
            break;
        }
        const LocalNotification notification = scheduled_.takeAt(due).notification;
        deliverNotification(notification);
        if (!self) {
            return;
        }
    }
    armWake();
}

namespace {
// Posts a notice to the desktop's service unless the app's window has the focus: in the
// background the desktop plays the phone's banner, and a window on screen without the focus is
// one the user is not looking at (another window is in front), as desktop messengers take it.
void showOnDesktopUnlessFocused(const QString &title, const QString &body) {
    if (Application::shared().applicationState() == Application::State::Active || (title.isEmpty() && body.isEmpty())) {
        return;
    }
    DesktopNotifications::shared().show(title.isEmpty() ? QCoreApplication::applicationName() : title, body);
}
}  // namespace

bool UserNotificationCenter::showBesideTheWindow(const QString &title, const QString &body) {
    if (Application::shared().applicationState() != Application::State::Inactive) {
        return false;
    }
    showOnDesktopUnlessFocused(title, body);
    return true;
}

void UserNotificationCenter::deliverNotification(const LocalNotification &notification) {
    delivered_.append(notification);
    // Away or unfocused the desktop shows the notice too; on screen the app also decides
    // (willPresentNotification).
    showOnDesktopUnlessFocused(notification.alertTitle, notification.alertBody);
    UserNotificationCenterDelegate *target = delegate_.get();
    if (!target) {
        return;
    }
    // On screen, focused or not, the app shows the notice itself; away, the system does.
    if (Application::shared().applicationState() != Application::State::Background) {
        target->willPresentNotification(this, notification, [](int) {});
    }
    if (UserNotificationCenterDelegate *again = delegate_.get()) {
        again->didReceiveLocalNotification(notification);
    }
}

void UserNotificationCenter::removeDeliveredNotificationsWithIdentifiers(const QStringList &identifiers) {
    delivered_.removeIf([&](const LocalNotification &n) { return identifiers.contains(n.identifier); });
}
