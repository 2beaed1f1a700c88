#pragma once

#include "platform/im/EMCallSession.h"
#include "platform/im/EMError.h"
#include "platform/im/xmpp/XmlElement.h"

#include <QHash>

class XmppSession;

// One-to-one call signalling with Jingle Message Initiation (XEP-0353): the caller proposes to
// the callee's bare address (so the call rings on every device, a stranger's too), the callee
// answers with ringing and proceed or reject, the caller may retract, and either side finishes.
// The end reason travels as a Jingle reason so both sides report the same one. No media is set
// up: the call screens show their placeholders.
class XmppCallHandler final {
public:
    explicit XmppCallHandler(XmppSession &session);

    QString start(const QString &remote, EMCallType type, EMError *error);
    EMErrorOpt answer(const QString &sessionId);
    EMErrorOpt end(const QString &sessionId, EMCallEndReason reason);
    bool handle(const XmlElement &message);
    // Every call ends as failed when the stream is lost.
    void streamLost();

    // The Jingle reason element for an end reason, and back.
    [[nodiscard]] static QString reasonName(EMCallEndReason reason, bool accepted);
    [[nodiscard]] static EMCallEndReason reasonFrom(const QString &name, EMCallEndReason fallback);

private:
    struct Call {
        QString remote;
        bool isCaller = false;
        bool accepted = false;
    };
    void signal(const QString &remote, const QString &element, const QString &sessionId, const QString &reason = {});
    void terminate(const QString &sessionId, EMCallEndReason reason);

    XmppSession &session_;
    QHash<QString, Call> calls_;
};
