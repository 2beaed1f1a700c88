/*
 * Copies one JSON row of a reply into a record, each value as text. Nothing is converted or
 * checked here, so prices, counts and the overdue mark reach their readers as strings.
 */
#include "training/QX_FindTrainMyEntity.h"

#include "core/RecordFill.h"

QX_FindTrainMyEntity QX_FindTrainMyEntity::fromReply(const QJsonObject &object) {
    QX_FindTrainMyEntity record;
    // The keys are spelled like the members. A member added to the struct needs its own line here,
    // or it stays empty.
    record.tid = fillText(object, QStringLiteral("tid"));
    record.coursePrice = fillText(object, QStringLiteral("coursePrice"));
    record.companyName = fillText(object, QStringLiteral("companyName"));
    record.classType = fillText(object, QStringLiteral("classType"));
    record.courseId = fillText(object, QStringLiteral("courseId"));
    record.courseName = fillText(object, QStringLiteral("courseName"));
    record.picPath = fillText(object, QStringLiteral("picPath"));
    record.companyId = fillText(object, QStringLiteral("companyId"));
    record.isOverdue = fillText(object, QStringLiteral("isOverdue"));
    record.time = fillText(object, QStringLiteral("time"));
    record.browseCnt = fillText(object, QStringLiteral("browseCnt"));
    return record;
}
