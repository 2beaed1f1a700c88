#pragma once

#include "platform/im/EMConversation.h"
#include "platform/im/EMDelegateList.h"
#include "platform/im/EMError.h"
#include "platform/im/EMMessage.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <functional>
#include <optional>

class EMClient;
class EMMessageStore;

// The account's conversations after their list changed (a conversation came), read when first
// asked for: reading every conversation costs as much as there are, and a listener may not look.
class EMConversationListChange {
public:
    explicit EMConversationListChange(std::function<QList<EMConversationPtr>()> read) : read_(std::move(read)) {}
    // Newest activity first, as EMChatManager::getAllConversations gives them then.
    [[nodiscard]] const QList<EMConversationPtr> &conversations() const {
        if (!conversations_) {
            conversations_ = read_ ? read_() : QList<EMConversationPtr>();
        }
        return *conversations_;
    }

private:
    std::function<QList<EMConversationPtr>()> read_;
    mutable std::optional<QList<EMConversationPtr>> conversations_;
};

// What the receivers of command messages made of them (EMChatManagerDelegate::didReceiveCmdMessages),
// the worst of theirs.
enum class EMCommandOutcome {
    // Acted on, and what it changed is kept (or there was nothing to do): it is not to be acted on
    // again.
    Done,
    // Nothing done yet: what it names is not here (it may still come, and the command with it).
    Awaiting,
    // What it changes could not be kept (a full disk): nothing changed, and the service is to
    // bring it again.
    NotKept,
};

// Chat events. Every method has an empty default; all are called on the main thread.
class EMChatManagerDelegate {
public:
    virtual ~EMChatManagerDelegate() = default;
    virtual void didUpdateConversationList(const EMConversationListChange &) {}
    virtual void didReceiveMessages(const QList<EMMessagePtr> &) {}
    // What the delegate made of the commands; a listener that only looks says Done.
    virtual EMCommandOutcome didReceiveCmdMessages(const QList<EMMessagePtr> &) { return EMCommandOutcome::Done; }
    virtual void didReceiveHasReadAcks(const QList<EMMessagePtr> &) {}
    virtual void didReceiveHasDeliveredAcks(const QList<EMMessagePtr> &) {}
    virtual void didMessageStatusChanged(const EMMessagePtr &, const EMErrorOpt &) {}
    virtual void didMessageAttachmentsStatusChanged(const EMMessagePtr &, const EMErrorOpt &) {}
    // Whether the messages that come are kept changed (EMChatManager::isKeepingMessages).
    virtual void didUpdateKeepingMessages(bool) {}
};

// Conversations, sending and attachment downloads of the signed-in account.
class EMChatManager final : public QObject {
    Q_OBJECT
public:
    using Progress = std::function<void(int percent)>;
    using Completion = std::function<void(const EMMessagePtr &message, const EMErrorOpt &error)>;

    explicit EMChatManager(EMClient *client);

    // Newest activity first (conversations without messages last). Empty when signed out.
    [[nodiscard]] QList<EMConversationPtr> getAllConversations();
    // The same list, each conversation with its latest message and unread count, read together:
    // what a list of every conversation needs, without two store reads per conversation.
    [[nodiscard]] QList<EMConversationSummary> getAllConversationSummaries();
    // The unread messages of every conversation together (what the conversations'
    // unreadMessagesCount() sum to), in one store read; 0 when signed out.
    [[nodiscard]] int unreadMessagesCountOfAllConversations();
    // The conversation, created when asked to; null when absent (or signed out).
    [[nodiscard]] EMConversationPtr getConversation(const QString &conversationId, EMConversationType type,
                                                    bool createIfNotExist);
    bool deleteConversation(const QString &conversationId, bool isDeleteMessages);
    // The stored message with that id in any conversation, or null.
    [[nodiscard]] EMMessagePtr getMessageWithMessageId(const QString &messageId);
    // Saves the message's current fields in its conversation.
    bool updateMessage(const EMMessagePtr &message);
    // Stores many messages at once (history import); their conversations are created.
    bool importMessages(const QList<EMMessagePtr> &messages);
    // Service side: a message this account sent, restored on a device that does not hold it (a
    // new phone, a lost store): stored as it is, and its thumbnail and voice fetched as a
    // received message's are, since the files it was sent from are not on this device.
    bool restoreSentMessage(const EMMessagePtr &message);

    // Sends asynchronously. The message is stored at once with status delivering; attachments
    // go to the service's store. Progress and completion come later on the main thread, never
    // inside this call; the completion comes before any event that the send causes.
    void sendMessage(const EMMessagePtr &message, Progress progress, Completion completion);
    // Sends a failed message again (the same object).
    void resendMessage(const EMMessagePtr &message, Progress progress, Completion completion);
    // Fetches the attachment of a received message into this account's files; the body's
    // localPath and downloadStatus change in place.
    void downloadMessageAttachment(const EMMessagePtr &message, Progress progress, Completion completion);
    void downloadMessageThumbnail(const EMMessagePtr &message, Progress progress, Completion completion);
    // Tells the sender that a received message was read (the sender's read-ack event).
    void sendMessageReadAck(const EMMessagePtr &message, Completion completion = {});

    void addDelegate(EMChatManagerDelegate *delegate, QObject *owner = nullptr);
    void removeDelegate(EMChatManagerDelegate *delegate);

    // Service side: a message routed to this account, and the outcome of a send. A message that
    // could not be stored (a full disk) is false, and nobody hears of it; a command is acted on,
    // never stored (false when what it changes could not be kept).
    bool receiveMessage(const EMMessagePtr &routed);
    // Service side: a command routed to this account, acted on by the delegates; what they made of
    // it. One whose effect was not kept is to be brought again, and one awaiting what it names
    // may be.
    EMCommandOutcome receiveCommand(const EMMessagePtr &routed);
    void receiveReadAck(const QString &messageId);
    // A delivery receipt: the message and the earlier sent ones of its conversation arrived.
    void receiveDeliveryAck(const QString &messageId);
    void finishSend(const EMMessagePtr &message, const EMErrorOpt &error, const Progress &progress,
                    const Completion &completion);
    void accountChanged();
    // Whether the messages that come to this account are kept: false from a message this device
    // could not store (a full disk) until the service has brought it again and it was kept, and
    // while the account's store waits for room to open (EMMessageStore::isWaitingForRoom). The
    // service fetches what it could not keep again by itself once the store takes writes.
    [[nodiscard]] bool isKeepingMessages() const { return keepingMessages_ && !storeWaitingForRoom_; }
    // Service side, and the client's for its store; each tells the listeners when the answer changes.
    void setKeepingMessages(bool keeping);
    void setStoreWaitingForRoom(bool waiting);

private:
    // The received copy of a routed message, as this account keeps it.
    [[nodiscard]] EMMessagePtr receivedCopy(const EMMessagePtr &routed) const;
    void download(const EMMessagePtr &message, bool thumbnail, Progress progress, Completion completion);
    // Thumbnails and voice of a received or restored message that are not on this device.
    void fetchSmallParts(const EMMessagePtr &message);
    [[nodiscard]] QString filesFolder() const;
    bool storeIfKnown(const EMMessagePtr &message);
    // The listeners hear isKeepingMessages() when it is no longer `before`.
    void tellIfKeepingChanged(bool before);
    // The one object of a stored conversation, made on first use.
    EMConversationPtr conversationOfRow(const QString &conversationId, int type,
                                        const std::shared_ptr<EMMessageStore> &store);

    EMClient *client_ = nullptr;
    EMDelegateList<EMChatManagerDelegate> delegates_;
    QHash<QString, EMConversationPtr> conversations_;
    bool keepingMessages_ = true;
    bool storeWaitingForRoom_ = false;
};
