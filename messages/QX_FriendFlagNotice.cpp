/*
 * Packs a change of a person's friend flag into a notification and unpacks it again. The sender's
 * values travel as properties of a temporary object; the reader tries that object first, then the
 * userInfo map.
 */
#include "messages/QX_FriendFlagNotice.h"

#include "platform/foundation/NotificationCenter.h"

#include <QObject>
#include <QVariant>

const QString QX_FriendFlagNotice::kName = QStringLiteral("addFrendNoctcRefreshActions");

void QX_FriendFlagNotice::post(const QString &friendUserId, const QString &friendFlage) {
    // Delivery is synchronous, so the carrier lives exactly as long as the post.
    QObject carrier;
    // The names match no declared property, so QObject stores them as dynamic ones; read() must
    // use the same spelling.
    carrier.setProperty("friendUserId", friendUserId);
    carrier.setProperty("friendFlage", friendFlage);
    NotificationCenter::defaultCenter().post(kName, &carrier);
}

std::optional<QX_FriendFlagNotice::Change> QX_FriendFlagNotice::read(const Notification &notification) {
    Change change;
    if (notification.object) {
        change.friendUserId = notification.object->property("friendUserId").toString();
        change.friendFlage = notification.object->property("friendFlage").toString();
    }
    // Id and flag are replaced together, so both come from one source. Only the id is required: a
    // change may carry an empty flag.
    if (change.friendUserId.isEmpty()) {
        change.friendUserId = notification.userInfo.value(QStringLiteral("friendUserId")).toString();
        change.friendFlage = notification.userInfo.value(QStringLiteral("friendFlage")).toString();
    }
    if (change.friendUserId.isEmpty()) {
        return std::nullopt;
    }
    return change;
}
