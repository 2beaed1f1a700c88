#pragma once

#include "messages/QX_ConversationRowSources.h"
#include "platform/im/EMClient.h"
#include "platform/im/EMConversation.h"

#include <QList>
#include <QPointer>


// The conversations of the quick-message tab in the application's order: newest first (a
// stable sort, so equal times keep the client's order), pinned friends and circles on top in the
// reverse of the client's order, conversations without a message left out. A reload reads the
// client and the stores afresh (the stores once each, see QX_ConversationRowSources); a message
// moves its own conversation only.
class QX_MessageVCManager final {
public:
    // The client whose conversations are listed (the shared one when none is set).
    explicit QX_MessageVCManager(EMClient *client = nullptr);

    // Rebuilds and returns messArray.
    QList<EMConversationPtr> &resortMessageSequence();
    // Moves the conversation of a message that came in (or was written) to where the order puts
    // it, reading only that conversation again; its row in messArray, or -1 when the order had to
    // be rebuilt (a message older than the newest listed one, a conversation new to the list).
    int moveConversationOfMessage(const EMMessagePtr &message);
    // What the last reload read, for the rows.
    [[nodiscard]] const QX_ConversationRowSources &rowSources() const { return sources_; }

    [[nodiscard]] const QList<EMConversationPtr> &conversations() const { return conversations_; }
    [[nodiscard]] QList<EMConversationPtr> &messArray() { return messArray_; }

private:
    [[nodiscard]] EMClient *client() const;
    // Pinned in the user book (single chat) or the circle store (circle chat).
    [[nodiscard]] bool isPinned(const EMConversationPtr &conversation) const;
    [[nodiscard]] int pinnedCount() const;

    QPointer<EMClient> client_;
    QList<EMConversationPtr> conversations_;
    QList<EMConversationPtr> messArray_;
    QX_ConversationRowSources sources_;
};
