#pragma once

#include "platform/im/EMMessageBody.h"

#include <QString>
#include <QVariantMap>
#include <memory>

enum EMChatType {
    EMChatTypeChat = 0,
    EMChatTypeGroupChat = 1,
    EMChatTypeChatRoom = 2,
};

enum EMMessageDirection {
    EMMessageDirectionSend = 0,
    EMMessageDirectionReceive = 1,
};

enum EMMessageStatus {
    EMMessageStatusPending = 0,
    EMMessageStatusDelivering = 1,
    EMMessageStatusSucceed = 2,
    EMMessageStatusFailed = 3,
};

// Extension: string values, and for the key "fmt@fmt" a list of string maps. Stored as JSON.
using EMMessageExt = QVariantMap;

// A message is a shared reference object: the sender's copy is updated in place by the send
// (status) and by downloads (local path, download status), and the same object is handed to
// every callback and returned by loads while anyone holds it.
class EMMessage final {
public:
    EMMessage() = default;
    EMMessage(const QString &conversationId, const QString &from, const QString &to,
              EMMessageBody body, EMMessageExt ext = {});

    [[nodiscard]] static std::shared_ptr<EMMessage> create(const QString &conversationId,
                                                           const QString &from, const QString &to,
                                                           EMMessageBody body,
                                                           EMMessageExt ext = {});

    [[nodiscard]] EMMessageBodyType bodyType() const { return bodyTypeOf(body); }
    template <class T>
    [[nodiscard]] T *bodyAs() { return std::get_if<T>(&body); }
    template <class T>
    [[nodiscard]] const T *bodyAs() const { return std::get_if<T>(&body); }
    // The file part of an image, voice, video or file body; null for the other kinds.
    [[nodiscard]] EMFileMessageBody *fileBody();
    [[nodiscard]] const EMFileMessageBody *fileBody() const;

    QString messageId;
    QString conversationId;
    QString from;
    QString to;
    EMChatType chatType = EMChatTypeChat;
    EMMessageDirection direction = EMMessageDirectionSend;
    // ms since 1970 on the servers' clock (ServerClock), whatever the phone's own clock says: the
    // server's stamp on a received message that waited there (offline storage, the archive, a
    // resumed stream), else the servers' time when this device took the message in or made it.
    qint64 timestamp = 0;
    qint64 localTime = 0;  // ms since 1970 on the phone's clock, when this device stored it
    // Where the store put it among every message it holds: later stored, higher. It orders
    // messages and conversations whose times are equal (several arrive within one millisecond, a
    // catch-up's stamps are whole seconds). 0 until the store wrote or read it.
    qint64 storeSeq = 0;
    // Where the server's archive put it among the messages of that archive, as this store counts
    // them (each read of an archive counts on from the place of the position it starts at); 0 for
    // one no archive read brought. Within a conversation, messages of the same time stand in this
    // order before the store's sequence decides: what one read kept stands where the archive
    // puts it among what a later read kept (a catch-up a full disk interrupted).
    qint64 archiveOrder = 0;
    bool isRead = false;
    bool isReadAcked = false;
    bool isDeliverAcked = false;
    EMMessageStatus status = EMMessageStatusPending;
    EMMessageExt ext;
    EMMessageBody body;
    // The id its sender gave it on the wire (any text, or none). A received message is kept
    // under a key of this device's own (`messageId`), so a peer's id is a value only: it never
    // names, finds or replaces a message of someone else. Empty for a message sent from here,
    // whose key is its wire id.
    QString wireId;
    // The id the server's archive gave it (XEP-0359 stanza-id): one message that came by two
    // roads (offline storage, a live stream, the archive) carries the same one.
    QString serverId;
    // A command read from a device's first look at an archive: it tells what happened before this
    // device (or this store) knew of the conversation, so it is a record, not an order. Never stored.
    bool isHistory = false;

    // The id the message goes by on the wire: receipts, read marks and revocations name it.
    [[nodiscard]] const QString &sentId() const { return wireId.isEmpty() ? messageId : wireId; }
};

using EMMessagePtr = std::shared_ptr<EMMessage>;
