#pragma once

#include <QJsonObject>
#include <QSizeF>
#include <QString>

#include <array>
#include <utility>

// One person of the signed-in user's user book. Every field may be absent (a null text); the
// user-book store keeps them in 28 columns of the same names in this order.
struct QX_UserBookEntity {
    QString userId;
    QString isVerify;
    QString userName;
    QString name;
    QString imager;
    QString isFriends;
    QString signature;
    QString remarkName;
    QString school;
    QString realName;
    QString stickTime;
    QString queryNum;
    QString shield;
    QString blacklist;
    QString sex;  // "man", "women" or "unknownSex" when filled from a reply
    QString disturb;
    QString stick;
    QString image;
    QString string5;
    QString string4;
    QString string3;
    QString string2;
    QString string1;
    QString string0;
    QString isShield;
    QString headPortrait;
    QString easemobUserName;
    QString nickName;

    // Sets the fields whose names are keys of the reply object; "sex" is mapped from "男"/"女".
    void setValuesForKeysWithDictionary(const QJsonObject &reply);
    [[nodiscard]] static QX_UserBookEntity fromReply(const QJsonObject &reply);

    // The member number: decimal text of (integer value of userId + 100000); empty without a userId.
    [[nodiscard]] QString memberNumber() const;

    [[nodiscard]] QString userNameString() const;
    // The first of the remark, the nickname, the name and the real name that has text; empty
    // when the row names nobody.
    [[nodiscard]] QString chatName() const;
    // chatName, else the member number.
    [[nodiscard]] QString userChatNameString() const;
    [[nodiscard]] QString nameString() const;
    [[nodiscard]] QString userImageString() const;
    [[nodiscard]] QString shieldString() const;
    // The text's bounding box in the system font of that size, within the screen width - 150.
    [[nodiscard]] static QSizeF contentSizeWith(const QString &text, int fontSize);

    // The 28 fields in column order, by name.
    using Field = QString QX_UserBookEntity::*;
    [[nodiscard]] static const std::array<std::pair<const char *, Field>, 28> &columns();

    bool operator==(const QX_UserBookEntity &) const = default;
};
