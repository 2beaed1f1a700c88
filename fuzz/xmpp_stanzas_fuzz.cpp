// What the XMPP server (or anyone through it) sends besides chat messages, handed to the signed-in
// client's session as if it had arrived: roster pushes and the roster answer, presence and
// subscription requests, circle room presence (joins, kicks, affiliation changes, destruction),
// room configuration notices, call signalling (propose, ringing, proceed, reject, retract,
// finish), the answer to an upload slot request and the upload that follows, and requests to
// the client (pings, anything else it refuses).
//
// When its session begins, the client has asked for its roster (answered by nothing: the input
// may), sent a picture to 100025 (its upload slot request is the latest request, "LASTIQ") and
// started a voice call to 100025. Up to 63 inputs go on in one session, each from what the ones
// before it left: a call ended, a roster item added (FuzzXmpp::runInput).
//
// Input: stanzas separated by the byte 0x1E; "LASTIQ" stands for the latest request's id.
#include "FuzzApp.h"
#include "FuzzBytes.h"
#include "FuzzNetwork.h"
#include "FuzzXmpp.h"

#include "platform/im/EMChatManager.h"
#include "platform/im/EMClient.h"
#include "platform/im/EMMessage.h"
#include "platform/im/xmpp/XmppCallHandler.h"
#include "platform/im/xmpp/XmppSession.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzApp::start();
    return 0;
}

namespace {

void xmppStanzasSetUp(XmppSession &session) {
    EMError callError;
    (void)session.calls().start(QStringLiteral("100025"), EMCallTypeVoice, &callError);
    const QString picture = FuzzApp::writeSetUpFile(QStringLiteral("picture.png"), QByteArray("\x89PNG\r\n\x1a\n", 8));
    EMImageMessageBody body;
    static_cast<EMFileMessageBody &>(body) = EMFileMessageBody::initWithLocalPath(picture, QStringLiteral("picture.png"));
    auto message = EMMessage::create(QStringLiteral("100025"), FuzzXmpp::kMe, QStringLiteral("100025"), body);
    message->messageId = QStringLiteral("m1");
    FuzzXmpp::client().chatManager()->sendMessage(message, {}, {});
    FuzzXmpp::settle();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzXmpp::runInput(false, &xmppStanzasSetUp, fuzzBytes(data, size));
    return 0;
}
