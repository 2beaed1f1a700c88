#include "platform/im/xmpp/XmppRoomHandler.h"

#include "platform/im/EMAccountRule.h"
#include "platform/im/EMClient.h"
#include "platform/im/EMGroupManager.h"
#include "platform/im/xmpp/XmppArchiveQuery.h"
#include "platform/im/xmpp/XmppMessageCodec.h"
#include "platform/im/xmpp/XmppMessageHandler.h"
#include "platform/im/xmpp/XmppSession.h"

#include <QJsonObject>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTimer>
#include <algorithm>

namespace {

const QString kRoomNsMuc = QStringLiteral("http://jabber.org/protocol/muc");
const QString kRoomNsMucUser = QStringLiteral("http://jabber.org/protocol/muc#user");
const QString kRoomNsMam = QStringLiteral("urn:xmpp:mam:2");
// A refused join is tried again at once, then after waits doubling from the first up to the last.
constexpr int kRoomFirstRetryMs = 1000;
constexpr int kRoomMaxRetryMs = 60000;

// The real address in the room's own muc#user element. The server appends its element after
// whatever the occupant put into the stanza, so only the last one is the server's word.
QString realJidIn(const XmlElement &stanza) {
    const XmlElement *last = nullptr;
    for (const XmlElement &c : stanza.children()) {
        if (c.name() == QLatin1String("x") && c.xmlns() == kRoomNsMucUser) last = &c;
    }
    const XmlElement *item = last ? last->child(QStringLiteral("item")) : nullptr;
    return item ? XmppSession::bareOf(item->attr(QStringLiteral("jid"))) : QString();
}

}  // namespace

XmppRoomHandler::XmppRoomHandler(XmppSession &session) : session_(session) {}

void XmppRoomHandler::setRooms(const QHash<QString, QString> &rooms, bool announceNew) {
    for (auto it = rooms.begin(); it != rooms.end(); ++it) {
        if (!rooms_.contains(it.key())) {
            Room room;
            room.name = it.value();
            room.announce = announceNew;
            rooms_.insert(it.key(), room);
        } else {
            Room &room = rooms_[it.key()];
            room.name = it.value();
            // Listed again: a removal still being checked is no more.
            room.checkingRemoval = false;
        }
    }
}

void XmppRoomHandler::roomAdded(const QString &groupId, const QString &name) {
    if (rooms_.contains(groupId)) {
        setRooms({{groupId, name}}, false);
        return;
    }
    Room room;
    room.name = name;
    room.announce = true;
    rooms_.insert(groupId, room);
    join(groupId);
}

void XmppRoomHandler::roomRemoved(const QString &groupId, const std::function<void()> &decided) {
    const auto it = rooms_.find(groupId);
    if (it == rooms_.end()) {
        if (decided) decided();
        return;
    }
    // The room itself says more (a kick, an affiliation change, its end) when we are in it;
    // otherwise ask whether it still exists.
    it->checkingRemoval = true;
    const QString jid = session_.roomJid(groupId);
    XmlElement iq(QStringLiteral("iq"));
    iq.setAttr(QStringLiteral("type"), QStringLiteral("get"));
    iq.setAttr(QStringLiteral("to"), jid);
    iq.addChild(QStringLiteral("query"), QStringLiteral("http://jabber.org/protocol/disco#info"));
    session_.sendIq(iq, [this, groupId, decided](const XmlElement &reply, bool ok) {
        // A check that ended with its session (a sign-out) got no answer: it decides nothing, and
        // the next session asks again.
        if (reply.isNull()) return;
        const auto room = rooms_.find(groupId);
        // Gone meanwhile (the room said so), or listed again: decided already.
        if (room == rooms_.end() || !room->checkingRemoval) {
            if (decided) decided();
            return;
        }
        // No such room (item-not-found), or one that was destroyed and is remembered so (gone).
        const XmlElement *error = reply.child(QStringLiteral("error"));
        const bool gone =
            !ok && error && (error->child(QStringLiteral("item-not-found")) || error->child(QStringLiteral("gone")));
        // Told before the event, whose listeners may end the session.
        if (decided) decided();
        left(groupId, gone ? EMGroupLeaveReasonDestroyed : EMGroupLeaveReasonBeRemoved);
    });
}

void XmppRoomHandler::joinAll() {
    for (auto it = rooms_.begin(); it != rooms_.end(); ++it) {
        it->joined = false;
        // A new stream tries the account's own nickname again: whoever held it may have gone.
        it->nick.clear();
        it->retryMs = 0;
        join(it.key());
    }
}

void XmppRoomHandler::join(const QString &groupId) {
    auto it = rooms_.find(groupId);
    if (it == rooms_.end()) return;
    it->caughtUp = false;
    it->senders.clear();
    it->occupants.clear();
    ++it->attempt;
    if (it->nick.isEmpty()) it->nick = session_.account();
    XmlElement presence(QStringLiteral("presence"));
    presence.setAttr(QStringLiteral("to"), session_.roomJid(groupId) + QLatin1Char('/') + it->nick);
    // The room's own history is not replayed; the archive is asked instead, once joined.
    presence.addChild(QStringLiteral("x"), kRoomNsMuc)
        .addChild(QStringLiteral("history"))
        .setAttr(QStringLiteral("maxstanzas"), QStringLiteral("0"));
    session_.send(presence);
}

void XmppRoomHandler::rejoinLater(const QString &groupId) {
    auto it = rooms_.find(groupId);
    if (it == rooms_.end()) return;
    const quint64 attempt = it->attempt;
    if (it->rejoinFor == attempt) return;
    it->rejoinFor = attempt;
    const int wait = it->retryMs;
    it->retryMs = wait == 0 ? kRoomFirstRetryMs : qMin(wait * 2, kRoomMaxRetryMs);
    QTimer::singleShot(wait, &retries_, [this, groupId, attempt] {
        const auto room = rooms_.find(groupId);
        if (room == rooms_.end()) return;
        if (room->rejoinFor == attempt) room->rejoinFor.reset();
        if (room->joined || room->attempt != attempt || !session_.isSignedIn()) return;
        join(groupId);
    });
}

bool XmppRoomHandler::handlePresence(const XmlElement &presence) {
    const QString from = presence.attr(QStringLiteral("from"));
    const QString groupId = session_.roomOf(XmppSession::bareOf(from));
    if (groupId.isEmpty()) return false;
    auto it = rooms_.find(groupId);
    if (it == rooms_.end()) return true;
    const QString type = presence.attr(QStringLiteral("type"));
    const XmlElement *x = presence.child(QStringLiteral("x"), kRoomNsMucUser);
    QSet<QString> codes;
    if (x) {
        for (const XmlElement &c : x->children()) {
            if (c.name() == QLatin1String("status")) codes.insert(c.attr(QStringLiteral("code")));
        }
    }
    const QString nick = XmppSession::resourceOf(from);
    if (type == QLatin1String("error")) {
        // Our join was refused (a presence error answers only our own presence). A nickname
        // someone holds or reserved is no reason to stay out: another one is taken at once.
        // Anything else (not a member now, the service in trouble) is tried again later; a
        // membership that ended shows in the roster too, which then drops the room.
        if (it->joined && nick != it->nick) return true;
        it->joined = false;
        const XmlElement *error = presence.child(QStringLiteral("error"));
        if (error && error->child(QStringLiteral("conflict"))) {
            it->nick = session_.account() + QLatin1Char('~') +
                       QString::number(QRandomGenerator::global()->bounded(0x10000u), 16);
        }
        rejoinLater(groupId);
        return true;
    }
    // Our own presence: the room says so (110), or it comes from the nickname we hold.
    const bool self = codes.contains(QStringLiteral("110")) || (!it->nick.isEmpty() && nick == it->nick);
    if (!self) {
        // Who an occupant is comes from the address the room gives for it, never from the
        // nickname it chose; the room tells it to all in a non-anonymous room.
        const QString real = realJidIn(presence);
        const QString person = session_.peerOf(real);
        const QString sender = person.isEmpty() ? speakerOf(real, nick) : person;
        if (type == QLatin1String("unavailable")) {
            const QString gone = it->senders.take(nick);
            // The account still in the room under another nickname (another of its devices) stays.
            if (!gone.isEmpty() && std::find(it->senders.cbegin(), it->senders.cend(), gone) == it->senders.cend())
                it->occupants.remove(gone);
        } else if (!sender.isEmpty()) {
            it->senders.insert(nick, sender);
            // A service speaking in the room is nobody's membership.
            if (!person.isEmpty()) it->occupants.insert(sender);
        } else {
            it->senders.remove(nick);
        }
        return true;
    }
    if (codes.contains(QStringLiteral("100"))) it->nonAnonymous = true;
    if (type == QLatin1String("unavailable")) {
        if (x && x->child(QStringLiteral("destroy"))) {
            left(groupId, EMGroupLeaveReasonDestroyed);
        } else if (codes.contains(QStringLiteral("301")) || codes.contains(QStringLiteral("321")) ||
                   codes.contains(QStringLiteral("322"))) {
            // Banned, or the membership ended: the circle is no longer ours.
            left(groupId, EMGroupLeaveReasonBeRemoved);
        } else {
            // Kicked (the membership stays), or the room let everyone go: back in.
            it->joined = false;
            rejoinLater(groupId);
        }
        return true;
    }
    if (!it->joined) {
        it->joined = true;
        it->retryMs = 0;
        const QString last = session_.archivePosition(groupId);
        catchUp(groupId, last, last.isEmpty(), session_.archiveReadMark(groupId), session_.archiveOrder(groupId));
        askOwedLookBack(groupId, true);
        if (it->announce) {
            it->announce = false;
            const EMGroupPtr group = snapshot(groupId, *it);
            session_.client()->groupManager()->handleGroupEvent(EMGroupEventKind::Joined, group, QString(), QString(),
                                                                 0, {});
        }
    }
    return true;
}

void XmppRoomHandler::left(const QString &groupId, int reason) {
    auto it = rooms_.find(groupId);
    if (it == rooms_.end()) return;
    const EMGroupPtr group = snapshot(groupId, *it);
    rooms_.erase(it);
    // Nothing more is asked of its archive.
    reads_.remove(groupId);
    lookBacks_.remove(groupId);
    firstRunRooms_.remove(groupId);
    session_.setArchivePosition(groupId, QString());
    session_.client()->groupManager()->handleGroupEvent(EMGroupEventKind::Left, group, QString(), QString(), reason, {});
}

void XmppRoomHandler::readArchiveAgain(const QString &groupId) {
    const auto it = rooms_.find(groupId);
    if (it == rooms_.end() || !it->joined) return;
    // A read under way (also one waiting to ask its page again) goes on.
    if (const auto read = reads_.constFind(groupId); read != reads_.constEnd() && (*read)->isAsking()) return;
    it->caughtUp = false;
    const QString last = session_.archivePosition(groupId);
    catchUp(groupId, last, last.isEmpty(), session_.archiveReadMark(groupId), session_.archiveOrder(groupId));
    askOwedLookBack(groupId, false);
}

void XmppRoomHandler::catchUp(const QString &groupId, const QString &after, bool firstRun, quint64 mark,
                              qint64 order) {
    std::shared_ptr<XmppArchiveQuery> &read = reads_[groupId];
    if (!read) read = std::make_shared<XmppArchiveQuery>(session_, session_.roomJid(groupId));
    if (firstRun) firstRunRooms_.insert(groupId);
    else firstRunRooms_.remove(groupId);
    // The page's messages are counted on from the place of what it goes on from, as for the
    // account's own archive (XmppMessageHandler::queryArchive).
    if (const auto room = rooms_.find(groupId); room != rooms_.end()) room->pageOrder = order;
    // A page still asked for (a read before this stay in the room) is given up.
    read->ask(after, [this, groupId, firstRun, mark, order](XmppArchiveQuery::End end,
                                                           const XmppArchiveQuery::Fin &fin) {
        firstRunRooms_.remove(groupId);
        // A read that ended with its session asks nothing more; a room left has nothing to read.
        if (end == XmppArchiveQuery::End::Ended || end == XmppArchiveQuery::End::NoArchive || !rooms_.contains(groupId))
            return;
        // The room no longer holds the position (expired): its newest page instead.
        if (end == XmppArchiveQuery::End::Expired) {
            catchUp(groupId, QString(), true, mark, order);
            return;
        }
        const qint64 reached = order + fin.results;
        const EMMessageStore::LookBack owed =
            firstRun && !fin.complete ? EMMessageStore::LookBack{fin.first, fin.firstStamp} : EMMessageStore::LookBack{};
        if (!fin.last.isEmpty() && XmppMessageCodec::isPlainId(fin.last))
            session_.setReadPosition(groupId, fin.last, mark, reached, firstRun ? std::optional(owed) : std::nullopt);
        if (!firstRun && !fin.complete && !fin.last.isEmpty()) {
            catchUp(groupId, fin.last, false, mark, reached);
            return;
        }
        rooms_[groupId].caughtUp = true;
        session_.archiveReadEnded(groupId, mark);
        if (!owed.before.isEmpty()) lookBack(groupId).ask(owed.before, owed.stamp);
    });
}

XmppLookBack &XmppRoomHandler::lookBack(const QString &groupId) {
    std::shared_ptr<XmppLookBack> &lookBack = lookBacks_[groupId];
    if (!lookBack) lookBack = std::make_shared<XmppLookBack>(session_, groupId, session_.roomJid(groupId));
    return *lookBack;
}

void XmppRoomHandler::askOwedLookBack(const QString &groupId, bool again) {
    // Nothing is made for a room whose position owes none.
    if (!lookBacks_.contains(groupId) && session_.owedLookBack(groupId).before.isEmpty()) return;
    XmppLookBack &owed = lookBack(groupId);
    if (!owed.askIfOwed() && again) owed.query().askAgainNow();
}

void XmppRoomHandler::streamResumed() {
    for (auto it = lookBacks_.cbegin(); it != lookBacks_.cend(); ++it) {
        const auto room = rooms_.constFind(it.key());
        if (room != rooms_.constEnd() && room->joined) (*it)->query().askAgainNow();
    }
}

bool XmppRoomHandler::handleMessage(const XmlElement &message) {
    const QString from = message.attr(QStringLiteral("from"));
    const QString groupId = session_.roomOf(XmppSession::bareOf(from));
    // Archive results of a room come from the room's address.
    if (const XmlElement *result = message.child(QStringLiteral("result"), kRoomNsMam)) {
        const QString queryId = result->attr(QStringLiteral("queryid"));
        const auto read = reads_.constFind(groupId);
        const bool reading = !queryId.isEmpty() && read != reads_.constEnd() && (*read)->queryId() == queryId;
        const auto lookBack = lookBacks_.constFind(groupId);
        XmppArchiveQuery *lookingAt = lookBack != lookBacks_.constEnd() ? &(*lookBack)->query() : nullptr;
        const bool lookingBack = !reading && !queryId.isEmpty() && lookingAt && lookingAt->queryId() == queryId;
        if (!reading && !lookingBack) return !groupId.isEmpty();
        const auto room = rooms_.constFind(groupId);
        // A result shows the archive answering: the page's time-out starts anew. Its place in the
        // archive (none for the page before a first look).
        const XmlElement *forwarded = result->child(QStringLiteral("forwarded"), QStringLiteral("urn:xmpp:forward:0"));
        const qint64 heardStamp = forwarded ? XmppMessageHandler::delayStamp(*forwarded) : 0;
        // What the page before a first look brings stands before that look's first message.
        const qint64 stamp = reading ? (*read)->bounded(heardStamp) : lookingAt->bounded(heardStamp);
        const qint64 heard = reading ? (*read)->heard(stamp) : lookingAt->heard(heardStamp);
        const qint64 place = reading ? heard + (room != rooms_.constEnd() ? room->pageOrder : 0) : 0;
        const XmlElement *inner = forwarded ? forwarded->child(QStringLiteral("message")) : nullptr;
        if (!inner) return true;
        // The archive of a non-anonymous room keeps the real address the room saw.
        const bool open = room != rooms_.constEnd() && room->nonAnonymous;
        const QString real = open ? speakerOf(realJidIn(*inner), XmppSession::resourceOf(inner->attr(QStringLiteral("from")))) : QString();
        const bool firstRun = lookingBack || firstRunRooms_.contains(groupId);
        const XmlElement *own = inner->child(QStringLiteral("em"), XmppMessageCodec::kOwnNs);
        const bool command = own && own->attr(QStringLiteral("kind")) == QString::number(int(EMMessageBodyTypeCmd));
        const QString serverId = result->attr(QStringLiteral("id"));
        // The page before a first look brings its commands only (history).
        if (lookingBack && !command) return true;
        if (real == session_.account()) {
            if (!command)
                session_.messages().restoreSent(*inner, groupId, EMChatTypeGroupChat, stamp,
                                                serverId.size() <= 256 ? serverId : QString(), place);
            return true;
        }
        if (command && real.isEmpty()) return true;
        session_.messages().deliver(*inner, real.isEmpty() ? XmppSession::bareOf(from) + QLatin1Char('/') + XmppSession::resourceOf(inner->attr(QStringLiteral("from"))) : real,
                                    groupId, EMChatTypeGroupChat, stamp,
                                    serverId.size() <= 256 ? serverId : QString(), true, firstRun, place);
        return true;
    }
    if (message.attr(QStringLiteral("type")) != QLatin1String("groupchat")) return false;
    auto room = rooms_.find(groupId);
    if (groupId.isEmpty() || room == rooms_.end()) return true;
    const QString serverId = XmppMessageHandler::stanzaId(message, session_.roomJid(groupId));
    // As for one-to-one messages: the live stream marks the archive position only once this
    // stay in the room has caught up on its archive, and only after the message was taken in (a
    // message that could not be kept holds the position before it).
    const bool marks = room->caughtUp && XmppMessageCodec::isPlainId(serverId);
    const auto markPosition = qScopeGuard([this, marks, groupId, serverId] {
        if (marks) session_.setArchivePosition(groupId, serverId);
    });
    const XmlElement *subject = message.child(QStringLiteral("subject"));
    if (subject && !message.child(QStringLiteral("body"))) return true;
    const QString nick = XmppSession::resourceOf(from);
    // Our own messages come back from the room under the nickname we hold; they are stored
    // already. (Whoever holds the account's number as a nickname while we are in under another
    // speaks as who the room says he is.)
    if (room->joined && nick == room->nick) return true;
    const QString real = room->senders.value(nick);
    if (real == session_.account()) return true;
    if (real.isEmpty()) {
        // Someone the room gave no address for speaks as nobody in particular (its place in
        // the room), and gives no orders.
        const XmlElement *own = message.child(QStringLiteral("em"), XmppMessageCodec::kOwnNs);
        if (own && own->attr(QStringLiteral("kind")) == QString::number(int(EMMessageBodyTypeCmd))) return true;
    }
    // The room's own history is not asked for, so nothing live waited there: a delay in it is the
    // sender's claim, and the message is as new as the servers' time now.
    session_.messages().deliver(message, real.isEmpty() ? from : real, groupId, EMChatTypeGroupChat, 0, serverId,
                                false, false);
    return true;
}

QString XmppRoomHandler::speakerOf(const QString &realBare, const QString &nick) const {
    const QString person = session_.peerOf(realBare);
    if (!person.isEmpty()) return person;
    // Only our own server's services have a bare domain under ours as their address; the app's
    // server's component may already send as any account of the domain (privileged messages), so
    // the nickname it speaks under adds nothing it could not do.
    const QString domain = session_.settings().domain;
    const bool ownService = !domain.isEmpty() && !realBare.contains(QLatin1Char('@')) &&
                            realBare.endsWith(QLatin1Char('.') + domain) && realBare != session_.settings().conferenceDomain;
    return ownService && EMAccountRule::isMessagingId(nick) ? nick : QString();
}

void XmppRoomHandler::roomsChanged() {
    session_.client()->groupManager()->handleGroupEvent(EMGroupEventKind::ListUpdated, nullptr, QString(), QString(), 0,
                                                         joinedGroups());
}

QList<EMGroupPtr> XmppRoomHandler::joinedGroups() const {
    QList<EMGroupPtr> list;
    for (auto it = rooms_.begin(); it != rooms_.end(); ++it) list.append(snapshot(it.key(), *it));
    std::sort(list.begin(), list.end(), [](const EMGroupPtr &a, const EMGroupPtr &b) { return a->groupId < b->groupId; });
    return list;
}

EMGroupPtr XmppRoomHandler::group(const QString &groupId) const {
    auto it = rooms_.constFind(groupId);
    return it == rooms_.constEnd() ? nullptr : snapshot(groupId, *it);
}

EMGroupPtr XmppRoomHandler::snapshot(const QString &groupId, const Room &room) const {
    auto group = std::make_shared<EMGroup>();
    group->groupId = groupId;
    group->subject = room.name;
    QStringList members(room.occupants.begin(), room.occupants.end());
    if (!members.contains(session_.account())) members.append(session_.account());
    members.sort();
    group->members = members;
    return group;
}
