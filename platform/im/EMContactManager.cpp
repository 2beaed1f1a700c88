/*
 * Reads the account's contacts through the client's transport and passes contact events from the
 * service to the registered delegates. Nothing is cached: a query goes to the transport when it is
 * made, and an event is handed on without being stored.
 */
#include "platform/im/EMContactManager.h"

#include "platform/im/EMClient.h"
#include "platform/im/EMTransport.h"

EMContactManager::EMContactManager(EMClient *client) : QObject(client), client_(client) {}

QStringList EMContactManager::getContacts() const {
    // An empty list also means signed out or the transport gone, so callers can't read it as "no
    // contacts".
    if (!client_->isLoggedIn() || !client_->transport()) return {};
    return client_->transport()->contacts(client_);
}

void EMContactManager::addDelegate(EMContactManagerDelegate *delegate, QObject *owner) {
    delegates_.add(delegate, owner);
}

void EMContactManager::removeDelegate(EMContactManagerDelegate *delegate) {
    delegates_.remove(delegate);
}

void EMContactManager::handleContactEvent(EMContactEventKind kind, const QString &username,
                                          const QString &message) {
    delegates_.forEach([&](EMContactManagerDelegate *d) {
        switch (kind) {
        case EMContactEventKind::Agreed: d->didReceiveAgreedFromUsername(username); break;
        case EMContactEventKind::Declined: d->didReceiveDeclinedFromUsername(username); break;
        case EMContactEventKind::Deleted: d->didReceiveDeletedFromUsername(username); break;
        case EMContactEventKind::Added: d->didReceiveAddedFromUsername(username); break;
        // Only an invitation carries `message` on; the other kinds drop it.
        case EMContactEventKind::Invitation: d->didReceiveFriendInvitationFromUsername(username, message); break;
        }
    });
}
