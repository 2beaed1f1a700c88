#pragma once

#include "schedule/calendar/QX_RunCreatActTimesEntity.h"

#include <QJsonObject>
#include <QList>
#include <QString>

// One event, as loaded for editing from "queryEventInfoById.json" or as collected from the event
// form. The two sources differ in three fields: the form gives the type as its name ("管理",
// "授课", "自学", "活动") and the reminder as its text ("无提醒", "5分钟" …), the server the type
// code "1" to "4" and the reminder in minutes; the server's period times carry seconds. A null
// text stands for "none" (a field the form has no control for yet).
struct QX_RunCreatActEntity {
    QString accountId;
    QString accountName;
    QString eventName;
    QString eventId;    // empty for a new event
    QString eventType;
    QString color;      // "#" and six hexadecimal digits
    QString eventUnit;  // the organisation's name; the client knows no organisation ids
    QString remindWay;
    QString remark;
    QString isPublic;   // "1" or "0"
    QList<QX_RunCreatActTimesEntity> eventTimeEntity;  // main period first

    // Fills the event from a reply's "data" by key; the periods come from its "eventTimeEntity"
    // array in array order (none when it is missing or not an array; elements that are not
    // objects are skipped).
    [[nodiscard]] static QX_RunCreatActEntity fromReply(const QJsonObject &reply);
    bool operator==(const QX_RunCreatActEntity &other) const = default;
};
