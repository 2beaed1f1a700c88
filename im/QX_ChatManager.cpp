#include "im/QX_ChatManager.h"

#include "core/AppDelegate.h"
#include "im/QX_ContactManager.h"
#include "im/QX_EMGroupDB.h"
#include "im/QX_EMMessageExtDB.h"
#include "im/QX_EMMessageExtEntity.h"
#include "im/QX_EMUserBookDB.h"
#include "im/QX_IMStoreSupport.h"
#include "im/QX_MessageFormat.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TextNumber.h"
#include "platform/im/EMChatManager.h"
#include "platform/im/EMClient.h"

#include <memory>

namespace {

using QX_IMStoreSupport::hasText;

std::unique_ptr<QX_ChatManager> &chatManagerInstance() {
    static std::unique_ptr<QX_ChatManager> instance;
    return instance;
}

}  // namespace

QX_ChatManager::QX_ChatManager() = default;
QX_ChatManager::~QX_ChatManager() = default;

QX_ChatManager *QX_ChatManager::defaultQXChatManager() {
    auto &instance = chatManagerInstance();
    if (!instance) {
        instance.reset(new QX_ChatManager);
    }
    return instance.get();
}

void QX_ChatManager::reset() {
    chatManagerInstance().reset();
}

void QX_ChatManager::addDelegate() {
    QX_EMChatManager::defaultQX_EMChatManager()->setChatManagerDelegate(this);
}

void QX_ChatManager::setClient(EMClient *client) {
    client_ = client;
    messageHelper_.setClient(client);
}

EMClient *QX_ChatManager::client() const {
    return client_ ? client_.data() : EMClient::sharedClient();
}

// ---- the batch -------------------------------------------------------------------------------

void QX_ChatManager::_didReceiveMessages(const QList<EMMessagePtr> &messages) {
    struct Picture {
        EMMessagePtr message;
        int chatKind = 0;
    };
    QList<Picture> pictures;
    for (const EMMessagePtr &message : messages) {
        if (!message) {
            continue;
        }
        insertMessageExtToDBWithMessage(message);
        const bool picture = message->bodyType() == EMMessageBodyTypeImage;
        const QString senderId = QX_ChatMessageHelper::senderUserId(message);
        if (message->chatType != EMChatTypeChat) {
            if (message->chatType == EMChatTypeGroupChat) {
                lookUpSender(message);
                circleChatDelegateWithMessage(message);
                messageVCDelegatesWithMessage(message);
            }
            if (picture) {
                pictures.append({message, 1});
            }
            const QX_EMGroupEntity circle =
                QX_EMGroupDB::defaultEMGroupDB()->getOnegroupListModelWithEasemobGroupId(message->to);
            if (circle.disturb == QLatin1String("0")) {
                QX_EMChatManager::defaultQX_EMChatManager()->friendMessageNoticeWithString(senderId, message);
            }
            continue;
        }
        if (messageHelper_.ifAMessageShowWithMessage(message->from, message)) {
            lookUpSender(message);
            singleChatDelegateWithMessage(message);
            messageVCDelegatesWithMessage(message);
            QX_EMChatManager::defaultQX_EMChatManager()->friendMessageNoticeWithString(senderId, message);
            // A system notice ("xtxx@xtxx") does not end the batch: every message is handled.
            if (picture) {
                pictures.append({message, 0});
            }
        } else {
            // A hidden picture stays out of the picture list, as the message stays out of sight.
            hideMessage(message);
        }
    }
    if (AppDelegate *session = AppDelegate::shared()) {
        session->setupUnreadMessageCount();
    }
    // The picture list is written after the batch has been handled.
    for (const Picture &entry : std::as_const(pictures)) {
        Dispatch::async(
            [this, entry] { messageHelper_.addImageToImageArrayWithMessage(entry.message, entry.chatKind); }, this);
    }
}

void QX_ChatManager::hideMessage(const EMMessagePtr &message) {
    EMClient *owner = client();
    if (!owner || !owner->chatManager()) {
        return;
    }
    for (const EMConversationPtr &conversation : owner->chatManager()->getAllConversations()) {
        if (!conversation) {
            continue;
        }
        conversation->markMessageAsReadWithId(message->messageId);
        conversation->deleteMessageWithId(message->messageId);
    }
}

void QX_ChatManager::_didReceiveCmdMessages(const QList<EMMessagePtr> &messages) {
    if (auto *listener = messageDelegates_.get()) {
        listener->didReceiveCmdMessage(messages);
    }
}

// ---- the extension row -----------------------------------------------------------------------

void QX_ChatManager::insertMessageExtToDBWithMessage(const EMMessagePtr &message) {
    if (!message) {
        return;
    }
    QX_EMMessageExtEntity record = QX_EMMessageExtEntity::fromExt(message->ext);
    const QString senderId = QX_ChatMessageHelper::senderUserId(message);
    // An extension that names anyone but the service's sender says nothing about anybody.
    if (!QX_ChatMessageHelper::extensionSpeaksForSender(message)) {
        return;
    }
    const QString fromId = senderId;
    QX_EMUserBookDB *book = QX_EMUserBookDB::defaultUserBookDB();
    if (message->chatType == EMChatTypeChat) {
        book->updataUserName(record.fromName, fromId);
        book->updataUserIconImage(record.fromImage, fromId);
    }
    // The row is found again by the sender and the chat it came through: the user's own id in a
    // single chat, the circle's IM group id otherwise.
    const QString target = message->chatType == EMChatTypeChat ? QX_IMStoreSupport::currentUserId() : message->to;
    if (message->chatType == EMChatTypeGroupChat) {
        QX_EMGroupDB *circles = QX_EMGroupDB::defaultEMGroupDB();
        const QX_EMGroupEntity circle = circles->getOnegroupListModelWithEasemobGroupId(message->to);
        // Only the circle's owner names it; an empty name or icon (a forwarded message carries
        // none) leaves the circle as it is.
        if (hasText(circle.groupId) && circle.oldUserId == fromId) {
            if (hasText(record.groupName)) {
                circles->updataGroupNameWithGroupIMId(record.groupName, message->to);
            }
            if (hasText(record.groupImage)) {
                circles->updataGroupImage(record.groupImage, message->to);
            }
        }
    }
    if (!hasText(book->getOneUserBookModelWithUserId(fromId).userId)) {
        QX_UserBookEntity person;
        person.userId = fromId;
        person.image = record.fromImage;
        person.name = record.fromName;
        book->insertUserBookEntity(person);
    }
    record.fromId = fromId;
    record.fromToId = target;
    record.keyString = fromId + target;
    QX_EMMessageExtDB::defaultEMMessageExtDB()->insertNewMessageExtEntityWithEntity(record);
}

// ---- senders nothing names -------------------------------------------------------------------

void QX_ChatManager::lookUpSender(const EMMessagePtr &message) {
    const QString account = message->from;
    if (!TextNumber::isDecimalId(account) || QX_MessageFormat::isSystemSender(account) ||
        account == QX_MessageFormat::accountForUserId(QX_IMStoreSupport::currentUserId()) ||
        lookedUp_.contains(account)) {
        return;
    }
    const QString senderId = QX_MessageFormat::userIdForAccount(account);
    if (QX_ChatMessageHelper::extensionSpeaksForSender(message) &&
        hasText(QX_EMMessageExtEntity::fromExt(message->ext).fromName)) {
        return;
    }
    if (hasText(QX_ChatMessageHelper::knownPersonName(senderId))) {
        return;
    }
    lookedUp_.insert(account);
    // Kept as the sender's row for the chat the message came through: the circle, or the user.
    const QString chat =
        message->chatType == EMChatTypeGroupChat ? message->to : QX_IMStoreSupport::currentUserId();
    QX_ContactManager::defaultContactManager()->lookUpAccount(account, [senderId, chat](const QX_UserBookEntity &person) {
        // Only the person asked about: a reply about anyone else names nobody here.
        if (person.userId != senderId || !hasText(person.userNameString())) {
            return;
        }
        QX_EMMessageExtEntity row;
        row.fromId = senderId;
        row.fromName = person.userNameString();
        row.fromImage = person.userImageString();
        row.fromToId = chat;
        row.keyString = senderId + chat;
        QX_EMMessageExtDB::defaultEMMessageExtDB()->insertNewMessageExtEntityWithEntity(row);
        // The open chat lays itself out and names itself again; the conversation list reads again.
        NotificationCenter &center = NotificationCenter::defaultCenter();
        center.post(QStringLiteral("refreshMessageAction"));
        center.post(QStringLiteral("refreshNavgationAction"));
    });
}

// ---- the listener ----------------------------------------------------------------------------

void QX_ChatManager::singleChatDelegateWithMessage(const EMMessagePtr &message) {
    if (auto *listener = messageDelegates_.get()) {
        listener->didReceiveForSingleChateMessage(message);
    }
}

void QX_ChatManager::circleChatDelegateWithMessage(const EMMessagePtr &message) {
    if (auto *listener = messageDelegates_.get()) {
        listener->didReceiveForCircleChatMessage(message);
    }
}

void QX_ChatManager::messageVCDelegatesWithMessage(const EMMessagePtr &message) {
    if (auto *listener = messageDelegates_.get()) {
        listener->didReceiveForMessageVCMessage(message);
    }
}
