#pragma once

#include <QJsonObject>
#include <QString>

// The job intention of the resume ("jobBean"). Every value that is not a text with a
// character other than spaces is stored as "".
struct QX_FindJobJobBeanEntity {
    QString jobType;
    QString money;
    QString place;
    QString industry;  // industry codes joined by ","
    QString industryName;
    QString job;
    QString keyword;

    [[nodiscard]] static QX_FindJobJobBeanEntity fromReply(const QJsonObject &object);
};
