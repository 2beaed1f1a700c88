#pragma once

#include "platform/im/xmpp/XmlElement.h"

#include <QHash>
#include <QString>
#include <QStringList>

class XmppSession;

// Contacts from the roster, which only the maker's server changes (through its privileged
// component): an item that appears raises "added", one that goes raises "deleted"; presence
// subscription requests and answers raise the request events. Changes made while this device
// was away are found by comparing the roster with the copy kept from the last run. Items of
// the conference service are the account's circles and go to the room handler.
class XmppRosterHandler final {
public:
    explicit XmppRosterHandler(XmppSession &session);

    // Fetches the roster (after every new stream); `done` runs when it arrived.
    void fetch(std::function<void()> done);
    bool handleIq(const XmlElement &iq);
    bool handlePresence(const XmlElement &presence);
    [[nodiscard]] QStringList contacts() const;

private:
    struct Item {
        QString subscription;
        QString name;
    };
    // True when the item lists again a room the account was in already.
    bool apply(const XmlElement &item, bool announce);
    void save();
    [[nodiscard]] static bool isFriend(const QString &subscription);

    XmppSession &session_;
    QHash<QString, Item> items_;  // bare JID -> item
    bool known_ = false;          // a roster was seen before on this device
};
