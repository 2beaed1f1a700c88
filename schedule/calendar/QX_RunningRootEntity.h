#pragma once

#include <QJsonObject>
#include <QString>

// One occurrence of the week query: one period of an event on one date. Every field is text as
// the server sent it (a missing key leaves it empty).
struct QX_RunningRootEntity {
    QString eventId;
    QString eventTimeId;
    QString eventName;
    QString eventType;    // "1" to "4"
    QString color;        // "#RRGGBB"
    QString runDate;      // "yyyy-MM-dd"
    QString beginTime;    // "HH:mm"
    QString endTime;      // "HH:mm"
    QString isAllDay;     // "1" all-day, "0" timed
    QString eventPlace;
    QString eventUnit;
    QString realName;
    QString remindWay;    // minutes; "" or "0": no reminder
    QString beginDate;
    QString endDate;
    QString cycleValue;
    QString accountId;
    QString isSystem;
    QString begingStamp;
    QString endStamp;

    [[nodiscard]] static QX_RunningRootEntity fromReply(const QJsonObject &reply);
    bool operator==(const QX_RunningRootEntity &other) const = default;
};
