#include "messages/QX_MessageVCManager.h"

#include "im/QX_EMGroupDB.h"
#include "im/QX_EMUserBookDB.h"
#include "im/QX_IMStoreSupport.h"
#include "im/QX_MessageFormat.h"
#include "platform/im/EMChatManager.h"

#include <QPair>
#include <QSet>

#include <algorithm>
#include <limits>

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
    QList<QPair<EMConversationPtr, OrderKey>> rest;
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
            rest.append({conversation, orderKey(latest)});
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

QX_MessageVCManager::OrderKey QX_MessageVCManager::orderKey(const EMMessagePtr &latest) {
    return latest ? OrderKey{latest->timestamp, latest->storeSeq}
                  : OrderKey{std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::min()};
}

QX_MessageVCManager::OrderKey QX_MessageVCManager::latestKey(const EMConversationPtr &conversation) const {
    return orderKey(conversation ? sources_.latest.value(conversation->conversationId()) : nullptr);
}

QX_MessageVCManager::Placement QX_MessageVCManager::rebuilt() {
    resortMessageSequence();
    Placement placement;
    placement.rebuilt = true;
    return placement;
}

QX_MessageVCManager::Placement QX_MessageVCManager::moveConversationOfMessage(const EMMessagePtr &message) {
    Placement placement;
    if (!message) {
        return placement;
    }
    const QString id = message->conversationId;
    const auto listed = std::find_if(messArray_.begin(), messArray_.end(), [&](const EMConversationPtr &c) {
        return c && c->conversationId() == id;
    });
    EMConversationPtr conversation;
    bool wasPinned = false;
    if (listed != messArray_.end()) {
        conversation = *listed;
        wasPinned = isPinned(conversation);
        placement.from = int(listed - messArray_.begin());
        messArray_.erase(listed);
    } else {
        EMChatManager *chats = client() ? client()->chatManager() : nullptr;
        const EMConversationType type = message->chatType == EMChatTypeGroupChat  ? EMConversationTypeGroupChat
                                        : message->chatType == EMChatTypeChatRoom ? EMConversationTypeChatRoom
                                                                                  : EMConversationTypeChat;
        conversation = chats ? chats->getConversation(id, type, false) : nullptr;
        if (!conversation) {
            return placement;
        }
    }
    sources_.refresh(conversation);
    const EMMessagePtr latest = sources_.latest.value(id);
    if (!latest) {
        // Nothing to list it by: a new one stays out, a listed one had its messages taken away.
        return placement.from < 0 ? placement : rebuilt();
    }
    const bool pinned = isPinned(conversation);
    if (placement.from >= 0 && pinned != wasPinned) {
        return rebuilt();
    }
    // The pinned ones stand oldest first, the others newest first, equal times by the order their
    // messages were stored (an order and each placement keep them so): the place is found by
    // halving, however long the list and whatever times it shares with others.
    const OrderKey key = orderKey(latest);
    const int pinnedRows = pinnedCount();
    const auto first = pinned ? messArray_.begin() : messArray_.begin() + pinnedRows;
    const auto last = pinned ? messArray_.begin() + pinnedRows : messArray_.end();
    const auto at = std::partition_point(first, last, [&](const EMConversationPtr &other) {
        return pinned ? latestKey(other) < key : latestKey(other) > key;
    });
    if (at != last && latestKey(*at) == key) {
        // Only messages the store never wrote or read are this alike: the store's order decides.
        return rebuilt();
    }
    placement.to = int(at - messArray_.begin());
    messArray_.insert(placement.to, conversation);
    // The client's own order: newest first.
    conversations_.removeOne(conversation);
    const auto inClientOrder = std::partition_point(
        conversations_.begin(), conversations_.end(),
        [&](const EMConversationPtr &other) { return latestKey(other) > key; });
    conversations_.insert(inClientOrder, conversation);
    return placement;
}

QList<int> QX_MessageVCManager::refreshRowsShowing(const QList<EMConversationPtr> &conversations,
                                                   const QStringList &userIds, const QString &chatId) {
    QSet<QString> accounts;
    for (const QString &userId : userIds) {
        accounts.insert(QX_MessageFormat::accountForUserId(userId));
    }
    QList<int> rows;
    for (int row = 0; row < conversations.size(); ++row) {
        const EMConversationPtr &conversation = conversations.at(row);
        if (!conversation) {
            continue;
        }
        const QString id = conversation->conversationId();
        bool shows = id == chatId;
        if (conversation->type() == EMConversationTypeGroupChat) {
            // A circle's row names its newest message's sender when that message was taken back.
            const EMMessagePtr latest = sources_.latest.value(id);
            shows = shows || (latest && accounts.contains(latest->from));
        } else {
            shows = shows || accounts.contains(id);
        }
        if (shows) {
            sources_.refresh(conversation);
            rows.append(row);
        }
    }
    return rows;
}
