#pragma once

#include "platform/im/xmpp/XmlElement.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

class XmppSession;

// Contacts from the roster, which only the app's server changes (through its privileged
// component): an item that appears raises "added", one that goes raises "deleted"; presence
// subscription requests and answers raise the request events. Changes made while this device
// was away are found by comparing the roster with the copy kept from the last run. Items of
// the conference service are the account's circles and go to the room handler.
//
// It also keeps which devices of the contacts are online (their presence) and whether each is
// one of ours: a message to a contact whose every online device is ours can leave out what only
// other clients need (a receipt request, a read-marker offer), since ours acknowledge every
// message of ours.
class XmppRosterHandler final {
public:
    explicit XmppRosterHandler(XmppSession &session);

    // Fetches the roster (after every new stream); `done` runs when it arrived.
    void fetch(std::function<void()> done);
    bool handleIq(const XmlElement &iq);
    bool handlePresence(const XmlElement &presence);
    [[nodiscard]] QStringList contacts() const;
    // Sends this device's presence on a new stream (what was known of the contacts' devices
    // belongs to the stream before: the server tells again who is online).
    void goOnline();
    // True when `bareJid` has a device online and every one of its online devices is ours.
    [[nodiscard]] bool reachesOnlyOurClients(const QString &bareJid) const;
    // How many online devices of `bareJid` this device knows of.
    [[nodiscard]] int devicesOnline(const QString &bareJid) const { return devices_.value(bareJid).size(); }

    // The element in a presence of our client.
    static const QString kClientNs;

private:
    struct Item {
        QString subscription;
        QString name;
    };
    // True when the item lists again a room the account was in already.
    bool apply(const XmlElement &item, bool announce);
    void save();
    void sendPresence();
    // Takes an available or unavailable presence of a contact's device.
    void notePresence(const XmlElement &presence, const QString &type);
    [[nodiscard]] static bool isFriend(const QString &subscription);

    XmppSession &session_;
    QHash<QString, Item> items_;  // bare JID -> item
    QSet<QString> leaving_;       // rooms the roster dropped whose room has not said what that was
    bool known_ = false;          // a roster was seen before on this device
    bool online_ = false;         // this device's presence went out on this stream
    bool friendAdded_ = false;    // a roster push made a new friend
    // Online devices of contacts: bare JID -> resource -> whether it is one of ours.
    QHash<QString, QHash<QString, bool>> devices_;
};
