#pragma once

#include "platform/im/EMCallSession.h"
#include "platform/im/EMChatManager.h"
#include "platform/im/EMContactManager.h"
#include "platform/im/EMError.h"
#include "platform/im/EMGroup.h"
#include "platform/im/EMGroupManager.h"
#include "platform/im/EMMessage.h"
#include "platform/im/EMPushOptions.h"
#include "platform/im/EMTransport.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class EMCallManager;
class EMClient;

// A message the service kept for an account that was not reachable, with a push if the
// account had bound a device token.
struct EMOfflinePush {
    QString toAccount;
    QString fromAccount;
    QString messageId;
    QString nickname;  // the sender's push nickname
};

// The in-process messaging service: accounts, routing between the clients of this process,
// the attachment store (Library/appdata/im/store), groups, contacts and call signalling.
// Everything it reports to clients goes through one queue and runs on the main thread, one
// event per turn of the event loop, in the order the service produced them.
//
// A test plays every other party through the "other side" operations: deliver a message or a
// command from any account, raise group and contact events, ring a call and answer or end it.
// What happens on the way between the service and its clients comes from its network (Network).
class EMService final : public QObject, public EMTransport {
    Q_OBJECT
public:
    // The network between the service and the devices of its accounts, with the devices outside
    // this process. In one process (the app's stand-in) there is none to speak of, and the
    // service without a network installed is the same (inProcessNetwork()): every client reaches
    // the service, nothing fails on the way, no other device signs in and a call's network stays
    // as it is.
    class Network {
    public:
        Network() = default;
        Network(const Network &) = delete;
        Network &operator=(const Network &) = delete;
        virtual ~Network() = default;

        // Whether the clients of `account` reach the service.
        [[nodiscard]] virtual bool reaches(const QString &account) const = 0;
        // How the next send from `account` fails on the way, if it does (once: it is taken).
        [[nodiscard]] virtual std::optional<EMError> takeSendFailure(const QString &account) = 0;

        // Set by the service while the network is installed; the network calls them on the main
        // thread. reaches(account) changed:
        std::function<void(const QString &account)> reachChanged;
        // Another device signed the account in, which signs its clients here out:
        std::function<void(const QString &account)> signedInElsewhere;
        // The network of a call changed:
        std::function<void(const QString &sessionId, EMCallNetworkStatus status)> callNetworkChanged;
    };

    explicit EMService(QObject *parent = nullptr);
    ~EMService() override;

    [[nodiscard]] static EMService *defaultService();
    // A fresh default service; the shared client is reset with it.
    static void resetDefaultService();

    // One process's network (see Network).
    [[nodiscard]] static std::unique_ptr<Network> inProcessNetwork();
    // Replaces the network; the clients hear of each account it reaches differently.
    void setNetwork(std::unique_ptr<Network> network);

    // Accounts. Passwords are kept only as salted digests.
    EMErrorOpt createAccount(const QString &username, const QString &password);
    [[nodiscard]] bool hasAccount(const QString &username) const;
    // When on, a sign-in with an unknown account opens it with the given password (the
    // development run, where no server opens accounts). Off by default.
    void setOpensAccountsOnSignIn(bool opens);
    [[nodiscard]] bool isSignedIn(const QString &username) const;

    // Groups.
    QString createGroup(const QString &subject, const QString &owner, const QStringList &members,
                        const QString &groupId = {});
    [[nodiscard]] EMGroupPtr group(const QString &groupId) const;
    [[nodiscard]] QList<EMGroupPtr> groupsOf(const QString &account) const;
    // Adds a member and tells them (joined group, from `inviter`).
    bool addGroupMember(const QString &groupId, const QString &account, const QString &inviter = {},
                        const QString &message = {});
    // Removes a member and tells them (left group with the reason).
    bool removeGroupMember(const QString &groupId, const QString &account,
                           EMGroupLeaveReason reason = EMGroupLeaveReasonBeRemoved);
    // Every member is told the group was destroyed (left, reason destroyed).
    bool destroyGroup(const QString &groupId);
    // Any other group event, as the service would raise it for `account`.
    void raiseGroupEvent(const QString &account, EMGroupEventKind kind, const QString &groupId,
                         const QString &username = {}, const QString &text = {}, int reason = 0);

    // Contacts.
    void addContact(const QString &a, const QString &b);
    void removeContact(const QString &a, const QString &b);
    [[nodiscard]] QStringList contactsOf(const QString &account) const;
    void raiseContactEvent(const QString &account, EMContactEventKind kind, const QString &fromAccount,
                           const QString &message = {});

    // Messages from the other side. The message's `from` may be any account; `to` is the
    // receiver or the group id; a local attachment is stored first. Returns an error when it
    // cannot be routed.
    EMErrorOpt deliverMessage(const EMMessagePtr &message);
    QString deliverTextMessage(const QString &from, const QString &to, const QString &text,
                               const EMMessageExt &ext = {}, EMChatType chatType = EMChatTypeChat);
    QString deliverCmdMessage(const QString &from, const QString &to, const QString &action,
                              const EMMessageExt &ext = {}, EMChatType chatType = EMChatTypeChat);
    // Messages that arrive together, as a burst comes off the network: each routed as
    // deliverMessage routes it, and the receivers take them all in one event (one turn of the
    // event loop), each signed-in client's store, and each file written through a kept
    // connection meanwhile, in one transaction. Stops at the first that cannot be routed, with
    // its error (those before it go).
    EMErrorOpt deliverMessagesTogether(const QList<EMMessagePtr> &messages);
    // Everything the service routed, in order (copies as the receivers get them).
    [[nodiscard]] const QList<EMMessagePtr> &routedMessages() const { return routed_; }
    // Forgets the messages it carried: the routed list, what waits in offline storage and the
    // pushes raised for it. Accounts, groups, contacts, calls and sessions stay as they are, so a
    // run that plays one exchange after another (a fuzz input after the last) starts each from
    // the same service without the messages of the ones before piling up.
    void forgetMessages();

    // Sessions. The other side takes its time over a sign-out: `wait` runs on the thread that
    // signs out, before the client lets go (empty: answered at once). Cleared with the default
    // service.
    static void setSignOutAcknowledgement(std::function<void()> wait);
    // Called by a signing-out client on its signing-out thread; any thread.
    static void awaitSignOutAcknowledgement();

    // Calls from the other side. ringIncomingCall returns the session id.
    QString ringIncomingCall(const QString &from, const QString &to, EMCallType type);
    EMErrorOpt answerCall(const QString &sessionId);
    EMErrorOpt endCall(const QString &sessionId, EMCallEndReason reason);
    [[nodiscard]] bool isCallActive(const QString &sessionId) const;
    [[nodiscard]] EMCallSessionStatus callStatus(const QString &sessionId) const;
    [[nodiscard]] QString lastCallSessionId() const { return lastCallId_; }

    // Attachments: remote paths are "im-store://<id>".
    [[nodiscard]] QString storeAttachment(const QString &localPath);
    [[nodiscard]] QString attachmentFile(const QString &remotePath) const;

    // Push.
    [[nodiscard]] QByteArray deviceToken(const QString &account) const { return deviceTokens_.value(account); }
    [[nodiscard]] EMPushOptions pushOptions(const QString &account) const;
    [[nodiscard]] QList<EMOfflinePush> offlinePushes(const QString &account) const {
        return pushes_.value(account);
    }

    // The event queue.
    void post(std::function<void()> job) override;
    [[nodiscard]] bool isIdle() const { return queue_.empty(); }

    // The transport seen from a client.
    void attach(EMClient *client) override;
    void detach(EMClient *client) override;
    // Both answer at once: nothing lies between the client and the service.
    void signIn(EMClient *client, const QString &account, const QString &password, SignInDone done) override;
    void resumeSignIn(EMClient *client, const QString &account, const QString &token, SignInDone done) override;
    void clientSignedIn(EMClient *client) override { clientBecameReachable(client); }
    void signOut(EMClient *client, const QString &token, bool unbindDeviceToken) override;
    [[nodiscard]] bool isConnected(const EMClient *client) const override;
    void clientEnteredForeground(EMClient *client) override { clientBecameReachable(client); }
    void bindDeviceToken(EMClient *client, const QByteArray &token) override;
    [[nodiscard]] EMPushOptions pushOptions(const EMClient *client) const override;
    void setPushOptions(EMClient *client, const EMPushOptions &options) override;
    void send(EMClient *client, const EMMessagePtr &message, Progress progress, SendDone done) override;
    void sendReadAck(EMClient *client, const EMMessagePtr &message) override { submitReadAck(client, message); }
    void fetchAttachment(EMClient *client, const QString &remotePath, const QString &target, Progress progress,
                         FetchDone done) override;
    bool copyAttachmentNow(EMClient *client, const QString &remotePath, const QString &target) override;
    [[nodiscard]] QList<EMGroupPtr> joinedGroups(const EMClient *client) const override;
    [[nodiscard]] EMGroupPtr groupSpecification(const EMClient *client, const QString &groupId) const override;
    [[nodiscard]] QStringList contacts(const EMClient *client) const override;
    QString startCall(EMClient *client, const QString &remote, EMCallType type, EMError *error) override;
    EMErrorOpt answerCall(EMClient *client, const QString &sessionId) override {
        return answerCallFrom(client, sessionId);
    }
    EMErrorOpt endCall(EMClient *client, const QString &sessionId, EMCallEndReason reason) override {
        return endCallFrom(client, sessionId, reason);
    }

    // Client side (kept for the service's own bookkeeping and for tests).
    EMErrorOpt authenticate(const QString &username, const QString &password);
    QString issueToken(const QString &username);
    [[nodiscard]] bool checkToken(const QString &username, const QString &token) const;
    void revokeToken(const QString &token);
    void clientBecameReachable(EMClient *client);
    void clientSignedOut(EMClient *client, bool unbindDeviceToken);
    void bindDeviceToken(const QString &account, const QByteArray &token);
    void setPushOptions(const QString &account, const EMPushOptions &options);
    void submitSend(EMClient *client, const EMMessagePtr &message, Progress progress, SendDone done);
    void submitReadAck(EMClient *client, const EMMessagePtr &message);
    EMErrorOpt answerCallFrom(EMClient *client, const QString &sessionId);
    EMErrorOpt endCallFrom(EMClient *client, const QString &sessionId, EMCallEndReason reason);

private:
    struct Account {
        QByteArray salt;
        QByteArray digest;
    };
    struct CallRecord {
        QString id;
        QString caller;
        QString callee;
        EMCallType type = EMCallTypeVoice;
        EMCallSessionStatus status = EMCallSessionStatusConnecting;
        bool ended = false;
        qint64 answeredAtMs = -1;  // Clock::monotonicMs() at the answer
    };
    enum class CallEvent { Incoming, Connected, Accepted, Terminated, NetworkChanged };

    [[nodiscard]] QList<EMClient *> clientsOf(const QString &account, bool reachableOnly = true) const;
    // What the network tells.
    void reachChanged(const QString &account);
    void signInElsewhere(const QString &account);
    void changeCallNetwork(const QString &sessionId, EMCallNetworkStatus status);
    EMErrorOpt route(const EMMessagePtr &message, const QString &from);
    EMErrorOpt storeAttachments(const EMMessagePtr &message);
    // Copies a sent attachment (and its thumbnail) into the store on a worker thread; `done`
    // runs through the event queue with the remote paths (empty: not stored).
    void storeInBackground(const QString &file, const QString &thumbnail, Progress progress,
                           std::function<void(const QString &remote, const QString &thumbRemote)> done);
    static bool copyReporting(const QString &source, const QString &target, const std::function<void(int)> &percent);
    void deliverTo(const QString &account, const EMMessagePtr &message);
    void flushOffline(EMClient *client);
    void postGroupEvent(const QString &account, EMGroupEventKind kind, const EMGroupPtr &group,
                        const QString &username, const QString &text, int reason);
    void postCallEvent(const CallRecord &call, CallEvent event, int value);
    // The call managers of both parties' clients, for what they learn at once.
    [[nodiscard]] QList<EMCallManager *> callManagersOf(const CallRecord &call) const;
    void scheduleDrain();
    void drainOne();
    static QByteArray digest(const QByteArray &salt, const QString &password);

    QHash<QString, Account> accounts_;
    bool opensAccounts_ = false;
    QHash<QString, QString> tokens_;  // token -> account
    QList<QPointer<EMClient>> clients_;
    QHash<QString, EMGroup> groups_;
    QHash<QString, QSet<QString>> contacts_;
    QHash<QString, QList<EMMessagePtr>> offline_;
    QHash<QString, QList<EMOfflinePush>> pushes_;
    std::unique_ptr<Network> network_;
    // The accounts whose clients the network last said do not reach the service.
    QSet<QString> dropped_;
    QHash<QString, CallRecord> calls_;
    QString lastCallId_;
    QHash<QString, QByteArray> deviceTokens_;
    QHash<QString, EMPushOptions> pushOptions_;
    QList<EMMessagePtr> routed_;
    std::deque<std::function<void()>> queue_;
    bool drainScheduled_ = false;
    // While set, what post() is given joins it instead of the queue (one event for a burst).
    std::vector<std::function<void()>> *gathering_ = nullptr;
    qint64 nextGroupNumber_ = 1;
};
