#pragma once

#include <QJsonObject>
#include <QString>

// The personal block of the resume ("spinfoBean"). Every value that is not a text with a
// character other than spaces is stored as "".
struct QX_FindJobSpinfoBeanEntity {
    QString name;
    QString sex;
    QString birthDate;  // "yyyy-MM-dd": a birth date is a date, cut to its first 10 characters
    QString certificateTypeName;
    QString certificateNumber;
    QString phone;
    QString email;
    QString currentAddress;  // without "市辖区"
    QString birthPlace;  // without "市辖区"
    QString liveStreet;
    QString birthStreet;
    QString education;
    QString nationName;
    QString politicalName;  // a 1-based position in the list of political statuses
    QString maritalStatusCode;  // "1" married, "2" unmarried
    QString maritalStatusName;
    QString workYears;
    QString accountId;

    [[nodiscard]] static QX_FindJobSpinfoBeanEntity fromReply(const QJsonObject &object);
};
