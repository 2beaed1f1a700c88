// Message stanzas as the XMPP server delivers them from other people: the XML read into our
// element (with the depth and size limits of the wire), our own <em> element with the extension
// map as JSON, the attachment, location and command parts, the delivery time of <delay/>; then
// the message as the app reads it (see FuzzMessages).
#include "FuzzApp.h"
#include "FuzzBytes.h"
#include "FuzzMessages.h"

#include "platform/im/xmpp/XmppMessageCodec.h"
#include "platform/im/xmpp/XmppMessageHandler.h"
#include "platform/im/xmpp/XmppSession.h"
#include "tests/xmppsupport/XmlStanzaReader.h"

namespace {

XmppSettings xmppFuzzSettings() {
    XmppSettings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.domain = QStringLiteral("im.brevanto.local");
    settings.conferenceDomain = QStringLiteral("circles.im.brevanto.local");
    return settings;
}

QString xmppBare(const QString &jid) {
    return jid.section(QLatin1Char('/'), 0, 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzApp::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzApp::beginInput();
    const XmlElement stanza = XmlStanzaReader::read(fuzzBytes(data, size));
    if (stanza.isNull()) {
        return 0;
    }
    // Who sent it, as the session works it out from the addresses.
    static XmppSession *session = new XmppSession(nullptr, xmppFuzzSettings());
    const QString fromJid = stanza.attr(QStringLiteral("from"));
    const QString room = session->roomOf(xmppBare(fromJid));
    const bool groupChat = stanza.attr(QStringLiteral("type")) == QLatin1String("groupchat") && !room.isEmpty();
    const QString from = groupChat ? session->accountOf(xmppBare(fromJid.section(QLatin1Char('/'), 1)))
                                   : session->accountOf(xmppBare(fromJid));
    const QString to = groupChat ? room : QStringLiteral("100012");

    const EMMessagePtr message =
        XmppMessageCodec::decode(stanza, from, to, groupChat ? EMChatTypeGroupChat : EMChatTypeChat);
    if (!message) {
        return 0;
    }
    // A room's live message takes no stamp (its history is not asked for); a one-to-one message
    // the one its server added when it waited there.
    const QString domain = session->settings().domain;
    if (const qint64 stamp =
            groupChat ? 0 : XmppMessageHandler::waitedStamp(stanza, domain, QStringLiteral("100012@") + domain, true)) {
        message->timestamp = stamp;
    }
    message->conversationId = groupChat ? room : from;
    FuzzMessages::readAsTheApp(message);
    // What this client would send back in its place.
    (void)XmppMessageCodec::encode(*message, {QStringLiteral("100034@im.brevanto.local"), false}).toXml();
    return 0;
}
