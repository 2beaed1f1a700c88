#pragma once

#include "messages/QX_ConversationRowSources.h"
#include "platform/im/EMClient.h"
#include "platform/im/EMConversation.h"

#include <QList>
#include <QPointer>
#include <QStringList>

#include <utility>

// The conversations of the quick-message tab in the application's order: newest first (a
// stable sort, so equal times keep the client's order: the conversation whose newest message was
// stored last first), pinned friends and circles on top in the reverse of the client's order,
// conversations without a message left out. A reload reads the
// client and the stores afresh (the stores once each, see QX_ConversationRowSources); a message
// moves or brings in its own conversation only, and a person named anew reads only the rows that
// show them again.
class QX_MessageVCManager final {
public:
    // Where a message put its conversation in messArray.
    struct Placement {
        int from = -1;         // its row before; -1 when it was not listed
        int to = -1;           // its row now; -1 when it is not listed (it holds no message)
        bool rebuilt = false;  // the whole order was read again: every row may have changed
    };

    // The client whose conversations are listed (the shared one when none is set).
    explicit QX_MessageVCManager(EMClient *client = nullptr);

    // Rebuilds and returns messArray.
    QList<EMConversationPtr> &resortMessageSequence();
    // Puts the conversation of a message that came in (or was written) where the order puts it,
    // listed or new to the list, reading only that conversation again, whatever times it shares
    // with others (equal times stand in the order their messages were stored). The order is read
    // again whole only when the others' order cannot tell the place: the conversation was pinned
    // or unpinned meanwhile, or lost its messages.
    Placement moveConversationOfMessage(const EMMessagePtr &message);
    // The rows of `conversations` that show one of these people (user ids) or the chat `chatId`:
    // a person's one-to-one chat, a circle whose newest message is theirs, the chat itself. What
    // those rows read is read again; the others' is kept.
    QList<int> refreshRowsShowing(const QList<EMConversationPtr> &conversations, const QStringList &userIds,
                                  const QString &chatId);
    // What the last reload read, for the rows.
    [[nodiscard]] const QX_ConversationRowSources &rowSources() const { return sources_; }

    [[nodiscard]] const QList<EMConversationPtr> &conversations() const { return conversations_; }
    [[nodiscard]] QList<EMConversationPtr> &messArray() { return messArray_; }

private:
    [[nodiscard]] EMClient *client() const;
    // Pinned in the user book (single chat) or the circle store (circle chat).
    [[nodiscard]] bool isPinned(const EMConversationPtr &conversation) const;
    [[nodiscard]] int pinnedCount() const;
    // What a conversation is ordered by: its newest message's time, then where the store put that
    // message (the oldest possible without one).
    using OrderKey = std::pair<qint64, qint64>;
    [[nodiscard]] static OrderKey orderKey(const EMMessagePtr &latest);
    // The key of the conversation's newest message as last read.
    [[nodiscard]] OrderKey latestKey(const EMConversationPtr &conversation) const;
    // The order read again whole.
    Placement rebuilt();

    QPointer<EMClient> client_;
    QList<EMConversationPtr> conversations_;
    QList<EMConversationPtr> messArray_;
    QX_ConversationRowSources sources_;
};
