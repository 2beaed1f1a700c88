#include "schedule/calendar/QX_RunEventTimeEntity.h"

#include "core/RecordFill.h"

QX_RunEventTimeEntity QX_RunEventTimeEntity::fromReply(const QJsonObject &reply) {
    QX_RunEventTimeEntity e;
    e.eventType = fillText(reply, QStringLiteral("eventType"));
    e.endTime = fillText(reply, QStringLiteral("endTime"));
    e.realName = fillText(reply, QStringLiteral("realName"));
    e.begingStamp = fillText(reply, QStringLiteral("begingStamp"));
    e.endStamp = fillText(reply, QStringLiteral("endStamp"));
    e.isSystem = fillText(reply, QStringLiteral("isSystem"));
    e.runDate = fillText(reply, QStringLiteral("runDate"));
    e.easemobGroupId = fillText(reply, QStringLiteral("easemobGroupId"));
    e.eventTimeId = fillText(reply, QStringLiteral("eventTimeId"));
    e.eventId = fillText(reply, QStringLiteral("eventId"));
    e.eventName = fillText(reply, QStringLiteral("eventName"));
    e.circleId = fillText(reply, QStringLiteral("circleId"));
    e.color = fillText(reply, QStringLiteral("color"));
    e.isAllDay = fillText(reply, QStringLiteral("isAllDay"));
    e.eventPlace = fillText(reply, QStringLiteral("eventPlace"));
    e.cycleValue = fillText(reply, QStringLiteral("cycleValue"));
    e.beginDate = fillText(reply, QStringLiteral("beginDate"));
    e.endDate = fillText(reply, QStringLiteral("endDate"));
    e.accountId = fillText(reply, QStringLiteral("accountId"));
    e.beginTime = fillText(reply, QStringLiteral("beginTime"));
    e.eventUnit = fillText(reply, QStringLiteral("eventUnit"));
    return e;
}
