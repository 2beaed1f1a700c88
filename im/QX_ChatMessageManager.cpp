/*
 * Passes incoming messages to the screen callback installed for their kind and gives a chat screen
 * reads, deletions and revocations in stored conversations. Building the shared object registers
 * it as the message delegate of QX_ChatManager, so the first defaultChatMessageManager call has to
 * come before messages can reach a callback. A message of a kind without a callback goes no
 * further here. Deletion, look-up and revocation use client(), while history is read through the
 * hub and its shared client.
 */
#include "im/QX_ChatMessageManager.h"

#include "im/QX_EMChatManager.h"
#include "im/QX_MessageFormat.h"
#include "im/QX_MessageUtilModel.h"
#include "im/QX_SendMessageUtil.h"
#include "platform/im/EMChatManager.h"
#include "platform/im/EMClient.h"

#include <memory>

namespace {

// The holder is made on first use, so it does not depend on the order in which other files'
// statics are built.
std::unique_ptr<QX_ChatMessageManager> &listenerInstance() {
    static std::unique_ptr<QX_ChatMessageManager> instance;
    return instance;
}

}  // namespace

QX_ChatMessageManager::QX_ChatMessageManager() {
    QX_ChatManager::defaultQXChatManager()->setMessageDelegates(this);
}

QX_ChatMessageManager::~QX_ChatMessageManager() = default;

QX_ChatMessageManager *QX_ChatMessageManager::defaultChatMessageManager() {
    auto &instance = listenerInstance();
    if (!instance) {
        // The constructor is private, so std::make_unique could not call it.
        instance.reset(new QX_ChatMessageManager);
    }
    return instance.get();
}

void QX_ChatMessageManager::reset() {
    // The installed callbacks go with the object: screens must set theirs again on the next
    // instance.
    listenerInstance().reset();
}

EMClient *QX_ChatMessageManager::client() const {
    // client_ is a QPointer: when the client set with setClient is destroyed it reads null, and
    // the shared client takes over again.
    return client_ ? client_.data() : EMClient::sharedClient();
}

// Each callback is copied before it runs: a screen may install another one from inside it.

void QX_ChatMessageManager::didReceiveForSingleChateMessage(const EMMessagePtr &message) {
    if (const MessageBlock block = refreshSingleBlock_) {
        block(message);
    }
}

void QX_ChatMessageManager::didReceiveForCircleChatMessage(const EMMessagePtr &message) {
    if (const MessageBlock block = refreshGroupBlock_) {
        block(message);
    }
}

void QX_ChatMessageManager::didReceiveForMessageVCMessage(const EMMessagePtr &message) {
    if (const MessageBlock block = refreshVCBlock_) {
        block(message);
    }
}

void QX_ChatMessageManager::didReceiveCmdMessage(const QList<EMMessagePtr> &messages) {
    if (const CmdBlock block = refreshCmdCBlock_) {
        block(messages);
    }
}

QList<EMMessagePtr> QX_ChatMessageManager::getHistoryChatMessageWithConversationId(const QString &conversationId,
                                                                                  int count) {
    return QX_EMChatManager::defaultQX_EMChatManager()->getCurrentChatMessagesWithConversationId(conversationId,
                                                                                                 count);
}

bool QX_ChatMessageManager::deleteHistoryChatMessageWithConversationId(const QString &conversationId,
                                                                       const EMMessagePtr &message) {
    EMClient *owner = client();
    if (!message || !owner || !owner->chatManager()) {
        return false;
    }
    // The last argument false asks for no creation, so deleting from an unknown conversation does
    // not leave an empty one behind. The type is fixed to single chat.
    const EMConversationPtr conversation =
        owner->chatManager()->getConversation(conversationId, EMConversationTypeChat, false);
    return conversation && conversation->deleteMessageWithId(message->messageId);
}

EMConversationPtr QX_ChatMessageManager::getConversationWithConersationId(const QString &conversationId,
                                                                         EMConversationType type) {
    EMClient *owner = client();
    if (!owner || !owner->chatManager()) {
        return nullptr;
    }
    return owner->chatManager()->getConversation(conversationId, type, true);
}

void QX_ChatMessageManager::revokeMessageWithMessageId(const QString &messageId, const QString &conversationId,
                                                       Completed completed, EMChatType chatType) {
    EMClient *owner = client();
    // A refusal is reported before this method returns, so `completed` must be ready to run inside
    // the call.
    if (!owner || !owner->chatManager() || (chatType != EMChatTypeChat && chatType != EMChatTypeGroupChat)) {
        if (completed) {
            completed(nullptr, EMError{EMErrorMessageInvalid, QStringLiteral("nothing to revoke")});
        }
        return;
    }
    QX_MessageUtilModel model = QX_MessageUtilModel::init();
    // The extension wants a user id for a friend, so the account is turned back into one; a
    // circle's id goes in as it is.
    if (chatType == EMChatTypeChat) {
        model.setSingleMessageExtionWithFriendId(QX_MessageFormat::userIdForAccount(conversationId));
    } else {
        model.setCircleMessageExtionWithIMGropId(conversationId);
    }
    EMMessageExt ext = QX_SendMessageUtil::getMessageUtilModelChatType(chatType, model);
    ext.insert(QStringLiteral("msgId"), messageId);
    auto command = EMMessage::create(conversationId, owner->currentUsername(), conversationId,
                                     EMCmdMessageBody::initWithAction(QX_MessageFormat::kRevokeTag), ext);
    // create() is given no chat type, so it is set here, before the send.
    command->chatType = chatType;
    // `completed` is captured by value because the send may end after this method has returned.
    owner->chatManager()->sendMessage(command, {}, [completed](const EMMessagePtr &sent, const EMErrorOpt &error) {
        if (completed) {
            completed(sent, error);
        }
    });
}
