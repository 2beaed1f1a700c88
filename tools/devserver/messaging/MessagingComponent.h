#pragma once

#include "platform/im/xmpp/XmlElement.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

// The development server's messaging component: what the app's server does toward the messaging
// server, as an external component (XEP-0114) with privileged roster and message access (XEP-0356).
// It makes and ends friendships (roster items on both sides), sends system notices and commands as
// the system accounts, and runs the circles' rooms as their owner (create, add and remove members,
// dissolve), putting each member's circles into the member's roster. The component protocol's few
// steps (stream header, SHA-1 handshake, stanzas) are spoken here on a plain socket. Calls block
// until the server answered (or the time-out passed); they may come from any thread.
class MessagingComponent final {
public:
    struct Settings {
        QString host = QStringLiteral("127.0.0.1");
        quint16 port = 0;
        QString componentDomain;   // "system.<domain>" (see MessagingSample::connect)
        QString secret;
        QString domain;            // the accounts' domain
        QString conferenceDomain;  // the rooms' service
        int timeoutMs = 5000;
    };

    explicit MessagingComponent(Settings settings);
    ~MessagingComponent();
    MessagingComponent(const MessagingComponent &) = delete;
    MessagingComponent &operator=(const MessagingComponent &) = delete;

    bool connectToServer(QString *error = nullptr);
    void close();
    [[nodiscard]] bool isConnected() const { return connected_.load(); }

    // Friendships: both rosters get (or lose) the other account.
    bool makeFriends(const QString &a, const QString &b, const QString &nameOfA = {}, const QString &nameOfB = {});
    bool endFriendship(const QString &a, const QString &b);

    // A message from a system account ("100000", "100100") to an account: a text with the
    // extension map (JSON object text), or a command. `messageId`, when given, receives the id
    // the message went with.
    bool sendSystemText(const QString &from, const QString &to, const QString &text, const QString &extJson = {},
                        QString *messageId = nullptr);
    bool sendSystemCommand(const QString &from, const QString &to, const QString &action, const QString &extJson = {},
                           QString *messageId = nullptr);

    // Circles (rooms named by the circle's messaging group id). A circle's room is made anew, or
    // taken as it is when the component alone holds rights in it (made by it before); false when
    // it cannot be had so (another owner or administrator in it, or no answer).
    bool createCircle(const QString &groupId, const QString &name, const QStringList &members);
    bool addCircleMember(const QString &groupId, const QString &name, const QString &account);
    bool removeCircleMember(const QString &groupId, const QString &account);
    bool dissolveCircle(const QString &groupId, const QStringList &members);
    // The room's name, and the name of the room's item in each member's roster.
    bool renameCircle(const QString &groupId, const QString &name, const QStringList &members);
    // The room's item pushed again to each member's roster: the circle changed (its owner, its
    // members), and their phones read the circle list again.
    bool relistCircle(const QString &groupId, const QString &name, const QStringList &members);
    // A text with the extension map (JSON object text) posted into the room by a system account
    // ("100000"): the component joins under that account as its nickname, speaks and leaves.
    // The nickname is reserved for the component in the room (see reserveNickname), so no member
    // can hold it; one who holds it from before the reservation is put out of the room first.
    // False when the notice could not be posted.
    bool postToCircle(const QString &groupId, const QString &from, const QString &text, const QString &extJson);
    // Reserves the nickname in the room for the component (registration by the room's owner,
    // XEP-0045 §7.10): the room refuses it to anyone else and puts out whoever holds it now.
    bool reserveNickname(const QString &groupId, const QString &nick);
    // Who holds rights in a circle's room: nobody (no such room yet), the component alone, someone
    // else too (an owner or administrator), or unknown (no answer).
    enum class RoomHolder { Nobody, Us, Others, Unknown };
    RoomHolder roomHolder(const QString &groupId);

    // One request and its answer (tests).
    bool request(XmlElement iq, XmlElement *reply = nullptr);
    // Asks the messaging server for an answer and waits for it: everything sent before has been
    // handled (stored for an account that is away, archived) by the time it comes.
    bool ping();
    void send(const XmlElement &stanza);

private:
    bool rosterSet(const QString &owner, const QString &itemJid, const QString &subscription, const QString &name,
                   const QString &group);
    bool setAffiliation(const QString &groupId, const QString &account, const QString &affiliation);
    bool configureRoom(const QString &groupId, const QString &from, const QList<XmlElement> &fields);
    // Whether the room's answer to a join says the join made the room (status 201).
    static bool madeByThisJoin(const XmlElement &presence);
    // Joins the room as `nick` and waits for the room's answer; false when refused or unanswered.
    bool joinRoom(const QString &groupId, const QString &nick);
    bool sendPrivileged(const QString &from, const QString &to, XmlElement message, QString *messageId);
    void readLoop();
    void writeRaw(const QByteArray &data);
    [[nodiscard]] QString nextId();

    Settings settings_;
    int fd_ = -1;
    std::thread reader_;
    std::atomic<bool> connected_{false};
    std::mutex mutex_;
    std::mutex writeMutex_;
    std::condition_variable answered_;
    QHash<QString, XmlElement> replies_;
    QHash<QString, XmlElement> presences_;  // last presence per room and per occupant, for joining
    QHash<QString, XmlElement> echoes_;     // rooms' copies of what the component posted, by id
    QString streamId_;
    bool handshaken_ = false;
    bool failed_ = false;
    quint64 counter_ = 0;
};
