#pragma once

#include <QJsonObject>
#include <QString>

// One request of the signed-in user's inbox: a friend request, a request by someone to join one
// of the user's circles, or an invitation into a circle, with its state. Every field is a text
// and may be absent (a null text, which is not the same as an empty one).
struct QX_NotifyMsgEntity {
    QString messageId;
    QString messageType;     // "0" friend request, "1" join request, "2" invitation
    QString messageState;    // -1 pending, "0" agreed, anything else refused
    QString messageContext;  // the sender's verification text
    QString name;
    QString userId;
    QString userImage;
    QString userSex;  // "男" / "女"; anything else counts as not given
    QString circleId;
    QString circleName;
    QString circleImage;  // absent for a friend request
    QString easemobGroupId;
    QString circleOwnId;
    QString circleIntroduce;
    QString membership;
    QString userName;
    QString institution;
    QString sendTime;

    [[nodiscard]] static QX_NotifyMsgEntity fromReply(const QJsonObject &reply);

    // The state read as a number: -1 pending, 0 agreed, any other value refused.
    [[nodiscard]] qint64 stateNumber() const;
    [[nodiscard]] bool isPending() const { return stateNumber() == -1; }
    // The row draws a circle request when the reply carried a circle icon at all (an empty one
    // included); what an answer does is decided by `circleId` alone.
    [[nodiscard]] bool drawsAsCircleRequest() const { return !circleImage.isNull(); }
    [[nodiscard]] bool concernsCircle() const;
    // "男" -> "man", "女" -> "women", anything else "unknownSex" (also the sex icons' names).
    [[nodiscard]] QString sexImageName() const;

    bool operator==(const QX_NotifyMsgEntity &) const = default;
};
