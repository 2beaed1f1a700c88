#pragma once

#include <QJsonObject>
#include <QString>

// One row of the course search. Every value comes as text; keys the row has no field for are dropped.
struct QX_FindTrainEntity {
    QString tid;           // the course id
    QString coursePrice;   // yuan, decimal text
    QString companyName;
    QString classType;     // as the server words it
    QString courseName;
    QString isOverdue;     // "1" once the course has ended
    QString picPath;
    QString companyId;     // the organisation's id
    QString browseCnt;     // views of the course

    [[nodiscard]] static QX_FindTrainEntity fromReply(const QJsonObject &object);
    friend bool operator==(const QX_FindTrainEntity &, const QX_FindTrainEntity &) = default;
};
