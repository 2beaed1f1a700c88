#pragma once

#include <QJsonObject>
#include <QString>

// The course detail, filled from the "data" of the course detail reply.
struct QX_FindTrainCoureseEntity {
    QString videoPath;          // the trial video's address; empty without one
    QString videoName;
    QString contactAccountId;   // the organisation's contact user id; empty without one
    QString courseName;
    QString companyName;
    QString courseDetail;
    QString coursePrice;        // yuan, decimal text
    QString teacherName;
    QString beginTime;          // "yyyy-MM-dd HH:mm:ss"
    QString industry;
    QString isCollect;          // "1" when the user collected it
    QString courseType;
    QString classType;
    QString enrollment;
    QString classHour;
    QString classroom;
    QString isEnroll;           // "1" when the user booked it
    QString collectId;          // the user's collection of it
    QString companyTel;

    [[nodiscard]] static QX_FindTrainCoureseEntity fromReply(const QJsonObject &object);
    friend bool operator==(const QX_FindTrainCoureseEntity &, const QX_FindTrainCoureseEntity &) = default;
};
