/*
 * Keeps a local copy of the account's roster, which holds both people and circle rooms, and turns
 * its changes into contact events and calls to the room handler. The saved copy is loaded at
 * construction, a fetch squares it with the server's full list, and pushes then change it item by
 * item. Listed, pushed and vanished items alike go through apply(), which tells rooms from people
 * and compares the new state with the held one. Incoming presence is split: availability fills an
 * in-memory table of each contact's devices, while subscription requests and answers become
 * contact events.
 */
#include "platform/im/xmpp/XmppRosterHandler.h"

#include "platform/im/EMClient.h"
#include "platform/im/EMContactManager.h"
#include "platform/im/xmpp/XmppRoomHandler.h"
#include "platform/im/xmpp/XmppSession.h"

#include <QJsonObject>

namespace {

const QString kRosterNs = QStringLiteral("jabber:iq:roster");
// Counted in UTF-16 units. A longer name or request text is dropped whole, not cut: 256 units are
// kept, 257 become empty.
constexpr int kRosterMaxName = 256;
// More devices than any account has: past it, a contact counts as reachable by other clients.
constexpr int kRosterMaxDevices = 32;

}  // namespace

const QString XmppRosterHandler::kClientNs = QStringLiteral("urn:brevanto:client:0");

// The session's saved state and its room handler must be usable before this is built, as both are
// used here. With nothing saved, known_ stays false and the first fetch raises no events.
XmppRosterHandler::XmppRosterHandler(XmppSession &session) : session_(session) {
    const QJsonObject saved = session_.state(QStringLiteral("roster"));
    known_ = saved.value(QStringLiteral("known")).toBool();
    const QJsonObject items = saved.value(QStringLiteral("items")).toObject();
    for (auto it = items.begin(); it != items.end(); ++it) {
        const QJsonObject o = it.value().toObject();
        items_.insert(it.key(), Item{o.value(QStringLiteral("s")).toString(), o.value(QStringLiteral("n")).toString()});
    }
    QHash<QString, QString> rooms;
    for (auto it = items_.begin(); it != items_.end(); ++it) {
        const QString room = session_.roomOf(it.key());
        if (!room.isEmpty()) rooms.insert(room, it->name);
    }
    session_.rooms().setRooms(rooms, false);
}

// A subscription in either direction counts, so "none" and an absent attribute are the values that
// mean no friend.
bool XmppRosterHandler::isFriend(const QString &subscription) {
    return subscription == QLatin1String("both") || subscription == QLatin1String("to") ||
           subscription == QLatin1String("from");
}

// A failed request leaves the items and known_ as they were, but `done` still runs, so it must not
// take the list as fresh.
void XmppRosterHandler::fetch(std::function<void()> done) {
    XmlElement iq(QStringLiteral("iq"));
    iq.setAttr(QStringLiteral("type"), QStringLiteral("get"));
    iq.addChild(QStringLiteral("query"), kRosterNs);
    session_.sendIq(iq, [this, done](const XmlElement &reply, bool ok) {
        if (ok) {
            const XmlElement *query = reply.child(QStringLiteral("query"), kRosterNs);
            QHash<QString, QString> seen;
            if (query) {
                for (const XmlElement &item : query->children()) {
                    if (item.name() != QLatin1String("item")) continue;
                    // known_ still has its value from before this fetch: false on the very first
                    // one, so a long list does not arrive as a burst of new friends.
                    apply(item, known_);
                    seen.insert(item.attr(QStringLiteral("jid")), QString());
                }
            }
            // What went while this device was away.
            const QStringList before = items_.keys();
            // Runs over a copy of the keys, because apply() may remove from items_ meanwhile. With
            // a and b held and a and c listed, c was added above and b gets a made-up removal
            // here, handled just like a pushed one.
            for (const QString &jid : before) {
                if (seen.contains(jid)) continue;
                XmlElement gone(QStringLiteral("item"));
                gone.setAttr(QStringLiteral("jid"), jid);
                gone.setAttr(QStringLiteral("subscription"), QStringLiteral("remove"));
                apply(gone, known_);
            }
            // Set only after both loops, which pass it on as `announce`.
            known_ = true;
            save();
        }
        if (done) done();
    });
}

bool XmppRosterHandler::handleIq(const XmlElement &iq) {
    const XmlElement *query = iq.child(QStringLiteral("query"), kRosterNs);
    if (!query || iq.attr(QStringLiteral("type")) != QLatin1String("set")) return false;
    // A roster push comes from the server on the account's behalf (no sender, or the account's
    // bare address), never from anyone else: another device of the account (a full address of it)
    // is someone else here. The server folds the case of accounts and domains.
    const QString from = iq.attr(QStringLiteral("from"));
    // A push from anyone else is consumed without being applied or answered.
    if (!from.isEmpty() && from.compare(session_.ownJid(), Qt::CaseInsensitive) != 0) return true;
    bool roomRelisted = false;
    for (const XmlElement &item : query->children()) {
        // apply() stands left of the ||, otherwise the items after the first relisted room would
        // be skipped.
        if (item.name() == QLatin1String("item")) roomRelisted = apply(item, true) || roomRelisted;
    }
    save();
    // The app's server lists a circle again when it changed there.
    if (roomRelisted) session_.rooms().roomsChanged();
    // A new friend learns of this device (and answers with its own) at once, not at the next
    // sign-in.
    if (friendAdded_ && online_) sendPresence();
    // Cleared even if nothing was sent: while offline, the presence goes out with goOnline().
    friendAdded_ = false;
    XmlElement result(QStringLiteral("iq"));
    result.setAttr(QStringLiteral("type"), QStringLiteral("result"));
    result.setAttr(QStringLiteral("id"), iq.attr(QStringLiteral("id")));
    session_.send(result);
    return true;
}

// Returns true only for a room that was already held and is listed again; handleIq() turns that
// into one group-list update per push. With `announce` false the change is stored without contact
// events.
bool XmppRosterHandler::apply(const XmlElement &item, bool announce) {
    const QString jid = item.attr(QStringLiteral("jid"));
    const QString subscription = item.attr(QStringLiteral("subscription"));
    QString name = item.attr(QStringLiteral("name"));
    if (name.size() > kRosterMaxName) name.clear();
    const QString room = session_.roomOf(jid);
    const QString account = session_.accountOf(jid);
    if (room.isEmpty() && account.isEmpty()) return false;
    // Both are read before items_ changes, since the events below depend on the step from the old
    // state to the new.
    const bool had = items_.contains(jid);
    const bool wasFriend = had && isFriend(items_.value(jid).subscription);
    if (subscription == QLatin1String("remove")) {
        if (!room.isEmpty() && had && announce) {
            // What the removal was (removed, or the circle ended) is the room's to say. Until it
            // has, the room stays in the roster kept here, so that a check a sign-out ended is
            // asked again when the next session finds the room gone.
            leaving_.insert(jid);
            // The callback may run before roomRemoved() returns, so the address has to be in
            // leaving_ by now.
            session_.rooms().roomRemoved(room, [this, jid] {
                // If the room was listed again while the question was open, the address has left
                // leaving_ and this late answer must not drop the item.
                if (!leaving_.remove(jid)) return;
                items_.remove(jid);
                save();
            });
            return false;
        }
        items_.remove(jid);
        leaving_.remove(jid);
        if (room.isEmpty() && wasFriend && announce)
            session_.client()->contactManager()->handleContactEvent(EMContactEventKind::Deleted, account, QString());
        return false;
    }
    // A listing overrides a removal still waiting for the room's answer.
    leaving_.remove(jid);
    items_.insert(jid, Item{subscription, name});
    if (!room.isEmpty()) {
        if (announce && !had) session_.rooms().roomAdded(room, name);
        else session_.rooms().setRooms({{room, name}}, false);
        return had;
    }
    // Only crossing the line between friend and not friend counts: "none" to "from" raises Added,
    // "from" to "both" raises nothing.
    if (announce && isFriend(subscription) && !wasFriend) {
        friendAdded_ = true;
        session_.client()->contactManager()->handleContactEvent(EMContactEventKind::Added, account, QString());
    }
    else if (announce && wasFriend && !isFriend(subscription))
        session_.client()->contactManager()->handleContactEvent(EMContactEventKind::Deleted, account, QString());
    return false;
}

void XmppRosterHandler::goOnline() {
    // Emptied before the presence goes out, so that devices seen in an earlier session do not
    // count in this one.
    devices_.clear();
    sendPresence();
}

void XmppRosterHandler::sendPresence() {
    online_ = true;
    XmlElement presence(QStringLiteral("presence"));
    presence.addChild(QStringLiteral("client"), kClientNs);
    session_.send(presence);
}

bool XmppRosterHandler::reachesOnlyOurClients(const QString &bareJid) const {
    const auto found = devices_.constFind(bareJid);
    // No known device means no answer can be given, which counts as no.
    if (found == devices_.cend() || found->isEmpty()) return false;
    for (const bool ours : *found) {
        if (!ours) return false;
    }
    return true;
}

void XmppRosterHandler::notePresence(const XmlElement &presence, const QString &type) {
    const QString from = presence.attr(QStringLiteral("from"));
    const QString bare = XmppSession::bareOf(from);
    const QString resource = XmppSession::resourceOf(from);
    if (bare.isEmpty() || bare == session_.ownJid()) return;
    if (type == QLatin1String("unavailable") || type == QLatin1String("error")) {
        // An error about the whole address (no resource) says nothing of any device is known.
        auto found = devices_.find(bare);
        if (found == devices_.end()) return;
        if (!resource.isEmpty()) found->remove(resource);
        // An entry goes with its last device, or at once when the presence concerns the whole
        // address.
        if (resource.isEmpty() || found->isEmpty()) devices_.erase(found);
        return;
    }
    QHash<QString, bool> &devices = devices_[bare];
    if (!devices.contains(resource) && devices.size() >= kRosterMaxDevices) {
        // With 32 devices held, a 33rd adds this entry instead of its own, and further ones just
        // rewrite it. Being false, it makes reachesOnlyOurClients() say no, and the departure of a
        // single named device does not remove it.
        devices.insert(QString(), false);  // too many to tell: another client may be among them
        return;
    }
    devices.insert(resource, presence.child(QStringLiteral("client"), kClientNs) != nullptr);
}

bool XmppRosterHandler::handlePresence(const XmlElement &presence) {
    const QString type = presence.attr(QStringLiteral("type"));
    if (type.isEmpty() || type == QLatin1String("unavailable") || type == QLatin1String("error")) {
        notePresence(presence, type);
        return true;
    }
    if (type != QLatin1String("subscribe") && type != QLatin1String("subscribed") &&
        type != QLatin1String("unsubscribed"))
        return false;
    // The events below leave items_ alone; the list itself changes through fetches and pushes.
    const QString account = session_.accountOf(XmppSession::bareOf(presence.attr(QStringLiteral("from"))));
    if (account.isEmpty() || account == session_.account()) return true;
    EMContactManager *contacts = session_.client()->contactManager();
    if (type == QLatin1String("subscribe")) {
        QString status = presence.childText(QStringLiteral("status"));
        // An overlong text is emptied, but the request is still reported.
        if (status.size() > kRosterMaxName) status.clear();
        contacts->handleContactEvent(EMContactEventKind::Invitation, account, status);
    } else if (type == QLatin1String("subscribed")) {
        contacts->handleContactEvent(EMContactEventKind::Agreed, account, QString());
    } else {
        contacts->handleContactEvent(EMContactEventKind::Declined, account, QString());
    }
    return true;
}

QStringList XmppRosterHandler::contacts() const {
    QStringList list;
    for (auto it = items_.begin(); it != items_.end(); ++it) {
        const QString account = session_.accountOf(it.key());
        if (!account.isEmpty() && isFriend(it->subscription)) list.append(account);
    }
    list.sort();
    return list;
}

// Writes the whole list each time, under the keys the constructor reads. A room whose removal is
// undecided is still in items_ and so is saved too.
void XmppRosterHandler::save() {
    QJsonObject items;
    for (auto it = items_.begin(); it != items_.end(); ++it)
        items.insert(it.key(), QJsonObject{{"s", it->subscription}, {"n", it->name}});
    session_.setState(QStringLiteral("roster"), QJsonObject{{"known", known_}, {"items", items}});
}
