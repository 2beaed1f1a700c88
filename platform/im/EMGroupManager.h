#pragma once

#include "platform/im/EMDelegateList.h"
#include "platform/im/EMGroup.h"

#include <QList>
#include <QObject>
#include <QString>

class EMClient;

enum class EMGroupEventKind {
    Joined,              // group, inviter, message
    JoinApplication,     // group, applicant, reason text
    Left,                // group, reason (EMGroupLeaveReason)
    Invitation,          // group, inviter, message
    InvitationAccepted,  // group, invitee
    InvitationDeclined,  // group, invitee, reason text
    JoinDeclined,        // group, reason text
    JoinAccepted,        // group
    ListUpdated,         // the joined groups
};

// Group events. Empty defaults; called on the main thread.
class EMGroupManagerDelegate {
public:
    virtual ~EMGroupManagerDelegate() = default;
    virtual void didJoinedGroup(const EMGroupPtr &, const QString & /*inviter*/, const QString & /*message*/) {}
    virtual void didReceiveJoinGroupApplication(const EMGroupPtr &, const QString & /*applicant*/,
                                                const QString & /*reason*/) {}
    virtual void didReceiveLeavedGroup(const EMGroupPtr &, int /*EMGroupLeaveReason*/) {}
    virtual void didReceiveGroupInvitation(const EMGroupPtr &, const QString & /*inviter*/,
                                           const QString & /*message*/) {}
    virtual void didReceiveAcceptedGroupInvitation(const EMGroupPtr &, const QString & /*invitee*/) {}
    virtual void didReceiveDeclinedGroupInvitation(const EMGroupPtr &, const QString & /*invitee*/,
                                                   const QString & /*reason*/) {}
    virtual void didReceiveDeclinedJoinGroup(const EMGroupPtr &, const QString & /*reason*/) {}
    virtual void didReceiveAcceptedJoinGroup(const EMGroupPtr &) {}
    virtual void didUpdateGroupList(const QList<EMGroupPtr> &) {}
};

// The groups of the signed-in account as the service holds them.
class EMGroupManager final : public QObject {
    Q_OBJECT
public:
    explicit EMGroupManager(EMClient *client);

    [[nodiscard]] QList<EMGroupPtr> getJoinedGroups() const;
    [[nodiscard]] EMGroupPtr getGroupSpecificationFromServerWithId(const QString &groupId) const;

    void addDelegate(EMGroupManagerDelegate *delegate, QObject *owner = nullptr);
    void removeDelegate(EMGroupManagerDelegate *delegate);

    // Service side.
    // `joined` is the account's group list when the service raised the event (list updated).
    void handleGroupEvent(EMGroupEventKind kind, const EMGroupPtr &group, const QString &username,
                          const QString &text, int reason, const QList<EMGroupPtr> &joined);

private:
    EMClient *client_ = nullptr;
    EMDelegateList<EMGroupManagerDelegate> delegates_;
};
