#pragma once

#include <QJsonObject>
#include <QString>

// An honour of the resume (an element of "honorPraiseList"). Every value that is not a text with a
// character other than spaces is stored as "".
struct QX_FindJobHonorPrListEntity {
    QString honorId;
    QString Id;  // the reply's "id"
    QString grantName;
    QString grantTime;
    QString grantUnits;
    QString grantLevel;
    QString ranking;
    QString picPath;  // picture URLs joined by ","
    QString picPathList;
    QString hobby;

    [[nodiscard]] static QX_FindJobHonorPrListEntity fromReply(const QJsonObject &object);
};
