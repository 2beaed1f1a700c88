#pragma once

#include "platform/im/EMMessage.h"

// What the app does with a message someone else sent, whatever it holds: the conversation list's
// row (summary, time, sender name and avatar, the extension row kept for the sender, a server
// notice that adds a circle or closes the open chat), the opening of its chat, the chat table's
// reading (view type, tagged texts, notices, rich links, emoticons, row height), the conventions
// of tagged texts, cards, rich links and "attribute", the copy of an attachment for a forward
// (which must stay inside the container), and the message store's round trip.
namespace FuzzMessages {
void readAsTheApp(const EMMessagePtr &message);
}  // namespace FuzzMessages
