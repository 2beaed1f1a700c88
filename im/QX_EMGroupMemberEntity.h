#pragma once

#include <QJsonObject>
#include <QString>

// One member of a circle, from an element of the member-list reply. A key the reply lacks (or
// holds null) leaves its field absent (a null text).
struct QX_EMGroupMemberEntity {
    QString realName;
    QString groupType;  // "3": an event (class) circle
    QString school;
    QString doubtCnt;  // how many times the member was publicly doubted
    QString circleNick;
    QString userId;
    QString sno;        // student number, shown in event circles
    QString isFriends;  // "1": a friend of the signed-in user
    QString idType;     // "1" owner, "2" ordinary member
    QString shield;
    QString remarkName;
    QString imager;  // avatar URL

    [[nodiscard]] static QX_EMGroupMemberEntity fromReply(const QJsonObject &reply);

    // The first non-empty of the circle nick, the remark and the real name, else the member
    // number (user id + 100000).
    [[nodiscard]] QString nameString() const;

    bool operator==(const QX_EMGroupMemberEntity &) const = default;
};
