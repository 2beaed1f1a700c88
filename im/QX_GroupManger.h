#pragma once

#include "im/QX_EMChatManager.h"
#include "platform/im/EMGroup.h"

#include <QList>
#include <QObject>
#include <functional>

// The circle sub-handler of the hub. The app's server keeps the circles; the messaging
// service's group events only make the circle list (an accepted invitation: the circle's member
// list, QX_PersonNames) be read again, and tell the screens:
// "updateRunningRootData" when a circle was joined or left (at once, not after the reload),
// "refreshGroupSet" when the list or a membership changed, `refreshBlock` after each reload that
// succeeded.
//
// A membership that ended (the user removed, gone of their own accord, or the circle ended: the
// room says so, or the roster found it gone after a time away) takes the circle's conversation
// off the list with its messages: without the circle there is no name, picture, member or
// settings page for it, and nothing can be sent there. Then "leftCircle" tells the open chats of
// that circle to close (userInfo: "groupId", "reason" the EMGroupLeaveReason).
class QX_GroupManger final : public QObject, public QX_EMChatManagerGroupManagerDelegate {
    Q_OBJECT
public:
    using RefreshBlock = std::function<void()>;

    static const QString kUpdateRunningRootData;  // "updateRunningRootData"
    static const QString kRefreshGroupSet;        // "refreshGroupSet"
    static const QString kLeftCircle;             // "leftCircle"

    [[nodiscard]] static QX_GroupManger *defaultGroupManger();
    static void reset();
    ~QX_GroupManger() override;

    // Installs the shared instance as the hub's circle sub-handler.
    void addGroupMangerDelegate();

    // The conversation list and the circle list install it each time they show; the last wins.
    void setRefreshBlock(RefreshBlock block) { refreshBlock_ = std::move(block); }
    [[nodiscard]] const RefreshBlock &refreshBlock() const { return refreshBlock_; }

    void _didJoinedGroup(const EMGroupPtr &group, const QString &inviter, const QString &message) override;
    void _didReceiveLeavedGroup(const EMGroupPtr &group, int reason) override;
    void _didReceiveAcceptedGroupInvitation(const EMGroupPtr &group, const QString &invitee) override;
    void _didUpdateGroupList(const QList<EMGroupPtr> &groups) override;

private:
    QX_GroupManger();
    // The circle list into the circle store; refreshBlock after a success.
    void reloadCircles();

    RefreshBlock refreshBlock_;
};
