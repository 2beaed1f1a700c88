#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// The company of a job ("companydetails.json"), under the same filling rule.
struct QX_FindJobCompanyDetailEntity {
    QString companyStreets;  // shortened by the service to city, district and the rest
    QString companyProfile;
    QString industry;
    QString phone;
    QString companySize;
    QString conductFilePath;
    QString legalRepresentative;
    QString organizationCode;
    QString corporateCulture;
    QString cid;
    QString companyType;
    QString companyName;
    QString companyMailbox;
    QString website;
    QString faxNumber;
    QString companyId;
    QString zipCode;

    void setValue(const QJsonValue &value, const QString &key);
    [[nodiscard]] static QX_FindJobCompanyDetailEntity fromReply(const QJsonObject &object);
};
