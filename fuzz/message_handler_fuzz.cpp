// The message handler's own logic on what arrives for messages the client sent or missed:
// delivery receipts and read markers naming a sent message, error bounces of a sent message
// (from a person or a room), archive results of the catch-up query (with their forwarded
// messages, delays and stanza ids), and messages carrying any mix of these, as the server would
// hand them to the signed-in client.
//
// When its session begins, the client has sent "m1" (a text) to 100025, and its catch-up has
// begun: the archive query is out ("QUERYID" stands for its id, "LASTIQ" for the latest
// request's id). Up to 63 inputs go on in one session, each from what the ones before it left
// (FuzzXmpp::runInput).
//
// Input: stanzas separated by the byte 0x1E.
#include "FuzzApp.h"
#include "FuzzBytes.h"
#include "FuzzXmpp.h"

#include "platform/im/EMChatManager.h"
#include "platform/im/EMClient.h"
#include "platform/im/EMMessage.h"
#include "platform/im/xmpp/XmppSession.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzApp::start();
    return 0;
}

namespace {

void messageHandlerSetUp(XmppSession &) {
    auto sent = EMMessage::create(QStringLiteral("100025"), FuzzXmpp::kMe, QStringLiteral("100025"),
                                  EMTextMessageBody{QStringLiteral("明天见")});
    sent->messageId = QStringLiteral("m1");
    FuzzXmpp::client().chatManager()->sendMessage(sent, {}, {});
    FuzzXmpp::settle();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzXmpp::runInput(true, &messageHandlerSetUp, fuzzBytes(data, size));
    return 0;
}
