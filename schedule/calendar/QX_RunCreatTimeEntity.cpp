/*
 * Turns a clock time into a proposed start and end for a new event and formats days without
 * padding, working from the arguments alone.
 */
#include "schedule/calendar/QX_RunCreatTimeEntity.h"

namespace {
QString runCreatHourMinute(int hour, int minute) {
    return QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
}
}  // namespace

QX_RunCreatTimeEntity::Times QX_RunCreatTimeEntity::proposedTimesAt(const QTime &now, bool mayMoveToNextDay) {
    int hour = now.hour();
    int minute = 0;
    // 14:00 stays, 14:01 to 14:30 give 14:30, and 14:31 onwards gives 15:00.
    if (now.minute() >= 31) {
        hour += 1;
    } else if (now.minute() >= 1) {
        minute = 30;
    }
    Times times;
    // Reached from 23:31 on, when rounding up leaves the day.
    if (hour >= 24) {
        if (mayMoveToNextDay) {
            times.staTime = runCreatHourMinute(0, 0);
            times.stopTime = runCreatHourMinute(1, 0);
            times.nextDay = true;
        } else {
            times.staTime = runCreatHourMinute(23, 30);
            times.stopTime = runCreatHourMinute(23, 59);
        }
        return times;
    }
    times.staTime = runCreatHourMinute(hour, minute);
    // Starts of 23:00 and 23:30 both end at 23:59.
    times.stopTime = hour + 1 >= 24 ? runCreatHourMinute(23, 59) : runCreatHourMinute(hour + 1, minute);
    return times;
}

QString QX_RunCreatTimeEntity::dayWithoutLeadingZeros(const QDate &day) {
    return QStringLiteral("%1-%2-%3").arg(day.year()).arg(day.month()).arg(day.day());
}
