#pragma once

#include <QJsonObject>
#include <QString>

// The personal record of the personal module, filled by key from the reply's "data" object. A
// key the reply lacks leaves its field null (unset), which every screen treats as empty text;
// keys without a field are dropped.
struct QX_MineEntity {
    QString birthDate;
    QString birthPlace;       // area code of the birthplace
    QString birthPlaceName;
    QString birthStreet;
    QString certificateNumber;
    QString certificateType;  // code
    QString certificateTypeName;
    QString fullName;
    QString headPortrait;     // address of the portrait picture
    QString highestEducation;  // code
    QString highestEducationName;
    QString liveAreaCode;
    QString liveAreaName;
    QString liveStreet;
    QString mail;
    QString maritalStatus;  // code
    QString maritalStatusName;
    QString nation;  // code
    QString nationName;
    QString personalPhone;
    QString politicalStatus;  // code
    QString politicalStatusName;
    QString sex;  // "男" or "女"
    QString signature;
    QString userId;
    QString idType;
    QString reserve02;  // profile completeness in percent, without the sign
    QString reserve01;  // points total

    [[nodiscard]] static QX_MineEntity fromReply(const QJsonObject &data);

    friend bool operator==(const QX_MineEntity &, const QX_MineEntity &) = default;
};
