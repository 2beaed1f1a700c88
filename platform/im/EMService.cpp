/*
 * Plays the messaging service inside the process: accounts, tokens, groups, contacts, calls and
 * undelivered messages are kept in memory, attachments as files in a store folder. Clients attach
 * themselves, and clientsOf() picks from them by account, sign-in and reach. Most of what a client
 * is told goes through post(), a queue drained one job per event-loop turn, so events arrive in
 * the order they were posted; a few values, such as the moment a call was answered, are set
 * directly before the event that needs them. The set dropped_ holds the accounts the network does
 * not reach, and sending, sign-in, calls and delivery all consult it. Large copies run on worker
 * threads and report back through the same queue.
 */
#include "platform/im/EMService.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/Sqlite.h"
#include "platform/foundation/Uuid.h"
#include "platform/im/EMAccountRule.h"
#include "platform/im/EMCallManager.h"
#include "platform/im/EMClient.h"
#include "platform/im/EMMessageStore.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace {

// Made on the first defaultService() and deleted by resetDefaultService(); it has no QObject
// parent that would delete it.
EMService *gDefaultService = nullptr;

// A stored attachment's remote path is this prefix followed by its id, and the id is also the
// file's name in storeFolder(). attachmentFile() reverses the mapping and refuses paths without
// the prefix.
const QString kStoreScheme = QStringLiteral("im-store://");

// The folder is made on each call, so callers can copy straight into it; mkpath() also succeeds
// when it is there already. If it cannot be made, the copy that follows fails and reports it.
QString storeFolder() {
    const QString dir = Container::appData() + QStringLiteral("/im/store");
    QDir().mkpath(dir);
    return dir;
}

// Salts and sign-in tokens come from here, hence the system generator and not a seeded one.
// bounded(256) excludes its limit, so each byte is 0 to 255.
QByteArray randomBytes(int count) {
    QByteArray bytes(count, '\0');
    for (char &b : bytes) b = char(QRandomGenerator::system()->bounded(256));
    return bytes;
}

// Callers and queued events get a copy, so a later change to the service's own record does not
// alter what they hold, and their changes do not reach the record.
EMGroupPtr snapshot(const EMGroup &group) {
    return std::make_shared<EMGroup>(group);
}

// One process's network: every client reaches the service and nothing happens on the way.
class InProcessNetwork final : public EMService::Network {
public:
    // With this answer reachChanged() finds nothing to drop, and accounts dropped under an earlier
    // network come back when this one is set.
    [[nodiscard]] bool reaches(const QString &) const override { return true; }
    // An empty result means the send goes through; submitSend() turns any error given here into
    // the outcome of the send.
    [[nodiscard]] std::optional<EMError> takeSendFailure(const QString &) override { return std::nullopt; }
};

}  // namespace

EMService::EMService(QObject *parent) : QObject(parent) {}

// Clients are told directly and not through post(): queued calls to this object are discarded with
// it, so a posted event would not arrive.
EMService::~EMService() {
    for (const QPointer<EMClient> &client : std::as_const(clients_)) {
        if (client) client->handleConnectionChanged(false);
    }
}

EMService *EMService::defaultService() {
    if (!gDefaultService) gDefaultService = new EMService();
    return gDefaultService;
}

namespace {
// Guards the function below, which is set and read through the two static methods that follow.
QMutex gSignOutAcknowledgementMutex;
std::function<void()> gSignOutAcknowledgement;
}  // namespace

void EMService::setSignOutAcknowledgement(std::function<void()> wait) {
    QMutexLocker lock(&gSignOutAcknowledgementMutex);
    gSignOutAcknowledgement = std::move(wait);
}

void EMService::awaitSignOutAcknowledgement() {
    std::function<void()> wait;
    {
        // The function is copied under the lock and called after it is released, so a long wait
        // does not block setSignOutAcknowledgement(), and the function may itself replace the hook
        // without a deadlock.
        QMutexLocker lock(&gSignOutAcknowledgementMutex);
        wait = gSignOutAcknowledgement;
    }
    if (wait) wait();
}

std::unique_ptr<EMService::Network> EMService::inProcessNetwork() {
    return std::make_unique<InProcessNetwork>();
}

void EMService::setNetwork(std::unique_ptr<Network> network) {
    // The old network's callbacks are cleared before it is replaced, so nothing it does while
    // being torn down calls back into the service.
    if (network_) {
        network_->reachChanged = nullptr;
        network_->signedInElsewhere = nullptr;
        network_->callNetworkChanged = nullptr;
    }
    network_ = std::move(network);
    if (network_) {
        network_->reachChanged = [this](const QString &account) { reachChanged(account); };
        network_->signedInElsewhere = [this](const QString &account) { signInElsewhere(account); };
        network_->callNetworkChanged = [this](const QString &sessionId, EMCallNetworkStatus status) {
            changeCallNetwork(sessionId, status);
        };
    }
    // The new network may reach other accounts than the old one, so each known account is checked
    // again. dropped_ is included because it can hold a name that has no account here, which would
    // otherwise stay dropped.
    QSet<QString> accounts = dropped_;
    for (auto it = accounts_.cbegin(); it != accounts_.cend(); ++it) accounts.insert(it.key());
    for (const QString &account : std::as_const(accounts)) reachChanged(account);
}

void EMService::resetDefaultService() {
    setSignOutAcknowledgement({});
    // The shared client is reset while the service still exists; the service is deleted after
    // that, and the cleared pointer makes the next defaultService() start with empty state.
    EMClient::resetSharedClient();
    delete gDefaultService;
    gDefaultService = nullptr;
}

// ---- event queue ----

void EMService::post(std::function<void()> job) {
    // While deliverMessagesTogether() is gathering, jobs go to its list and not to the queue; it
    // posts the whole list afterwards as one job.
    if (gathering_) {
        gathering_->push_back(std::move(job));
        return;
    }
    queue_.push_back(std::move(job));
    scheduleDrain();
}

// At most one drain call is pending at a time; each drain takes one job and schedules the next, so
// other events of the loop get their turn between jobs.
void EMService::scheduleDrain() {
    if (drainScheduled_ || queue_.empty()) return;
    drainScheduled_ = true;
    QMetaObject::invokeMethod(this, [this] { drainOne(); }, Qt::QueuedConnection);
}

void EMService::drainOne() {
    // Cleared before scheduleDrain() is called below, which would otherwise return at once and
    // leave the rest of the queue waiting.
    drainScheduled_ = false;
    if (queue_.empty()) return;
    // The job is taken off the queue before it runs, so a drain inside a nested event loop starts
    // with the next job and does not run this one twice.
    std::function<void()> job = std::move(queue_.front());
    queue_.pop_front();
    // The next event is scheduled first so that a job running a nested event loop (a modal
    // alert) does not hold up the ones behind it, which still run in order.
    scheduleDrain();
    job();
}

// ---- accounts and sessions ----

QByteArray EMService::digest(const QByteArray &salt, const QString &password) {
    // The salt goes before the password's UTF-8 bytes, so two accounts with the same password have
    // different digests. A check must use the salt stored with the account.
    return QCryptographicHash::hash(salt + password.toUtf8(), QCryptographicHash::Sha256);
}

// Gives the first rule that fails, or nothing on success. An existing account is left as it is: a
// second call does not change its password.
EMErrorOpt EMService::createAccount(const QString &username, const QString &password) {
    if (!EMAccountRule::isMessagingId(username)) return EMError{EMErrorInvalidUsername, QStringLiteral("invalid account")};
    if (password.isEmpty()) return EMError{EMErrorInvalidPassword, QStringLiteral("no password")};
    if (accounts_.contains(username)) return EMError{EMErrorUserAlreadyExist, QStringLiteral("account exists")};
    const QByteArray salt = randomBytes(16);
    accounts_.insert(username, Account{salt, digest(salt, password)});
    return std::nullopt;
}

bool EMService::hasAccount(const QString &username) const {
    return accounts_.contains(username);
}

void EMService::setOpensAccountsOnSignIn(bool opens) {
    opensAccounts_ = opens;
}

// Counts clients in the background or without network too: signed in is not the same as reachable.
bool EMService::isSignedIn(const QString &username) const {
    return !clientsOf(username, false).isEmpty();
}

EMErrorOpt EMService::authenticate(const QString &username, const QString &password) {
    auto it = accounts_.constFind(username);
    if (it == accounts_.constEnd()) {
        // When accounts open on sign-in, an unknown name is registered with the password given,
        // under createAccount()'s rules. That first password is the one later sign-ins must match.
        if (!opensAccounts_) return EMError{EMErrorUserNotFound, QStringLiteral("unknown account")};
        return createAccount(username, password);
    }
    if (digest(it->salt, password) != it->digest)
        return EMError{EMErrorUserAuthenticationFailed, QStringLiteral("wrong password")};
    return std::nullopt;
}

QString EMService::issueToken(const QString &username) {
    // 24 random bytes give 48 hex digits. Earlier tokens of the account stay valid, so several
    // clients can each hold their own until it is revoked.
    const QString token = QString::fromLatin1(randomBytes(24).toHex());
    tokens_.insert(token, username);
    return token;
}

bool EMService::checkToken(const QString &username, const QString &token) const {
    // An unknown token looks up as an empty name, so the account must exist as well: an empty
    // username with a made-up token would pass the comparison but not the last test.
    return !token.isEmpty() && tokens_.value(token) == username && accounts_.contains(username);
}

void EMService::revokeToken(const QString &token) {
    tokens_.remove(token);
}

void EMService::attach(EMClient *client) {
    // The list does not own the client; its entry turns null when the client is destroyed.
    clients_.append(client);
}

void EMService::detach(EMClient *client) {
    clients_.removeAll(client);
    // Also sweeps out the entries of clients that were destroyed without detaching.
    clients_.removeAll(nullptr);
}

// The signed-in clients of an account. With reachableOnly, those in the background or of a dropped
// account are left out. The pointers are good for use at once; a job that runs later has to hold a
// QPointer, since the client may be gone by then.
QList<EMClient *> EMService::clientsOf(const QString &account, bool reachableOnly) const {
    QList<EMClient *> list;
    for (const QPointer<EMClient> &client : clients_) {
        if (!client || !client->isLoggedIn() || client->currentUsername() != account) continue;
        if (reachableOnly && (client->isInBackground() || dropped_.contains(account))) continue;
        list.append(client);
    }
    return list;
}

void EMService::clientBecameReachable(EMClient *client) {
    flushOffline(client);
}

// Must run while the client still counts as signed in: it reads the client's account name, and the
// call check below counts this client too.
void EMService::clientSignedOut(EMClient *client, bool unbindDeviceToken) {
    const QString account = client->currentUsername();
    if (unbindDeviceToken) deviceTokens_.remove(account);
    for (const CallRecord &call : std::as_const(calls_)) {
        // A count of 1 is the leaving client itself, so the account's calls end with its last
        // client; with two signed in the count is 2 and the call goes on. endCall() changes
        // records in place and posts events, without adding or removing records, so the loop over
        // calls_ stays valid.
        if (!call.ended && (call.caller == account || call.callee == account) && clientsOf(account, false).size() <= 1)
            endCall(call.id, EMCallEndReasonHangup);
    }
}

void EMService::bindDeviceToken(const QString &account, const QByteArray &token) {
    deviceTokens_.insert(account, token);
}

EMPushOptions EMService::pushOptions(const QString &account) const {
    return pushOptions_.value(account);
}

void EMService::setPushOptions(const QString &account, const EMPushOptions &options) {
    pushOptions_.insert(account, options);
}

void EMService::reachChanged(const QString &account) {
    // Without a network object every account counts as reached.
    const bool reached = !network_ || network_->reaches(account);
    // Nothing to do when the answer matches what is recorded. Reached and not in dropped_ compares
    // true with false and returns; reached but still in dropped_ compares true with true and goes
    // on to reconnect.
    if (reached != dropped_.contains(account)) return;
    if (reached) {
        // Removed before flushOffline(), which hands over messages only to a client that counts as
        // reachable.
        dropped_.remove(account);
        for (EMClient *client : clientsOf(account, false)) {
            QPointer<EMClient> c(client);
            // Posted ahead of the waiting messages, so the client knows it is connected before
            // they arrive.
            post([c] {
                if (c) c->handleConnectionChanged(true);
            });
            flushOffline(client);
        }
        return;
    }
    const QList<EMClient *> clients = clientsOf(account, false);
    dropped_.insert(account);
    for (EMClient *client : clients) {
        QPointer<EMClient> c(client);
        post([c] {
            if (c) c->handleConnectionChanged(false);
        });
    }
    // A lost connection ends the account's calls for both sides. The events are queued behind the
    // connection change, and the dropped account's own clients get them too, since call events do
    // not depend on reach.
    for (const CallRecord &call : std::as_const(calls_)) {
        if (!call.ended && (call.caller == account || call.callee == account)) endCall(call.id, EMCallEndReasonFailed);
    }
}

void EMService::signInElsewhere(const QString &account) {
    // The account's tokens all go before its clients are told, so resumeSignIn() with an old token
    // already fails when they react. erase() gives the next entry, so the loop steps on by itself
    // only when it keeps one.
    for (auto it = tokens_.begin(); it != tokens_.end();) {
        it = it.value() == account ? tokens_.erase(it) : std::next(it);
    }
    for (EMClient *client : clientsOf(account, false)) {
        QPointer<EMClient> c(client);
        post([c] {
            if (c) c->handleLoginFromOtherDevice();
        });
    }
}

// ---- groups and contacts ----

QString EMService::createGroup(const QString &subject, const QString &owner, const QStringList &members,
                               const QString &groupId) {
    QString id = groupId;
    // Without a given id, numbers are drawn until one is free: a counter at 5 gives
    // "1000000000005". A given id that is taken is not replaced; the result is empty and no group
    // is made.
    while (id.isEmpty() || groups_.contains(id)) {
        if (!groupId.isEmpty()) return {};
        id = QString::number(1000000000000LL + nextGroupNumber_++);
    }
    EMGroup group;
    group.groupId = id;
    group.subject = subject;
    group.owner = owner;
    // The owner is a member and comes first; the loop below skips repeated names, so listing the
    // owner among the members adds nothing. No event is posted for a new group.
    if (!owner.isEmpty()) group.members.append(owner);
    for (const QString &m : members) {
        if (!group.members.contains(m)) group.members.append(m);
    }
    groups_.insert(id, group);
    return id;
}

// Null for an unknown id, otherwise a copy: changing it does not change the group.
EMGroupPtr EMService::group(const QString &groupId) const {
    auto it = groups_.constFind(groupId);
    return it == groups_.constEnd() ? nullptr : snapshot(*it);
}

QList<EMGroupPtr> EMService::groupsOf(const QString &account) const {
    QList<EMGroupPtr> list;
    for (const EMGroup &g : groups_) {
        if (g.members.contains(account)) list.append(snapshot(g));
    }
    // Ordered by id compared as text, so the result does not depend on how groups_ is laid out;
    // "10" comes before "9".
    std::sort(list.begin(), list.end(), [](const EMGroupPtr &a, const EMGroupPtr &b) { return a->groupId < b->groupId; });
    return list;
}

// False, and no event, for an unknown group or someone already in it. The copy sent is taken after
// the change, so it lists the new member; the account added is the one told, not the other
// members.
bool EMService::addGroupMember(const QString &groupId, const QString &account, const QString &inviter,
                               const QString &message) {
    auto it = groups_.find(groupId);
    if (it == groups_.end() || it->members.contains(account)) return false;
    it->members.append(account);
    postGroupEvent(account, EMGroupEventKind::Joined, snapshot(*it), inviter, message, 0);
    return true;
}

bool EMService::removeGroupMember(const QString &groupId, const QString &account, EMGroupLeaveReason reason) {
    auto it = groups_.find(groupId);
    // removeOne() both tests and removes, so an account that was not a member gets no event. The
    // copy sent no longer lists the one who left.
    if (it == groups_.end() || !it->members.removeOne(account)) return false;
    postGroupEvent(account, EMGroupEventKind::Left, snapshot(*it), QString(), QString(), reason);
    return true;
}

bool EMService::destroyGroup(const QString &groupId) {
    auto it = groups_.find(groupId);
    if (it == groups_.end()) return false;
    // Copied before the erase, which invalidates the iterator; the member list is still needed to
    // tell each of them.
    const EMGroup group = *it;
    groups_.erase(it);
    for (const QString &member : group.members)
        postGroupEvent(member, EMGroupEventKind::Left, snapshot(group), QString(), QString(),
                       EMGroupLeaveReasonDestroyed);
    return true;
}

// Raises an event without changing groups_. For a group the service does not hold, the event
// carries one with nothing but the id filled in.
void EMService::raiseGroupEvent(const QString &account, EMGroupEventKind kind, const QString &groupId,
                                const QString &username, const QString &text, int reason) {
    EMGroupPtr g = group(groupId);
    if (!g) {
        g = std::make_shared<EMGroup>();
        g->groupId = groupId;
    }
    postGroupEvent(account, kind, g, username, text, reason);
}

void EMService::postGroupEvent(const QString &account, EMGroupEventKind kind, const EMGroupPtr &group,
                               const QString &username, const QString &text, int reason) {
    // For a list update the joined groups are read now, so the event shows the list as it was when
    // posted; other kinds carry an empty list.
    const QList<EMGroupPtr> joined = kind == EMGroupEventKind::ListUpdated ? groupsOf(account) : QList<EMGroupPtr>{};
    for (EMClient *client : clientsOf(account, false)) {
        QPointer<EMClient> c(client);
        post([c, kind, group, username, text, reason, joined] {
            // Checked again when the job runs, because the client may have been destroyed or
            // signed out while it waited. Unlike messages, group events are not kept for accounts
            // that are signed out.
            if (c && c->isLoggedIn())
                c->groupManager()->handleGroupEvent(kind, group, username, text, reason, joined);
        });
    }
}

// Kept in both directions, so contactsOf() agrees for either side. No event goes out;
// raiseContactEvent() does that separately.
void EMService::addContact(const QString &a, const QString &b) {
    contacts_[a].insert(b);
    contacts_[b].insert(a);
}

void EMService::removeContact(const QString &a, const QString &b) {
    contacts_[a].remove(b);
    contacts_[b].remove(a);
}

QStringList EMService::contactsOf(const QString &account) const {
    QStringList list = contacts_.value(account).values();
    list.sort();
    return list;
}

// Tells the account's signed-in clients and leaves contacts_ as it is, so a caller that wants both
// makes both calls.
void EMService::raiseContactEvent(const QString &account, EMContactEventKind kind, const QString &fromAccount,
                                  const QString &message) {
    for (EMClient *client : clientsOf(account, false)) {
        QPointer<EMClient> c(client);
        post([c, kind, fromAccount, message] {
            if (c && c->isLoggedIn()) c->contactManager()->handleContactEvent(kind, fromAccount, message);
        });
    }
}

// ---- messages ----

QString EMService::storeAttachment(const QString &localPath) {
    // Empty when there is no such file or the copy fails. The copy runs on the calling thread;
    // storeInBackground() is the way for sends from a client.
    if (!QFileInfo(localPath).isFile()) return {};
    const QString id = Uuid::create();
    if (!QFile::copy(localPath, storeFolder() + QLatin1Char('/') + id)) return {};
    return kStoreScheme + id;
}

QString EMService::attachmentFile(const QString &remotePath) const {
    static const QRegularExpression id(QStringLiteral("^[0-9A-Fa-f-]{36}$"));
    if (!remotePath.startsWith(kStoreScheme)) return {};
    const QString key = remotePath.mid(kStoreScheme.size());
    if (!id.match(key).hasMatch()) return {};
    const QString path = storeFolder() + QLatin1Char('/') + key;
    // A well-formed path whose file is missing gives an empty string as well, so callers can use
    // this to ask whether an attachment is already stored.
    return QFileInfo(path).isFile() ? path : QString();
}

// Writes the remote paths into the message it is given, so it must run before route() copies the
// message for the receivers.
EMErrorOpt EMService::storeAttachments(const EMMessagePtr &message) {
    EMFileMessageBody *file = message->fileBody();
    if (!file) return std::nullopt;
    // An attachment already in the store is used again, so forwarding or resending it makes no
    // second copy.
    if (attachmentFile(file->remotePath).isEmpty()) {
        const QString remote = storeAttachment(file->localPath);
        if (remote.isEmpty()) return EMError{EMErrorFileNotFound, QStringLiteral("attachment not found")};
        file->remotePath = remote;
        if (file->fileLength == 0) file->fileLength = QFileInfo(file->localPath).size();
    }
    // A missing thumbnail leaves the receiver without one; the message still goes.
    auto thumb = [this](const QString &local, QString &remote) {
        if (!local.isEmpty() && attachmentFile(remote).isEmpty()) remote = storeAttachment(local);
    };
    if (auto *image = message->bodyAs<EMImageMessageBody>()) thumb(image->thumbnailLocalPath, image->thumbnailRemotePath);
    if (auto *video = message->bodyAs<EMVideoMessageBody>()) thumb(video->thumbnailLocalPath, video->thumbnailRemotePath);
    return std::nullopt;
}

// Errors concern the address alone: an empty receiver or an unknown group. A receiver who is not
// signed in is no error, as the message then waits in offline_.
EMErrorOpt EMService::route(const EMMessagePtr &message, const QString &from) {
    QStringList recipients;
    if (message->chatType == EMChatTypeChat) {
        if (message->to.isEmpty()) return EMError{EMErrorMessageInvalid, QStringLiteral("no receiver")};
        recipients.append(message->to);
    } else {
        auto it = groups_.constFind(message->to);
        if (it == groups_.constEnd()) return EMError{EMErrorGroupInvalidId, QStringLiteral("unknown group")};
        recipients = it->members;
        // The sender is a group member too and must not receive its own message.
        recipients.removeAll(from);
    }
    // Copied so the sender can be filled in without touching the caller's object. The receivers
    // share this one copy.
    auto routed = std::make_shared<EMMessage>(*message);
    routed->from = from;
    routed_.append(routed);
    for (const QString &account : std::as_const(recipients)) deliverTo(account, routed);
    return std::nullopt;
}

void EMService::deliverTo(const QString &account, const EMMessagePtr &message) {
    const QList<EMClient *> clients = clientsOf(account);
    if (clients.isEmpty()) {
        // Kept until flushOffline() finds a client of the account reachable.
        offline_[account].append(message);
        // A push needs a bound device token, and a command message raises none although it waits
        // like the others. The nickname is the one in the sender's push options, not the
        // receiver's.
        if (deviceTokens_.contains(account) && message->bodyType() != EMMessageBodyTypeCmd)
            pushes_[account].append(EMOfflinePush{account, message->from, message->messageId,
                                                  pushOptions_.value(message->from).nickname});
        return;
    }
    for (EMClient *client : clients) {
        QPointer<EMClient> c(client);
        post([c, message] {
            if (c && c->isLoggedIn()) c->chatManager()->receiveMessage(message);
        });
    }
}

void EMService::flushOffline(EMClient *client) {
    const QString account = client->currentUsername();
    // A client that cannot be reached yet leaves the list untouched for a later call.
    if (!clientsOf(account).contains(client)) return;
    // Taking the whole list empties it, so a second client that becomes reachable does not get the
    // same messages again.
    const QList<EMMessagePtr> waiting = offline_.take(account);
    QPointer<EMClient> c(client);
    for (const EMMessagePtr &message : waiting) {
        post([this, c, message, account] {
            // If the client is gone, signed out or on another account when the job runs, the
            // message goes back to the waiting list of the account it was meant for.
            if (c && c->isLoggedIn() && c->currentUsername() == account) c->chatManager()->receiveMessage(message);
            else offline_[account].append(message);
        });
    }
}

void EMService::submitSend(EMClient *client, const EMMessagePtr &message, Progress progress, SendDone done) {
    QPointer<EMClient> c(client);
    // The checks run inside the job, so the state at that moment decides and not the state when
    // send was called. If the client has been destroyed by then, the send is dropped and done is
    // not called.
    post([this, c, message, progress, done] {
        if (!c) return;
        const QString account = c->currentUsername();
        EMErrorOpt error;
        if (!c->isLoggedIn()) {
            error = EMError{EMErrorUserNotLogin, QStringLiteral("not signed in")};
        } else if (dropped_.contains(account)) {
            // The network's own failure is asked for after this test, so it is not taken by a send
            // that is refused as offline anyway.
            error = EMError{EMErrorNetworkUnavailable, QStringLiteral("offline")};
        } else if (std::optional<EMError> failure = network_ ? network_->takeSendFailure(account) : std::nullopt) {
            // An unknown group looks up as one without members, so it fails the membership test as
            // well; the inner test then tells the two errors apart.
            error = *failure;
        } else if (message->chatType != EMChatTypeChat && !groups_.value(message->to).members.contains(account)) {
            error = groups_.contains(message->to) ? EMError{EMErrorGroupNotJoined, QStringLiteral("not a member")}
                                                  : EMError{EMErrorGroupInvalidId, QStringLiteral("unknown group")};
        } else if (message->chatType == EMChatTypeChat && message->to.isEmpty()) {
            error = EMError{EMErrorMessageInvalid, QStringLiteral("no receiver")};
        }
        // The order matters: full progress, then the outcome, then the delivery, so the sender
        // knows of its success before any receiver's event is posted. A failed send reports its
        // error and goes no further.
        auto finish = [this, message, progress, done, account](const EMErrorOpt &outcome) {
            if (!outcome && progress && message->fileBody()) progress(100);
            if (done) done(outcome);
            if (!outcome) route(message, account);
        };
        const EMFileMessageBody *file = message->fileBody();
        // Finishes within this job when the send already failed, has no file or has one that is in
        // the store; otherwise the outcome comes later, after the copy.
        if (error || !file || !attachmentFile(file->remotePath).isEmpty()) {
            finish(error);
            return;
        }
        // The attachment (and a thumbnail) go to the store on a worker, with progress.
        QString thumbnail;
        if (auto *image = message->bodyAs<EMImageMessageBody>()) thumbnail = image->thumbnailLocalPath;
        if (auto *video = message->bodyAs<EMVideoMessageBody>()) thumbnail = video->thumbnailLocalPath;
        storeInBackground(file->localPath, thumbnail, progress,
                          [message, finish](const QString &remote, const QString &thumbRemote) {
                              EMFileMessageBody *body = message->fileBody();
                              // The body is looked up again because the message is shared and the
                              // copy took time; without a file body there is nowhere to put the
                              // remote path.
                              if (remote.isEmpty() || !body) {
                                  finish(EMError{EMErrorFileNotFound, QStringLiteral("attachment not found")});
                                  return;
                              }
                              body->remotePath = remote;
                              if (body->fileLength == 0) body->fileLength = QFileInfo(body->localPath).size();
                              // A missing thumbnail leaves the receiver without one; the message still goes.
                              if (auto *image = message->bodyAs<EMImageMessageBody>()) image->thumbnailRemotePath = thumbRemote;
                              if (auto *video = message->bodyAs<EMVideoMessageBody>()) video->thumbnailRemotePath = thumbRemote;
                              finish(std::nullopt);
                          });
    });
}

// Copies in pieces and calls percent on the thread it runs on, with rising values below 100.
// Reaching 100 is left to the caller, who learns from the result whether the target was committed.
bool EMService::copyReporting(const QString &source, const QString &target, const std::function<void(int)> &percent) {
    QFile in(source);
    AtomicFile out(target);
    bool ok = in.open(QIODevice::ReadOnly) && out.open();
    const qint64 total = ok ? in.size() : 0;
    qint64 copied = 0;
    int reported = 0;
    while (ok) {
        const QByteArray chunk = in.read(256 * 1024);
        // An empty read means either the end or a read error; the error test after the loop tells
        // them apart.
        if (chunk.isEmpty()) break;
        ok = out.write(chunk) == chunk.size();
        copied += chunk.size();
        // Pieces are 256 KiB, so a 1 MiB file gives 25, 50 and 75; the 100 of its last piece is
        // held back. Repeated values, common with large files, are skipped by comparing with the
        // last one reported.
        const int p = total > 0 ? int(copied * 100 / total) : 100;
        if (ok && percent && p > reported && p < 100) {
            reported = p;
            percent(p);
        }
    }
    ok = ok && in.error() == QFile::NoError;
    // Whole or not at all: a target cut short by a full disk is never left as the attachment.
    if (!ok) out.cancel();
    return ok && out.commit();
}

void EMService::storeInBackground(const QString &file, const QString &thumbnail, Progress progress,
                                  std::function<void(const QString &remote, const QString &thumbRemote)> done) {
    // The folder and both ids are settled before the worker starts, which then works on copies and
    // uses no member of the service.
    const QString folder = storeFolder();
    const QString id = Uuid::create();
    const QString thumbId = Uuid::create();
    QPointer<EMService> self(this);
    // Brings a job from the worker to the service's thread and there into post(), so it takes its
    // place behind events already queued. The service is tested on both sides of the hop, as it
    // may be destroyed in between; the job is then dropped.
    auto report = [self](std::function<void()> job) {
        if (self) QMetaObject::invokeMethod(self, [self, job] {
            if (self) self->post(job);
        }, Qt::QueuedConnection);
    };
    QThreadPool::globalInstance()->start([file, thumbnail, folder, id, thumbId, progress, done, report] {
        const bool ok = QFileInfo(file).isFile() &&
                        copyReporting(file, folder + QLatin1Char('/') + id, [&](int p) {
                            if (progress) report([progress, p] { progress(p); });
                        });
        // The thumbnail is copied after the file itself succeeded, since without the file the send
        // fails anyway. Its own failure just leaves its path empty.
        const bool thumbOk = ok && !thumbnail.isEmpty() && QFileInfo(thumbnail).isFile() &&
                             copyReporting(thumbnail, folder + QLatin1Char('/') + thumbId, {});
        const QString remote = ok ? kStoreScheme + id : QString();
        const QString thumbRemote = thumbOk ? kStoreScheme + thumbId : QString();
        // Reported on failure too, with empty paths, so the waiting send gets its outcome. It
        // follows the progress reports through the same queue and so arrives after them.
        report([done, remote, thumbRemote] { done(remote, thumbRemote); });
    });
}

void EMService::submitReadAck(EMClient *client, const EMMessagePtr &message) {
    // Read receipts go out for one-to-one chats; for other chat types nothing is sent.
    if (!client->isLoggedIn() || message->chatType != EMChatTypeChat) return;
    // Sent to the sender's clients found now. A receipt is not stored, so a sender with no client
    // here does not get it later.
    for (EMClient *sender : clientsOf(message->from)) {
        QPointer<EMClient> c(sender);
        const QString id = message->messageId;
        post([c, id] {
            if (c && c->isLoggedIn()) c->chatManager()->receiveReadAck(id);
        });
    }
}

// Clears what is recorded and waiting. Jobs already in the queue hold their own messages and still
// deliver them.
void EMService::forgetMessages() {
    routed_.clear();
    offline_.clear();
    pushes_.clear();
}

EMErrorOpt EMService::deliverMessage(const EMMessagePtr &message) {
    if (!message || message->from.isEmpty()) return EMError{EMErrorMessageInvalid, QStringLiteral("no sender")};
    // Copies on the calling thread, so when this returns the attachment is in place or its error
    // is known.
    if (EMErrorOpt error = storeAttachments(message)) return error;
    // Set before route(), so the copy the receivers get carries the status as well.
    message->status = EMMessageStatusSucceed;
    return route(message, message->from);
}

EMErrorOpt EMService::deliverMessagesTogether(const QList<EMMessagePtr> &messages) {
    std::vector<std::function<void()>> together;
    // From here post() collects into the local list, which must be unset before this method
    // returns or posts its own job.
    gathering_ = &together;
    EMErrorOpt failure;
    for (const EMMessagePtr &message : messages) {
        failure = deliverMessage(message);
        // The first failure stops the run; messages before it are still delivered below, and the
        // error is returned as well.
        if (failure) break;
    }
    gathering_ = nullptr;
    // Nothing was gathered when no receiver had a client to take a message; those messages already
    // wait in offline_.
    if (together.empty()) return failure;
    post([this, together = std::move(together)] {
        // Declared first, so it is destroyed last, after each store below has ended its batch.
        const SqliteDatabase::SharedBatch appStores;
        QList<std::shared_ptr<EMMessageStore>> stores;
        for (const QPointer<EMClient> &client : std::as_const(clients_)) {
            if (client && client->isLoggedIn() && client->store()) {
                // The shared pointer keeps the store alive even if one of the jobs signs its
                // client out, so each beginBatch() gets its endBatch() on the same store.
                stores.append(client->store());
                stores.last()->beginBatch();
            }
        }
        for (const std::function<void()> &job : together) job();
        for (const std::shared_ptr<EMMessageStore> &store : std::as_const(stores)) store->endBatch();
    });
    return failure;
}

QString EMService::deliverTextMessage(const QString &from, const QString &to, const QString &text,
                                      const EMMessageExt &ext, EMChatType chatType) {
    auto message = EMMessage::create(to, from, to, EMTextMessageBody{text}, ext);
    message->chatType = chatType;
    // deliverMessage() gives an error or nothing, so a true result is the failure and yields an
    // empty id.
    return deliverMessage(message) ? QString() : message->messageId;
}

QString EMService::deliverCmdMessage(const QString &from, const QString &to, const QString &action,
                                     const EMMessageExt &ext, EMChatType chatType) {
    auto message = EMMessage::create(to, from, to, EMCmdMessageBody{action}, ext);
    message->chatType = chatType;
    return deliverMessage(message) ? QString() : message->messageId;
}

// ---- calls ----

QString EMService::startCall(EMClient *client, const QString &remote, EMCallType type, EMError *error) {
    const QString account = client->currentUsername();
    // Fills in the error when the caller wants one and gives the empty id that stands for no call.
    auto fail = [error](int code, const QString &text) {
        if (error) *error = EMError{code, text};
        return QString();
    };
    if (!client->isLoggedIn()) return fail(EMErrorUserNotLogin, QStringLiteral("not signed in"));
    if (dropped_.contains(account)) return fail(EMErrorNetworkUnavailable, QStringLiteral("offline"));
    if (remote.isEmpty() || remote == account) return fail(EMErrorInvalidUsername, QStringLiteral("invalid callee"));
    if (!accounts_.contains(remote)) return fail(EMErrorUserNotFound, QStringLiteral("unknown account"));
    CallRecord call;
    call.id = Uuid::create();
    call.caller = account;
    call.callee = remote;
    call.type = type;
    calls_.insert(call.id, call);
    lastCallId_ = call.id;
    // Registered with the caller's manager before the events are posted, so the session is known
    // there when Connected is handled.
    auto session = std::make_shared<EMCallSession>(call.id, remote, type, true);
    client->callManager()->registerOutgoing(session);
    postCallEvent(call, CallEvent::Incoming, 0);
    postCallEvent(call, CallEvent::Connected, 0);
    return call.id;
}

// Rings without the checks startCall() makes: the caller need not have an account, and neither
// side need be signed in.
QString EMService::ringIncomingCall(const QString &from, const QString &to, EMCallType type) {
    CallRecord call;
    call.id = Uuid::create();
    call.caller = from;
    call.callee = to;
    call.type = type;
    calls_.insert(call.id, call);
    lastCallId_ = call.id;
    postCallEvent(call, CallEvent::Incoming, 0);
    postCallEvent(call, CallEvent::Connected, 0);
    return call.id;
}

EMErrorOpt EMService::answerCall(const QString &sessionId) {
    auto it = calls_.find(sessionId);
    if (it == calls_.end() || it->ended) return EMError{EMErrorCallInvalidId, QStringLiteral("no such call")};
    // Answering again succeeds but changes nothing, so the first moment stands and Accepted is
    // posted once.
    if (it->status == EMCallSessionStatusAccepted) return std::nullopt;
    it->status = EMCallSessionStatusAccepted;
    // One service, one clock: both parties count the call from the same moment.
    it->answeredAtMs = Clock::monotonicMs();
    // Set directly, ahead of the posted event, so the moment is already there when a client
    // handles Accepted.
    for (EMCallManager *calls : callManagersOf(*it)) calls->markAnswered(sessionId, it->answeredAtMs);
    postCallEvent(*it, CallEvent::Accepted, 0);
    return std::nullopt;
}

EMErrorOpt EMService::answerCallFrom(EMClient *client, const QString &sessionId) {
    auto it = calls_.constFind(sessionId);
    if (it == calls_.constEnd() || it->ended) return EMError{EMErrorCallInvalidId, QStringLiteral("no such call")};
    // The caller cannot answer its own call; that gives the same error code as an unknown call.
    if (it->callee != client->currentUsername())
        return EMError{EMErrorCallInvalidId, QStringLiteral("not the callee")};
    if (dropped_.contains(client->currentUsername()))
        return EMError{EMErrorNetworkUnavailable, QStringLiteral("offline")};
    return answerCall(sessionId);
}

EMErrorOpt EMService::endCall(const QString &sessionId, EMCallEndReason reason) {
    auto it = calls_.find(sessionId);
    if (it == calls_.end() || it->ended) return EMError{EMErrorCallInvalidId, QStringLiteral("no such call")};
    // Marked before anything is posted; a second end, from the other side for example, gets the
    // error and Terminated goes out once. The record stays in calls_, so its status can still be
    // asked for.
    it->ended = true;
    it->status = EMCallSessionStatusDisconnected;
    // Negative means never answered, and then no duration is set. Answered at 5000 and ended at
    // 65000 gives both sides 60000 ms, measured once here so they do not differ by when each
    // handles the event.
    if (it->answeredAtMs >= 0) {
        const qint64 duration = Clock::monotonicMs() - it->answeredAtMs;
        for (EMCallManager *calls : callManagersOf(*it)) calls->fixDuration(sessionId, duration);
    }
    postCallEvent(*it, CallEvent::Terminated, reason);
    return std::nullopt;
}

EMErrorOpt EMService::endCallFrom(EMClient *client, const QString &sessionId, EMCallEndReason reason) {
    auto it = calls_.constFind(sessionId);
    if (it == calls_.constEnd() || it->ended) return EMError{EMErrorCallInvalidId, QStringLiteral("no such call")};
    const QString account = client->currentUsername();
    // Either side may end the call. Unlike answering, this is allowed while the account is
    // offline.
    if (it->caller != account && it->callee != account)
        return EMError{EMErrorCallInvalidId, QStringLiteral("not in this call")};
    return endCall(sessionId, reason);
}

void EMService::changeCallNetwork(const QString &sessionId, EMCallNetworkStatus status) {
    auto it = calls_.constFind(sessionId);
    if (it != calls_.constEnd() && !it->ended) postCallEvent(*it, CallEvent::NetworkChanged, status);
}

bool EMService::isCallActive(const QString &sessionId) const {
    auto it = calls_.constFind(sessionId);
    return it != calls_.constEnd() && !it->ended;
}

EMCallSessionStatus EMService::callStatus(const QString &sessionId) const {
    auto it = calls_.constFind(sessionId);
    // An unknown id reads as disconnected, the same as a call that has ended.
    return it == calls_.constEnd() ? EMCallSessionStatusDisconnected : it->status;
}

QList<EMCallManager *> EMService::callManagersOf(const CallRecord &call) const {
    QList<EMCallManager *> managers;
    for (const QString &account : {call.caller, call.callee}) {
        // Takes in clients in the background or without network, so they have the same answer
        // moment and duration as the rest.
        for (EMClient *c : clientsOf(account, false)) managers.append(c->callManager());
    }
    return managers;
}

void EMService::postCallEvent(const CallRecord &call, CallEvent event, int value) {
    QList<QPair<QPointer<EMClient>, bool>> parties;  // client, is the caller
    // The caller started the call and has its session already, so Incoming goes to the callee's
    // clients alone; the other events go to both sides.
    if (event != CallEvent::Incoming) {
        for (EMClient *c : clientsOf(call.caller, false)) parties.append({c, true});
    }
    for (EMClient *c : clientsOf(call.callee, false)) parties.append({c, false});
    for (const auto &[client, isCaller] : parties) {
        const QString id = call.id;
        const QString remote = isCaller ? call.callee : call.caller;
        const EMCallType type = call.type;
        const QPointer<EMClient> c = client;
        // The job holds copies, not the record. The client is tested for being alive but not for
        // being signed in, so one that signs out after the posting still hears that its call
        // ended. The value is the end reason or the network status, depending on the event.
        post([c, event, id, remote, type, value] {
            if (!c) return;
            EMCallManager *calls = c->callManager();
            switch (event) {
            case CallEvent::Incoming: calls->handleIncoming(id, remote, type); break;
            case CallEvent::Connected: calls->handleConnected(id); break;
            case CallEvent::Accepted: calls->handleAccepted(id); break;
            case CallEvent::Terminated: calls->handleTerminated(id, value); break;
            case CallEvent::NetworkChanged: calls->handleNetworkChanged(id, value); break;
            }
        });
    }
}

// ---- the transport seen from a client ----

void EMService::signIn(EMClient *, const QString &account, const QString &password, SignInDone done) {
    EMErrorOpt error;
    QString token;
    // Reach is tested first, so signing in while offline neither opens an account nor issues a
    // token. The answer is given before this method returns, not through the queue, and its token
    // is empty on failure.
    if (dropped_.contains(account)) error = EMError{EMErrorNetworkUnavailable, QStringLiteral("offline")};
    else if (!(error = authenticate(account, password))) token = issueToken(account);
    if (done) done(error, token);
}

void EMService::resumeSignIn(EMClient *, const QString &account, const QString &token, SignInDone done) {
    EMErrorOpt error;
    // The token is tested before reach, so an expired one is reported as such even offline. The
    // token handed back is the one passed in, also on failure.
    if (!checkToken(account, token))
        error = EMError{EMErrorUserAuthenticationFailed, QStringLiteral("sign-in expired")};
    else if (dropped_.contains(account))
        error = EMError{EMErrorNetworkUnavailable, QStringLiteral("offline")};
    if (done) done(error, token);
}

void EMService::signOut(EMClient *client, const QString &token, bool unbindDeviceToken) {
    // Comes before the token is revoked and only for a signed-in client, whose account name it
    // needs. The token is revoked in either case.
    if (client->isLoggedIn()) clientSignedOut(client, unbindDeviceToken);
    revokeToken(token);
}

bool EMService::isConnected(const EMClient *client) const {
    // Depends on the account's reach alone; a client in the background still counts as connected.
    return !dropped_.contains(client->currentUsername());
}

void EMService::bindDeviceToken(EMClient *client, const QByteArray &token) {
    bindDeviceToken(client->currentUsername(), token);
}

EMPushOptions EMService::pushOptions(const EMClient *client) const {
    return pushOptions(client->currentUsername());
}

void EMService::setPushOptions(EMClient *client, const EMPushOptions &options) {
    setPushOptions(client->currentUsername(), options);
}

void EMService::send(EMClient *client, const EMMessagePtr &message, Progress progress, SendDone done) {
    submitSend(client, message, std::move(progress), std::move(done));
}

bool EMService::copyAttachmentNow(EMClient *, const QString &remotePath, const QString &target) {
    const QString source = attachmentFile(remotePath);
    // QFile::copy() does not overwrite, so an existing target gives false. The copy runs on the
    // calling thread and does not ask whether the account is reachable.
    return !source.isEmpty() && QFile::copy(source, target);
}

void EMService::fetchAttachment(EMClient *client, const QString &remotePath, const QString &target,
                                Progress progress, FetchDone done) {
    QPointer<EMClient> c(client);
    const QString source = attachmentFile(remotePath);
    // A failure known at once is posted as well, so done does not run before this method returns.
    // A missing attachment is named ahead of being offline when both hold.
    if (source.isEmpty() || !isConnected(client)) {
        const EMError error = source.isEmpty() ? EMError{EMErrorFileNotFound, QStringLiteral("attachment not found")}
                                               : EMError{EMErrorNetworkUnavailable, QStringLiteral("offline")};
        post([done, error] {
            if (done) done(error);
        });
        return;
    }
    // The copy runs on a worker; progress and the outcome come back through the event queue so
    // they keep their place among the other events.
    QPointer<EMService> self(this);
    // Takes the worker's reports to the service's thread and then through post(), as in
    // storeInBackground(); they are dropped if the service is gone.
    auto report = [self](std::function<void()> job) {
        if (self) QMetaObject::invokeMethod(self, [self, job] {
            if (self) self->post(job);
        }, Qt::QueuedConnection);
    };
    QThreadPool::globalInstance()->start([source, target, progress, done, report] {
        const bool ok = copyReporting(source, target, [&](int p) {
            if (progress) report([progress, p] { progress(p); });
        });
        // Full progress waits until the target is committed and comes in the same job as the
        // outcome, just before it. Any failure of the copy, in reading or in writing, is reported
        // with the one error.
        report([progress, done, ok] {
            if (ok && progress) progress(100);
            if (done) done(ok ? EMErrorOpt{} : EMErrorOpt{EMError{EMErrorFileNotFound, QStringLiteral("attachment not found")}});
        });
    });
}

QList<EMGroupPtr> EMService::joinedGroups(const EMClient *client) const {
    return groupsOf(client->currentUsername());
}

EMGroupPtr EMService::groupSpecification(const EMClient *, const QString &groupId) const {
    return group(groupId);
}

QStringList EMService::contacts(const EMClient *client) const {
    return contactsOf(client->currentUsername());
}
