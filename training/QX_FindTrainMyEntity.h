#pragma once

#include <QJsonObject>
#include <QString>

// One row of the user's booked or collected courses.
struct QX_FindTrainMyEntity {
    QString tid;           // the row's own id (not the course's)
    QString coursePrice;   // yuan, decimal text
    QString companyName;
    QString classType;
    QString courseId;      // the id the course detail asks for
    QString courseName;
    QString picPath;
    QString companyId;     // the id the organisation page asks for
    QString isOverdue;     // "1" once the course has ended
    QString time;          // not shown
    QString browseCnt;

    [[nodiscard]] static QX_FindTrainMyEntity fromReply(const QJsonObject &object);
    friend bool operator==(const QX_FindTrainMyEntity &, const QX_FindTrainMyEntity &) = default;
};
