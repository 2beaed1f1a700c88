#include "schedule/calendar/QX_RunningRootEntity.h"

#include "core/RecordFill.h"

QX_RunningRootEntity QX_RunningRootEntity::fromReply(const QJsonObject &reply) {
    QX_RunningRootEntity e;
    e.eventId = fillText(reply, QStringLiteral("eventId"));
    e.eventTimeId = fillText(reply, QStringLiteral("eventTimeId"));
    e.eventName = fillText(reply, QStringLiteral("eventName"));
    e.eventType = fillText(reply, QStringLiteral("eventType"));
    e.color = fillText(reply, QStringLiteral("color"));
    e.runDate = fillText(reply, QStringLiteral("runDate"));
    e.beginTime = fillText(reply, QStringLiteral("beginTime"));
    e.endTime = fillText(reply, QStringLiteral("endTime"));
    e.isAllDay = fillText(reply, QStringLiteral("isAllDay"));
    e.eventPlace = fillText(reply, QStringLiteral("eventPlace"));
    e.eventUnit = fillText(reply, QStringLiteral("eventUnit"));
    e.realName = fillText(reply, QStringLiteral("realName"));
    e.remindWay = fillText(reply, QStringLiteral("remindWay"));
    e.beginDate = fillText(reply, QStringLiteral("beginDate"));
    e.endDate = fillText(reply, QStringLiteral("endDate"));
    e.cycleValue = fillText(reply, QStringLiteral("cycleValue"));
    e.accountId = fillText(reply, QStringLiteral("accountId"));
    e.isSystem = fillText(reply, QStringLiteral("isSystem"));
    e.begingStamp = fillText(reply, QStringLiteral("begingStamp"));
    e.endStamp = fillText(reply, QStringLiteral("endStamp"));
    return e;
}
