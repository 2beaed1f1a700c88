/*
 * Reacts to circle membership events from the hub by telling the screens through
 * NotificationCenter and, for joins, departures and list updates, reading the circle list again.
 * All of it runs on one lazily created instance, which gets events once addGroupMangerDelegate has
 * installed it. Notifications go out without waiting for a reload; refreshBlock_ is the signal
 * that a reload has succeeded.
 */
#include "im/QX_GroupManger.h"

#include "core/AppDelegate.h"
#include "im/QX_PersonNames.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/im/EMChatManager.h"
#include "platform/im/EMClient.h"

#include <QPointer>
#include <memory>

namespace {

std::unique_ptr<QX_GroupManger> &groupMangerInstance() {
    static std::unique_ptr<QX_GroupManger> instance;
    return instance;
}

}  // namespace

const QString QX_GroupManger::kUpdateRunningRootData = QStringLiteral("updateRunningRootData");
const QString QX_GroupManger::kRefreshGroupSet = QStringLiteral("refreshGroupSet");
const QString QX_GroupManger::kLeftCircle = QStringLiteral("leftCircle");

QX_GroupManger::QX_GroupManger() = default;
QX_GroupManger::~QX_GroupManger() = default;

QX_GroupManger *QX_GroupManger::defaultGroupManger() {
    auto &instance = groupMangerInstance();
    if (!instance) {
        instance.reset(new QX_GroupManger);
    }
    return instance.get();
}

void QX_GroupManger::reset() {
    // The next defaultGroupManger() builds a new object without a refresh block, and
    // addGroupMangerDelegate has to be called on it again.
    groupMangerInstance().reset();
}

void QX_GroupManger::addGroupMangerDelegate() {
    QX_EMChatManager::defaultQX_EMChatManager()->setGroupManagerDelegate(this);
}

void QX_GroupManger::reloadCircles() {
    // The reply may come after reset() has destroyed this object; the QPointer is then null and
    // the reply is dropped.
    QPointer<QX_GroupManger> self(this);
    QX_EMChatManager::defaultQX_EMChatManager()->requestAndRefreshEMGroupDataToDBWithSucceedBlock(
        [self](const QList<QX_EMGroupEntity> &) {
            if (self && self->refreshBlock_) {
                // The copy keeps the running function alive if the block itself calls
                // setRefreshBlock and so replaces refreshBlock_.
                const RefreshBlock block = self->refreshBlock_;
                block();
            }
        },
        {});
}

void QX_GroupManger::_didJoinedGroup(const EMGroupPtr &group, const QString &inviter, const QString &message) {
    Q_UNUSED(group)
    Q_UNUSED(inviter)
    Q_UNUSED(message)
    reloadCircles();
    NotificationCenter::defaultCenter().post(kUpdateRunningRootData);
}

void QX_GroupManger::_didReceiveLeavedGroup(const EMGroupPtr &group, int reason) {
    // A null group gives an empty id: the list is still reloaded and kUpdateRunningRootData
    // posted, but the steps that need an id are skipped.
    const QString groupId = group ? group->groupId : QString();
    EMClient *client = EMClient::sharedClient();
    // The unread count is set up again only when the deletion reports success.
    if (!groupId.isEmpty() && client->chatManager()->deleteConversation(groupId, true)) {
        if (AppDelegate *session = AppDelegate::shared()) {
            session->setupUnreadMessageCount();
        }
    }
    reloadCircles();
    NotificationCenter::defaultCenter().post(kUpdateRunningRootData);
    if (!groupId.isEmpty()) {
        NotificationCenter::defaultCenter().post(
            kLeftCircle, nullptr, {{QStringLiteral("groupId"), groupId}, {QStringLiteral("reason"), reason}});
    }
}

void QX_GroupManger::_didReceiveAcceptedGroupInvitation(const EMGroupPtr &group, const QString &invitee) {
    Q_UNUSED(invitee)
    // Who accepted is one of the circle's people from now on: its member list names them.
    if (group) {
        QX_PersonNames::shared()->membersChanged(group->groupId);
    }
    NotificationCenter::defaultCenter().post(kRefreshGroupSet);
}

void QX_GroupManger::_didUpdateGroupList(const QList<EMGroupPtr> &groups) {
    Q_UNUSED(groups)
    NotificationCenter::defaultCenter().post(kRefreshGroupSet);
    reloadCircles();
}
