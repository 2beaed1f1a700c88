#include "messages/QX_MessageVCManager.h"

#include "im/QX_EMGroupDB.h"
#include "im/QX_EMUserBookDB.h"
#include "im/QX_IMStoreSupport.h"
#include "im/QX_MessageFormat.h"
#include "platform/im/EMChatManager.h"

#include <QPair>

#include <algorithm>

QX_MessageVCManager::QX_MessageVCManager(EMClient *client) : client_(client) {}

EMClient *QX_MessageVCManager::client() const {
    return client_ ? client_.data() : EMClient::sharedClient();
}

bool QX_MessageVCManager::isPinned(const EMConversationPtr &conversation) const {
    // A circle's conversation id is its group id, which names no user, and the other way round:
    // each kind is looked up in its own store.
    if (conversation->type() == EMConversationTypeGroupChat) {
        const QX_EMGroupEntity circle = sources_.circle(conversation->conversationId());
        return QX_IMStoreSupport::hasText(circle.groupId) && circle.stick == QLatin1String("1");
    }
    if (conversation->type() == EMConversationTypeChat) {
        const QX_UserBookEntity row =
            sources_.person(QX_MessageFormat::userIdForAccount(conversation->conversationId()));
        return QX_IMStoreSupport::hasText(row.userId) && row.stick == QLatin1String("1");
    }
    return false;
}

int QX_MessageVCManager::pinnedCount() const {
    int count = 0;
    while (count < messArray_.size() && isPinned(messArray_.at(count))) {
        ++count;
    }
    return count;
}

QList<EMConversationPtr> &QX_MessageVCManager::resortMessageSequence() {
    // The client's conversations come with their latest messages and unread counts in one read,
    // not two store reads per conversation.
    const QList<EMConversationSummary> summaries = client()->chatManager()->getAllConversationSummaries();
    conversations_.clear();
    messArray_.clear();
    sources_ = QX_ConversationRowSources::read();
    QList<QPair<EMConversationPtr, qint64>> rest;
    QList<EMConversationPtr> pinned;
    for (const EMConversationSummary &summary : summaries) {
        const EMConversationPtr &conversation = summary.conversation;
        conversations_.append(conversation);
        const EMMessagePtr &latest = summary.latestMessage;
        if (!conversation || !latest) {
            continue;
        }
        sources_.latest.insert(conversation->conversationId(), latest);
        sources_.unread.insert(conversation->conversationId(), summary.unreadMessagesCount);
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

int QX_MessageVCManager::moveConversationOfMessage(const EMMessagePtr &message) {
    const QString id = message ? message->conversationId : QString();
    const auto listed = std::find_if(messArray_.begin(), messArray_.end(), [&](const EMConversationPtr &c) {
        return c && c->conversationId() == id;
    });
    if (listed == messArray_.end()) {
        resortMessageSequence();
        return -1;
    }
    const EMConversationPtr conversation = *listed;
    const int pinnedBefore = pinnedCount();
    const bool wasPinned = isPinned(conversation);
    sources_.refresh(conversation);
    const EMMessagePtr latest = sources_.latest.value(id);
    // The client orders its conversations by their latest message: this one now comes first
    // unless its newest message is older than another listed one's. The pinned ones are looked
    // at one by one; the others stand newest first (an order and each move keep them so), so the
    // first of them but this one has the newest message among them, however long the list.
    bool newest = latest != nullptr;
    for (qsizetype i = 0; newest && i < messArray_.size(); ++i) {
        const EMConversationPtr &other = messArray_.at(i);
        if (other == conversation) {
            continue;
        }
        const EMMessagePtr theirs = sources_.latest.value(other->conversationId());
        newest = !theirs || theirs->timestamp <= latest->timestamp;
        if (i >= pinnedBefore) {
            break;
        }
    }
    if (!newest || isPinned(conversation) != wasPinned) {
        resortMessageSequence();
        return -1;
    }
    messArray_.erase(listed);
    conversations_.removeOne(conversation);
    conversations_.insert(0, conversation);
    // Pinned ones stand in the reverse of the client's order, so the newest is the last of them;
    // the others newest first, right below them.
    const int row = wasPinned ? pinnedBefore - 1 : pinnedBefore;
    messArray_.insert(row, conversation);
    return row;
}
