#pragma once

#include "platform/im/EMError.h"
#include "platform/im/EMMessage.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class EMMessageStore;

enum EMConversationType {
    EMConversationTypeChat = 0,
    EMConversationTypeGroupChat = 1,
    EMConversationTypeChatRoom = 2,
};

enum EMMessageSearchDirection {
    EMMessageSearchDirectionUp = 0,    // older messages
    EMMessageSearchDirectionDown = 1,  // newer messages
};

// One conversation of the signed-in account: single chat (id = the peer's account) or group
// (id = the group id). Works on the account's store; after sign-out every operation is a no-op.
class EMConversation final {
public:
    EMConversation(QString conversationId, EMConversationType type, std::weak_ptr<EMMessageStore> store);

    [[nodiscard]] const QString &conversationId() const { return conversationId_; }
    [[nodiscard]] EMConversationType type() const { return type_; }

    [[nodiscard]] int unreadMessagesCount() const;
    [[nodiscard]] int messagesCount() const;
    [[nodiscard]] EMMessagePtr latestMessage() const;
    // Up to `count` messages before (Up) or after (Down) `messageId`, oldest first. An empty id
    // starts at the newest message (Up) or the oldest (Down).
    [[nodiscard]] QList<EMMessagePtr> loadMessagesStartFromId(const QString &messageId, int count,
                                                              EMMessageSearchDirection direction) const;
    [[nodiscard]] EMMessagePtr loadMessageWithId(const QString &messageId) const;
    // The message `from` sent here under the id it gave it on the wire (what a receipt or a
    // revocation of that sender names); null when none.
    [[nodiscard]] EMMessagePtr loadMessageFromSender(const QString &from, const QString &wireId) const;

    bool markAllMessagesAsRead(EMError *error = nullptr);
    bool markMessageAsReadWithId(const QString &messageId, EMError *error = nullptr);
    // Marks several messages read together (one store transaction); false when none of them is
    // a message of this conversation.
    bool markMessagesAsReadWithIds(const QStringList &messageIds, EMError *error = nullptr);
    // Stores a message here without sending it (its conversation id becomes this one's).
    bool insertMessage(const EMMessagePtr &message, EMError *error = nullptr);
    // Saves the message's current fields (inserting it when it is not stored yet).
    bool updateMessage(const EMMessagePtr &message, EMError *error = nullptr);
    bool deleteMessageWithId(const QString &messageId, EMError *error = nullptr);
    // Deletes the message and stores `replacement` here in its place, in one commit: both or
    // neither (a full disk refuses both).
    bool replaceMessageWithId(const QString &messageId, const EMMessagePtr &replacement, EMError *error = nullptr);
    bool deleteAllMessages(EMError *error = nullptr);

private:
    [[nodiscard]] std::shared_ptr<EMMessageStore> store(EMError *error) const;

    QString conversationId_;
    EMConversationType type_ = EMConversationTypeChat;
    std::weak_ptr<EMMessageStore> store_;
};

using EMConversationPtr = std::shared_ptr<EMConversation>;

// A conversation with what a list of conversations shows of it, read at one moment.
struct EMConversationSummary {
    EMConversationPtr conversation;
    EMMessagePtr latestMessage;  // null when it holds no message
    int unreadMessagesCount = 0;
};
