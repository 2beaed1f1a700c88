#pragma once

#include "platform/im/EMMessage.h"
#include "platform/im/xmpp/XmlElement.h"

#include <QString>

// The XMPP form of a message. Standard parts carry what XMPP has: <body> (the text, or a
// readable stand-in for other kinds), the message id in the stanza id (and, to a room, in an
// origin-id, XEP-0359), a delivery-receipt request (XEP-0184), markable (XEP-0333), the attachment's
// address as out-of-band data (XEP-0066), a store hint (XEP-0334) so commands are kept for an
// offline receiver. What the message model holds and XMPP lacks travels in one element of our
// own, <em xmlns="urn:brevanto:message:0">:
//   kind      body kind (EMMessageBodyType number); absent for text
//   <ext>     the extension map as a JSON object: string values, and "fmt@fmt" as a list of
//             string maps
//   <file>    name, size, url, thumb (thumbnail url), width, height, duration (attributes)
//   <geo>     lat, lon, address
//   <cmd>     action (attribute)
namespace XmppMessageCodec {

inline const QString kOwnNs = QStringLiteral("urn:brevanto:message:0");
// The longest text this client sends (any text of it fits the server's stanza limit whatever its
// characters); a received text is taken whole whatever its length.
constexpr int kMaxTextLength = EMTextMessageBody::kMaxLength;

struct Addressing {
    QString toJid;     // bare JID of the receiver, or of the room
    bool groupChat = false;
    // Every device the receiver has online is ours: ours acknowledge every message of ours, so
    // the receipt request and read-marker offer that other clients need stay off the wire (the
    // server parses, copies and archives each element twice).
    bool onlyOurClients = false;
};

// The stanza for a message whose attachments (if any) are already uploaded (remote paths set).
[[nodiscard]] XmlElement encode(const EMMessage &message, const Addressing &addressing);

// A message read from a stanza; null when the stanza carries no message this client shows or
// acts on (no body and no element of ours, an unknown kind, a text the stream may have cut). The
// sender's id is kept in `wireId` (empty when missing or absurdly long); `messageId` is that
// id when it is plain text, else empty (the receiver gives it a key of its own).
// `from` and `to` are the accounts (or the room id) the caller worked out from the addresses.
[[nodiscard]] EMMessagePtr decode(const XmlElement &stanza, const QString &from, const QString &to,
                                  EMChatType chatType);

// True when the text is plain enough to serve as a key here (letters, digits, _ . : -; 1 to 64).
[[nodiscard]] bool isPlainId(const QString &id);

}  // namespace XmppMessageCodec
