/*
 * A handle on one conversation of an account's message store: it keeps the id, the type and a weak
 * reference, and asks the store anew on each call. Every operation first locks the store through
 * store(); once the store is gone, reads give zero, null or an empty list, and writes return false
 * with EMErrorUserNotLogin. Writers set `error` only on failure, so callers should go by the
 * return value.
 */
#include "platform/im/EMConversation.h"

#include "platform/im/EMMessageStore.h"

EMConversation::EMConversation(QString conversationId, EMConversationType type,
                               std::weak_ptr<EMMessageStore> store)
    : conversationId_(std::move(conversationId)), type_(type), store_(std::move(store)) {}

// The returned pointer keeps the store alive for the length of the caller's operation, even if the
// client lets go of it meanwhile. Reads pass null because they have no error to report.
std::shared_ptr<EMMessageStore> EMConversation::store(EMError *error) const {
    auto s = store_.lock();
    if (!s && error) *error = EMError{EMErrorUserNotLogin, QStringLiteral("not signed in")};
    return s;
}

int EMConversation::unreadMessagesCount() const {
    auto s = store(nullptr);
    return s ? s->unreadCount(conversationId_) : 0;
}

int EMConversation::messagesCount() const {
    auto s = store(nullptr);
    return s ? s->messagesCount(conversationId_) : 0;
}

EMMessagePtr EMConversation::latestMessage() const {
    auto s = store(nullptr);
    return s ? s->latestMessage(conversationId_) : nullptr;
}

QList<EMMessagePtr> EMConversation::loadMessagesStartFromId(const QString &messageId, int count,
                                                            EMMessageSearchDirection direction) const {
    auto s = store(nullptr);
    if (!s) return {};
    return s->loadMessages(conversationId_, messageId, count, direction == EMMessageSearchDirectionUp);
}

EMMessagePtr EMConversation::loadMessageWithId(const QString &messageId) const {
    auto s = store(nullptr);
    if (!s) return nullptr;
    EMMessagePtr m = s->message(messageId);
    // The store looks the id up without a conversation, so a message of another one can come back:
    // an id stored under "20" gives null when asked of "10".
    return (m && m->conversationId == conversationId_) ? m : nullptr;
}

EMMessagePtr EMConversation::loadMessageFromSender(const QString &from, const QString &wireId) const {
    auto s = store(nullptr);
    return s ? s->messageFromSender(conversationId_, from, wireId) : nullptr;
}

bool EMConversation::markAllMessagesAsRead(EMError *error) {
    auto s = store(error);
    // The empty id stands for the whole conversation here.
    return s && s->markRead(conversationId_, QString());
}

bool EMConversation::markMessageAsReadWithId(const QString &messageId, EMError *error) {
    auto s = store(error);
    if (!s) return false;
    // An empty id must be refused before the store sees it, as markAllMessagesAsRead() passes one
    // to mark everything.
    if (messageId.isEmpty() || !s->markRead(conversationId_, messageId)) {
        if (error) *error = EMError{EMErrorMessageInvalid, QStringLiteral("no such message")};
        return false;
    }
    return true;
}

bool EMConversation::markMessagesAsReadWithIds(const QStringList &messageIds, EMError *error) {
    auto s = store(error);
    if (!s) return false;
    // Fails only when the count is zero: with three ids of which one counts, the result is 1 and
    // the call succeeds, so true doesn't mean that every id was marked.
    if (s->markRead(conversationId_, messageIds) == 0) {
        if (error) *error = EMError{EMErrorMessageInvalid, QStringLiteral("no such message")};
        return false;
    }
    return true;
}

bool EMConversation::insertMessage(const EMMessagePtr &message, EMError *error) {
    return updateMessage(message, error);
}

bool EMConversation::updateMessage(const EMMessagePtr &message, EMError *error) {
    auto s = store(error);
    if (!s) return false;
    if (!message || message->messageId.isEmpty()) {
        if (error) *error = EMError{EMErrorMessageInvalid, QStringLiteral("invalid message")};
        return false;
    }
    // Changes the caller's own object, and the new conversation id stays on it even when the save
    // fails below.
    message->conversationId = conversationId_;
    // The conversation's row and the message go in one commit: two would each write the log and
    // take the database's lock again for every message taken in.
    s->beginBatch();
    s->createConversation(conversationId_, type_);
    // The result is kept rather than returned at once, because endBatch() has to run on the
    // failure path too, to close the batch.
    const bool saved = s->saveMessage(message);
    // Saved only once the commit went through (a full disk refuses it).
    const bool committed = s->endBatch();
    if (!saved || !committed) {
        if (error) *error = EMError{EMErrorGeneral, QStringLiteral("could not store the message")};
        return false;
    }
    return true;
}

bool EMConversation::deleteMessageWithId(const QString &messageId, EMError *error) {
    auto s = store(error);
    if (!s) return false;
    if (!s->deleteMessage(conversationId_, messageId)) {
        if (error) *error = EMError{EMErrorMessageInvalid, QStringLiteral("no such message")};
        return false;
    }
    return true;
}

bool EMConversation::replaceMessageWithId(const QString &messageId, const EMMessagePtr &replacement, EMError *error) {
    auto s = store(error);
    if (!s) return false;
    if (!replacement || replacement->messageId.isEmpty()) {
        if (error) *error = EMError{EMErrorMessageInvalid, QStringLiteral("invalid message")};
        return false;
    }
    // Set before the store call so that the replacement is written under this conversation,
    // whatever id it came with.
    replacement->conversationId = conversationId_;
    if (!s->replaceMessage(conversationId_, messageId, replacement)) {
        if (error) *error = EMError{EMErrorGeneral, QStringLiteral("could not replace the message")};
        return false;
    }
    return true;
}

bool EMConversation::deleteAllMessages(EMError *error) {
    auto s = store(error);
    if (!s) return false;
    // The conversation itself goes with its messages, so it is created again, empty and with the
    // same type. If the deletion fails, the creation is not attempted.
    const bool ok = s->deleteConversation(conversationId_, true) && s->createConversation(conversationId_, type_);
    if (!ok && error) *error = EMError{EMErrorGeneral, QStringLiteral("could not delete")};
    return ok;
}
