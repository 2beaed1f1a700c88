#include "platform/im/xmpp/XmppCallHandler.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Uuid.h"
#include "platform/im/EMCallManager.h"
#include "platform/im/EMClient.h"
#include "platform/im/xmpp/XmppMessageCodec.h"
#include "platform/im/xmpp/XmppMessageHandler.h"
#include "platform/im/xmpp/XmppSession.h"

#include <QPointer>

namespace {

const QString kJmiNs = QStringLiteral("urn:xmpp:jingle-message:0");
const QString kJingleNs = QStringLiteral("urn:xmpp:jingle:1");
const QString kRtpNs = QStringLiteral("urn:xmpp:jingle:apps:rtp:1");
// A proposal older than this (it waited at the server) does not ring any more.
constexpr qint64 kCallStaleMs = 60 * 1000;

}  // namespace

XmppCallHandler::XmppCallHandler(XmppSession &session) : session_(session) {}

QString XmppCallHandler::reasonName(EMCallEndReason reason, bool accepted) {
    switch (reason) {
    case EMCallEndReasonHangup: return accepted ? QStringLiteral("success") : QStringLiteral("cancel");
    case EMCallEndReasonNoResponse: return QStringLiteral("timeout");
    case EMCallEndReasonDecline: return QStringLiteral("decline");
    case EMCallEndReasonBusy: return QStringLiteral("busy");
    case EMCallEndReasonUnsupported: return QStringLiteral("unsupported-applications");
    case EMCallEndReasonRemoteOffline: return QStringLiteral("gone");
    case EMCallEndReasonFailed: break;
    }
    return QStringLiteral("connectivity-error");
}

EMCallEndReason XmppCallHandler::reasonFrom(const QString &name, EMCallEndReason fallback) {
    if (name == QLatin1String("success") || name == QLatin1String("cancel")) return EMCallEndReasonHangup;
    if (name == QLatin1String("timeout")) return EMCallEndReasonNoResponse;
    if (name == QLatin1String("decline")) return EMCallEndReasonDecline;
    if (name == QLatin1String("busy")) return EMCallEndReasonBusy;
    if (name == QLatin1String("unsupported-applications")) return EMCallEndReasonUnsupported;
    if (name == QLatin1String("gone")) return EMCallEndReasonRemoteOffline;
    if (name == QLatin1String("connectivity-error") || name == QLatin1String("failed-application") ||
        name == QLatin1String("general-error"))
        return EMCallEndReasonFailed;
    return fallback;
}

void XmppCallHandler::signal(const QString &remote, const QString &element, const QString &sessionId,
                             const QString &reason) {
    XmlElement message(QStringLiteral("message"));
    message.setAttr(QStringLiteral("to"), session_.jidOf(remote));
    message.setAttr(QStringLiteral("type"), QStringLiteral("chat"));
    message.setAttr(QStringLiteral("id"), Uuid::create());
    XmlElement &e = message.addChild(element, kJmiNs);
    e.setAttr(QStringLiteral("id"), sessionId);
    if (!reason.isEmpty()) e.addChild(QStringLiteral("reason"), kJingleNs).addChild(reason);
    message.addChild(QStringLiteral("no-store"), QStringLiteral("urn:xmpp:hints"));
    session_.send(message);
}

QString XmppCallHandler::start(const QString &remote, EMCallType type, EMError *error) {
    auto fail = [error](int code, const QString &text) {
        if (error) *error = EMError{code, text};
        return QString();
    };
    if (!session_.isConnected()) return fail(EMErrorNetworkUnavailable, QStringLiteral("offline"));
    if (session_.accountOf(session_.jidOf(remote)).isEmpty() || remote == session_.account())
        return fail(EMErrorInvalidUsername, QStringLiteral("invalid callee"));
    const QString id = Uuid::create();
    calls_.insert(id, Call{remote, true, false});
    auto session = std::make_shared<EMCallSession>(id, remote, type, true);
    session_.client()->callManager()->registerOutgoing(session);
    XmlElement message(QStringLiteral("message"));
    message.setAttr(QStringLiteral("to"), session_.jidOf(remote));
    message.setAttr(QStringLiteral("type"), QStringLiteral("chat"));
    message.setAttr(QStringLiteral("id"), Uuid::create());
    XmlElement &propose = message.addChild(QStringLiteral("propose"), kJmiNs);
    propose.setAttr(QStringLiteral("id"), id);
    propose.addChild(QStringLiteral("description"), kRtpNs)
        .setAttr(QStringLiteral("media"), type == EMCallTypeVideo ? QStringLiteral("video") : QStringLiteral("audio"));
    message.addChild(QStringLiteral("no-store"), QStringLiteral("urn:xmpp:hints"));
    session_.send(message);
    return id;
}

EMErrorOpt XmppCallHandler::answer(const QString &sessionId) {
    auto it = calls_.find(sessionId);
    if (it == calls_.end() || it->isCaller) return EMError{EMErrorCallInvalidId, QStringLiteral("no such call")};
    if (!session_.isConnected()) return EMError{EMErrorNetworkUnavailable, QStringLiteral("offline")};
    if (it->accepted) return std::nullopt;
    it->accepted = true;
    signal(it->remote, QStringLiteral("proceed"), sessionId);
    QPointer<EMClient> client(session_.client());
    const QString id = sessionId;
    // Reported after the call returns, as the other events are.
    QMetaObject::invokeMethod(client, [client, id] {
        if (client) client->callManager()->handleAccepted(id);
    }, Qt::QueuedConnection);
    return std::nullopt;
}

EMErrorOpt XmppCallHandler::end(const QString &sessionId, EMCallEndReason reason) {
    auto it = calls_.find(sessionId);
    if (it == calls_.end()) return EMError{EMErrorCallInvalidId, QStringLiteral("no such call")};
    const Call call = *it;
    QString element;
    if (call.accepted) element = QStringLiteral("finish");
    else element = call.isCaller ? QStringLiteral("retract") : QStringLiteral("reject");
    signal(call.remote, element, sessionId, reasonName(reason, call.accepted));
    terminate(sessionId, reason);
    return std::nullopt;
}

void XmppCallHandler::terminate(const QString &sessionId, EMCallEndReason reason) {
    if (!calls_.remove(sessionId)) return;
    QPointer<EMClient> client(session_.client());
    const QString id = sessionId;
    QMetaObject::invokeMethod(client, [client, id, reason] {
        if (client) client->callManager()->handleTerminated(id, reason);
    }, Qt::QueuedConnection);
}

bool XmppCallHandler::handle(const XmlElement &message) {
    const XmlElement *signalElement = nullptr;
    for (const XmlElement &c : message.children()) {
        if (c.xmlns() == kJmiNs) {
            signalElement = &c;
            break;
        }
    }
    if (!signalElement) return false;
    const QString remote = session_.accountOf(XmppSession::bareOf(message.attr(QStringLiteral("from"))));
    const QString id = signalElement->attr(QStringLiteral("id"));
    if (remote.isEmpty() || remote == session_.account() || !XmppMessageCodec::isPlainId(id)) return true;
    // A signal that waited at the server belongs to a call that is over.
    const qint64 stamp = XmppMessageHandler::delayStamp(message);
    if (stamp > 0 && Clock::nowMs() - stamp > kCallStaleMs) return true;
    const QString kind = signalElement->name();
    EMCallManager *manager = session_.client()->callManager();
    if (kind == QLatin1String("propose")) {
        if (calls_.contains(id)) return true;
        const XmlElement *description = signalElement->child(QStringLiteral("description"), kRtpNs);
        const EMCallType type = description && description->attr(QStringLiteral("media")) == QLatin1String("video")
                                    ? EMCallTypeVideo
                                    : EMCallTypeVoice;
        calls_.insert(id, Call{remote, false, false});
        signal(remote, QStringLiteral("ringing"), id);
        manager->handleIncoming(id, remote, type);
        manager->handleConnected(id);
        return true;
    }
    auto it = calls_.find(id);
    // Only the other party of the call may move it on.
    if (it == calls_.end() || it->remote != remote) return true;
    const XmlElement *reason = signalElement->child(QStringLiteral("reason"), kJingleNs);
    const QString reasonText = reason && !reason->children().isEmpty() ? reason->children().first().name() : QString();
    if (kind == QLatin1String("ringing")) {
        if (it->isCaller) manager->handleConnected(id);
    } else if (kind == QLatin1String("proceed")) {
        if (it->isCaller && !it->accepted) {
            it->accepted = true;
            manager->handleAccepted(id);
        }
    } else if (kind == QLatin1String("reject")) {
        terminate(id, reasonFrom(reasonText, EMCallEndReasonDecline));
    } else if (kind == QLatin1String("retract")) {
        terminate(id, reasonFrom(reasonText, EMCallEndReasonHangup));
    } else if (kind == QLatin1String("finish")) {
        terminate(id, reasonFrom(reasonText, EMCallEndReasonHangup));
    }
    return true;
}

void XmppCallHandler::streamLost() {
    const QStringList ids = calls_.keys();
    for (const QString &id : ids) terminate(id, EMCallEndReasonFailed);
}
