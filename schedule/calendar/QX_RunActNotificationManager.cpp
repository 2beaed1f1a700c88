#include "schedule/calendar/QX_RunActNotificationManager.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/WallClockText.h"
#include "platform/notify/UserNotificationCenter.h"
#include "schedule/calendar/QX_RunningRootEntity.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QTimeZone>

#include <optional>

namespace {
const QString kRunRemindKey = QStringLiteral("notiId");

QString runRemindKeyOf(const LocalNotification &notification) {
    return notification.userInfo.value(kRunRemindKey).toString();
}

// The date part of an occurrence key ("" for a key of another shape).
QString runRemindDateOfKey(const QString &key) {
    const qsizetype cut = key.lastIndexOf(QLatin1Char('_'));
    return cut < 0 ? QString() : key.mid(cut + 1);
}

// What reminders count from, read once for a whole week's reminders: each local time read or made
// asks the C library about the time zone, which reads the zone file again every time, and that was
// most of a busy week's handling.
struct RunRemindClock {
    qint64 nowMs = 0;  // now, to the second
    QTimeZone zone;
};

RunRemindClock runRemindClock() {
    const qint64 ms = Clock::nowMs();
    return {ms - ((ms % 1000) + 1000) % 1000, QTimeZone::systemTimeZone()};
}

// The moment of a local "yyyy-MM-dd HH:mm:ss" text in the zone; text of another form goes through
// Qt's parser.
std::optional<qint64> runRemindBeginMs(const QString &text, const QTimeZone &zone) {
    if (const std::optional<WallClockText> read = readWallClockText(text)) {
        return QDateTime(read->date, read->time, zone).toMSecsSinceEpoch();
    }
    QDateTime begin = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!begin.isValid()) {
        return std::nullopt;
    }
    begin.setTimeZone(zone);
    return begin.toMSecsSinceEpoch();
}

std::optional<LocalNotification> runReminder(const RunRemindClock &clock, const QString &beginTime,
                                             const QString &activityId, const QString &activityTypStr,
                                             const QString &remindContent) {
    // Both moments are read to the second, as local wall-clock texts.
    const std::optional<qint64> beginMs = runRemindBeginMs(beginTime, clock.zone);
    const double untilBegin = beginMs ? qMax(0.0, double(*beginMs - clock.nowMs) / 1000.0) : 0;
    const double wait = untilBegin - QX_RunActNotificationManager::getTimeIntervalWithActiType(activityTypStr);
    if (wait <= 0) {
        return std::nullopt;
    }
    LocalNotification notification;
    notification.identifier = activityId;
    notification.alertTitle = QStringLiteral("Brevanto");
    notification.alertBody = remindContent;
    notification.soundName = QStringLiteral("default");
    notification.userInfo = {{kRunRemindKey, activityId}};
    notification.fireDate = QDateTime::fromMSecsSinceEpoch(clock.nowMs + static_cast<qint64>(wait * 1000));
    return notification;
}
}  // namespace

QString QX_RunActNotificationManager::remindContentWithBeginTime(const QString &beginTime) {
    return QStringLiteral("您在%1有一件待办事件!").arg(beginTime);
}

QString QX_RunActNotificationManager::reminderKeyWithEntity(const QX_RunningRootEntity &entity) {
    return entity.eventId + QLatin1Char('_') + entity.eventTimeId + QLatin1Char('_') + entity.runDate;
}

double QX_RunActNotificationManager::getTimeIntervalWithActiType(const QString &remindWay) {
    static const QHash<QString, double> leads{{QStringLiteral("5"), 300},    {QStringLiteral("10"), 600},
                                              {QStringLiteral("15"), 900},   {QStringLiteral("30"), 1800},
                                              {QStringLiteral("60"), 3600},  {QStringLiteral("120"), 7200}};
    return leads.value(remindWay, 0);
}

std::optional<LocalNotification> QX_RunActNotificationManager::reminderWithBeginTime(const QString &beginTime,
                                                                                   const QString &activityId,
                                                                                   const QString &activityTypStr,
                                                                                   const QString &remindContent) {
    return runReminder(runRemindClock(), beginTime, activityId, activityTypStr, remindContent);
}

void QX_RunActNotificationManager::addAcitvityNotificationWithActivityBeginTime(const QString &beginTime,
                                                                               const QString &activityId,
                                                                               const QString &activityTypStr,
                                                                               const QString &remindContent) {
    if (const auto notification = reminderWithBeginTime(beginTime, activityId, activityTypStr, remindContent)) {
        UserNotificationCenter::current().scheduleLocalNotification(*notification);
    }
}

void QX_RunActNotificationManager::deleteAcitvityNoticationWithId(const QString &activityId) {
    UserNotificationCenter &center = UserNotificationCenter::current();
    for (const LocalNotification &pending : center.scheduledLocalNotifications()) {
        if (runRemindKeyOf(pending) == activityId) {
            center.cancelLocalNotification(pending.identifier);
        }
    }
    QStringList delivered;
    for (const LocalNotification &shown : center.deliveredNotifications()) {
        if (runRemindKeyOf(shown) == activityId) {
            delivered << shown.identifier;
        }
    }
    if (!delivered.isEmpty()) {
        center.removeDeliveredNotificationsWithIdentifiers(delivered);
    }
}

void QX_RunActNotificationManager::deleteActivityPeriodNotifications(const QString &eventId,
                                                                     const QString &eventTimeId) {
    const QString prefix = eventId + QLatin1Char('_') + eventTimeId + QLatin1Char('_');
    QSet<QString> keys;
    UserNotificationCenter &center = UserNotificationCenter::current();
    for (const LocalNotification &pending : center.scheduledLocalNotifications()) {
        keys.insert(runRemindKeyOf(pending));
    }
    for (const LocalNotification &shown : center.deliveredNotifications()) {
        keys.insert(runRemindKeyOf(shown));
    }
    for (const QString &key : keys) {
        if (key.startsWith(prefix) && key.indexOf(QLatin1Char('_'), prefix.size()) < 0) {
            deleteAcitvityNoticationWithId(key);
        }
    }
}

void QX_RunActNotificationManager::addEventRemindWithEventArr(const QList<QX_RunningRootEntity> &events,
                                                              const QStringList &loadedDates) {
    // One pass over what is scheduled and shown, however many reminders earlier weeks left: a
    // week of hundreds of occurrences must not look through them once per occurrence.
    UserNotificationCenter &center = UserNotificationCenter::current();
    const QList<LocalNotification> pending = center.scheduledLocalNotifications();
    QHash<QString, QStringList> pendingByKey;
    for (const LocalNotification &notification : pending) {
        pendingByKey[runRemindKeyOf(notification)] << notification.identifier;
    }
    QHash<QString, QStringList> shownByKey;
    for (const LocalNotification &notification : center.deliveredNotifications()) {
        shownByKey[runRemindKeyOf(notification)] << notification.identifier;
    }
    QSet<QString> loadedKeys;
    QSet<QString> cancelled;
    QStringList shownGone;
    QList<LocalNotification> scheduled;
    const RunRemindClock clock = runRemindClock();
    for (const QX_RunningRootEntity &entity : events) {
        const QString key = reminderKeyWithEntity(entity);
        loadedKeys.insert(key);
        // Each occurrence's earlier reminder goes, scheduled or shown.
        for (const QString &identifier : pendingByKey.value(key)) {
            cancelled.insert(identifier);
        }
        shownGone << shownByKey.take(key);
        const QString lead = entity.remindWay.trimmed();
        if (lead.isEmpty() || entity.remindWay == QLatin1String("0")) {
            continue;
        }
        const QString begin = entity.runDate + QLatin1Char(' ') + entity.beginTime + QStringLiteral(":00");
        if (auto notification =
                runReminder(clock, begin, key, entity.remindWay, remindContentWithBeginTime(entity.beginTime))) {
            scheduled << *notification;
        }
    }
    if (!loadedDates.isEmpty()) {
        // A reminder of a loaded day whose occurrence the reply no longer has goes too.
        const QSet<QString> dates(loadedDates.cbegin(), loadedDates.cend());
        for (const LocalNotification &notification : pending) {
            const QString key = runRemindKeyOf(notification);
            if (!key.isEmpty() && !loadedKeys.contains(key) && dates.contains(runRemindDateOfKey(key))) {
                cancelled.insert(notification.identifier);
            }
        }
    }
    if (!shownGone.isEmpty()) {
        center.removeDeliveredNotificationsWithIdentifiers(shownGone);
    }
    center.rescheduleLocalNotifications(cancelled, scheduled);
}
