#include "im/QX_ChatManager.h"

#include "core/AppDelegate.h"
#include "im/QX_EMGroupDB.h"
#include "im/QX_EMUserBookDB.h"
#include "im/QX_IMStoreSupport.h"
#include "im/QX_MessageFormat.h"
#include "im/QX_MessageSender.h"
#include "im/QX_PersonNames.h"
#include "platform/foundation/Dispatch.h"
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
    // A new road asks the server afresh about the senders it meets.
    QX_PersonNames::reset();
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
        // Who sent it and what its extension may say, decided once for the whole road.
        const QX_MessageSender sender = QX_MessageSender::of(message);
        keepWhatTheExtensionMaySay(message, sender);
        const bool picture = message->bodyType() == EMMessageBodyTypeImage;
        QX_EMChatManager *hub = QX_EMChatManager::defaultQX_EMChatManager();
        if (message->chatType != EMChatTypeChat) {
            if (message->chatType == EMChatTypeGroupChat) {
                QX_PersonNames::shared()->learnAbout(sender);
                // The system tells a circle's room when somebody joined, left or was removed.
                const auto *text = message->bodyAs<EMTextMessageBody>();
                if (text && QX_MessageFormat::hasTag(text->text, QX_MessageFormat::kNoticeTag) &&
                    QX_MessageFormat::isSystemSender(message->from)) {
                    QX_PersonNames::shared()->membersChanged(message->to);
                }
                circleChatDelegateWithMessage(message);
                messageVCDelegatesWithMessage(message);
            }
            if (picture) {
                pictures.append({message, 1});
            }
            const QX_EMGroupEntity circle =
                QX_EMGroupDB::defaultEMGroupDB()->getOnegroupListModelWithEasemobGroupId(message->to);
            if (circle.disturb == QLatin1String("0")) {
                hub->friendMessageNoticeWithString(sender, message);
            }
            continue;
        }
        if (messageHelper_.ifAMessageShowWithMessage(message->from, message)) {
            QX_PersonNames::shared()->learnAbout(sender);
            singleChatDelegateWithMessage(message);
            messageVCDelegatesWithMessage(message);
            hub->friendMessageNoticeWithString(sender, message);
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
        session->setNeedsUnreadMessageCount();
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

// ---- what the extension may say ------------------------------------------------------------

void QX_ChatManager::insertMessageExtToDBWithMessage(const EMMessagePtr &message) {
    if (message) {
        keepWhatTheExtensionMaySay(message, QX_MessageSender::of(message));
    }
}

void QX_ChatManager::keepWhatTheExtensionMaySay(const EMMessagePtr &message, const QX_MessageSender &sender) {
    // Nothing it says of people is kept: a sender's name and picture come from what the app
    // knows of the account (QX_PersonNames), and a claim names only its own message. A sender
    // of this app (its extension speaks for them) gets a user-book row of their id alone before
    // the filter reads the book.
    if (sender.isPerson() && sender.speaksForSender()) {
        QX_EMUserBookDB *book = QX_EMUserBookDB::defaultUserBookDB();
        if (!hasText(book->getOneUserBookModelWithUserId(sender.userId()).userId)) {
            QX_UserBookEntity person;
            person.userId = sender.userId();
            book->insertUserBookEntity(person);
        }
    }
    if (message->chatType != EMChatTypeGroupChat) {
        return;
    }
    QX_EMGroupDB *circles = QX_EMGroupDB::defaultEMGroupDB();
    const QX_EMGroupEntity row = circles->getOnegroupListModelWithEasemobGroupId(message->to);
    // Only the circle's owner names it; an empty name or icon (a forwarded message carries none)
    // leaves the circle as it is.
    if (!hasText(row.groupId) || !sender.speaksForCircle(row.oldUserId)) {
        return;
    }
    const QX_EMMessageExtEntity &record = sender.extension();
    if (hasText(record.groupName)) {
        circles->updataGroupNameWithGroupIMId(record.groupName, message->to);
    }
    if (hasText(record.groupImage)) {
        circles->updataGroupImage(record.groupImage, message->to);
    }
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
