/*
 * Runs the chat of the client's open account: it keeps conversation objects over the client's
 * store, moves messages and attachments through the client's transport, and tells the delegates
 * what changed. An outgoing message is stored as delivering, handed to the transport, and given
 * its outcome in finishSend. An incoming one is copied, given a free key, stored, and only then
 * announced. The store is asked from the client at each call and is null while no account is open.
 * accountChanged has to run when the store is swapped, because the cached conversations were made
 * with the former one.
 */
#include "platform/im/EMChatManager.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/Uuid.h"
#include "platform/im/EMClient.h"
#include "platform/im/EMMessageStore.h"
#include "platform/im/EMTransport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

// A value that is neither group nor room, an unknown one included, counts as a one-to-one chat.
EMConversationType conversationTypeFor(EMChatType chatType) {
    switch (chatType) {
    case EMChatTypeGroupChat: return EMConversationTypeGroupChat;
    case EMChatTypeChatRoom: return EMConversationTypeChatRoom;
    default: return EMConversationTypeChat;
    }
}

// A file name's suffix when it is short and plain; the name itself never reaches the disk.
QString safeSuffix(const QString &name) {
    // Compiled once and shared by later calls. "photo.JPG" gives ".JPG" and "a.tar.gz" gives
    // ".gz", while "notes" or a suffix of nine letters gives an empty string.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]{1,8}$"));
    const QString suffix = QFileInfo(name).suffix();
    return plain.match(suffix).hasMatch() ? QLatin1Char('.') + suffix : QString();
}

EMError notSignedIn() {
    return EMError{EMErrorUserNotLogin, QStringLiteral("not signed in")};
}

}  // namespace

// The client is also the QObject parent and deletes the manager with itself, which is why client_
// can be a plain pointer.
EMChatManager::EMChatManager(EMClient *client) : QObject(client), client_(client) {}

// A cached object is returned as it is, so callers asking for the same id share one object; type
// and store matter only when there is none yet.
EMConversationPtr EMChatManager::conversationOfRow(const QString &conversationId, int type,
                                                  const std::shared_ptr<EMMessageStore> &store) {
    EMConversationPtr c = conversations_.value(conversationId);
    if (!c) {
        // A stored type outside 0 to 2 is moved to the nearest end before the cast: 7 becomes 2
        // and -1 becomes 0.
        c = std::make_shared<EMConversation>(conversationId, EMConversationType(qBound(0, type, 2)), store);
        conversations_.insert(conversationId, c);
    }
    return c;
}

QList<EMConversationPtr> EMChatManager::getAllConversations() {
    const auto store = client_->store();
    if (!store) return {};
    QList<EMConversationPtr> list;
    for (const auto &row : store->conversations()) list.append(conversationOfRow(row.conversationId, row.type, store));
    return list;
}

QList<EMConversationSummary> EMChatManager::getAllConversationSummaries() {
    const auto store = client_->store();
    if (!store) return {};
    QList<EMConversationSummary> list;
    for (const auto &row : store->conversationSummaries()) {
        list.append({conversationOfRow(row.conversationId, row.type, store), row.latestMessage, row.unreadCount});
    }
    return list;
}

int EMChatManager::unreadMessagesCountOfAllConversations() {
    const auto store = client_->store();
    return store ? store->unreadCountOfAllConversations() : 0;
}

// The type argument counts only when a conversation is created here; one that is already stored
// keeps its stored type. Null also comes back when the store refuses to create it.
EMConversationPtr EMChatManager::getConversation(const QString &conversationId, EMConversationType type,
                                                 bool createIfNotExist) {
    const auto store = client_->store();
    if (!store || conversationId.isEmpty()) return nullptr;
    // A cached object counts only while the store still has its row. If the row is gone, the stale
    // object is dropped and the search goes on as if nothing had been cached.
    if (EMConversationPtr c = conversations_.value(conversationId)) {
        if (store->conversationType(conversationId)) return c;
        conversations_.remove(conversationId);
    }
    std::optional<int> stored = store->conversationType(conversationId);
    if (!stored) {
        if (!createIfNotExist || !store->createConversation(conversationId, type)) return nullptr;
        stored = type;
    }
    auto c = std::make_shared<EMConversation>(conversationId, EMConversationType(qBound(0, *stored, 2)), store);
    conversations_.insert(conversationId, c);
    return c;
}

bool EMChatManager::deleteConversation(const QString &conversationId, bool isDeleteMessages) {
    const auto store = client_->store();
    if (!store) return false;
    // Dropped from the cache whether or not the store then agrees; the next lookup makes a new
    // object from the row if it is still there. Callers holding the old pointer keep that object
    // alive.
    conversations_.remove(conversationId);
    return store->deleteConversation(conversationId, isDeleteMessages);
}

EMMessagePtr EMChatManager::getMessageWithMessageId(const QString &messageId) {
    const auto store = client_->store();
    return store ? store->message(messageId) : nullptr;
}

bool EMChatManager::updateMessage(const EMMessagePtr &message) {
    if (!message) return false;
    const auto store = client_->store();
    // A conversation made for its first message is stored with it, in one commit.
    if (store) store->beginBatch();
    EMConversationPtr c = getConversation(message->conversationId, conversationTypeFor(message->chatType), true);
    // The batch is closed below whether or not this succeeds; leaving early on failure would keep
    // it open for the writes that follow.
    const bool updated = c && c->updateMessage(message);
    // Written only with the batch's commit, which a full disk can refuse.
    const bool committed = !store || store->endBatch();
    // Without a store getConversation has returned null, so updated is already false and the
    // result is false as well.
    return updated && committed;
}

// No message is saved until the whole list has been checked: one null entry or one without a
// conversation id makes the call return false, though conversations of the entries before it may
// have been created by then.
bool EMChatManager::importMessages(const QList<EMMessagePtr> &messages) {
    const auto store = client_->store();
    if (!store) return false;
    // Spares repeated store calls: 500 messages from 3 chats ask for 3 conversations, not 500.
    QSet<QString> created;
    for (const EMMessagePtr &m : messages) {
        if (!m || m->conversationId.isEmpty()) return false;
        if (!created.contains(m->conversationId)) {
            store->createConversation(m->conversationId, conversationTypeFor(m->chatType));
            created.insert(m->conversationId);
        }
    }
    return store->saveMessages(messages);
}

// Nothing is sent, and the status stays as the caller set it. The fetch has to follow the import,
// because the end of a download is saved only for a message the store already has.
bool EMChatManager::restoreSentMessage(const EMMessagePtr &message) {
    if (!message || !importMessages({message})) return false;
    fetchSmallParts(message);
    return true;
}

void EMChatManager::sendMessage(const EMMessagePtr &message, Progress progress, Completion completion) {
    EMTransport *transport = client_->transport();
    if (!message || !transport) {
        // Still reported later, as every send outcome is.
        const EMError error{EMErrorMessageInvalid, QStringLiteral("nothing to send")};
        QMetaObject::invokeMethod(
            this, [message, completion, error] { if (completion) completion(message, error); }, Qt::QueuedConnection);
        return;
    }
    // These fields are set before the message is stored, so the row already says delivering while
    // the transport works. Own messages are marked read.
    message->direction = EMMessageDirectionSend;
    message->isRead = true;
    message->status = EMMessageStatusDelivering;
    // Kept with the account's messages also while its sign-in waits for the service: the send
    // then fails, and the message stays in its chat to be sent again.
    QPointer<EMChatManager> self(this);
    // With no account open this block is skipped: nothing is stored, and the transport's answer
    // decides the outcome.
    if (client_->store()) {
        if (message->from.isEmpty()) message->from = client_->currentUsername();
        // A resent message is found by its id and its row is overwritten. A new one has no row, so
        // storeIfKnown returns false and updateMessage stores it, creating its conversation where
        // needed.
        if (!storeIfKnown(message) && !updateMessage(message)) {
            // A message the phone cannot keep (a full disk) is not sent: it would be in the other
            // person's chat and gone from this one. It fails as a send does, with its resend mark,
            // and what the store held stays as it was.
            const EMError error{EMErrorFileInvalid, QStringLiteral("the message could not be stored")};
            QMetaObject::invokeMethod(
                this, [self, message, progress, completion, error] {
                    if (self) self->finishSend(message, error, progress, completion);
                }, Qt::QueuedConnection);
            return;
        }
    }
    transport->send(client_, message, progress, [self, message, progress, completion](const EMErrorOpt &error) {
        if (self) self->finishSend(message, error, progress, completion);
    });
}

// The ordinary send path serves here: it sets the failed status back to delivering and saves over
// the row with the same id.
void EMChatManager::resendMessage(const EMMessagePtr &message, Progress progress, Completion completion) {
    sendMessage(message, std::move(progress), std::move(completion));
}

// The status is set and saved before anyone is told, and the caller's completion runs before the
// delegates hear of it.
void EMChatManager::finishSend(const EMMessagePtr &message, const EMErrorOpt &error, const Progress &,
                               const Completion &completion) {
    message->status = error ? EMMessageStatusFailed : EMMessageStatusSucceed;
    storeIfKnown(message);
    if (completion) completion(message, error);
    delegates_.forEach([&](EMChatManagerDelegate *d) { d->didMessageStatusChanged(message, error); });
}

// Saves only over a row that exists, so a send or download that ends after its message was deleted
// does not bring it back. False can mean no store, no such row or a refused write.
bool EMChatManager::storeIfKnown(const EMMessagePtr &message) {
    const auto store = client_->store();
    if (!store || !store->message(message->messageId)) return false;
    return store->saveMessage(message);
}

// Each account has its own folder: for account "ann" it is im/ann/files under the container's
// data. It is created on demand, and mkpath accepts one that is already there.
QString EMChatManager::filesFolder() const {
    const QString dir = Container::appData() + QStringLiteral("/im/") + client_->currentUsername() +
                        QStringLiteral("/files");
    QDir().mkpath(dir);
    return dir;
}

void EMChatManager::downloadMessageAttachment(const EMMessagePtr &message, Progress progress,
                                              Completion completion) {
    download(message, false, std::move(progress), std::move(completion));
}

void EMChatManager::downloadMessageThumbnail(const EMMessagePtr &message, Progress progress,
                                             Completion completion) {
    download(message, true, std::move(progress), std::move(completion));
}

// First finds out whether and from where to fetch, then starts the transfer. An error found in the
// first part goes through the transport's post instead of calling the completion directly from
// here.
void EMChatManager::download(const EMMessagePtr &message, bool thumbnail, Progress progress,
                             Completion completion) {
    EMTransport *transport = client_->transport();
    if (!transport) return;
    QPointer<EMChatManager> self(this);
    // Both the early errors and the end of the transfer report through this. A null message still
    // reaches the completion, with its error, but not the delegates.
    auto finish = [self, message, progress, completion](const EMErrorOpt &error) {
        if (!self) return;
        if (completion) completion(message, error);
        if (message) {
            self->delegates_.forEach(
                [&](EMChatManagerDelegate *d) { d->didMessageAttachmentsStatusChanged(message, error); });
        }
    };
    EMErrorOpt error;
    EMFileMessageBody *file = message ? message->fileBody() : nullptr;
    // The first reason that applies is the one reported: a signed-out client gets that error even
    // if the message has no attachment or the network is down too.
    if (!client_->isLoggedIn()) error = notSignedIn();
    else if (!file) error = EMError{EMErrorMessageInvalid, QStringLiteral("no attachment")};
    else if (!client_->isConnected()) error = EMError{EMErrorNetworkUnavailable, QStringLiteral("offline")};
    QString remote;
    // No error at this point means file is set, and therefore message as well, so both are used
    // below without a null check.
    if (!error) {
        // Only images and videos have a thumbnail path; asking for the thumbnail of another kind,
        // such as voice, ends in the error below.
        if (auto *image = message->bodyAs<EMImageMessageBody>(); image && thumbnail) {
            remote = image->thumbnailRemotePath;
        } else if (auto *video = message->bodyAs<EMVideoMessageBody>(); video && thumbnail) {
            remote = video->thumbnailRemotePath;
        } else if (thumbnail) {
            error = EMError{EMErrorMessageInvalid, QStringLiteral("no thumbnail")};
        } else {
            remote = file->remotePath;
        }
    }
    if (error) {
        transport->post([finish, error] { finish(error); });
        return;
    }
    // The body's fields are reached again when the transfer ends: the message object lives on
    // (the callbacks hold it), but its body may have been replaced in between.
    auto statusField = [message, thumbnail]() -> std::pair<QString *, EMDownloadStatus *> {
        if (auto *image = message->bodyAs<EMImageMessageBody>(); image && thumbnail)
            return {&image->thumbnailLocalPath, &image->thumbnailDownloadStatus};
        if (auto *video = message->bodyAs<EMVideoMessageBody>(); video && thumbnail)
            return {&video->thumbnailLocalPath, &video->thumbnailDownloadStatus};
        EMFileMessageBody *f = message->fileBody();
        if (!f || thumbnail) return {nullptr, nullptr};
        return {&f->localPath, &f->downloadStatus};
    };
    // Changed on the message object only; this method writes to the store once the transfer has
    // ended.
    if (auto [path, status] = statusField(); status) *status = EMDownloadStatusDownloading;
    // The same message's attachment always lands at the same place, so a download that
    // stopped half-way can go on from there.
    static const QRegularExpression plainId(QStringLiteral("^[A-Za-z0-9_.:-]{1,64}$"));
    // An id of up to 64 plain characters becomes the file name, with ":" and "." turned into "_",
    // so "a:1.2" gives "a_1_2". Any other id, one with a slash for example, gets a new name each
    // time and so cannot resume an earlier download.
    const QString stem = plainId.match(message->messageId).hasMatch() ? QString(message->messageId).replace(QLatin1Char(':'), QLatin1Char('_')).replace(QLatin1Char('.'), QLatin1Char('_'))
                                                                      : Uuid::create();
    // The "_thumb" part keeps the preview from overwriting the attachment, which has the same
    // stem: id "m:7" with "photo.jpg" gives "m_7.jpg" and "m_7_thumb.jpg".
    const QString target = filesFolder() + QLatin1Char('/') + stem +
                           (thumbnail ? QStringLiteral("_thumb") : QString()) + safeSuffix(file->displayName);
    transport->fetchAttachment(
        client_, remote, target, progress,
        [self, message, thumbnail, target, statusField, finish](const EMErrorOpt &fetchError) {
            if (!self) return;
            // Null when the body now in the message has no such part. Nothing is written or saved
            // then, but the end of the transfer is still reported.
            auto [path, status] = statusField();
            if (status) {
                if (fetchError) {
                    *status = EMDownloadStatusFailed;
                } else {
                    *path = target;
                    *status = EMDownloadStatusSucceed;
                    // A length of 0 is replaced by the size of the file that arrived, and a length
                    // already given stays. A thumbnail is left out, since its size says nothing
                    // about the attachment.
                    EMFileMessageBody *f = message->fileBody();
                    if (!thumbnail && f && f->fileLength == 0) f->fileLength = QFileInfo(target).size();
                }
                // Saved after a failure too, so the stored message does not keep saying that it is
                // downloading.
                self->storeIfKnown(message);
            }
            finish(fetchError);
        });
}

void EMChatManager::sendMessageReadAck(const EMMessagePtr &message, Completion completion) {
    EMTransport *transport = client_->transport();
    if (!transport || !message) return;
    // Set before saving, because storeIfKnown writes the object's current fields.
    message->isReadAcked = true;
    // Only a message this device keeps is marked read for its sender, and only once its mark is
    // kept: a message the store lost, or a mark a full disk refused, comes again.
    if (!storeIfKnown(message)) {
        // Taken back so that the object does not claim a mark that was not saved.
        message->isReadAcked = false;
        if (completion) {
            const EMError error{EMErrorFileInvalid, QStringLiteral("the message is not kept")};
            transport->post([message, completion, error] { completion(message, error); });
        }
        return;
    }
    transport->sendReadAck(client_, message);
    // Success here means that the mark is saved and the ack was handed to the transport, not that
    // it has reached the sender.
    if (completion) {
        transport->post([message, completion] { completion(message, std::nullopt); });
    }
}

void EMChatManager::addDelegate(EMChatManagerDelegate *delegate, QObject *owner) {
    delegates_.add(delegate, owner);
}

void EMChatManager::removeDelegate(EMChatManagerDelegate *delegate) {
    delegates_.remove(delegate);
}

void EMChatManager::accountChanged() {
    conversations_.clear();
    // What another account (or a session before) could not keep is no news to this one; its
    // store's state is the client's to tell.
    const bool before = isKeepingMessages();
    // Both flags go back to their starting values before the single comparison below, so the
    // listeners hear of at most one change.
    keepingMessages_ = true;
    storeWaitingForRoom_ = false;
    tellIfKeepingChanged(before);
}

void EMChatManager::setKeepingMessages(bool keeping) {
    // Read before the flag changes, since the answer combines both flags: while the store waits
    // for room, setting this one from false to true leaves the answer false and nobody is told.
    const bool before = isKeepingMessages();
    keepingMessages_ = keeping;
    tellIfKeepingChanged(before);
}

void EMChatManager::setStoreWaitingForRoom(bool waiting) {
    const bool before = isKeepingMessages();
    storeWaitingForRoom_ = waiting;
    tellIfKeepingChanged(before);
}

// Works only when the caller read the old answer before touching a flag and has finished writing
// the flags by now.
void EMChatManager::tellIfKeepingChanged(bool before) {
    const bool now = isKeepingMessages();
    if (now != before) delegates_.forEach([now](EMChatManagerDelegate *d) { d->didUpdateKeepingMessages(now); });
}

// The receiver's fields are set on a new object, so the routed one keeps its own direction, status
// and read marks.
EMMessagePtr EMChatManager::receivedCopy(const EMMessagePtr &routed) const {
    auto m = std::make_shared<EMMessage>(*routed);
    m->direction = EMMessageDirectionReceive;
    m->status = EMMessageStatusSucceed;
    m->isRead = false;
    m->isReadAcked = false;
    m->localTime = Clock::nowMs();
    // A one-to-one chat is filed under the other person, a group or room under its own id: a
    // message from "ann" to "bob" lands in bob's conversation "ann", and one sent to group "g1"
    // lands in "g1".
    m->conversationId = m->chatType == EMChatTypeChat ? m->from : m->to;
    return m;
}

EMCommandOutcome EMChatManager::receiveCommand(const EMMessagePtr &routed) {
    if (!client_->store() || !routed) return EMCommandOutcome::NotKept;
    const QList<EMMessagePtr> list{receivedCopy(routed)};
    EMCommandOutcome outcome = EMCommandOutcome::Done;
    // std::max picks the worst answer only because the enum runs from Done through Awaiting to
    // NotKept, so its order must stay. Done from one delegate and Awaiting from another give
    // Awaiting; with no delegates the result is Done.
    delegates_.forEach([&](EMChatManagerDelegate *d) { outcome = std::max(outcome, d->didReceiveCmdMessages(list)); });
    return outcome;
}

// The order of steps matters: file fields are reset, the key is settled, conversation and message
// are stored, the delegates are told, and slow fetches start last, since their result is saved
// only over an existing row. For a command, Awaiting counts as true as well.
bool EMChatManager::receiveMessage(const EMMessagePtr &routed) {
    const auto store = client_->store();
    if (!store || !routed) return false;
    if (routed->bodyType() == EMMessageBodyTypeCmd) return receiveCommand(routed) != EMCommandOutcome::NotKept;
    const EMMessagePtr m = receivedCopy(routed);

    // The receiver starts without the attachment; thumbnails and voice come along: at once
    // when the transport can copy them, else fetched right after the message is handed over.
    EMTransport *transport = client_->transport();
    bool fetchLater = false;
    // Works directly on the path and status fields of the received copy, so whatever it achieves
    // is stored with the message below.
    auto fetch = [&](const QString &remote, const QString &suffix, QString &local, EMDownloadStatus &status) {
        // The path that came with the message belongs to the sender's device and means nothing
        // here.
        local.clear();
        status = EMDownloadStatusPending;
        if (remote.isEmpty() || !transport) return;
        // The file name does not depend on the message's key, which may still be replaced further
        // down.
        const QString target = filesFolder() + QLatin1Char('/') + Uuid::create() + suffix;
        if (transport->copyAttachmentNow(client_, remote, target)) {
            local = target;
            status = EMDownloadStatusSucceed;
        } else {
            fetchLater = true;
        }
    };
    // The reset applies to every kind of attachment, but only voice is fetched whole here; other
    // files stay pending until somebody asks for them.
    if (EMFileMessageBody *file = m->fileBody()) {
        file->localPath.clear();
        file->downloadStatus = EMDownloadStatusPending;
        if (m->bodyType() == EMMessageBodyTypeVoice)
            fetch(file->remotePath, safeSuffix(file->displayName), file->localPath, file->downloadStatus);
    }
    if (auto *image = m->bodyAs<EMImageMessageBody>())
        fetch(image->thumbnailRemotePath, QStringLiteral("_thumb"), image->thumbnailLocalPath,
              image->thumbnailDownloadStatus);
    if (auto *video = m->bodyAs<EMVideoMessageBody>())
        fetch(video->thumbnailRemotePath, QStringLiteral("_thumb"), video->thumbnailLocalPath,
              video->thumbnailDownloadStatus);
    // Anything the transport could not copy at once and still failed stays "pending".

    // A received message never takes the place of one already stored: a key that is taken
    // (a peer reusing an id of another message here) gives way to a key of our own.
    if (m->messageId.isEmpty() || store->message(m->messageId)) {
        // The id the message came with is noted before the key is replaced, unless wireId already
        // has a value. If "m7" is taken, wireId becomes "m7" and messageId a new one.
        if (m->wireId.isEmpty()) m->wireId = routed->messageId;
        m->messageId = Uuid::create();
    }
    // Has to be asked before createConversation, after which the conversation would always look
    // known.
    const bool isNew = !store->conversationType(m->conversationId).has_value();
    // A message the store refused is not shown: it would be gone at the next look.
    if (!store->createConversation(m->conversationId, conversationTypeFor(m->chatType)) || !store->saveMessage(m))
        return false;
    if (isNew) {
        QPointer<EMChatManager> self(this);
        // One object is shared by all delegates and remembers its first read, so the list is read
        // at most once however many look, and not at all when none does.
        const EMConversationListChange change(
            [self] { return self ? self->getAllConversations() : QList<EMConversationPtr>(); });
        delegates_.forEach([&](EMChatManagerDelegate *d) { d->didUpdateConversationList(change); });
    }
    const QList<EMMessagePtr> list{m};
    // Comes after the list event, so a listener that follows both has heard of a new conversation
    // before its first message.
    delegates_.forEach([&](EMChatManagerDelegate *d) { d->didReceiveMessages(list); });
    if (fetchLater) fetchSmallParts(m);
    return true;
}

// Voice is fetched whole, images and videos only as thumbnails, and a part that already has a
// local path or has no remote one is skipped. There is no completion here; the delegates hear the
// outcome through didMessageAttachmentsStatusChanged.
void EMChatManager::fetchSmallParts(const EMMessagePtr &m) {
    if (m->bodyType() == EMMessageBodyTypeVoice) {
        const EMFileMessageBody *file = m->fileBody();
        if (file && file->localPath.isEmpty() && !file->remotePath.isEmpty()) download(m, false, {}, {});
    }
    const QString *thumbLocal = nullptr;
    const QString *thumbRemote = nullptr;
    if (auto *image = m->bodyAs<EMImageMessageBody>()) {
        thumbLocal = &image->thumbnailLocalPath;
        thumbRemote = &image->thumbnailRemotePath;
    } else if (auto *video = m->bodyAs<EMVideoMessageBody>()) {
        thumbLocal = &video->thumbnailLocalPath;
        thumbRemote = &video->thumbnailRemotePath;
    }
    // thumbRemote is set together with thumbLocal, so checking one pointer covers both.
    if (thumbLocal && thumbLocal->isEmpty() && !thumbRemote->isEmpty()) download(m, true, {}, {});
}

// An ack for a message the store does not have, or one that comes with no account open, is dropped
// without an event.
void EMChatManager::receiveReadAck(const QString &messageId) {
    EMMessagePtr m = getMessageWithMessageId(messageId);
    if (!m) return;
    m->isReadAcked = true;
    storeIfKnown(m);
    const QList<EMMessagePtr> list{m};
    delegates_.forEach([&](EMChatManagerDelegate *d) { d->didReceiveHasReadAcks(list); });
}

void EMChatManager::receiveDeliveryAck(const QString &messageId) {
    const auto store = client_->store();
    if (!store) return;
    QList<EMMessagePtr> list;
    // One receipt can cover several messages. Each is read again after the store has marked it,
    // and all go out in a single event; an id that no longer yields a message is left out.
    for (const QString &id : store->markDeliveredUpTo(messageId)) {
        if (EMMessagePtr m = store->message(id)) list.append(m);
    }
    // A receipt that marks nothing causes no event.
    if (list.isEmpty()) return;
    delegates_.forEach([&](EMChatManagerDelegate *d) { d->didReceiveHasDeliveredAcks(list); });
}
