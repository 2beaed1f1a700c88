#include "platform/im/xmpp/XmppMessageHandler.h"

#include "platform/foundation/ServerClock.h"
#include "platform/foundation/Uuid.h"
#include "platform/im/EMChatManager.h"
#include "platform/im/EMClient.h"
#include "platform/im/EMMessageStore.h"
#include "platform/im/xmpp/XmppMessageCodec.h"
#include "platform/im/xmpp/XmppRosterHandler.h"
#include "platform/im/xmpp/XmppSession.h"
#include "platform/im/xmpp/XmppUploadHandler.h"

#include <QDateTime>
#include <QJsonArray>

namespace {

const QString kXmppNsReceipts = QStringLiteral("urn:xmpp:receipts");
const QString kXmppNsMarkers = QStringLiteral("urn:xmpp:chat-markers:0");
const QString kXmppNsMam = QStringLiteral("urn:xmpp:mam:2");
const QString kXmppNsForward = QStringLiteral("urn:xmpp:forward:0");
const QString kXmppNsSid = QStringLiteral("urn:xmpp:sid:0");
const QString kXmppNsCarbons = QStringLiteral("urn:xmpp:carbons:2");
const QString kXmppNsDelay = QStringLiteral("urn:xmpp:delay");
// Archive ids longer than this are no server's.
constexpr int kXmppMaxServerId = 256;
constexpr int kXmppSeenCommands = 500;

}  // namespace

XmppMessageHandler::XmppMessageHandler(XmppSession &session)
    : session_(session), archive_(session, QString()), lookBack_(session, XmppSession::kOwnArchive, QString()) {
    receiptTimer_.setSingleShot(true);
    QObject::connect(&receiptTimer_, &QTimer::timeout, [this] { sendReceipts(false); });
    const QJsonArray seen = session_.state(QStringLiteral("commands")).value(QStringLiteral("seen")).toArray();
    for (const QJsonValue &v : seen) seenCommands_.append(v.toString());
}

namespace {

// The servers' time of a <delay/> element (XEP-0203), or 0; never later than the servers' now.
qint64 stampOf(const XmlElement *delay) {
    if (!delay) return 0;
    const QString stamp = delay->attr(QStringLiteral("stamp"));
    const QDateTime when = QDateTime::fromString(stamp, Qt::ISODateWithMs);
    if (!when.isValid()) return 0;
    const qint64 ms = when.toMSecsSinceEpoch();
    // A stamp in whole seconds (offline storage writes them so) only says the message came within
    // that second: it is taken as the second's end, so that a message which waited at the server
    // sorts after one taken in live earlier in the same second. No stamp is later than the
    // servers' now, the time a message taken in live gets: nothing sorts above what comes after it.
    return qMin(stamp.contains(QLatin1Char('.')) ? ms : ms + 999, ServerClock::nowMs());
}

}  // namespace

qint64 XmppMessageHandler::delayStamp(const XmlElement &element) {
    return stampOf(element.child(QStringLiteral("delay"), kXmppNsDelay));
}

qint64 XmppMessageHandler::waitedStamp(const XmlElement &stanza, const QString &server, const QString &ownJid,
                                       bool offlineDelivery) {
    // The sender may put delays of its own into what it sends, claiming to be anyone's (the server
    // passes them on); the server adds its own after everything the message holds.
    const QList<XmlElement> &children = stanza.children();
    if (children.isEmpty() || server.isEmpty()) return 0;
    const XmlElement &last = children.last();
    if (last.name() != QLatin1String("delay") || last.xmlns() != kXmppNsDelay) return 0;
    const QString by = last.attr(QStringLiteral("from"));
    if (by != server && by != ownJid) return 0;
    // The archive's id for the message is the server's, added after all the sender wrote (the
    // server drops any the sender claims for it): what follows it is the server's too.
    for (qsizetype i = 0; i + 1 < children.size(); ++i) {
        const XmlElement &c = children.at(i);
        if (c.name() == QLatin1String("stanza-id") && c.xmlns() == kXmppNsSid && c.attr(QStringLiteral("by")) == ownJid)
            return stampOf(&last);
    }
    // A message the server does not archive (a hint says so, a headline) has no such id, and its
    // sender's delay may stand last: only offline storage, which hands over at the stream's start,
    // vouches for one then.
    return offlineDelivery && by == server ? stampOf(&last) : 0;
}

qint64 XmppMessageHandler::serverStamp(const XmlElement &stanza) const {
    return waitedStamp(stanza, session_.settings().domain, session_.ownJid(), offlineDelivery_);
}

void XmppMessageHandler::send(const EMMessagePtr &message, EMTransport::Progress progress, EMTransport::SendDone done) {
    EMFileMessageBody *file = message->fileBody();
    if (!file) {
        transmit(message, done);
        return;
    }
    // An attachment's progress ends at 100 % when the message itself is through.
    EMTransport::SendDone finished = [progress, done](const EMErrorOpt &error) {
        if (!error && progress) progress(100);
        if (done) done(error);
    };
    if (!file->remotePath.isEmpty()) {
        transmit(message, finished);
        return;
    }
    session_.uploads().uploadAttachments(message, progress, [this, message, finished](const EMErrorOpt &error) {
        if (error) {
            finished(error);
            return;
        }
        transmit(message, finished);
    });
}

void XmppMessageHandler::transmit(const EMMessagePtr &message, const EMTransport::SendDone &done) {
    // A longer text might not fit the server's stanza limit: such a send fails here, whole,
    // instead of going out and failing there.
    if (const auto *text = message->bodyAs<EMTextMessageBody>(); text && text->text.size() > XmppMessageCodec::kMaxTextLength) {
        const EMTransport::SendDone finish = done;
        QMetaObject::invokeMethod(&receiptTimer_, [finish] {
            if (finish) finish(EMError{EMErrorMessageInvalid, QStringLiteral("text too long")});
        }, Qt::QueuedConnection);
        return;
    }
    XmppMessageCodec::Addressing addressing;
    addressing.groupChat = message->chatType != EMChatTypeChat;
    addressing.toJid = addressing.groupChat ? session_.roomJid(message->to) : session_.jidOf(message->to);
    addressing.onlyOurClients = !addressing.groupChat && session_.roster().reachesOnlyOurClients(addressing.toJid);
    session_.send(XmppMessageCodec::encode(*message, addressing));
    const QString id = message->messageId;
    session_.whenServerCaughtUp([this, id, done](bool failed) {
        EMErrorOpt error;
        if (failed) error = EMError{EMErrorNetworkUnavailable, QStringLiteral("offline")};
        else if (bounced_.contains(id)) error = bounced_.take(id);
        if (done) done(error);
    });
}

void XmppMessageHandler::sendDisplayed(const EMMessagePtr &message) {
    if (!message || message->chatType != EMChatTypeChat || message->direction != EMMessageDirectionReceive) return;
    XmlElement stanza(QStringLiteral("message"));
    stanza.setAttr(QStringLiteral("to"), session_.jidOf(message->from));
    stanza.setAttr(QStringLiteral("type"), QStringLiteral("chat"));
    stanza.setAttr(QStringLiteral("id"), Uuid::create());
    stanza.addChild(QStringLiteral("displayed"), kXmppNsMarkers).setAttr(QStringLiteral("id"), message->sentId());
    session_.send(stanza);
}

bool XmppMessageHandler::handle(const XmlElement &stanza) {
    const QString type = stanza.attr(QStringLiteral("type"));
    if (type == QLatin1String("groupchat")) return false;
    if (type == QLatin1String("error")) {
        const QString id = stanza.attr(QStringLiteral("id"));
        const XmlElement *error = stanza.child(QStringLiteral("error"));
        const bool room = !session_.roomOf(XmppSession::bareOf(stanza.attr(QStringLiteral("from")))).isEmpty();
        const QString condition = error && !error->children().isEmpty() ? error->children().first().name() : QString();
        bounced_.insert(id, room ? EMError{EMErrorGroupNotJoined, condition}
                                 : EMError{condition == QLatin1String("service-unavailable") ||
                                                   condition == QLatin1String("item-not-found")
                                               ? EMErrorUserNotFound
                                               : EMErrorGeneral,
                                           condition});
        return true;
    }
    // Archive results come from our own account (or carry no sender).
    if (const XmlElement *result = stanza.child(QStringLiteral("result"), kXmppNsMam)) {
        const QString from = XmppSession::bareOf(stanza.attr(QStringLiteral("from")));
        const QString queryId = result->attr(QStringLiteral("queryid"));
        if ((from.isEmpty() || from == session_.ownJid()) && !queryId.isEmpty()) {
            // A result shows the archive answering: the page's time-out starts anew.
            const XmlElement *forwarded = result->child(QStringLiteral("forwarded"), kXmppNsForward);
            const qint64 stamp = forwarded ? delayStamp(*forwarded) : 0;
            if (queryId == archive_.queryId()) {
                const qint64 bounded = archive_.bounded(stamp);
                const qint64 place = archive_.heard(bounded);
                handleArchiveResult(*result, bounded, false, pageOrder_ + place);
            } else if (queryId == lookBack_.query().queryId()) {
                lookBack_.query().heard(stamp);
                handleArchiveResult(*result, lookBack_.query().bounded(stamp), true, 0);
            }
        }
        return true;
    }
    const QString serverId = stanzaId(stanza, session_.ownJid());
    const bool delivered = handleChat(stanza, serverStamp(stanza), serverId, false);
    // The archive position moves with the live stream only once this session has caught up
    // on the archive: then the stream brings every archived message in order. Before that
    // (offline storage hands over what it kept, which is not all the archive holds) a
    // message is no mark of how far the archive was read.
    if (delivered && caughtUp_ && XmppMessageCodec::isPlainId(serverId))
        session_.setArchivePosition(XmppSession::kOwnArchive, serverId);
    return true;
}

QString XmppMessageHandler::stanzaId(const XmlElement &stanza, const QString &by) {
    // The server adds its own and removes any that claims to be its, so one with our archive's
    // name is the server's.
    for (const XmlElement &c : stanza.children()) {
        if (c.name() == QLatin1String("stanza-id") && c.xmlns() == kXmppNsSid && c.attr(QStringLiteral("by")) == by) {
            const QString id = c.attr(QStringLiteral("id"));
            return id.size() <= kXmppMaxServerId ? id : QString();
        }
    }
    return {};
}

bool XmppMessageHandler::handleChat(const XmlElement &stanza, qint64 timestamp, const QString &serverId,
                                    bool archived, bool lookingBack, qint64 archiveOrder) {
    const QString fromAccount = session_.peerOf(XmppSession::bareOf(stanza.attr(QStringLiteral("from"))));
    const QString toJid = XmppSession::bareOf(stanza.attr(QStringLiteral("to")));
    if (fromAccount.isEmpty() || fromAccount == session_.account()) return false;
    if (!toJid.isEmpty() && toJid != session_.ownJid()) return false;
    // Carbons (copies of what another resource of this account sent or got) are not this
    // device's stream: they neither deliver here nor say how far the archive was read.
    if (stanza.child(QStringLiteral("sent"), kXmppNsCarbons) || stanza.child(QStringLiteral("received"), kXmppNsCarbons))
        return false;
    EMClient *client = session_.client();
    if (!client->isLoggedIn()) return false;
    EMChatManager *chats = client->chatManager();

    if (const XmlElement *received = stanza.child(QStringLiteral("received"), kXmppNsReceipts)) {
        const EMMessagePtr m = chats->getMessageWithMessageId(received->attr(QStringLiteral("id")));
        if (m && m->direction == EMMessageDirectionSend && m->to == fromAccount && !m->isDeliverAcked)
            chats->receiveDeliveryAck(m->messageId);
    }
    if (const XmlElement *displayed = stanza.child(QStringLiteral("displayed"), kXmppNsMarkers)) {
        const EMMessagePtr m = chats->getMessageWithMessageId(displayed->attr(QStringLiteral("id")));
        if (m && m->direction == EMMessageDirectionSend && m->to == fromAccount && !m->isReadAcked)
            chats->receiveReadAck(m->messageId);
    }
    // Call signals are the call handler's; the room handler takes invitations.
    if (stanza.child(QStringLiteral("propose"), QStringLiteral("urn:xmpp:jingle-message:0"))) return false;
    deliver(stanza, fromAccount, session_.account(), EMChatTypeChat, timestamp, serverId, archived,
            archived && (archiveFirstRun_ || lookingBack), archiveOrder);
    return true;
}

void XmppMessageHandler::deliver(const XmlElement &stanza, const QString &from, const QString &to, int chatType,
                                 qint64 timestamp, const QString &serverId, bool archived, bool firstLook,
                                 qint64 archiveOrder) {
    EMClient *client = session_.client();
    EMMessagePtr m = XmppMessageCodec::decode(stanza, from, to, EMChatType(chatType));
    const auto store = client->store();
    if (!m || !store) return;
    // What waited at the server carries the server's stamp; what comes live is as new as the
    // servers' time now (decode's).
    if (timestamp > 0) m->timestamp = timestamp;
    m->serverId = serverId;
    m->archiveOrder = archived ? archiveOrder : 0;
    EMChatManager *chats = client->chatManager();
    const bool fromOurClient = stanza.child(QStringLiteral("em"), XmppMessageCodec::kOwnNs) != nullptr;
    // Ours asks only other clients for a receipt: every message of ours but a command gets one.
    const bool wantsReceipt =
        chatType == EMChatTypeChat && !m->wireId.isEmpty() &&
        (stanza.child(QStringLiteral("request"), kXmppNsReceipts) != nullptr ||
         (fromOurClient && m->bodyType() != EMMessageBodyTypeCmd));
    const QString archive = archiveOf(chatType, chatType == EMChatTypeChat ? from : to);
    bool kept = false;
    if (m->bodyType() == EMMessageBodyTypeCmd) {
        // The archive's id tells one command that came by two roads; without one, the
        // sender's own id (of that sender: another may use the same) is all there is.
        const QString key = !serverId.isEmpty() ? QStringLiteral("s:") + serverId
                            : !m->wireId.isEmpty() ? from + QLatin1Char(' ') + m->wireId
                                                   : QString();
        if (firstLook) {
            // A command from a device's first look at the archive is history, not an order. It
            // still goes up, marked so, even when an earlier session acted on it: the messages of
            // that page are taken in anew (a new phone, a store set aside), and what the history
            // says of them (a message taken back) holds for them again. One this session took in
            // already (offline storage hands it over first) went up then. No later road makes it
            // an order.
            if (!key.isEmpty() && (sessionCommands_.contains(key) || burstCommands_.contains(key))) return;
            m->isHistory = true;
        } else if (!key.isEmpty() && hasSeenCommand(key)) {
            return;
        }
        // A command is acted on, not kept: what it changes is, and counts as a message does.
        const EMCommandOutcome outcome = chats->receiveCommand(m);
        kept = outcome != EMCommandOutcome::NotKept;
        taken(archive, kept);
        // Only once what it changed is kept is it a command acted on (the position and the
        // marks of one whose change the store refused stay before it, and it comes again); one
        // that awaits what it names may come again to find it.
        if (outcome == EMCommandOutcome::Done && !key.isEmpty()) commandDone(key);
    } else if (isDuplicate(*m, chatType == EMChatTypeChat ? from : to, *store, fromOurClient)) {
        if (archived) placeAgain(archive, chatType == EMChatTypeChat ? from : to, serverId, timestamp, archiveOrder);
        return;
    } else {
        kept = chats->receiveMessage(m);
        taken(archive, kept);
    }
    if (!kept) return;
    if (wantsReceipt && !firstLook) {
        // The live stream delivers in order, so for our own client one receipt for the newest
        // message of a burst covers the burst (it takes it so). What waited at the server comes
        // in no order the receiver can tell (offline storage first, then the archive's part,
        // which may be older), so each such message is named. Any other client marks only the
        // message a receipt names: each of its messages gets its own. Receipts go out a moment
        // after the first message that wants one, together, and not before this session has
        // read the archive to its end: a receipt counts for every earlier message too, and an
        // earlier one may still be on its way from the archive.
        const bool waited = archived || timestamp > 0;
        if (fromOurClient && !waited) burstReceipts_.insert(from, m->wireId);
        else messageReceipts_.append({from, m->wireId, fromOurClient});
        if (!receiptTimer_.isActive()) receiptTimer_.start(session_.settings().receiptWaitMs);
    }
}

QString XmppMessageHandler::archiveOf(int chatType, const QString &conversation) {
    return chatType == EMChatTypeChat ? XmppSession::kOwnArchive : conversation;
}

void XmppMessageHandler::taken(const QString &archive, bool kept) {
    if (!kept) session_.messageNotKept(archive);
    else if (inBurst_) burstArchives_.insert(archive);
    else session_.messagesKept();
}

void XmppMessageHandler::placeAgain(const QString &archive, const QString &conversation, const QString &serverId,
                                    qint64 timestamp, qint64 archiveOrder) {
    // Kept before by another road (live, offline storage, an earlier read a full disk cut short):
    // it stands where the archive puts it among what this read keeps, whatever road kept it. A
    // write the store refuses is read again, as a message it refused.
    const auto store = session_.client()->store();
    if (store && archiveOrder > 0 && timestamp > 0 && !serverId.isEmpty())
        taken(archive, store->placeInArchive(conversation, serverId, timestamp, archiveOrder));
}

void XmppMessageHandler::burstBegins() {
    inBurst_ = true;
    burstReceiptsBefore_ = burstReceipts_;
    messageReceiptsBefore_ = messageReceipts_;
    burstArchives_.clear();
    burstCommands_.clear();
}

void XmppMessageHandler::burstEnded(bool committed) {
    if (!inBurst_) return;
    inBurst_ = false;
    const QSet<QString> archives = std::exchange(burstArchives_, {});
    const QStringList commands = std::exchange(burstCommands_, {});
    if (committed) {
        for (const QString &key : commands) markCommandSeen(key);
        if (!archives.isEmpty()) session_.messagesKept();
    } else {
        // What the burst's commands changed was not written either: they come again.
        // Nothing of the burst was written: its messages are not acknowledged, and come again.
        burstReceipts_ = burstReceiptsBefore_;
        messageReceipts_ = messageReceiptsBefore_;
        for (const QString &archive : archives) session_.messageNotKept(archive);
    }
    burstReceiptsBefore_.clear();
    messageReceiptsBefore_.clear();
}

bool XmppMessageHandler::isDuplicate(const EMMessage &m, const QString &conversation, EMMessageStore &store,
                                     bool fromOurClient) {
    // The same message by another road (offline storage, the live stream, the archive)
    // carries the same archive id.
    if (store.hasServerId(conversation, m.serverId)) return true;
    // Without an archive id the sender's id is all there is; and our own client reuses an id
    // only to send the same message again. Other clients' ids may repeat for new messages.
    const bool byWireId = !m.wireId.isEmpty() && (m.serverId.isEmpty() || fromOurClient);
    // A message revoked or deleted here stays gone when the archive hands it over again.
    if (store.wasDeleted(conversation, m.serverId, m.from, byWireId ? m.wireId : QString())) return true;
    return byWireId && store.messageFromSender(conversation, m.from, m.wireId) != nullptr;
}

void XmppMessageHandler::flushReceipts() {
    // What the burst under way took in has not been committed.
    if (inBurst_) {
        burstReceipts_ = burstReceiptsBefore_;
        messageReceipts_ = messageReceiptsBefore_;
    }
    sendReceipts(true);
}

void XmppMessageHandler::sendReceipts(bool evenBeforeCaughtUp) {
    receiptTimer_.stop();
    // Until the archive is read, what is still to come may be older than what was taken in: the
    // receipts wait for it (the catch-up sends them when it ends).
    if (archivePending_ && !evenBeforeCaughtUp) return;
    // Nothing a burst took in is acknowledged before the burst committed.
    if (inBurst_ && !evenBeforeCaughtUp) {
        receiptTimer_.start(0);
        return;
    }
    // Our client counts a receipt for every earlier message of the conversation too: none goes to
    // it while a message this session could not keep is still to come again.
    const bool held = session_.isArchiveHeld(XmppSession::kOwnArchive);
    if (!held) {
        for (auto it = burstReceipts_.cbegin(); it != burstReceipts_.cend(); ++it) sendReceipt(it.key(), it.value());
    }
    QList<PendingReceipt> waiting;
    for (const PendingReceipt &r : std::as_const(messageReceipts_)) {
        if (r.ourClient && held) {
            waiting.append(r);
            continue;
        }
        // Our client's newest live message covers what waited for it at the server.
        if (r.ourClient && burstReceipts_.contains(r.to)) continue;
        sendReceipt(r.to, r.id);
    }
    if (!held) burstReceipts_.clear();
    messageReceipts_ = waiting;
}

void XmppMessageHandler::sendReceipt(const QString &to, const QString &id) {
    XmlElement receipt(QStringLiteral("message"));
    receipt.setAttr(QStringLiteral("to"), session_.jidOf(to));
    receipt.setAttr(QStringLiteral("id"), Uuid::create());
    receipt.addChild(QStringLiteral("received"), kXmppNsReceipts).setAttr(QStringLiteral("id"), id);
    // Kept out of the archives (the server would otherwise keep every receipt on both
    // sides, which costs it as much as the messages): an offline sender still gets it from
    // offline storage, and the archive keeps only what a device must catch up on.
    receipt.addChild(QStringLiteral("no-permanent-store"), QStringLiteral("urn:xmpp:hints"));
    session_.send(receipt);
}

bool XmppMessageHandler::hasSeenCommand(const QString &key) const {
    return seenCommands_.contains(key) || burstCommands_.contains(key);
}

void XmppMessageHandler::commandDone(const QString &key) {
    // What a burst's command changed is kept only once the burst committed.
    if (inBurst_) burstCommands_.append(key);
    else markCommandSeen(key);
}

void XmppMessageHandler::markCommandSeen(const QString &key) {
    sessionCommands_.insert(key);
    if (seenCommands_.contains(key)) return;
    seenCommands_.append(key);
    while (seenCommands_.size() > kXmppSeenCommands) seenCommands_.removeFirst();
    session_.setState(QStringLiteral("commands"), QJsonObject{{"seen", QJsonArray::fromStringList(seenCommands_)}});
}

void XmppMessageHandler::sessionStarting() {
    offlineDelivery_ = true;
    sessionCommands_.clear();
    caughtUp_ = false;
    archivePending_ = true;
    reading_ = false;
}

void XmppMessageHandler::catchUp() {
    // The server has flushed what waited for this device in offline storage: whatever comes from
    // now on comes live.
    offlineDelivery_ = false;
    const QString last = session_.archivePosition(XmppSession::kOwnArchive);
    reading_ = true;
    queryArchive(last, last.isEmpty(), session_.archiveReadMark(XmppSession::kOwnArchive),
                 session_.archiveOrder(XmppSession::kOwnArchive));
    // With it the page before a first look that the position still owes (what it brought could not
    // all be kept, or the app ended before it was answered).
    lookBack_.askIfOwed();
}

void XmppMessageHandler::readArchiveAgain() {
    if (!reading_) catchUp();
}

void XmppMessageHandler::queryArchive(const QString &after, bool firstRun, quint64 mark, qint64 order) {
    archiveFirstRun_ = firstRun;
    // The page's messages are counted on from the place of what it goes on from: a read that asks
    // again from the same position counts them as the read before did. A first look counts on from
    // the last place known, after everything read before.
    pageOrder_ = order;
    archive_.ask(after, [this, firstRun, mark, order](XmppArchiveQuery::End end, const XmppArchiveQuery::Fin &fin) {
        switch (end) {
        case XmppArchiveQuery::End::Ended:
            // Ended with the session: nothing more is asked, and the next session reads on from
            // the position.
            reading_ = false;
            return;
        case XmppArchiveQuery::End::Expired:
            // The archive no longer holds the position: its newest page instead.
            queryArchive(QString(), true, mark, order);
            return;
        case XmppArchiveQuery::End::NoArchive:
            // No archive to read (a server without one): receipts need not wait for it. The
            // position stays where it was, so the next session reads from there.
            archiveFirstRun_ = false;
            reading_ = false;
            archiveEnded();
            return;
        case XmppArchiveQuery::End::Answered:
            break;
        }
        const qint64 reached = order + fin.results;
        const EMMessageStore::LookBack lookBack =
            firstRun && !fin.complete ? EMMessageStore::LookBack{fin.first, fin.firstStamp} : EMMessageStore::LookBack{};
        if (!fin.last.isEmpty() && XmppMessageCodec::isPlainId(fin.last)) {
            session_.setReadPosition(XmppSession::kOwnArchive, fin.last, mark, reached,
                                     firstRun ? std::optional(lookBack) : std::nullopt);
        }
        if (!firstRun && !fin.complete && !fin.last.isEmpty()) {
            queryArchive(fin.last, false, mark, reached);
            return;
        }
        archiveFirstRun_ = false;
        caughtUp_ = true;
        reading_ = false;
        session_.archiveReadEnded(XmppSession::kOwnArchive, mark);
        archiveEnded();
        if (!lookBack.before.isEmpty()) lookBack_.ask(lookBack.before, lookBack.stamp);
    });
}

void XmppMessageHandler::streamBack() {
    lookBack_.query().askAgainNow();
}

void XmppMessageHandler::archiveEnded() {
    archivePending_ = false;
    // Receipts whose wait ran out while the archive was read go now; the others at their time.
    if ((!burstReceipts_.isEmpty() || !messageReceipts_.isEmpty()) && !receiptTimer_.isActive()) sendReceipts(false);
}

void XmppMessageHandler::handleArchiveResult(const XmlElement &result, qint64 stamp, bool lookingBack,
                                              qint64 archiveOrder) {
    const XmlElement *forwarded = result.child(QStringLiteral("forwarded"), kXmppNsForward);
    const XmlElement *message = forwarded ? forwarded->child(QStringLiteral("message")) : nullptr;
    if (!message) return;
    // The page before a first look brings its commands from others only (history).
    if (lookingBack) {
        const XmlElement *own = message->child(QStringLiteral("em"), XmppMessageCodec::kOwnNs);
        if (!own || own->attr(QStringLiteral("kind")) != QString::number(int(EMMessageBodyTypeCmd))) return;
    }
    if (message->attr(QStringLiteral("type")) == QLatin1String("groupchat")) return;
    const QString serverId = result.attr(QStringLiteral("id")).size() <= kXmppMaxServerId
                                 ? result.attr(QStringLiteral("id"))
                                 : QString();
    if (session_.accountOf(XmppSession::bareOf(message->attr(QStringLiteral("from")))) == session_.account()) {
        if (!lookingBack)
            restoreSent(*message, session_.accountOf(XmppSession::bareOf(message->attr(QStringLiteral("to")))),
                        EMChatTypeChat, stamp, serverId, archiveOrder);
    } else {
        handleChat(*message, stamp, serverId, true, lookingBack, archiveOrder);
    }
}

void XmppMessageHandler::restoreSent(const XmlElement &stanza, const QString &conversation, int chatType,
                                      qint64 timestamp, const QString &serverId, qint64 archiveOrder) {
    // What this account sent (from this device or another) is in its archives too (its own for
    // one-to-one messages, the room's for a circle's): a device that does not hold it yet (a new
    // one, or after the store was lost) takes it from there.
    EMClient *client = session_.client();
    const auto store = client->store();
    if (conversation.isEmpty() || conversation == session_.account() || !store || !client->isLoggedIn()) return;
    EMMessagePtr m = XmppMessageCodec::decode(stanza, session_.account(), conversation, EMChatType(chatType));
    if (!m || m->bodyType() == EMMessageBodyTypeCmd) return;
    m->serverId = serverId;
    m->archiveOrder = archiveOrder;
    // A message sent from here is kept under its wire id.
    if (isDuplicate(*m, conversation, *store, true)) {
        placeAgain(archiveOf(chatType, conversation), conversation, serverId, timestamp, archiveOrder);
        return;
    }
    if (m->messageId.isEmpty() || store->message(m->messageId)) m->messageId = Uuid::create();
    else m->wireId.clear();
    m->conversationId = conversation;
    m->direction = EMMessageDirectionSend;
    m->status = EMMessageStatusSucceed;
    m->isRead = true;
    if (timestamp > 0) m->timestamp = timestamp;
    if (EMFileMessageBody *file = m->fileBody()) file->downloadStatus = EMDownloadStatusPending;
    taken(archiveOf(chatType, conversation), client->chatManager()->restoreSentMessage(m));
}

void XmppMessageHandler::streamLost() {
    offlineDelivery_ = false;
    bounced_.clear();
}
