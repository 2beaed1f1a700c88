#pragma once

#include "jobs/QX_FindJobEntity.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// The detail of one job ("jobdetails.json"): the row's fields and the job page's own. Filled by
// the jobs area's rule: every value that is not a text with a character other than spaces is
// stored as "", the flags included.
struct QX_FindJobPositionDetailEntity : QX_FindJobEntity {
    QString requirements;      // may hold "<br/>" or "</br>" line breaks
    QString jobCategory;
    QString headPortrait;
    QString workingYears;
    QString responsibilities;  // may hold "<br/>" or "</br>" line breaks
    QString realName;          // the recruiter's full name
    QString isCollect;         // "1": in the signed-in user's collection
    QString degree;
    QString recruitmentNumber; // "0": not fixed
    QString sysTime;
    QString deliveryTime;
    QString isDelivery;        // "1": the signed-in user applied for it
    QString otherBenefits;     // items joined by ","
    QString collectTime;       // "HH:mm" of today, else "yyyy-MM-dd"
    QString userId;            // the recruiter's user id; blank when the job names none
    QString companyTel;

    void setValue(const QJsonValue &value, const QString &key);
    [[nodiscard]] static QX_FindJobPositionDetailEntity fromReply(const QJsonObject &object);

    [[nodiscard]] bool collected() const;
    [[nodiscard]] bool delivered() const;
};
