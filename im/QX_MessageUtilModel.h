#pragma once

#include "im/QX_EMGroupEntity.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

// What one send needs: the body's material, the sender (from the session) and the target
// (a friend's user id, or a circle's group id with the circle fields of the extension).
struct QX_MessageUtilModel {
    QString text;
    QByteArray imgData;
    QString loaclPath;
    QString displayName;
    qint64 duration = 0;
    double latitude = 0;
    double longitude = 0;
    QString address;
    QString userId;
    QString myName;
    QString myPortrait;
    QString friendId;
    QString groupNickName;
    QString IMGroupId;
    QString groupImage;
    QString groupName;
    QString titleString;
    QString subTitelString;
    QString imageURL;
    QString distanceUrl;

    // Sender fields from the session: the user id stands in for a missing display name.
    [[nodiscard]] static QX_MessageUtilModel init();

    void setSingleMessageExtionWithFriendId(const QString &friendId);
    // Circle fields from the circle store; the circle's name and icon only when the signed-in
    // user owns the circle.
    void setCircleMessageExtionWithIMGropId(const QString &imGroupId);
    void setCircleMessageExtionWithIMGropId(const QString &imGroupId, const QString &groupNickName,
                                            const QString &groupImage, const QString &groupName);
    void setFMTMessageWithTitle(const QString &title, const QString &subTitle, const QString &image,
                                const QString &url, const QString &friendId);
    // {"groupRemarkName", "groupImage", "groupName"} of a circle from its last extension row for
    // the signed-in user, else from the circle row.
    [[nodiscard]] QVariantMap groupNickNameStringWithIMGroupId(const QString &imGroupId) const;
};
