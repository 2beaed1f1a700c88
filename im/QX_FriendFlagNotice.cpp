/*
 * Packs a friendship change into a notification's user info and unpacks it again. Both directions
 * spell the same two keys, so a key changed in one must change in the other.
 */
#include "im/QX_FriendFlagNotice.h"

#include "platform/foundation/NotificationCenter.h"

#include <QVariant>

const QString QX_FriendFlagNotice::kName = QStringLiteral("addFrendNoctcRefreshActions");

void QX_FriendFlagNotice::post(const QString &friendUserId, const QString &friendFlage) {
    NotificationCenter::defaultCenter().post(
        kName, nullptr,
        {{QStringLiteral("friendUserId"), friendUserId}, {QStringLiteral("friendFlage"), friendFlage}});
}

std::optional<QX_FriendFlagNotice::Change> QX_FriendFlagNotice::read(const Notification &notification) {
    Change change;
    change.friendUserId = notification.userInfo.value(QStringLiteral("friendUserId")).toString();
    change.friendFlage = notification.userInfo.value(QStringLiteral("friendFlage")).toString();
    // Only the user id is required: a missing flag still gives a Change, with friendFlage empty.
    if (change.friendUserId.isEmpty()) {
        return std::nullopt;
    }
    return change;
}
