#pragma once

#include "platform/im/EMClient.h"
#include "platform/im/EMConversation.h"

#include <QList>
#include <QPointer>


// The conversations of the quick-message tab in the application's order: newest first (a
// stable sort, so equal times keep the client's order), pinned friends and circles on top in the
// reverse of the client's order, conversations without a message left out. Every call reads the
// client and the stores afresh.
class QX_MessageVCManager final {
public:
    // The client whose conversations are listed (the shared one when none is set).
    explicit QX_MessageVCManager(EMClient *client = nullptr);

    // Rebuilds and returns messArray.
    QList<EMConversationPtr> &resortMessageSequence();

    [[nodiscard]] const QList<EMConversationPtr> &conversations() const { return conversations_; }
    [[nodiscard]] QList<EMConversationPtr> &messArray() { return messArray_; }

private:
    [[nodiscard]] EMClient *client() const;
    // Pinned in the user book (single chat) or the circle store (circle chat).
    [[nodiscard]] static bool isPinned(const EMConversationPtr &conversation);

    QPointer<EMClient> client_;
    QList<EMConversationPtr> conversations_;
    QList<EMConversationPtr> messArray_;
};
