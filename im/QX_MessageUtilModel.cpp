/*
 * Fills the value object that describes one outgoing message. init() takes the sender from the
 * session, and a setter then writes the target, either a friend or a circle with its extension
 * fields. A setter changes only its own fields, so values from an earlier call stay in a model
 * that is used again. groupNickNameStringWithIMGroupId() stands apart: it reads the stores and
 * leaves the model unchanged.
 */
#include "im/QX_MessageUtilModel.h"

#include "core/AppDelegate.h"
#include "im/QX_EMGroupDB.h"
#include "im/QX_EMMessageExtDB.h"
#include "im/QX_IMStoreSupport.h"

using QX_IMStoreSupport::hasText;

namespace {

QString emptyText() {
    return QString(QLatin1String(""));
}

}  // namespace

QX_MessageUtilModel QX_MessageUtilModel::init() {
    QX_MessageUtilModel model;
    // Without a session the three sender fields stay null.
    if (const AppDelegate *session = AppDelegate::shared()) {
        model.userId = session->idUser;
        model.myName = hasText(session->myName) ? session->myName : session->idUser;
        model.myPortrait = session->myPortrait;
    }
    return model;
}

void QX_MessageUtilModel::setSingleMessageExtionWithFriendId(const QString &id) {
    friendId = id;
    groupNickName = emptyText();
    groupImage = emptyText();
    groupName = emptyText();
}

void QX_MessageUtilModel::setCircleMessageExtionWithIMGropId(const QString &imGroupId) {
    const QX_EMGroupEntity row = QX_EMGroupDB::defaultEMGroupDB()->getOnegroupListModelWithEasemobGroupId(imGroupId);
    groupNickName = emptyText();
    groupImage = emptyText();
    groupName = emptyText();
    // IMGroupId is set only when the store holds the circle; for an unknown circle it keeps its
    // earlier value.
    if (hasText(row.groupId)) {
        if (hasText(row.realName)) {
            groupNickName = row.realName;
        }
        if (hasText(row.groupImage)) {
            groupImage = row.groupImage;
        }
        IMGroupId = imGroupId;
    }
    const QString self = QX_IMStoreSupport::currentUserId();
    // The empty test keeps a circle without a recorded owner from matching an empty user id when
    // nobody is signed in. Both branches write groupName and groupImage, so this test alone
    // decides what the two finally hold.
    if (!row.oldUserId.isEmpty() && row.oldUserId == self) {
        groupName = row.groupName.isNull() ? emptyText() : row.groupName;
        groupImage = row.groupImage.isNull() ? emptyText() : row.groupImage;
    } else {
        groupName = emptyText();
        groupImage = emptyText();
    }
}

// Takes the circle fields as the caller gives them, with no store read and no owner test; a value
// without text becomes an empty string.
void QX_MessageUtilModel::setCircleMessageExtionWithIMGropId(const QString &imGroupId, const QString &nickName,
                                                            const QString &image, const QString &name) {
    IMGroupId = imGroupId;
    groupNickName = hasText(nickName) ? nickName : emptyText();
    groupImage = hasText(image) ? image : emptyText();
    groupName = hasText(name) ? name : emptyText();
}

// This writes friendId too, so it replaces a target set earlier by
// setSingleMessageExtionWithFriendId().
void QX_MessageUtilModel::setFMTMessageWithTitle(const QString &title, const QString &subTitle, const QString &image,
                                                const QString &url, const QString &id) {
    titleString = title;
    subTitelString = subTitle;
    imageURL = image;
    distanceUrl = url;
    friendId = id;
}

// The extension row's key is the group id directly followed by the user id: "g7" and "23" give
// "g723". A row without fromId counts as not found, and the circle row is used.
QVariantMap QX_MessageUtilModel::groupNickNameStringWithIMGroupId(const QString &imGroupId) const {
    const QX_EMMessageExtEntity ext = QX_EMMessageExtDB::defaultEMMessageExtDB()->getOneMessageExtEntitylWithKeyString(
        imGroupId + QX_IMStoreSupport::currentUserId());
    if (hasText(ext.fromId)) {
        return {{QStringLiteral("groupRemarkName"), ext.groupRealName},
                {QStringLiteral("groupImage"), ext.groupImage},
                {QStringLiteral("groupName"), ext.groupName}};
    }
    const QX_EMGroupEntity row = QX_EMGroupDB::defaultEMGroupDB()->getOnegroupListModelWithEasemobGroupId(imGroupId);
    return {{QStringLiteral("groupRemarkName"), row.groupName},
            {QStringLiteral("groupImage"), row.groupImage},
            {QStringLiteral("groupName"), row.groupName}};
}
