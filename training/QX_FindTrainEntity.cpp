/*
 * Turns one JSON object of the course search into a row record, reading each field by the key of
 * the same name. The values stay text, and a field not listed here would remain a null QString.
 */
#include "training/QX_FindTrainEntity.h"

#include "core/RecordFill.h"

QX_FindTrainEntity QX_FindTrainEntity::fromReply(const QJsonObject &object) {
    QX_FindTrainEntity record;
    record.tid = fillText(object, QStringLiteral("tid"));
    record.coursePrice = fillText(object, QStringLiteral("coursePrice"));
    record.companyName = fillText(object, QStringLiteral("companyName"));
    record.classType = fillText(object, QStringLiteral("classType"));
    record.courseName = fillText(object, QStringLiteral("courseName"));
    record.isOverdue = fillText(object, QStringLiteral("isOverdue"));
    record.picPath = fillText(object, QStringLiteral("picPath"));
    record.companyId = fillText(object, QStringLiteral("companyId"));
    record.browseCnt = fillText(object, QStringLiteral("browseCnt"));
    return record;
}
