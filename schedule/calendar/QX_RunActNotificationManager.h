#pragma once

#include "platform/notify/UserNotificationCenter.h"

#include <QString>
#include <QStringList>

#include <optional>

struct QX_RunningRootEntity;

// Local reminders before occurrences, kept by the platform's notification centre. Each
// reminder is named by its occurrence key, "<eventId>_<eventTimeId>_<runDate>": the key is its
// identifier and its user info {"notiId": key}. Arming a key always cancels it first, so at
// most one reminder per occurrence is pending.
class QX_RunActNotificationManager final {
public:
    // "您在%@有一件待办事件!" with the begin time "HH:mm".
    [[nodiscard]] static QString remindContentWithBeginTime(const QString &beginTime);
    // The occurrence key of an occurrence record.
    [[nodiscard]] static QString reminderKeyWithEntity(const QX_RunningRootEntity &entity);
    // Lead in seconds of a reminder text in minutes: 5, 10, 15, 30, 60 and 120 minutes; any other
    // text 0 (at the begin time).
    [[nodiscard]] static double getTimeIntervalWithActiType(const QString &remindWay);

    // Arms one reminder due `remindWay` before the begin text (local "yyyy-MM-dd HH:mm:ss");
    // nothing when that moment is not in the future (a begin time that does not read counts as
    // now).
    void addAcitvityNotificationWithActivityBeginTime(const QString &beginTime, const QString &activityId,
                                                      const QString &activityTypStr,
                                                      const QString &remindContent);
    // The reminder that call would arm, or nothing.
    [[nodiscard]] static std::optional<LocalNotification> reminderWithBeginTime(const QString &beginTime,
                                                                             const QString &activityId,
                                                                             const QString &activityTypStr,
                                                                             const QString &remindContent);
    // Removes the pending and the delivered reminders of that key.
    void deleteAcitvityNoticationWithId(const QString &activityId);
    // Removes the reminders of every occurrence of one period of an event.
    void deleteActivityPeriodNotifications(const QString &eventId, const QString &eventTimeId);

    // Re-arms the reminders of a freshly loaded list, in list order: each occurrence's key is
    // cancelled, then armed again when it has a reminder lead ("" and "0" mean none). A pending
    // reminder of one of `loadedDates` ("yyyy-MM-dd") whose occurrence is no longer in the list
    // (the period was moved or removed on the server) is cancelled too. All in one pass over the
    // pending reminders, however many there are.
    void addEventRemindWithEventArr(const QList<QX_RunningRootEntity> &events, const QStringList &loadedDates = {});
};
