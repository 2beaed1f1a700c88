#pragma once

#include <QJsonObject>
#include <QString>

// The organisation of a course, from the jobs module's company detail. The page shows eight of the fields; the others are kept as they came.
struct QX_FindTrainOrgEntity {
    QString conductFilePath;       // the organisation's picture
    QString companyName;
    QString companyType;
    QString companySize;
    QString companyStreets;        // the address
    QString companyProfile;        // the introduction
    QString website;
    QString industry;
    QString companyId;
    QString companyMailbox;
    QString zipCode;
    QString faxNumber;
    QString organizationCode;
    QString legalRepresentative;
    QString corporateCulture;
    QString cid;
    QString phone;

    [[nodiscard]] static QX_FindTrainOrgEntity fromReply(const QJsonObject &object);
    friend bool operator==(const QX_FindTrainOrgEntity &, const QX_FindTrainOrgEntity &) = default;
};
