#pragma once

#include <QDate>
#include <QString>
#include <QTime>

// A proposed time for a new event, handed to the event editor by the create taps.
struct QX_RunCreatTimeEntity {
    QString curDate;   // the day, "2016-8-5" (week view) or "2016-08-05" (day view)
    QString staTime;   // "HH:mm"
    QString stopTime;  // "HH:mm"
    bool isAllDay = false;

    // The proposal of the add buttons made at wall-clock time `now`: the start is `now` rounded
    // up to the next half hour (a whole hour stays), the end one hour later. A proposal never
    // names a time past the end of the day: an end that would pass midnight is "23:59"; a start
    // that would be "24:00" moves the proposal to 00:00-01:00 of the next day when
    // `mayMoveToNextDay`, and otherwise stays on the day as 23:30-23:59.
    struct Times {
        QString staTime;
        QString stopTime;
        bool nextDay = false;
    };
    [[nodiscard]] static Times proposedTimesAt(const QTime &now, bool mayMoveToNextDay);

    // "yyyy-MM-dd" without the leading zeros of month and day.
    [[nodiscard]] static QString dayWithoutLeadingZeros(const QDate &day);

    bool operator==(const QX_RunCreatTimeEntity &other) const = default;
};
