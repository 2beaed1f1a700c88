#pragma once

#include "platform/im/EMTransport.h"
#include "platform/im/xmpp/XmlElement.h"
#include "platform/im/xmpp/XmppArchiveQuery.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>

class EMMessageStore;
class XmppSession;

// One-to-one and command messages, delivery receipts (XEP-0184), read markers (XEP-0333) and
// the catch-up from the server's archive (XEP-0313) after every sign-in, so a message that
// arrived while this device was away is delivered once: ids already stored (or, for commands,
// already acted on) are not delivered again. Room messages come here from the room handler.
class XmppMessageHandler final {
public:
    explicit XmppMessageHandler(XmppSession &session);

    void send(const EMMessagePtr &message, EMTransport::Progress progress, EMTransport::SendDone done);
    void sendDisplayed(const EMMessagePtr &message);
    // A <message/> that is not a room's: true when it was this handler's.
    bool handle(const XmlElement &stanza);
    // A message read from a room (live or from its archive); `archived` ones get no receipts.
    // `serverId`: the archive's id for it (empty when unknown), which tells a message that
    // came twice. `firstLook`: read from a device's first look at that archive (its newest page,
    // for a new phone or a store started anew), whose commands are history. `archiveOrder`: its
    // place in the archive as the read counts it (EMMessage::archiveOrder), 0 when not read from
    // an archive; one the store holds already takes its stamp and place from the read.
    void deliver(const XmlElement &stanza, const QString &from, const QString &to, int chatType, qint64 timestamp,
                 const QString &serverId, bool archived, bool firstLook, qint64 archiveOrder = 0);
    // A message this account sent (from this device or another), read from an archive: stored
    // as sent in `conversation` when this device does not hold it yet (a new phone, a lost store).
    void restoreSent(const XmlElement &stanza, const QString &conversation, int chatType, qint64 timestamp,
                     const QString &serverId, qint64 archiveOrder = 0);
    // A new session begins: what it brings moves no archive position until it caught up.
    void sessionStarting();
    // After the stream (re)started and the server flushed what waited offline.
    void catchUp();
    // The stream came back (resumed, or a new one): the page before a first look, if still asked
    // for, is asked again at once (an answer to the ask before may never come).
    void streamBack();
    // The account's archive read again from its position, with the page before a first look it
    // still owes, unless a read of it is under way: a message of it could not be kept
    // (XmppSession::messageNotKept).
    void readArchiveAgain();
    // The stream hands over a burst, in one transaction of the store, which ends `committed` or
    // not: what the burst took in counts as kept, and is acknowledged, only when it committed.
    void burstBegins();
    void burstEnded(bool committed);
    void streamLost();
    // Sends at once the receipts still waiting (before the session ends, so what was taken in
    // counts as delivered for its sender).
    void flushReceipts();

    // The servers' time of the <delay/> (XEP-0203) child of an element the server wrote itself
    // (the archive's <forwarded/> around a message it hands over), or 0. A stamp in whole seconds
    // gives the end of that second; no stamp is later than the servers' now (ServerClock).
    [[nodiscard]] static qint64 delayStamp(const XmlElement &element);
    // The stamp the account's own server put on a message that waited for it, read as delayStamp
    // reads it, or 0. Only that one is the server's: offline storage (a delay from `server`, the
    // account's domain) and the queue of a resumed stream (from `ownJid`, the account's bare
    // address) add it as the stanza's last element, after the archive's id (stanza-id) it gave
    // the message. A message the archive does not keep (a no-store hint, a headline) has no such
    // id: only while offline storage hands over at the stream's start (`offlineDelivery`, before
    // the server caught up) is a delay from the domain the server's. Any other delay in a message
    // is its sender's claim, which the server passes on.
    [[nodiscard]] static qint64 waitedStamp(const XmlElement &stanza, const QString &server, const QString &ownJid,
                                            bool offlineDelivery);
    // waitedStamp of a stanza that came live on this session's stream now.
    [[nodiscard]] qint64 serverStamp(const XmlElement &stanza) const;
    // The id that the archive `by` gave the stanza (XEP-0359 stanza-id), or empty.
    [[nodiscard]] static QString stanzaId(const XmlElement &stanza, const QString &by);
    // Whether the store already holds the message (see deliver).
    [[nodiscard]] static bool isDuplicate(const EMMessage &message, const QString &conversationId,
                                          EMMessageStore &store, bool fromOurClient);

private:
    // True when it was a message (or mark) from another account to this one.
    // `lookingBack`: read from the page before a first look (its commands are history too).
    bool handleChat(const XmlElement &stanza, qint64 timestamp, const QString &serverId, bool archived,
                    bool lookingBack = false, qint64 archiveOrder = 0);
    // `stamp`: the servers' time of the result; `archiveOrder`: its place in the archive (0 for the
    // page before a first look).
    void handleArchiveResult(const XmlElement &result, qint64 stamp, bool lookingBack, qint64 archiveOrder);
    // One page of a read of the account's archive that began at `mark` (XmppSession::archiveReadMark),
    // after `after`, page by page to its end; a first run (no position) reads its newest page only,
    // and then the commands of the page before it (lookBack_). `order`: the place of `after` in the
    // archive's order, from which the page's messages are counted.
    void queryArchive(const QString &after, bool firstRun, quint64 mark, qint64 order);
    // A message the store holds, which a read of its archive brought again, takes the stamp and
    // place the read gives it (EMMessageStore::placeInArchive).
    void placeAgain(const QString &archive, const QString &conversation, const QString &serverId, qint64 timestamp,
                    qint64 archiveOrder);
    // The archive a message of the chat type and conversation (or room) belongs to.
    [[nodiscard]] static QString archiveOf(int chatType, const QString &conversation);
    // A message was handed to the store (or a command acted on): not kept, its archive is read
    // again; kept in a burst, the burst's commit decides.
    void taken(const QString &archive, bool kept);
    // Whether the command of that key was acted on, its change kept (or kept in the burst under way).
    [[nodiscard]] bool hasSeenCommand(const QString &key) const;
    // The command was acted on and what it changed kept; in a burst, once the burst committed.
    void commandDone(const QString &key);
    void markCommandSeen(const QString &key);
    void transmit(const EMMessagePtr &message, const EMTransport::SendDone &done);
    // Sends the receipts waiting; before the session has read the archive to its end only when
    // told to (the session ends).
    void sendReceipts(bool evenBeforeCaughtUp);
    void sendReceipt(const QString &to, const QString &id);
    // The session's catch-up on the archive ended (read to its end, or no archive to read).
    void archiveEnded();

    XmppSession &session_;
    QHash<QString, EMError> bounced_;
    XmppArchiveQuery archive_;  // the read of the account's archive under way
    qint64 pageOrder_ = 0;      // the place in the archive of what its page goes on from
    // The page before a first look (XmppLookBack): its commands are read as history too, and
    // stand before the look's first message, where the archive has them (a notice a revocation
    // leaves takes its message's place, never one after the page that followed).
    XmppLookBack lookBack_;
    bool archiveFirstRun_ = false;
    bool caughtUp_ = false;  // this session has read the archive up to its end
    bool archivePending_ = false;  // this session's catch-up on the archive has not ended yet
    bool reading_ = false;  // a read of the archive is under way
    // The stream has just started and the server hands over what waited in offline storage.
    bool offlineDelivery_ = false;
    QStringList seenCommands_;  // the commands acted on whose change was kept, the newest last
    QSet<QString> sessionCommands_;  // those this session took in, by the same keys
    struct PendingReceipt {
        QString to;
        QString id;
        bool ourClient = false;
    };
    QHash<QString, QString> burstReceipts_;  // our client's account -> newest live message id taken in
    QList<PendingReceipt> messageReceipts_;  // each message named on its own, in the order taken in
    // The burst under way: the receipts waiting before it (what it adds is acknowledged only once
    // it committed), and the archives of the messages it took in.
    bool inBurst_ = false;
    QHash<QString, QString> burstReceiptsBefore_;
    QList<PendingReceipt> messageReceiptsBefore_;
    QSet<QString> burstArchives_;
    QStringList burstCommands_;  // the commands the burst acted on, seen once it committed
    QTimer receiptTimer_;  // also the context of queued work that must die with the handler
};
