#pragma once

#include <QJsonObject>
#include <QString>

// One period of an event together with the event's own fields and its chat circle, as
// "queryEventTimeByTimeId.json" gives it to the occurrence detail.
struct QX_RunEventTimeEntity {
    QString eventType;    // "1" to "4"
    QString endTime;      // "HH:mm"
    QString realName;
    QString begingStamp;
    QString endStamp;
    QString isSystem;     // "1" for a system course (owner "0")
    QString runDate;      // "yyyy-MM-dd"
    QString easemobGroupId;
    QString eventTimeId;
    QString eventId;      // empty when the event no longer exists on the server
    QString eventName;
    QString circleId;
    QString color;
    QString isAllDay;
    QString eventPlace;
    QString cycleValue;
    QString beginDate;
    QString endDate;
    QString accountId;
    QString beginTime;    // "HH:mm"
    QString eventUnit;

    [[nodiscard]] static QX_RunEventTimeEntity fromReply(const QJsonObject &reply);
    bool operator==(const QX_RunEventTimeEntity &other) const = default;
};
