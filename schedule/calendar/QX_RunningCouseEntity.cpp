#include "schedule/calendar/QX_RunningCouseEntity.h"

#include "core/RecordFill.h"

QX_RunningCouseEntity QX_RunningCouseEntity::fromReply(const QJsonObject &reply) {
    QX_RunningCouseEntity e;
    e.eventId = fillText(reply, QStringLiteral("eventId"));
    e.eventName = fillText(reply, QStringLiteral("eventName"));
    e.eventUnit = fillText(reply, QStringLiteral("eventUnit"));
    e.realName = fillText(reply, QStringLiteral("realName"));
    e.isApply = fillText(reply, QStringLiteral("isApply"));
    return e;
}
