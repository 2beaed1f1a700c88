#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// One technical-cooperation project with the company that offers it: a row of the project lists,
// the project detail, or the company detail. Every field is filled by its own key (a missing key
// leaves the field absent, a null text; a number gives its decimal text); the detail bar reads
// the collection flag.
struct QX_CooperateEntity {
    QString companyName;
    QString projectName;
    QString releaseTime;
    QString projectCycle;
    QString introduction;
    QString projectId;
    QString companyId;
    QString budget;
    QString isCollect;  // integer value non-zero: collected by the signed-in user
    QString isApply;    // integer value non-zero: the signed-in user has applied
    QString collectId;
    QString applyId;
    // The contact person's user id (messaging account = id + 100000). A non-blank text is stored
    // as the decimal text of the integer it begins with ("0" when it begins with none).
    QString contactUserId;
    QString isOverdue;  // integer value non-zero: the project has expired
    QString contactTelephone;
    QString companyProfile;
    QString companySize;
    QString companyStreets;
    QString companyType;
    QString conductFilePath;
    QString industry;
    QString website;
    double imageWidth = 0;   // points, set by the service from the company picture
    double imageHeight = 0;  // points
    QString companyTel;
    QString browseCnt;

    // Stores one value by key; a key without a field is ignored.
    void setValue(const QJsonValue &value, const QString &key);
    void setValuesForKeysWithDictionary(const QJsonObject &object);
    [[nodiscard]] static QX_CooperateEntity fromReply(const QJsonObject &object);

    [[nodiscard]] bool collected() const;
    [[nodiscard]] bool applied() const;
    [[nodiscard]] bool overdue() const;
};
