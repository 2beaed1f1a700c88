#include "schedule/calendar/QX_RunCreatActEntity.h"

#include "core/RecordFill.h"

#include <QJsonArray>

QX_RunCreatActEntity QX_RunCreatActEntity::fromReply(const QJsonObject &reply) {
    QX_RunCreatActEntity e;
    e.accountId = fillText(reply, QStringLiteral("accountId"));
    e.accountName = fillText(reply, QStringLiteral("accountName"));
    e.eventName = fillText(reply, QStringLiteral("eventName"));
    e.eventId = fillText(reply, QStringLiteral("eventId"));
    e.eventType = fillText(reply, QStringLiteral("eventType"));
    e.color = fillText(reply, QStringLiteral("color"));
    e.eventUnit = fillText(reply, QStringLiteral("eventUnit"));
    e.remindWay = fillText(reply, QStringLiteral("remindWay"));
    e.remark = fillText(reply, QStringLiteral("remark"));
    e.isPublic = fillText(reply, QStringLiteral("isPublic"));
    const QJsonValue periods = reply.value(QStringLiteral("eventTimeEntity"));
    if (periods.isArray()) {
        for (const QJsonValue &period : periods.toArray()) {
            if (period.isObject()) {
                e.eventTimeEntity.append(QX_RunCreatActTimesEntity::fromReply(period.toObject()));
            }
        }
    }
    return e;
}
