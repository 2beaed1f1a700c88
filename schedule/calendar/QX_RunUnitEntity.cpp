#include "schedule/calendar/QX_RunUnitEntity.h"

#include "core/RecordFill.h"

QX_RunUnitEntity QX_RunUnitEntity::fromReply(const QJsonObject &reply) {
    QX_RunUnitEntity e;
    e.statusId = fillText(reply, QStringLiteral("statusId"));
    e.school = fillText(reply, QStringLiteral("school"));
    e.statusTime = fillText(reply, QStringLiteral("statusTime"));
    return e;
}
