#include "messages/QX_MessageVCManager.h"

#include "im/QX_EMGroupDB.h"
#include "im/QX_EMUserBookDB.h"
#include "im/QX_IMStoreSupport.h"
#include "im/QX_MessageFormat.h"
#include "platform/im/EMChatManager.h"

#include <algorithm>

QX_MessageVCManager::QX_MessageVCManager(EMClient *client) : client_(client) {}

EMClient *QX_MessageVCManager::client() const {
    return client_ ? client_.data() : EMClient::sharedClient();
}

bool QX_MessageVCManager::isPinned(const EMConversationPtr &conversation) {
    // A circle's conversation id is its group id, which names no user, and the other way round:
    // each kind is looked up in its own store.
    if (conversation->type() == EMConversationTypeGroupChat) {
        const QX_EMGroupEntity circle =
            QX_EMGroupDB::defaultEMGroupDB()->getOnegroupListModelWithEasemobGroupId(conversation->conversationId());
        return QX_IMStoreSupport::hasText(circle.groupId) && circle.stick == QLatin1String("1");
    }
    if (conversation->type() == EMConversationTypeChat) {
        const QX_UserBookEntity row = QX_EMUserBookDB::defaultUserBookDB()->getOneUserBookModelWithUserId(
            QX_MessageFormat::userIdForAccount(conversation->conversationId()));
        return QX_IMStoreSupport::hasText(row.userId) && row.stick == QLatin1String("1");
    }
    return false;
}

QList<EMConversationPtr> &QX_MessageVCManager::resortMessageSequence() {
    conversations_ = client()->chatManager()->getAllConversations();
    messArray_.clear();
    // Each latest message is read once: every read goes to the client's store.
    QList<QPair<EMConversationPtr, qint64>> rest;
    QList<EMConversationPtr> pinned;
    for (const EMConversationPtr &conversation : std::as_const(conversations_)) {
        const EMMessagePtr latest = conversation ? conversation->latestMessage() : nullptr;
        if (!latest) {
            continue;
        }
        if (isPinned(conversation)) {
            pinned.append(conversation);
        } else {
            rest.append({conversation, latest->timestamp});
        }
    }
    std::stable_sort(rest.begin(), rest.end(),
                     [](const auto &a, const auto &b) { return a.second > b.second; });
    for (const auto &entry : std::as_const(rest)) {
        messArray_.append(entry.first);
    }
    for (const EMConversationPtr &conversation : std::as_const(pinned)) {
        messArray_.insert(0, conversation);
    }
    return messArray_;
}
