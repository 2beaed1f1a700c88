#pragma once

#include <QJsonObject>
#include <QString>

#include <array>
#include <utility>

// One circle of the signed-in user. Every field may be absent (a null text); the circle store
// keeps them in 23 columns of the same names in this order.
struct QX_EMGroupEntity {
    QString circleIntroduce;
    QString image;      // reply key "circleIcon"
    QString groupName;  // reply key "circleName"
    QString groupId;    // reply key "circleId"
    QString easemobGroupId;
    QString num;
    QString circleType;
    QString idType;
    QString groupImage;
    QString oldUserId;
    QString stickTime;
    QString stick;
    QString groupType;
    QString disturb;
    QString groupRemarkName;
    QString other0;  // reply key "isEventCircle"
    QString other1;
    QString other2;
    QString other3;
    QString other4;
    QString other5;    // "MessageAdd" for rows added by the conversation list
    QString groupNum;  // reply key "cnt"
    QString realName;

    void setValuesForKeysWithDictionary(const QJsonObject &reply);
    [[nodiscard]] static QX_EMGroupEntity fromReply(const QJsonObject &reply);

    [[nodiscard]] QString groupRealImageString() const;
    [[nodiscard]] QString groupTypeString() const;
    [[nodiscard]] QString groupMemberNumberString() const;
    [[nodiscard]] QString groupRemarkNameString() const;

    using Field = QString QX_EMGroupEntity::*;
    [[nodiscard]] static const std::array<std::pair<const char *, Field>, 23> &columns();

    bool operator==(const QX_EMGroupEntity &) const = default;
};
