#pragma once

#include "im/QX_EMGroupDB.h"
#include "im/QX_EMGroupEntity.h"
#include "im/QX_EMPeopleDB.h"
#include "im/QX_EMUserBookDB.h"
#include "im/QX_MessageFormat.h"
#include "im/QX_UserBookEntity.h"
#include "platform/im/EMConversation.h"
#include "platform/im/EMMessage.h"

#include <QHash>
#include <QString>

// What the quick-message tab's order and rows read, read once per reload instead of once per
// conversation: every person of the user book (one query), what the people store says of everyone
// (one query), every circle of the circle store (one query), and each listed conversation's latest
// message and unread count (read with the client's conversations, one query). A message that arrives refreshes the entries of its own conversation
// only.
struct QX_ConversationRowSources {
    QHash<QString, QX_UserBookEntity> people;  // by user id
    QX_EMPeopleRows named;                     // the people store's rows a person is named from
    QHash<QString, QX_EMGroupEntity> circles;  // by messaging group id
    QHash<QString, EMMessagePtr> latest;       // by conversation id
    QHash<QString, int> unread;                // by conversation id

    // The people and the circles; no latest message or count yet.
    [[nodiscard]] static QX_ConversationRowSources read() {
        QX_ConversationRowSources sources;
        sources.people = QX_EMUserBookDB::defaultUserBookDB()->getAllUserBookModelsByUserId();
        sources.named = QX_EMPeopleDB::defaultPeopleDB()->everyone();
        sources.circles = QX_EMGroupDB::defaultEMGroupDB()->getAllgroupListModelsByEasemobGroupId();
        return sources;
    }
    // The entries of one conversation, read again from the stores and the client.
    void refresh(const EMConversationPtr &conversation) {
        if (!conversation) {
            return;
        }
        const QString id = conversation->conversationId();
        latest.insert(id, conversation->latestMessage());
        unread.insert(id, conversation->unreadMessagesCount());
        if (conversation->type() == EMConversationTypeGroupChat) {
            circles.insert(id, QX_EMGroupDB::defaultEMGroupDB()->getOnegroupListModelWithEasemobGroupId(id));
        } else {
            const QString userId = QX_MessageFormat::userIdForAccount(id);
            people.insert(userId, QX_EMUserBookDB::defaultUserBookDB()->getOneUserBookModelWithUserId(userId));
            QX_EMPeopleDB *store = QX_EMPeopleDB::defaultPeopleDB();
            named.lookedUp.insert(userId, store->person(userId, QString()));
            named.named.insert(userId, store->anyNamed(userId));
        }
    }
    // A missing entry is the empty record a store's look-up gives.
    [[nodiscard]] QX_UserBookEntity person(const QString &userId) const { return people.value(userId); }
    [[nodiscard]] QX_EMGroupEntity circle(const QString &groupId) const { return circles.value(groupId); }
};
