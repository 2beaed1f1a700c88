/*
 * Answers questions about the account's groups through the client's transport and passes group
 * events on to registered delegates. No group is cached here: each query asks the transport again,
 * and without a sign-in or a transport it gives an empty list or null. Events enter through
 * handleGroupEvent, where the kind picks the one callback made on each delegate.
 */
#include "platform/im/EMGroupManager.h"

#include "platform/im/EMClient.h"
#include "platform/im/EMTransport.h"

// The client must not be null: both queries use it unchecked.
EMGroupManager::EMGroupManager(EMClient *client) : QObject(client), client_(client) {}

QList<EMGroupPtr> EMGroupManager::getJoinedGroups() const {
    if (!client_->isLoggedIn() || !client_->transport()) return {};
    return client_->transport()->joinedGroups(client_);
}

EMGroupPtr EMGroupManager::getGroupSpecificationFromServerWithId(const QString &groupId) const {
    if (!client_->isLoggedIn() || !client_->transport()) return nullptr;
    return client_->transport()->groupSpecification(client_, groupId);
}

void EMGroupManager::addDelegate(EMGroupManagerDelegate *delegate, QObject *owner) {
    // Adding a registered delegate again changes nothing while its first owner lives, so it is
    // still called once per event and the new owner is ignored.
    delegates_.add(delegate, owner);
}

void EMGroupManager::removeDelegate(EMGroupManagerDelegate *delegate) {
    delegates_.remove(delegate);
}

void EMGroupManager::handleGroupEvent(EMGroupEventKind kind, const EMGroupPtr &group,
                                      const QString &username, const QString &text, int reason,
                                      const QList<EMGroupPtr> &joined) {
    delegates_.forEach([&](EMGroupManagerDelegate *d) {
        // There is no default case, so a kind added to the enum without a line here reaches no
        // delegate.
        switch (kind) {
        case EMGroupEventKind::Joined: d->didJoinedGroup(group, username, text); break;
        case EMGroupEventKind::JoinApplication: d->didReceiveJoinGroupApplication(group, username, text); break;
        case EMGroupEventKind::Left: d->didReceiveLeavedGroup(group, reason); break;
        case EMGroupEventKind::Invitation: d->didReceiveGroupInvitation(group, username, text); break;
        case EMGroupEventKind::InvitationAccepted: d->didReceiveAcceptedGroupInvitation(group, username); break;
        case EMGroupEventKind::InvitationDeclined:
            d->didReceiveDeclinedGroupInvitation(group, username, text);
            break;
        case EMGroupEventKind::JoinDeclined: d->didReceiveDeclinedJoinGroup(group, text); break;
        case EMGroupEventKind::JoinAccepted: d->didReceiveAcceptedJoinGroup(group); break;
        case EMGroupEventKind::ListUpdated: d->didUpdateGroupList(joined); break;
        }
    });
}
