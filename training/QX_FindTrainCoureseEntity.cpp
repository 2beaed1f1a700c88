/*
 * Turns the JSON object of a course detail reply into a plain record, one fillText call per field,
 * each under a key spelled like the field. Flags, price and start time stay text here;
 * QX_FindTrainDetailCourseView reads the flags as numbers and adds the captions.
 */
#include "training/QX_FindTrainCoureseEntity.h"

#include "core/RecordFill.h"

// A field without a line here stays a null QString, so a new member needs its key added as well as
// its declaration.
QX_FindTrainCoureseEntity QX_FindTrainCoureseEntity::fromReply(const QJsonObject &object) {
    QX_FindTrainCoureseEntity record;
    record.videoPath = fillText(object, QStringLiteral("videoPath"));
    record.videoName = fillText(object, QStringLiteral("videoName"));
    record.contactAccountId = fillText(object, QStringLiteral("contactAccountId"));
    record.courseName = fillText(object, QStringLiteral("courseName"));
    record.companyName = fillText(object, QStringLiteral("companyName"));
    record.courseDetail = fillText(object, QStringLiteral("courseDetail"));
    record.coursePrice = fillText(object, QStringLiteral("coursePrice"));
    record.teacherName = fillText(object, QStringLiteral("teacherName"));
    record.beginTime = fillText(object, QStringLiteral("beginTime"));
    record.industry = fillText(object, QStringLiteral("industry"));
    record.isCollect = fillText(object, QStringLiteral("isCollect"));
    record.courseType = fillText(object, QStringLiteral("courseType"));
    record.classType = fillText(object, QStringLiteral("classType"));
    record.enrollment = fillText(object, QStringLiteral("enrollment"));
    record.classHour = fillText(object, QStringLiteral("classHour"));
    record.classroom = fillText(object, QStringLiteral("classroom"));
    record.isEnroll = fillText(object, QStringLiteral("isEnroll"));
    record.collectId = fillText(object, QStringLiteral("collectId"));
    record.companyTel = fillText(object, QStringLiteral("companyTel"));
    return record;
}
