#pragma once

#include "platform/im/EMMessageStore.h"
#include "platform/im/EMTransport.h"
#include "platform/im/xmpp/XmlElement.h"
#include "platform/im/xmpp/XmppSettings.h"
#include "platform/im/xmpp/XmppStream.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class EMClient;
class XmppCallHandler;
class XmppMessageHandler;
class XmppRoomHandler;
class XmppRosterHandler;
class XmppUploadHandler;

// One client's life on the XMPP server: the stream, sign-in, reconnection with back-off and
// stream resumption, the request/answer bookkeeping of <iq/>, and the routing of every stanza
// to the handler of its concern. Handlers speak XMPP; the client and its managers only get
// the messaging client's events (the delegates' calls) from them. Main thread only; nothing in
// it waits for the server.
class XmppSession final : public QObject {
    Q_OBJECT
public:
    // The answer to a request: `ok` for a result. A request that got no answer because its
    // session ended (a sign-out, another account's sign-in) gets an empty reply (no name) and
    // asks nothing again.
    using IqReply = std::function<void(const XmlElement &reply, bool ok)>;

    XmppSession(EMClient *client, const XmppSettings &settings, QObject *parent = nullptr);
    ~XmppSession() override;

    // Opens a stream for the account and returns; `done` gets the outcome once the session is
    // there, the server refused it or the settings' sign-in time-out passed (a refused password
    // is EMErrorUserAuthenticationFailed, anything else EMErrorNetworkUnavailable). A session or a
    // sign-in before ends first; signOut() ends this one without calling `done`.
    void signIn(const QString &account, const QString &password, std::function<void(const EMErrorOpt &)> done);
    // The client took the account over: roster, presence, rooms, catch-up.
    void start();
    void signOut();
    [[nodiscard]] bool isConnected() const;
    [[nodiscard]] bool isSignedIn() const { return signedIn_; }

    // Addresses.
    [[nodiscard]] const XmppSettings &settings() const { return settings_; }
    [[nodiscard]] const QString &account() const { return account_; }
    [[nodiscard]] QString ownJid() const { return jidOf(account_); }
    // The bare JID of an account (a bare address is its own).
    [[nodiscard]] QString jidOf(const QString &account) const;
    [[nodiscard]] QString roomJid(const QString &groupId) const;
    // The account of a JID of our domain whose node is one of this system's accounts in their one
    // form (EMAccountRule::isAccount), or empty: "0110001@<domain>" is not 110001.
    [[nodiscard]] QString accountOf(const QString &jid) const;
    // Who a one-to-one message comes from: the account of a JID of our domain, or for any other
    // person's bare address (a standard client's account) that address itself, which no
    // account of this system can be mistaken for. Empty for a room, a server or a full JID.
    [[nodiscard]] QString peerOf(const QString &bareJid) const;
    // The group id of a room JID of our conference service, or empty.
    [[nodiscard]] QString roomOf(const QString &jid) const;
    // A JID without its resource, and its resource (empty when it has none).
    [[nodiscard]] static QString bareOf(const QString &jid);
    [[nodiscard]] static QString resourceOf(const QString &jid);

    void send(const XmlElement &stanza);
    // Sends a request under an id nobody can guess and none other of this session has, and
    // hands `reply` the answer of whom it was asked (its `to`; the account itself or the server
    // when it has none); an answer from anyone else is dropped and the real one still taken. The
    // request belongs to this session: a sign-out ends it (an empty reply, while its asker is
    // still there), and one made while no session is there, or while one ends, is not sent.
    void sendIq(XmlElement iq, IqReply reply);
    // Calls `done` once the server has dealt with everything sent before this call: the stream's
    // acknowledgement of it where stream management counts it, else an answered ping; `failed`
    // tells whether the stream was lost before that.
    void whenServerCaughtUp(std::function<void(bool failed)> done);

    // Per-account state kept between runs (the roster snapshot, the commands acted on).
    [[nodiscard]] QJsonObject state(const QString &key) const;
    void setState(const QString &key, const QJsonObject &value);
    // How far an archive (the account's own: kOwnArchive; a room's: its group id, digits) has been read
    // into the account's message store. The position lives in that store: a store started anew
    // has none, and its archives are read from their newest page again.
    static inline const QString kOwnArchive = QStringLiteral("own");
    [[nodiscard]] QString archivePosition(const QString &archive) const;
    // The position's place in the archive's order (EMMessage::archiveOrder): a read from the
    // position counts the archive's messages on from there.
    [[nodiscard]] qint64 archiveOrder(const QString &archive) const;
    // The live stream moves a position (an empty one removes it); not while a message of the
    // archive is held (below).
    void setArchivePosition(const QString &archive, const QString &position);

    // Messages this session took in and could not keep (the store refused them, or the
    // transaction of their burst did not commit: a full disk) are not lost: the archive's position
    // stays where it was, before them, until the archive has been read again from there with
    // everything kept, which this session does by itself once the store takes writes again. The
    // client says meanwhile that messages are not being kept (EMChatManager::isKeepingMessages).
    void messageNotKept(const QString &archive);
    // Whether a message of the archive that could not be kept is still to be read in again.
    [[nodiscard]] bool isArchiveHeld(const QString &archive) const;
    // A read of the archive begins: the mark it carries to its end, which tells whether anything of
    // the archive was lost meanwhile.
    [[nodiscard]] quint64 archiveReadMark(const QString &archive) const;
    // The position (and its place in the archive's order) moves with what a read that began at
    // `mark` brought, unless something of the archive was lost since. A first look's read (no
    // position before) writes with it the page before the look that it owes (`lookBack`).
    void setReadPosition(const QString &archive, const QString &position, quint64 mark, qint64 order,
                         const std::optional<EMMessageStore::LookBack> &lookBack = std::nullopt);
    // The page before a first look that the archive's position owes (XmppLookBack), as the store
    // keeps it: asked for until an answer of it came whose results were all kept, also by the
    // sessions after this one.
    [[nodiscard]] EMMessageStore::LookBack owedLookBack(const QString &archive) const;
    // The page before `before`, asked for at `mark` (archiveReadMark), was answered, or the archive
    // holds `before` no more: once what came with it counts (after the burst under way), it is owed
    // no more if nothing of the archive was lost since. Else it stays owed, the archive held, and is
    // asked again when the archive's next read begins.
    void lookBackAnswered(const QString &archive, const QString &before, quint64 mark);
    // The read that began at `mark` has read the archive to its end: with nothing lost since,
    // everything of it is kept, and the archive is held no more.
    void archiveReadEnded(const QString &archive, quint64 mark);
    // The store committed messages it was handed: one held is tried again soon.
    void messagesKept();

    [[nodiscard]] EMClient *client() const { return client_; }
    [[nodiscard]] XmppMessageHandler &messages() { return *messages_; }
    [[nodiscard]] XmppRoomHandler &rooms() { return *rooms_; }
    [[nodiscard]] XmppRosterHandler &roster() { return *roster_; }
    [[nodiscard]] XmppUploadHandler &uploads() { return *uploads_; }
    [[nodiscard]] XmppCallHandler &calls() { return *calls_; }
    [[nodiscard]] const XmppRoomHandler &rooms() const { return *rooms_; }
    [[nodiscard]] const XmppRosterHandler &roster() const { return *roster_; }

    // What carries the stanzas (null when signed out).
    [[nodiscard]] XmppStream *stream() const { return connection_.get(); }

private:
    void dispatch(const XmlElement &stanza);
    // The sign-in under way ends: signed in with account_ (the handlers made and the kept state
    // loaded), or its stream let go.
    void finishSignIn(XmppStream::Failure failure);
    void takeAccount();
    // The end of a session: nothing pending any more.
    void endSession();
    void makeHandlers();
    void dropHandlers();
    void onConnected(bool resumed);
    void onDropped(XmppStream::Failure failure);
    void scheduleReconnect();
    void startStream();
    // Asks the server's time, which ServerClock learns: on every new or resumed stream, when the
    // phone's wall clock has been set since the last ask (it moved against the monotonic clock),
    // and again (a few times, not for ever) when the answer is a refusal, says no time, or does
    // not come within the settings' time-out. What was learnt before stays until an answer
    // replaces it.
    void askServerTime(bool again);
    [[nodiscard]] static qint64 wallAgainstMonotonic();
    [[nodiscard]] static bool learnServerTime(const XmlElement &reply, qint64 askedMs);
    // Whether `from` may answer a request sent to `asked`.
    [[nodiscard]] bool answersFor(const QString &asked, const QString &from) const;
    [[nodiscard]] QString newRequestId() const;
    // Ends every request and wait of the session; what those endings ask anew is not sent.
    void failPendingIqs();
    void sendPing();
    void waitForPing(std::function<void(bool failed)> done);
    [[nodiscard]] QString stateFile() const;
    void loadState();
    void saveState();
    // A store made before it kept its archive positions takes those kept beside it; the state
    // file keeps them no more.
    void moveArchivePositionsIntoStore();
    // Reads again the archives held, once the store takes a write; else waits longer.
    void readHeldArchivesAgain();
    // No archive held any more: the client keeps messages again.
    void keepingIfNothingHeld();

    EMClient *client_ = nullptr;
    XmppSettings settings_;
    QString account_;
    QString password_;
    bool signedIn_ = false;
    bool started_ = false;
    std::unique_ptr<XmppStream> connection_;
    std::unique_ptr<XmppMessageHandler> messages_;
    std::unique_ptr<XmppRoomHandler> rooms_;
    std::unique_ptr<XmppRosterHandler> roster_;
    std::unique_ptr<XmppUploadHandler> uploads_;
    std::unique_ptr<XmppCallHandler> calls_;
    struct PendingIq {
        QString asked;  // the `to` of the request
        IqReply reply;
    };
    QHash<QString, PendingIq> pendingIqs_;
    // The requests of the session are ending: nothing more is asked.
    bool ending_ = false;
    // The context of what a session queued for later: replaced at its end, so nothing of an
    // ended session runs after it.
    std::unique_ptr<QObject> sessionContext_ = std::make_unique<QObject>();
    // The server's time: the ask whose answer counts, how often this stream asked, and how long an
    // answer may take.
    quint64 serverTimeAsk_ = 0;
    int serverTimeAsks_ = 0;
    QTimer serverTimeTimer_;
    // Looks at the wall clock against the monotonic one while signed in.
    QTimer clockCheckTimer_;
    qint64 askedAtWallAgainstMonotonicMs_ = 0;
    QList<std::function<void(bool failed)>> waitingForPing_;
    // Waits on the stream's acknowledgement, by key (the stream's answer names the key: a wait
    // ended meanwhile, at a sign-out, is not answered twice).
    QHash<quint64, std::function<void(bool failed)>> waitingForAck_;
    quint64 nextAckWait_ = 0;
    bool pingInFlight_ = false;
    bool answeredIq_ = false;
    // The sign-in under way: its caller, and how long it may take.
    std::function<void(const EMErrorOpt &)> signInDone_;
    QTimer signInTimer_;
    QTimer reconnectTimer_;
    int reconnectDelayMs_ = 0;
    QTimer saveTimer_;
    QJsonObject state_;
    // Per archive: the messages not kept so far (the marks reads carry), and how many of them a read
    // has brought in again since; held while they differ.
    struct Losses {
        quint64 lost = 0;
        quint64 settled = 0;
    };
    QHash<QString, Losses> losses_;
    // A burst of stanzas is being taken in (one store transaction), and what ended in it (reads,
    // look-backs): each is judged once its commit has been decided.
    bool inBurst_ = false;
    QList<std::function<void()>> afterBurst_;
    // Runs `judge` once what was taken in so far counts as kept or not: after the burst under way
    // (what it could not keep counted), else now.
    void whenBurstDecided(std::function<void()> judge);
    QTimer rereadTimer_;
    int rereadDelayMs_ = 0;
};
