/*
 * Turns a message of the client's model into its stanza and a received stanza back into a message.
 * encode puts what other clients understand directly under the stanza and the rest into our <em>
 * element; decode reads that element first and falls back to the plain body when it is absent.
 * Nothing is kept between calls, so the caller supplies the addresses, and the store decides later
 * on keys and duplicates. Received fields are checked one by one on the way in: a bad field is
 * emptied or clamped, while a few conditions refuse the whole message with null.
 */
#include "platform/im/xmpp/XmppMessageCodec.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/ServerClock.h"
#include "platform/im/xmpp/XmppStream.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

namespace {

// Limits of what one message may carry; larger fields are dropped, never trusted.
constexpr int kCodecMaxExt = 64 * 1024;
constexpr int kCodecMaxField = 2048;
constexpr int kCodecMaxId = 256;

// A text over the limit becomes empty instead of being cut, since half an address would be a wrong
// one. Length counts UTF-16 units: 2048 pass, 2049 give an empty string.
QString bounded(const QString &text, int limit = kCodecMaxField) {
    return text.size() <= limit ? text : QString();
}

QString standInText(EMMessageBodyType type) {
    switch (type) {
    case EMMessageBodyTypeImage: return QStringLiteral("[图片]");
    case EMMessageBodyTypeVideo: return QStringLiteral("[小视频]");
    case EMMessageBodyTypeLocation: return QStringLiteral("[位置]");
    case EMMessageBodyTypeVoice: return QStringLiteral("[语音]");
    case EMMessageBodyTypeFile: return QStringLiteral("[文件]");
    default: return {};
    }
}

// Only http(s) addresses are kept; anything else is no attachment address.
QString webUrl(const QString &text) {
    // A text over the limit arrives here empty, and an empty QUrl is invalid, so the one validity
    // check covers both cases. QUrl lowercases the scheme, so "HTTPS" passes too.
    const QUrl url(bounded(text), QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) ||
        url.host().isEmpty())
        return {};
    return url.toString(QUrl::FullyEncoded);
}

// The extension map: string values; "fmt@fmt" a list of string maps. Anything else is dropped.
EMMessageExt extFromJson(const QString &json) {
    EMMessageExt ext;
    // Checked before parsing, so an oversized map costs no JSON work; the whole map is dropped and
    // the message itself survives.
    if (json.size() > kCodecMaxExt) return ext;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
    if (!doc.isObject()) return ext;
    const QJsonObject o = doc.object();
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (it.value().isString()) {
            ext.insert(it.key(), it.value().toString());
        } else if (it.key() == QLatin1String("fmt@fmt") && it.value().isArray()) {
            QVariantList list;
            for (const QJsonValue &item : it.value().toArray()) {
                // Items that are no objects are skipped, and within an object only string values
                // stay: [{"a":"x","b":1}, 5] becomes a list holding the one map {"a":"x"}.
                if (!item.isObject()) continue;
                QVariantMap entry;
                const QJsonObject e = item.toObject();
                for (auto f = e.begin(); f != e.end(); ++f) {
                    if (f.value().isString()) entry.insert(f.key(), f.value().toString());
                }
                list.append(entry);
            }
            ext.insert(it.key(), list);
        }
    }
    return ext;
}

// Returns the new element so that the caller can add the attributes of its own kind, such as width
// or duration.
XmlElement &writeFile(XmlElement &own, const EMFileMessageBody &file) {
    XmlElement &f = own.addChild(QStringLiteral("file"));
    f.setAttr(QStringLiteral("name"), file.displayName);
    f.setAttr(QStringLiteral("size"), QString::number(file.fileLength));
    f.setAttr(QStringLiteral("url"), file.remotePath);
    return f;
}

void readFile(const XmlElement *f, EMFileMessageBody &file) {
    if (!f) return;
    file.displayName = bounded(f->attr(QStringLiteral("name")), 255);
    file.fileLength = qMax<qint64>(0, f->attr(QStringLiteral("size")).toLongLong());
    file.remotePath = webUrl(f->attr(QStringLiteral("url")));
    file.downloadStatus = EMDownloadStatusPending;
}

}  // namespace

namespace XmppMessageCodec {

// An empty id never matches, so decode needs no separate test for a missing one. The pattern is
// built once, on the first call.
bool isPlainId(const QString &id) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.:-]{1,64}$"));
    return plain.match(id).hasMatch();
}

XmlElement encode(const EMMessage &m, const Addressing &addressing) {
    XmlElement stanza(QStringLiteral("message"));
    stanza.setAttr(QStringLiteral("to"), addressing.toJid);
    stanza.setAttr(QStringLiteral("type"), addressing.groupChat ? QStringLiteral("groupchat") : QStringLiteral("chat"));
    stanza.setAttr(QStringLiteral("id"), m.messageId);
    const EMMessageBodyType type = m.bodyType();
    QString bodyText;
    // The text goes out uncut and unchecked here; XmppMessageHandler::transmit turns away one over
    // kMaxTextLength beforehand.
    if (auto *text = m.bodyAs<EMTextMessageBody>()) bodyText = text->text;
    else bodyText = standInText(type);
    if (!bodyText.isEmpty()) stanza.addChild(QStringLiteral("body")).setText(bodyText);

    // Written even when it stays empty: the receiving handler tells our own client by this element
    // and sends receipts accordingly. All of its content is added before the stanza gets its next
    // child, so this reference is not used once the stanza's child list grows.
    XmlElement &own = stanza.addChild(QStringLiteral("em"), kOwnNs);
    // Text, by far the most common kind, is the kind a missing attribute means: the server
    // parses, copies and archives every attribute of a message twice.
    if (type != EMMessageBodyTypeText) own.setAttr(QStringLiteral("kind"), QString::number(int(type)));
    if (!m.ext.isEmpty()) {
        own.addChild(QStringLiteral("ext"))
            .setText(QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(m.ext)).toJson(QJsonDocument::Compact)));
    }
    if (auto *image = m.bodyAs<EMImageMessageBody>()) {
        XmlElement &f = writeFile(own, *image);
        f.setAttr(QStringLiteral("width"), QString::number(image->size.width()));
        f.setAttr(QStringLiteral("height"), QString::number(image->size.height()));
        if (!image->thumbnailRemotePath.isEmpty()) f.setAttr(QStringLiteral("thumb"), image->thumbnailRemotePath);
    } else if (auto *video = m.bodyAs<EMVideoMessageBody>()) {
        XmlElement &f = writeFile(own, *video);
        f.setAttr(QStringLiteral("duration"), QString::number(video->duration));
        if (!video->thumbnailRemotePath.isEmpty()) f.setAttr(QStringLiteral("thumb"), video->thumbnailRemotePath);
    } else if (auto *voice = m.bodyAs<EMVoiceMessageBody>()) {
        writeFile(own, *voice).setAttr(QStringLiteral("duration"), QString::number(voice->duration));
    } else if (auto *file = m.bodyAs<EMFileMessageBody>()) {
        writeFile(own, *file);
    } else if (auto *geo = m.bodyAs<EMLocationMessageBody>()) {
        // Twelve significant digits, independent of the locale: 116.397128123456 goes out as
        // 116.397128123.
        own.addChild(QStringLiteral("geo"))
            .setAttr(QStringLiteral("lat"), QString::number(geo->latitude, 'g', 12))
            .setAttr(QStringLiteral("lon"), QString::number(geo->longitude, 'g', 12))
            .setAttr(QStringLiteral("address"), geo->address);
    } else if (auto *cmd = m.bodyAs<EMCmdMessageBody>()) {
        // Written even for an empty action, because decode refuses a command that lacks this
        // element.
        own.addChild(QStringLiteral("cmd")).setAttr(QStringLiteral("action"), cmd->action);
    }
    if (const EMFileMessageBody *file = m.fileBody(); file && !file->remotePath.isEmpty()) {
        stanza.addChild(QStringLiteral("x"), QStringLiteral("jabber:x:oob"))
            .addChild(QStringLiteral("url"))
            .setText(file->remotePath);
    }
    // A room may give what it passes on an id of its own; one-to-one the server keeps the
    // stanza's, and the receiver reads that, so the one-to-one form (every element of which the
    // server parses, copies and archives twice) carries the id once.
    if (addressing.groupChat)
        stanza.addChild(QStringLiteral("origin-id"), QStringLiteral("urn:xmpp:sid:0")).setAttr(QStringLiteral("id"), m.messageId);
    // A command has no body, by which servers commonly judge what to store, hence the hint. It
    // asks for no receipt either, and deliver sends none for a command of ours.
    if (type == EMMessageBodyTypeCmd) {
        stanza.addChild(QStringLiteral("store"), QStringLiteral("urn:xmpp:hints"));
    } else if (!addressing.groupChat && !addressing.onlyOurClients) {
        stanza.addChild(QStringLiteral("request"), QStringLiteral("urn:xmpp:receipts"));
        stanza.addChild(QStringLiteral("markable"), QStringLiteral("urn:xmpp:chat-markers:0"));
    }
    return stanza;
}

EMMessagePtr decode(const XmlElement &stanza, const QString &from, const QString &to, EMChatType chatType) {
    const XmlElement *own = stanza.child(QStringLiteral("em"), kOwnNs);
    const QString bodyText = stanza.childText(QStringLiteral("body"));
    // Our element alone is enough, as a command or an empty text has no body; a body alone is a
    // text from another client.
    if (!own && bodyText.isEmpty()) return nullptr;
    // A text of any length is shown whole (what the server lets through is bounded by its stanza
    // limit). Only a text as long as the stream takes of one element may have been cut there, and
    // a cut text is never shown as if whole.
    if (bodyText.size() >= XmppStream::kMaxText) return nullptr;

    QString id;
    // The origin id wins because a room may replace the stanza's: origin "a1" with stanza id "r9"
    // gives "a1". A missing or empty one falls back to the stanza's.
    if (const XmlElement *origin = stanza.child(QStringLiteral("origin-id"), QStringLiteral("urn:xmpp:sid:0")))
        id = origin->attr(QStringLiteral("id"));
    if (id.isEmpty()) id = stanza.attr(QStringLiteral("id"));
    // The sender's id is a value: any text of a sane length. A plain one doubles as the key
    // here when no other message holds it (the receiver's store decides); any other gets a key
    // of ours.
    if (id.size() > kCodecMaxId) id.clear();

    auto m = std::make_shared<EMMessage>();
    m->wireId = id;
    // "a1-b2" fills both ids, "a/b" only wireId, as does a plain id of 65 to 256 characters; one
    // of 300 was cleared above and leaves both empty.
    if (isPlainId(id)) m->messageId = id;
    m->from = from;
    m->to = to;
    m->chatType = chatType;
    // Holds for a message taken in live; deliver and restoreSent replace it when they have a
    // server's stamp. restoreSent also turns the direction below to sending.
    m->timestamp = ServerClock::nowMs();
    m->localTime = Clock::nowMs();
    m->status = EMMessageStatusSucceed;
    m->direction = EMMessageDirectionReceive;

    const QString kindText = own ? own->attr(QStringLiteral("kind")) : QString();
    // No element of ours and no attribute both mean text, which is how other clients' messages are
    // read.
    const int kind = kindText.isEmpty() ? int(EMMessageBodyTypeText) : kindText.toInt();
    if (own) m->ext = extFromJson(own->childText(QStringLiteral("ext")));
    const XmlElement *file = own ? own->child(QStringLiteral("file")) : nullptr;
    switch (kind) {
    case EMMessageBodyTypeText:
        m->body = EMTextMessageBody{bodyText};
        break;
    case EMMessageBodyTypeImage: {
        EMImageMessageBody b;
        readFile(file, b);
        if (file) {
            const int w = file->attr(QStringLiteral("width")).toInt();
            const int h = file->attr(QStringLiteral("height")).toInt();
            // Both or neither: 800 by 0 leaves the size at its default, so no half-set size gets
            // through.
            if (w > 0 && h > 0 && w <= 100000 && h <= 100000) b.size = QSize(w, h);
            b.thumbnailRemotePath = webUrl(file->attr(QStringLiteral("thumb")));
        }
        m->body = b;
        break;
    }
    case EMMessageBodyTypeVideo: {
        EMVideoMessageBody b;
        readFile(file, b);
        if (file) {
            // Clamped rather than dropped: -3 or an unreadable value becomes 0, and 90000 becomes
            // 86400.
            b.duration = qBound(0, file->attr(QStringLiteral("duration")).toInt(), 24 * 3600);
            b.thumbnailRemotePath = webUrl(file->attr(QStringLiteral("thumb")));
        }
        m->body = b;
        break;
    }
    case EMMessageBodyTypeVoice: {
        EMVoiceMessageBody b;
        readFile(file, b);
        if (file) b.duration = qBound(0, file->attr(QStringLiteral("duration")).toInt(), 24 * 3600);
        m->body = b;
        break;
    }
    case EMMessageBodyTypeFile: {
        EMFileMessageBody b;
        readFile(file, b);
        m->body = b;
        break;
    }
    case EMMessageBodyTypeLocation: {
        const XmlElement *geo = own ? own->child(QStringLiteral("geo")) : nullptr;
        EMLocationMessageBody b;
        if (geo) {
            bool okLat = false;
            bool okLon = false;
            const double lat = geo->attr(QStringLiteral("lat")).toDouble(&okLat);
            const double lon = geo->attr(QStringLiteral("lon")).toDouble(&okLon);
            if (okLat && okLon && qAbs(lat) <= 90 && qAbs(lon) <= 180) {
                b.latitude = lat;
                b.longitude = lon;
            }
            b.address = bounded(geo->attr(QStringLiteral("address")));
        }
        m->body = b;
        break;
    }
    case EMMessageBodyTypeCmd: {
        const XmlElement *cmd = own ? own->child(QStringLiteral("cmd")) : nullptr;
        if (!cmd) return nullptr;
        // The limit here is that of a text, not the 2048 of other fields; a longer action becomes
        // empty and the command still goes up.
        m->body = EMCmdMessageBody{bounded(cmd->attr(QStringLiteral("action")), kMaxTextLength)};
        break;
    }
    // An unknown kind is refused even when a readable body came with it.
    default:
        return nullptr;
    }
    return m;
}

}  // namespace XmppMessageCodec
