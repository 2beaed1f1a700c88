#pragma once

#include <QJsonObject>
#include <QString>

// A study or training item of the resume (an element of "educationList"). Every value that is not a text with a
// character other than spaces is stored as "".
struct QX_FindJobEducationListEntity {
    QString statusCategory;  // "1" study, "2" training
    QString vitaeId;
    QString beginTime;  // its first 10 characters
    QString endTime;
    QString school;
    QString specialty;
    QString evaluation;  // a 1-based position in the list of education levels
    QString trainContent;
    QString isNational;
    QString positionName;

    [[nodiscard]] static QX_FindJobEducationListEntity fromReply(const QJsonObject &object);
};
