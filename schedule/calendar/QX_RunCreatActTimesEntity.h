#pragma once

#include <QJsonObject>
#include <QString>

// One period of an event: its own place, start, end, all-day flag and weekly repeat set, and the
// server's id of the period once it is stored. Built by the event form ("yyyy-MM-dd HH:mm") or
// read from "queryEventInfoById.json" ("yyyy-MM-dd HH:mm:ss"). A null text stands for "none".
struct QX_RunCreatActTimesEntity {
    QString accountId;
    QString eventTimeId;  // empty for a period not yet stored
    QString eventId;
    QString isAllDay;     // "1" or "0"
    QString eventPlace;
    QString beginDate;
    QString endDate;
    QString cycleValue;   // weekday codes "0" (Sunday) to "6" in picking order, joined by ","

    [[nodiscard]] static QX_RunCreatActTimesEntity fromReply(const QJsonObject &reply);
    bool operator==(const QX_RunCreatActTimesEntity &other) const = default;
};
