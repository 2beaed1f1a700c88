#pragma once

#include "platform/im/xmpp/XmppStream.h"

#include <QString>
#include <memory>

// Where the XMPP transport connects and what the server's services are called; read from the
// deployment settings ("messagingHost", "messagingPort", "messagingDomain",
// "messagingConferenceDomain", "messagingUploadService").
struct XmppSettings {
    QString host;              // address to connect to
    quint16 port = 5222;
    QString domain;            // the accounts' domain
    QString conferenceDomain;  // the multi-user chat service (circles)
    QString uploadService;     // the HTTP file upload service
    QString resource = QStringLiteral("brevanto");
    // The messaging time-out: how long the server may leave a sign-in, the server's time, an
    // archive page (from its last result) or a call's ping unanswered.
    int signInTimeoutMs = 10000;
    // A receipt waits this long after the first message that wants one, so that a stream of
    // messages (a burst, a conversation going fast) is answered by a few receipts instead of one
    // per read: each receipt is a stanza the server routes and queues. A sender sees "delivered"
    // this much later.
    int receiptWaitMs = 100;
    // What carries each session's stanzas (never null): streams to the server at `host`. A
    // program with no server behind it puts its own here.
    std::shared_ptr<XmppStreams> streams = XmppStreams::server();

    [[nodiscard]] bool isComplete() const { return !host.isEmpty() && !domain.isEmpty() && port > 0; }
    // From the deployment settings; incomplete when "messagingHost" or "messagingDomain" is empty.
    [[nodiscard]] static XmppSettings fromDeploymentConfig();
};
