#pragma once

#include "im/QX_ChatManager.h"
#include "platform/im/EMConversation.h"
#include "platform/im/EMMessage.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class EMClient;

// The message listener: hands each shown message and each list of command messages of the
// incoming road to the screen that installed a callback of that kind (one callback per kind for
// the whole process; a newly installed one replaces the one before, an empty one clears it),
// and gives the chat screen its access to a conversation's stored messages.
class QX_ChatMessageManager final : public QObject, public QX_ChatManagerMessageDelegate {
    Q_OBJECT
public:
    using MessageBlock = std::function<void(const EMMessagePtr &message)>;
    using CmdBlock = std::function<void(const QList<EMMessagePtr> &messages)>;
    using Completed = std::function<void(const EMMessagePtr &command, const EMErrorOpt &error)>;

    // The shared listener; the first call creates it and installs it with the chat sub-handler.
    [[nodiscard]] static QX_ChatMessageManager *defaultChatMessageManager();
    static void reset();
    ~QX_ChatMessageManager() override;

    void setRefreshSingleBlock(MessageBlock block) { refreshSingleBlock_ = std::move(block); }
    void setRefreshGroupBlock(MessageBlock block) { refreshGroupBlock_ = std::move(block); }
    void setRefreshVCBlock(MessageBlock block) { refreshVCBlock_ = std::move(block); }
    void setRefreshCmdCBlock(CmdBlock block) { refreshCmdCBlock_ = std::move(block); }
    [[nodiscard]] const MessageBlock &refreshSingleBlock() const { return refreshSingleBlock_; }
    [[nodiscard]] const MessageBlock &refreshGroupBlock() const { return refreshGroupBlock_; }
    [[nodiscard]] const MessageBlock &refreshVCBlock() const { return refreshVCBlock_; }
    [[nodiscard]] const CmdBlock &refreshCmdCBlock() const { return refreshCmdCBlock_; }

    void didReceiveForSingleChateMessage(const EMMessagePtr &message) override;
    void didReceiveForCircleChatMessage(const EMMessagePtr &message) override;
    void didReceiveForMessageVCMessage(const EMMessagePtr &message) override;
    void didReceiveCmdMessage(const QList<EMMessagePtr> &messages) override;

    // Up to `count` newest messages of an existing conversation, all of its messages marked read.
    [[nodiscard]] QList<EMMessagePtr> getHistoryChatMessageWithConversationId(const QString &conversationId,
                                                                             int count);
    // Deletes the message from an existing single-chat conversation; false when it does not exist.
    bool deleteHistoryChatMessageWithConversationId(const QString &conversationId, const EMMessagePtr &message);
    // The conversation, created when missing.
    [[nodiscard]] EMConversationPtr getConversationWithConersationId(const QString &conversationId,
                                                                    EMConversationType type);
    // Asks the other side to take back one of the user's own messages: a command "REVOKE_FLAG"
    // with the message's id ("msgId") and the user's sender extension, to the friend's account
    // (chat type 0) or the circle (1). `completed` hears how the send ended.
    void revokeMessageWithMessageId(const QString &messageId, const QString &conversationId, Completed completed,
                                    EMChatType chatType);

    void setClient(EMClient *client) { client_ = client; }

private:
    QX_ChatMessageManager();
    [[nodiscard]] EMClient *client() const;

    MessageBlock refreshSingleBlock_;
    MessageBlock refreshGroupBlock_;
    MessageBlock refreshVCBlock_;
    CmdBlock refreshCmdCBlock_;
    QPointer<EMClient> client_;
};
