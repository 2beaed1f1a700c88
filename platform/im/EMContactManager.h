#pragma once

#include "platform/im/EMDelegateList.h"

#include <QObject>
#include <QString>
#include <QStringList>

class EMClient;

enum class EMContactEventKind {
    Agreed,      // our friend request was agreed
    Declined,    // our friend request was declined
    Deleted,     // we were removed as a friend
    Added,       // we were added as a friend
    Invitation,  // a friend request with a message
};

// Contact events (the argument is the other party's account). Empty defaults; main thread.
class EMContactManagerDelegate {
public:
    virtual ~EMContactManagerDelegate() = default;
    virtual void didReceiveAgreedFromUsername(const QString &) {}
    virtual void didReceiveDeclinedFromUsername(const QString &) {}
    virtual void didReceiveDeletedFromUsername(const QString &) {}
    virtual void didReceiveAddedFromUsername(const QString &) {}
    virtual void didReceiveFriendInvitationFromUsername(const QString &, const QString & /*message*/) {}
};

class EMContactManager final : public QObject {
    Q_OBJECT
public:
    explicit EMContactManager(EMClient *client);

    [[nodiscard]] QStringList getContacts() const;

    void addDelegate(EMContactManagerDelegate *delegate, QObject *owner = nullptr);
    void removeDelegate(EMContactManagerDelegate *delegate);

    // Service side.
    void handleContactEvent(EMContactEventKind kind, const QString &username, const QString &message);

private:
    EMClient *client_ = nullptr;
    EMDelegateList<EMContactManagerDelegate> delegates_;
};
