/*
 * Turns one period object of a server reply into a value record: each field is read by its own key
 * through the shared fillText helper, and dates, flags and weekday codes stay plain texts,
 * unparsed and unchecked here.
 */
#include "schedule/calendar/QX_RunCreatActTimesEntity.h"

#include "core/RecordFill.h"

QX_RunCreatActTimesEntity QX_RunCreatActTimesEntity::fromReply(const QJsonObject &reply) {
    QX_RunCreatActTimesEntity e;
    e.accountId = fillText(reply, QStringLiteral("accountId"));
    e.eventTimeId = fillText(reply, QStringLiteral("eventTimeId"));
    e.eventId = fillText(reply, QStringLiteral("eventId"));
    e.isAllDay = fillText(reply, QStringLiteral("isAllDay"));
    e.eventPlace = fillText(reply, QStringLiteral("eventPlace"));
    e.beginDate = fillText(reply, QStringLiteral("beginDate"));
    e.endDate = fillText(reply, QStringLiteral("endDate"));
    e.cycleValue = fillText(reply, QStringLiteral("cycleValue"));
    return e;
}
