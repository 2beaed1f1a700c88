/*
 * Speaks the XMPP component protocol over a plain TCP socket and builds roster, message and room
 * operations on it. Calling threads write their stanzas to the socket themselves, while one reader
 * thread parses what comes back, files finished stanzas by id or address and signals a condition
 * variable. An operation that needs an answer waits there until its own entry turns up, the stream
 * fails or the time-out passes. One mutex covers the filed answers and the handshake state, a
 * second one keeps outgoing stanzas whole. connectToServer must have succeeded before the
 * operations can work, and close stops the reader before it gives the socket back.
 */
#include "tools/devserver/messaging/MessagingComponent.h"

#include <QCryptographicHash>
#include <QUuid>
#include <QXmlStreamReader>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QString kComponentNsRoster = QStringLiteral("jabber:iq:roster");
const QString kComponentNsMucOwner = QStringLiteral("http://jabber.org/protocol/muc#owner");
const QString kComponentNsMucAdmin = QStringLiteral("http://jabber.org/protocol/muc#admin");
// Namespace of the "em" element, which carries the kind, the extension JSON and the command action
// in the messages built below.
const QString kComponentNsOwnMessage = QStringLiteral("urn:brevanto:message:0");
// Roster group that relistCircle puts a room's item in; friends' items are written without a
// group.
const QString kComponentCircleGroup = QStringLiteral("circles");
// The system account whose nickname the component speaks under in every room.
const QString kComponentSystemNick = QStringLiteral("100000");

// One entry of a data form, <field var="…"><value>…</value></field>. Yes/no options are passed as
// the texts "1" and "0".
XmlElement dataField(const QString &var, const QString &value) {
    XmlElement field(QStringLiteral("field"));
    field.setAttr(QStringLiteral("var"), var);
    field.addChild(QStringLiteral("value")).setText(value);
    return field;
}

}  // namespace

// Only keeps the settings; no socket or thread exists until connectToServer.
MessagingComponent::MessagingComponent(Settings settings) : settings_(std::move(settings)) {}

// The reader thread uses this object's members, and destroying a std::thread that is still
// joinable ends the program, so it is joined here.
MessagingComponent::~MessagingComponent() {
    close();
}

// Ids are "component1", "component2" and so on, and the counter is not reset by a new connection,
// so a reply filed under an old id cannot be taken for a new one. It takes mutex_, which is not
// recursive: never call it with that lock held.
QString MessagingComponent::nextId() {
    std::lock_guard lock(mutex_);
    return QStringLiteral("component%1").arg(++counter_);
}

// Opens the socket, starts the reader, then goes through two waits: for the stream id, and for the
// server's acceptance of the digest made from it. An earlier stream must have been ended with
// close() first, because a std::thread that is still joinable cannot be assigned to. On failure
// everything is closed again and `error`, if given, holds the reason.
bool MessagingComponent::connectToServer(QString *error) {
    auto fail = [&](const QString &text) {
        if (error) *error = text;
        close();
        return false;
    };
    {
        // A component connected again starts from nothing of its earlier stream.
        std::lock_guard lock(mutex_);
        // The reader accepts a stream header only while streamId_ is empty, and a finished reader
        // leaves failed_ set, which would end the first wait below at once.
        streamId_.clear();
        handshaken_ = false;
        failed_ = false;
        replies_.clear();
        presences_.clear();
        echoes_.clear();
    }
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(settings_.port);
    if (fd_ < 0 || ::inet_pton(AF_INET, settings_.host.toLatin1().constData(), &addr.sin_addr) != 1 ||
        ::connect(fd_, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0)
        return fail(QStringLiteral("cannot reach the messaging server's component port"));
    // Started before the waits below, since the reader alone sets streamId_ and handshaken_.
    reader_ = std::thread([this] { readLoop(); });
    // The root element stays open for the whole connection; close() sends its end tag.
    writeRaw("<?xml version='1.0'?><stream:stream xmlns='jabber:component:accept' "
             "xmlns:stream='http://etherx.jabber.org/streams' to='" +
             settings_.componentDomain.toUtf8() + "'>");
    {
        std::unique_lock lock(mutex_);
        // failed_ is part of the condition so that a dropped connection ends the wait at once
        // instead of after the full time-out.
        if (!answered_.wait_for(lock, std::chrono::milliseconds(settings_.timeoutMs),
                                [this] { return !streamId_.isEmpty() || failed_; }) ||
            failed_) {
            // fail() calls close(), which joins the reader, and the reader takes mutex_ on its way
            // out. With the lock still held here, both threads would wait for each other.
            lock.unlock();
            return fail(QStringLiteral("no stream header from the server"));
        }
    }
    // XEP-0114 wants the lower-case hex SHA-1 of the stream id followed directly by the secret: id
    // "ab1" and secret "xyz" are hashed as "ab1xyz". The id differs from stream to stream, so the
    // digest cannot be made before the header has come.
    const QByteArray digest =
        QCryptographicHash::hash((streamId_ + settings_.secret).toUtf8(), QCryptographicHash::Sha1).toHex();
    writeRaw("<handshake>" + digest + "</handshake>");
    std::unique_lock lock(mutex_);
    if (!answered_.wait_for(lock, std::chrono::milliseconds(settings_.timeoutMs),
                            [this] { return handshaken_ || failed_; }) ||
        !handshaken_) {
        // Released for the same reason as above: close() joins a reader that needs this lock.
        lock.unlock();
        return fail(QStringLiteral("the server refused the component's handshake"));
    }
    // Set only after the handshake was accepted; until then request, sendPrivileged and
    // postToCircle refuse to work.
    connected_ = true;
    return true;
}

// The order matters: shutdown makes the reader's blocked recv return, join waits for the thread to
// finish, and only then is the descriptor closed, so the reader never reads from a number the
// system has given to something else. A second call finds no descriptor and no thread and does
// nothing. Do not call it with mutex_ held or from the reader thread.
void MessagingComponent::close() {
    if (fd_ >= 0) {
        if (connected_) writeRaw("</stream:stream>");
        ::shutdown(fd_, SHUT_RDWR);
    }
    if (reader_.joinable()) reader_.join();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    connected_ = false;
}

// The lock is held for the whole loop, so stanzas from several threads cannot mix on the wire.
// send may take only a part: of 10,000 bytes with 4,096 taken, the next round offers the remaining
// 5,904 from offset 4,096. A failed send is not reported; callers that wait for an answer notice
// by time-out or failed_.
void MessagingComponent::writeRaw(const QByteArray &data) {
    std::lock_guard lock(writeMutex_);
    qsizetype sent = 0;
    while (fd_ >= 0 && sent < data.size()) {
        // MSG_NOSIGNAL turns a write to a connection the peer has closed into an error return
        // instead of a SIGPIPE, which would end the process.
        const ssize_t n = ::send(fd_, data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += n;
    }
}

// Body of the reader thread. `stack` holds the elements that are open below the stream's root, so
// an element that closes and leaves it empty is a complete stanza. For <iq><query/></iq>, iq and
// then query are pushed, query is popped and added to iq, and iq is popped last and filed under
// its id.
void MessagingComponent::readLoop() {
    QXmlStreamReader reader;
    QList<XmlElement> stack;
    char buffer[16384];
    while (true) {
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        // The parser keeps its state between reads, so a stanza may be spread over several of
        // them, or several may come in one.
        reader.addData(QByteArray(buffer, int(n)));
        while (!reader.atEnd()) {
            const QXmlStreamReader::TokenType token = reader.readNext();
            if (token == QXmlStreamReader::StartElement) {
                // The root element closes only with the connection, so it is kept off the stack;
                // otherwise no stanza would ever leave the stack empty. Its id is what
                // connectToServer waits for.
                if (reader.name() == QLatin1String("stream") && stack.isEmpty() && streamId_.isEmpty()) {
                    std::lock_guard lock(mutex_);
                    streamId_ = reader.attributes().value(QStringLiteral("id")).toString();
                    answered_.notify_all();
                    continue;
                }
                XmlElement element(reader.name().toString(), reader.namespaceUri().toString());
                for (const QXmlStreamAttribute &a : reader.attributes()) {
                    // Attributes with a namespace, such as xml:lang, are dropped, because elements
                    // are looked up here by plain attribute names.
                    if (a.namespaceUri().isEmpty()) element.setAttr(a.name().toString(), a.value().toString());
                }
                stack.append(element);
            } else if (token == QXmlStreamReader::Characters && !stack.isEmpty()) {
                // One text can be reported in several pieces, hence appending. Text between
                // stanzas, such as keep-alive white space, finds the stack empty and is ignored.
                stack.last().appendText(reader.text().toString());
            } else if (token == QXmlStreamReader::EndElement && !stack.isEmpty()) {
                XmlElement done = stack.takeLast();
                if (!stack.isEmpty()) {
                    stack.last().addChild(std::move(done));
                    continue;
                }
                // Taken only for a finished stanza, so parsing does not hold up the calling
                // threads.
                std::lock_guard lock(mutex_);
                if (done.name() == QLatin1String("handshake")) {
                    handshaken_ = true;
                } else if (done.name() == QLatin1String("iq")) {
                    // Only answers are kept. A get or set that the server itself sends is neither
                    // stored nor answered.
                    const QString type = done.attr(QStringLiteral("type"));
                    if (type == QLatin1String("result") || type == QLatin1String("error"))
                        replies_.insert(done.attr(QStringLiteral("id")), done);
                } else if (done.name() == QLatin1String("message") && !done.attr(QStringLiteral("id")).isEmpty()) {
                    // A room's copy of what the component posted there (or its refusal).
                    echoes_.insert(done.attr(QStringLiteral("id")), done);
                    while (echoes_.size() > 64) echoes_.erase(echoes_.begin());
                } else if (done.name() == QLatin1String("presence")) {
                    // Filed twice, under the room and under the full address: from
                    // "g1@rooms/system" gives the keys "g1@rooms" and "g1@rooms/system". The joins
                    // look up the full address, so another occupant's presence is not mistaken for
                    // their answer.
                    const QString from = done.attr(QStringLiteral("from"));
                    presences_.insert(from.section(QLatin1Char('/'), 0, 0), done);
                    presences_.insert(from, done);
                } else if (done.name() == QLatin1String("error")) {
                    // A stream-level error: whoever is waiting gives up, and a handshake in
                    // progress counts as refused.
                    failed_ = true;
                }
                // All waiters share this one condition variable and each checks for its own id or
                // address, so waking a single one could wake the wrong one.
                answered_.notify_all();
            } else if (token == QXmlStreamReader::EndElement) {
                // The end tag of the stream's root. This leaves only the parsing loop; the thread
                // ends when recv reports the connection closed.
                break;
            }
        }
        // PrematureEndOfDocumentError merely says that the data read so far stops in the middle of
        // the stream, which is normal here. After any other error the parser cannot go on, so the
        // thread ends.
        if (reader.hasError() && reader.error() != QXmlStreamReader::PrematureEndOfDocumentError) break;
    }
    // Whatever ended the loop, nobody will file answers any more, so everyone still waiting is
    // woken with failed_ set.
    std::lock_guard lock(mutex_);
    failed_ = true;
    connected_ = false;
    answered_.notify_all();
}

// Writes and returns without waiting for an answer. Follow it with ping() where the effect has to
// be in place before going on.
void MessagingComponent::send(const XmlElement &stanza) {
    writeRaw(stanza.toXml());
}

// `iq` is a copy, so the id and sender set here do not reach the caller's element. True only for
// an answer of type "result". `reply` is also filled for an error answer, which roomHolder reads,
// and is left untouched when no answer came. It blocks until the reader files the answer, so it
// must not run on the reader thread.
bool MessagingComponent::request(XmlElement iq, XmlElement *reply) {
    if (!connected_) return false;
    const QString id = nextId();
    iq.setAttr(QStringLiteral("id"), id);
    // A sender that is already set is kept: createCircle configures the room under the address it
    // joined with.
    if (!iq.hasAttr(QStringLiteral("from"))) iq.setAttr(QStringLiteral("from"), settings_.componentDomain);
    send(iq);
    // The answer may have been filed before this lock is taken; wait_for checks the condition
    // before it sleeps, so it is not missed.
    std::unique_lock lock(mutex_);
    if (!answered_.wait_for(lock, std::chrono::milliseconds(settings_.timeoutMs),
                            [&] { return replies_.contains(id) || failed_; }) ||
        !replies_.contains(id))
        return false;
    // take removes the entry, so answered requests do not pile up in replies_.
    const XmlElement answer = replies_.take(id);
    if (reply) *reply = answer;
    return answer.attr(QStringLiteral("type")) == QLatin1String("result");
}

bool MessagingComponent::ping() {
    XmlElement iq(QStringLiteral("iq"));
    iq.setAttr(QStringLiteral("type"), QStringLiteral("get"));
    iq.setAttr(QStringLiteral("to"), settings_.domain);
    iq.addChild(QStringLiteral("ping"), QStringLiteral("urn:xmpp:ping"));
    return request(iq);
}

// Writes one item into another account's roster, which needs the component's roster privilege.
// `owner` is the bare user id, while `itemJid` is a full address, since items may be accounts or
// rooms. Subscription "remove" deletes the item; an empty name or group is left out of the
// request.
bool MessagingComponent::rosterSet(const QString &owner, const QString &itemJid, const QString &subscription,
                               const QString &name, const QString &group) {
    XmlElement iq(QStringLiteral("iq"));
    iq.setAttr(QStringLiteral("type"), QStringLiteral("set"));
    iq.setAttr(QStringLiteral("to"), owner + QLatin1Char('@') + settings_.domain);
    XmlElement &item = iq.addChild(QStringLiteral("query"), kComponentNsRoster).addChild(QStringLiteral("item"));
    item.setAttr(QStringLiteral("jid"), itemJid);
    item.setAttr(QStringLiteral("subscription"), subscription);
    if (!name.isEmpty()) item.setAttr(QStringLiteral("name"), name);
    if (!group.isEmpty()) item.addChild(QStringLiteral("group")).setText(group);
    return request(iq);
}

// The names cross over: a's roster shows nameOfB and b's shows nameOfA. The results are combined
// only after both calls, so a failure on one side does not keep the other from being written, and
// false may mean that one roster was changed.
bool MessagingComponent::makeFriends(const QString &a, const QString &b, const QString &nameOfA, const QString &nameOfB) {
    const bool first = rosterSet(a, b + QLatin1Char('@') + settings_.domain, QStringLiteral("both"), nameOfB, {});
    const bool second = rosterSet(b, a + QLatin1Char('@') + settings_.domain, QStringLiteral("both"), nameOfA, {});
    return first && second;
}

// Both rosters are tried even when the first fails, for example because the item is already gone
// there.
bool MessagingComponent::endFriendship(const QString &a, const QString &b) {
    const bool first = rosterSet(a, b + QLatin1Char('@') + settings_.domain, QStringLiteral("remove"), {}, {});
    const bool second = rosterSet(b, a + QLatin1Char('@') + settings_.domain, QStringLiteral("remove"), {}, {});
    return first && second;
}

// Sends a message in an account's name: the real message is packed into privilege and forwarded
// elements inside an outer message from the component to the server's domain. `from` and `to` are
// bare user ids. True means the message was handed to the socket, not that it arrived, and
// `messageId` is filled even when the result is false.
bool MessagingComponent::sendPrivileged(const QString &from, const QString &to, XmlElement message, QString *messageId) {
    message.setAttr(QStringLiteral("from"), from + QLatin1Char('@') + settings_.domain);
    message.setAttr(QStringLiteral("to"), to + QLatin1Char('@') + settings_.domain);
    message.setAttr(QStringLiteral("type"), QStringLiteral("chat"));
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    message.setAttr(QStringLiteral("id"), id);
    if (messageId) *messageId = id;
    // The same id goes along as an origin-id (XEP-0359), so the message can still be recognised
    // where a server gives its stored copy an id of its own.
    message.addChild(QStringLiteral("origin-id"), QStringLiteral("urn:xmpp:sid:0")).setAttr(QStringLiteral("id"), id);
    XmlElement wrapper(QStringLiteral("message"));
    wrapper.setAttr(QStringLiteral("from"), settings_.componentDomain);
    wrapper.setAttr(QStringLiteral("to"), settings_.domain);
    // Built anew because the forwarded message must be in "jabber:client", while the stream's
    // default namespace is "jabber:component:accept". Only the children and the four attributes
    // below are carried over; anything else set on `message` is lost.
    XmlElement inner(QStringLiteral("message"), QStringLiteral("jabber:client"));
    for (const XmlElement &child : message.children()) inner.addChild(child);
    for (const QString &name : {QStringLiteral("from"), QStringLiteral("to"), QStringLiteral("type"), QStringLiteral("id")})
        inner.setAttr(name, message.attr(name));
    wrapper.addChild(QStringLiteral("privilege"), QStringLiteral("urn:xmpp:privilege:2"))
        .addChild(QStringLiteral("forwarded"), QStringLiteral("urn:xmpp:forward:0"))
        .addChild(std::move(inner));
    if (!connected_) return false;
    send(wrapper);
    return true;
}

// Kind "1" goes with a text in the body; the extension JSON is passed on as text, unparsed, and
// left out when empty.
bool MessagingComponent::sendSystemText(const QString &from, const QString &to, const QString &text,
                                    const QString &extJson, QString *messageId) {
    XmlElement message(QStringLiteral("message"));
    message.addChild(QStringLiteral("body")).setText(text);
    XmlElement &own = message.addChild(QStringLiteral("em"), kComponentNsOwnMessage);
    own.setAttr(QStringLiteral("kind"), QStringLiteral("1"));
    if (!extJson.isEmpty()) own.addChild(QStringLiteral("ext")).setText(extJson);
    return sendPrivileged(from, to, message, messageId);
}

// Kind "7" has no body: what to do stands in the cmd element's action, and its arguments in the
// extension JSON.
bool MessagingComponent::sendSystemCommand(const QString &from, const QString &to, const QString &action,
                                       const QString &extJson, QString *messageId) {
    XmlElement message(QStringLiteral("message"));
    XmlElement &own = message.addChild(QStringLiteral("em"), kComponentNsOwnMessage);
    own.setAttr(QStringLiteral("kind"), QStringLiteral("7"));
    if (!extJson.isEmpty()) own.addChild(QStringLiteral("ext")).setText(extJson);
    own.addChild(QStringLiteral("cmd")).setAttr(QStringLiteral("action"), action);
    // Servers commonly do not store a message without a body; this hint (XEP-0334) asks them to
    // keep the command for an account that is away.
    message.addChild(QStringLiteral("store"), QStringLiteral("urn:xmpp:hints"));
    return sendPrivileged(from, to, message, messageId);
}

// request() sends this from the component's own address, which must hold owner or administrator
// rights in the room. Used with "member" to let an account in and "none" to take that away.
bool MessagingComponent::setAffiliation(const QString &groupId, const QString &account, const QString &affiliation) {
    XmlElement iq(QStringLiteral("iq"));
    iq.setAttr(QStringLiteral("type"), QStringLiteral("set"));
    iq.setAttr(QStringLiteral("to"), groupId + QLatin1Char('@') + settings_.conferenceDomain);
    iq.addChild(QStringLiteral("query"), kComponentNsMucAdmin)
        .addChild(QStringLiteral("item"))
        .setAttr(QStringLiteral("affiliation"), affiliation)
        .setAttr(QStringLiteral("jid"), account + QLatin1Char('@') + settings_.domain);
    return request(iq);
}

// Asks who holds the room, joins it, configures it, reserves the system nickname, leaves, and then
// adds the members. The members come last so that nobody is let in before the room is
// members-only. False can also mean that the room stands but some member could not be added.
bool MessagingComponent::createCircle(const QString &groupId, const QString &name, const QStringList &members) {
    // Who holds the room is asked before anything is done to it: a room someone else holds
    // rights in (one made before room creation was the component's alone) is not the circle's
    // (that owner could lock the members out), and it is left as it is: not joined, renamed or
    // opened to anyone.
    const RoomHolder holder = roomHolder(groupId);
    // Unknown is refused like Others: without an answer nothing shows that the room may be
    // touched.
    if (holder != RoomHolder::Nobody && holder != RoomHolder::Us) return false;
    const QString room = groupId + QLatin1Char('@') + settings_.conferenceDomain;
    const QString self = settings_.componentDomain + QStringLiteral("/system");
    const QString occupant = room + QStringLiteral("/system");
    {
        // The answer to an earlier join or leave may still be filed under this address and would
        // end the wait below before the room has answered.
        std::lock_guard lock(mutex_);
        presences_.remove(occupant);
    }
    XmlElement presence(QStringLiteral("presence"));
    presence.setAttr(QStringLiteral("from"), self);
    presence.setAttr(QStringLiteral("to"), occupant);
    presence.addChild(QStringLiteral("x"), QStringLiteral("http://jabber.org/protocol/muc"));
    send(presence);
    XmlElement answer;
    {
        std::unique_lock lock(mutex_);
        if (!answered_.wait_for(lock, std::chrono::milliseconds(settings_.timeoutMs),
                                [&] { return presences_.contains(occupant) || failed_; }) ||
            !presences_.contains(occupant) ||
            presences_.value(occupant).attr(QStringLiteral("type")) == QLatin1String("error"))
            return false;
        // Copied under the lock, because the reader may replace the entry at any time.
        answer = presences_.value(occupant);
    }
    XmlElement leave(QStringLiteral("presence"));
    leave.setAttr(QStringLiteral("from"), self);
    leave.setAttr(QStringLiteral("to"), occupant);
    leave.setAttr(QStringLiteral("type"), QStringLiteral("unavailable"));
    // A room that was not there a moment ago is made by this join (status 201); one that someone
    // else made in between (a server that lets every account make rooms) is theirs.
    if (holder == RoomHolder::Nobody && !madeByThisJoin(answer)) {
        send(leave);
        return false;
    }
    // A persistent, members-only room whose members see each other's accounts, archived.
    if (!configureRoom(groupId, self,
                       {dataField(QStringLiteral("muc#roomconfig_roomname"), name),
                        dataField(QStringLiteral("muc#roomconfig_persistentroom"), QStringLiteral("1")),
                        dataField(QStringLiteral("muc#roomconfig_membersonly"), QStringLiteral("1")),
                        dataField(QStringLiteral("muc#roomconfig_publicroom"), QStringLiteral("0")),
                        dataField(QStringLiteral("muc#roomconfig_whois"), QStringLiteral("anyone")),
                        dataField(QStringLiteral("muc#roomconfig_enablearchiving"), QStringLiteral("1"))}))
        return false;
    // The system's nickname is the component's before any member can come in.
    if (!reserveNickname(groupId, kComponentSystemNick)) return false;
    // The system need not stay in the room: its owner rights stay with its address.
    send(leave);
    bool ok = true;
    // The call stands before `&& ok`, so it runs for every member: if the first of three fails,
    // the other two are still added and the result is false.
    for (const QString &member : members) ok = addCircleMember(groupId, name, member) && ok;
    return ok;
}

// The room may send several status elements, such as 110 for one's own presence next to 201, so
// all are looked at. Without a muc#user element the list is empty and the answer is false.
bool MessagingComponent::madeByThisJoin(const XmlElement &presence) {
    const XmlElement *user = presence.child(QStringLiteral("x"), QStringLiteral("http://jabber.org/protocol/muc#user"));
    for (const XmlElement &status : user ? user->children() : QList<XmlElement>()) {
        if (status.name() == QLatin1String("status") && status.attr(QStringLiteral("code")) == QLatin1String("201"))
            return true;
    }
    return false;
}

// Asks for the owners, then the administrators. Us means that neither list named an address other
// than the component's; a single other one, say 101@<domain> beside the component, gives Others at
// once.
MessagingComponent::RoomHolder MessagingComponent::roomHolder(const QString &groupId) {
    for (const QString &affiliation : {QStringLiteral("owner"), QStringLiteral("admin")}) {
        XmlElement iq(QStringLiteral("iq"));
        iq.setAttr(QStringLiteral("type"), QStringLiteral("get"));
        iq.setAttr(QStringLiteral("to"), groupId + QLatin1Char('@') + settings_.conferenceDomain);
        iq.addChild(QStringLiteral("query"), kComponentNsMucAdmin)
            .addChild(QStringLiteral("item"))
            .setAttr(QStringLiteral("affiliation"), affiliation);
        XmlElement reply;
        if (!request(iq, &reply)) {
            // The service knows no such room: nobody holds it yet.
            const XmlElement *error = reply.child(QStringLiteral("error"));
            // After a time-out `reply` is still empty, so there is no error element and the result
            // is Unknown. Nobody needs an explicit item-not-found, and only to the first question:
            // a room whose owners were just listed does exist.
            const bool noRoom = error && error->child(QStringLiteral("item-not-found"),
                                                      QStringLiteral("urn:ietf:params:xml:ns:xmpp-stanzas"));
            return noRoom && affiliation == QLatin1String("owner") ? RoomHolder::Nobody : RoomHolder::Unknown;
        }
        const XmlElement *query = reply.child(QStringLiteral("query"), kComponentNsMucAdmin);
        for (const XmlElement &item : query ? query->children() : QList<XmlElement>()) {
            if (item.name() == QLatin1String("item") && item.attr(QStringLiteral("jid")) != settings_.componentDomain)
                return RoomHolder::Others;
        }
    }
    return RoomHolder::Us;
}

// Submits the room's configuration form with the given fields. `from` must be an address the room
// counts as an owner. By XEP-0045 a newly made room stays locked to others until its owner has
// done this.
bool MessagingComponent::configureRoom(const QString &groupId, const QString &from, const QList<XmlElement> &fields) {
    XmlElement iq(QStringLiteral("iq"));
    iq.setAttr(QStringLiteral("type"), QStringLiteral("set"));
    iq.setAttr(QStringLiteral("from"), from);
    iq.setAttr(QStringLiteral("to"), groupId + QLatin1Char('@') + settings_.conferenceDomain);
    XmlElement &form = iq.addChild(QStringLiteral("query"), kComponentNsMucOwner).addChild(QStringLiteral("x"), QStringLiteral("jabber:x:data"));
    form.setAttr(QStringLiteral("type"), QStringLiteral("submit"));
    // FORM_TYPE tells the service which set of field names the rest of the form uses.
    form.addChild(dataField(QStringLiteral("FORM_TYPE"), QStringLiteral("http://jabber.org/protocol/muc#roomconfig")));
    for (const XmlElement &field : fields) form.addChild(field);
    return request(iq);
}

// Roster items are keyed by address, so setting one again updates it and makes no duplicate.
// Subscription "none" lists the room without any presence subscription. Every member is tried even
// after a failure, and an empty list gives true.
bool MessagingComponent::relistCircle(const QString &groupId, const QString &name, const QStringList &members) {
    bool ok = true;
    for (const QString &member : members)
        ok = rosterSet(member, groupId + QLatin1Char('@') + settings_.conferenceDomain, QStringLiteral("none"), name,
                       kComponentCircleGroup) && ok;
    return ok;
}

// The item names the component itself and repeats the owner affiliation it already has, so that
// only the nickname is new.
bool MessagingComponent::reserveNickname(const QString &groupId, const QString &nick) {
    XmlElement iq(QStringLiteral("iq"));
    iq.setAttr(QStringLiteral("type"), QStringLiteral("set"));
    iq.setAttr(QStringLiteral("to"), groupId + QLatin1Char('@') + settings_.conferenceDomain);
    iq.addChild(QStringLiteral("query"), kComponentNsMucAdmin)
        .addChild(QStringLiteral("item"))
        .setAttr(QStringLiteral("affiliation"), QStringLiteral("owner"))
        .setAttr(QStringLiteral("jid"), settings_.componentDomain)
        .setAttr(QStringLiteral("nick"), nick);
    return request(iq);
}

// `nick` serves twice: as the nickname in the room and as the resource of the component's own
// address.
bool MessagingComponent::joinRoom(const QString &groupId, const QString &nick) {
    const QString occupant = groupId + QLatin1Char('@') + settings_.conferenceDomain + QLatin1Char('/') + nick;
    {
        std::lock_guard lock(mutex_);
        // The presence that confirmed an earlier leave may still be filed here. Its type is
        // "unavailable", not "error", so it would pass for a successful join.
        presences_.remove(occupant);
    }
    XmlElement presence(QStringLiteral("presence"));
    presence.setAttr(QStringLiteral("from"), settings_.componentDomain + QLatin1Char('/') + nick);
    presence.setAttr(QStringLiteral("to"), occupant);
    // Zero history stanzas: the component only comes to speak and has no use for older messages.
    presence.addChild(QStringLiteral("x"), QStringLiteral("http://jabber.org/protocol/muc"))
        .addChild(QStringLiteral("history"))
        .setAttr(QStringLiteral("maxstanzas"), QStringLiteral("0"));
    send(presence);
    std::unique_lock lock(mutex_);
    return answered_.wait_for(lock, std::chrono::milliseconds(settings_.timeoutMs),
                              [&] { return presences_.contains(occupant) || failed_; }) &&
           presences_.contains(occupant) &&
           presences_.value(occupant).attr(QStringLiteral("type")) != QLatin1String("error");
}

// Joins under `from` as the nickname, posts, waits for the room's copy with the same id, and
// leaves whether or not it came. After a time-out, false says only that no copy arrived in time.
bool MessagingComponent::postToCircle(const QString &groupId, const QString &from, const QString &text,
                                  const QString &extJson) {
    // Checked first, since the joins below would otherwise each wait for an answer that cannot
    // come.
    if (!connected_) return false;
    const QString room = groupId + QLatin1Char('@') + settings_.conferenceDomain;
    const QString self = settings_.componentDomain + QLatin1Char('/') + from;
    // Refused (someone held the nickname before it was reserved): the reservation puts them
    // out, and the component comes in.
    if (!joinRoom(groupId, from) && !(reserveNickname(groupId, from) && joinRoom(groupId, from))) return false;
    XmlElement message(QStringLiteral("message"));
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    message.setAttr(QStringLiteral("from"), self);
    message.setAttr(QStringLiteral("to"), room);
    message.setAttr(QStringLiteral("type"), QStringLiteral("groupchat"));
    message.setAttr(QStringLiteral("id"), id);
    message.addChild(QStringLiteral("body")).setText(text);
    XmlElement &own = message.addChild(QStringLiteral("em"), kComponentNsOwnMessage);
    own.setAttr(QStringLiteral("kind"), QStringLiteral("1"));
    if (!extJson.isEmpty()) own.addChild(QStringLiteral("ext")).setText(extJson);
    message.addChild(QStringLiteral("origin-id"), QStringLiteral("urn:xmpp:sid:0")).setAttr(QStringLiteral("id"), id);
    send(message);
    // Posted once the room passes it on (its copy comes back to the component as to everyone).
    bool posted = false;
    {
        // A refusal comes back under the same id with type "error", so finding the entry is not
        // enough. failed_ can end the wait too, hence the second look for the id.
        std::unique_lock lock(mutex_);
        posted = answered_.wait_for(lock, std::chrono::milliseconds(settings_.timeoutMs),
                                    [&] { return echoes_.contains(id) || failed_; }) &&
                 echoes_.contains(id) && echoes_.value(id).attr(QStringLiteral("type")) != QLatin1String("error");
        // Both outcomes have been read by now, so the entry is dropped instead of taking up room
        // in the small store of echoes.
        echoes_.remove(id);
    }
    XmlElement leave(QStringLiteral("presence"));
    leave.setAttr(QStringLiteral("from"), self);
    leave.setAttr(QStringLiteral("to"), room + QLatin1Char('/') + from);
    leave.setAttr(QStringLiteral("type"), QStringLiteral("unavailable"));
    send(leave);
    return posted;
}

// The rosters are written even when the room refused the new name, because relistCircle stands
// first in the return expression. False may therefore leave the two with different names.
bool MessagingComponent::renameCircle(const QString &groupId, const QString &name, const QStringList &members) {
    const bool configured = configureRoom(groupId, settings_.componentDomain,
                                          {dataField(QStringLiteral("muc#roomconfig_roomname"), name)});
    return relistCircle(groupId, name, members) && configured;
}

// Membership comes first: the roster item tells the phone about a room that lets only members in.
// If the room refuses, the roster is not touched.
bool MessagingComponent::addCircleMember(const QString &groupId, const QString &name, const QString &account) {
    if (!setAffiliation(groupId, account, QStringLiteral("member"))) return false;
    return relistCircle(groupId, name, {account});
}

// Both steps are always tried, so a failure in the room does not leave the circle in the account's
// list, nor the other way round.
bool MessagingComponent::removeCircleMember(const QString &groupId, const QString &account) {
    const bool demoted = setAffiliation(groupId, account, QStringLiteral("none"));
    const bool unlisted =
        rosterSet(account, groupId + QLatin1Char('@') + settings_.conferenceDomain, QStringLiteral("remove"), {}, {});
    return demoted && unlisted;
}

// Destroys the room, which takes owner rights, then removes its item from each listed member's
// roster whatever the room answered. For a room that is already gone the result is false, yet the
// rosters are still cleared.
bool MessagingComponent::dissolveCircle(const QString &groupId, const QStringList &members) {
    XmlElement iq(QStringLiteral("iq"));
    iq.setAttr(QStringLiteral("type"), QStringLiteral("set"));
    iq.setAttr(QStringLiteral("to"), groupId + QLatin1Char('@') + settings_.conferenceDomain);
    iq.addChild(QStringLiteral("query"), kComponentNsMucOwner).addChild(QStringLiteral("destroy"));
    bool ok = request(iq);
    for (const QString &member : members)
        ok = rosterSet(member, groupId + QLatin1Char('@') + settings_.conferenceDomain, QStringLiteral("remove"), {},
                       {}) && ok;
    return ok;
}
