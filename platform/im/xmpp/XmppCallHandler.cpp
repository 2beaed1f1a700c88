#include "platform/im/xmpp/XmppCallHandler.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/ServerClock.h"
#include "platform/foundation/TextNumber.h"
#include "platform/foundation/Uuid.h"
#include "platform/im/EMCallManager.h"
#include "platform/im/EMClient.h"
#include "platform/im/xmpp/XmppMessageCodec.h"
#include "platform/im/xmpp/XmppMessageHandler.h"
#include "platform/im/xmpp/XmppSession.h"

#include <QPointer>

#include <utility>

namespace {

const QString kJmiNs = QStringLiteral("urn:xmpp:jingle-message:0");
const QString kJingleNs = QStringLiteral("urn:xmpp:jingle:1");
const QString kRtpNs = QStringLiteral("urn:xmpp:jingle:apps:rtp:1");
const QString kPingNs = QStringLiteral("urn:xmpp:ping");
// How far an answered call has run, in milliseconds from the answer on the sender's side: in the
// pings to the other party's device (with the call's id) and in the finish (see the header).
const QString kCallTimeNs = QStringLiteral("urn:brevanto:call:0");
const QString kCallTime = QStringLiteral("call-time");
// A proposal older than this (it waited at the server) does not ring any more.
constexpr qint64 kCallStaleMs = 60 * 1000;
// How often the other party's device in a call is asked whether it is there (one ping at a time).
constexpr int kCallLivenessMs = 1000;

// An error the server gives for a device that is not there (any longer). Our clients answer
// pings; an error of another kind comes from a device that is there.
bool deviceAbsent(const XmlElement &reply) {
    const XmlElement *error = reply.child(QStringLiteral("error"));
    if (!error) return false;
    for (const XmlElement &c : error->children()) {
        const QString condition = c.name();
        if (condition == QLatin1String("service-unavailable") || condition == QLatin1String("recipient-unavailable") ||
            condition == QLatin1String("item-not-found") || condition == QLatin1String("remote-server-not-found") ||
            condition == QLatin1String("gone"))
            return true;
    }
    return false;
}

}  // namespace

XmppCallHandler::XmppCallHandler(XmppSession &session) : session_(session) {
    clock_.start();
    liveness_.setInterval(kCallLivenessMs);
    QObject::connect(&liveness_, &QTimer::timeout, [this] { checkDevices(); });
}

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
                             const QString &reason, qint64 durationMs) {
    XmlElement message(QStringLiteral("message"));
    message.setAttr(QStringLiteral("to"), session_.jidOf(remote));
    message.setAttr(QStringLiteral("type"), QStringLiteral("chat"));
    message.setAttr(QStringLiteral("id"), Uuid::create());
    XmlElement &e = message.addChild(element, kJmiNs);
    e.setAttr(QStringLiteral("id"), sessionId);
    if (!reason.isEmpty()) e.addChild(QStringLiteral("reason"), kJingleNs).addChild(reason);
    if (durationMs >= 0) e.addChild(kCallTime, kCallTimeNs).setAttr(QStringLiteral("ms"), QString::number(durationMs));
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
    calls_.insert(id, Call{remote, {}, true, false});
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
    accept(sessionId, *it);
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
    // Ended here by choice: it lasted until now.
    finish(sessionId, reason, it->accepted ? callTimeMs(*it) : -1);
    return std::nullopt;
}

void XmppCallHandler::finish(const QString &sessionId, EMCallEndReason reason, qint64 durationMs) {
    auto it = calls_.find(sessionId);
    if (it == calls_.end()) return;
    signalEnd(*it, sessionId, reason, durationMs);
    terminate(sessionId, reason, durationMs);
}

void XmppCallHandler::signalEnd(const Call &call, const QString &sessionId, EMCallEndReason reason,
                                qint64 durationMs) {
    QString element;
    if (call.accepted) element = QStringLiteral("finish");
    else element = call.isCaller ? QStringLiteral("retract") : QStringLiteral("reject");
    signal(call.remote, element, sessionId, reasonName(reason, call.accepted), call.accepted ? durationMs : -1);
}

void XmppCallHandler::accept(const QString &sessionId, Call &call) {
    call.accepted = true;
    call.answeredAtMs = Clock::monotonicMs();
    if (EMClient *client = session_.client()) client->callManager()->markAnswered(sessionId, call.answeredAtMs);
}

qint64 XmppCallHandler::callTimeMs(const Call &call) {
    return call.answeredAtMs < 0 ? -1 : Clock::monotonicMs() - call.answeredAtMs;
}

qint64 XmppCallHandler::believedMs(const Call &call, const QString &text) const {
    // A time of the other side's call is believed up to this side's own and the messaging
    // time-out beyond it (its count began up to a trip across the server earlier): one further
    // on would make this phone's record longer than the call was.
    if (!call.accepted || !TextNumber::isDecimalId(text, 12)) return -1;
    const qint64 ms = text.toLongLong();
    return ms <= callTimeMs(call) + session_.settings().signInTimeoutMs ? ms : -1;
}

EMCallEndReason XmppCallHandler::goneReason(const Call &call) {
    return call.accepted ? EMCallEndReasonHangup : EMCallEndReasonNoResponse;
}

void XmppCallHandler::terminate(const QString &sessionId, EMCallEndReason reason, qint64 durationMs) {
    if (!calls_.remove(sessionId)) return;
    if (durationMs >= 0 && session_.client()) session_.client()->callManager()->fixDuration(sessionId, durationMs);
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
    const qint64 stamp = session_.messages().serverStamp(message);
    if (stamp > 0 && ServerClock::nowMs() - stamp > kCallStaleMs) return true;
    const QString kind = signalElement->name();
    EMCallManager *manager = session_.client()->callManager();
    if (kind == QLatin1String("propose")) {
        if (calls_.contains(id)) return true;
        const XmlElement *description = signalElement->child(QStringLiteral("description"), kRtpNs);
        const EMCallType type = description && description->attr(QStringLiteral("media")) == QLatin1String("video")
                                    ? EMCallTypeVideo
                                    : EMCallTypeVoice;
        calls_.insert(id, Call{remote, {}, false, false});
        signal(remote, QStringLiteral("ringing"), id);
        watch(id, message.attr(QStringLiteral("from")));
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
        if (it->isCaller) {
            // A device that rings may take the call: while it rings, it is watched.
            if (!it->accepted) watch(id, message.attr(QStringLiteral("from")));
            manager->handleConnected(id);
        }
    } else if (kind == QLatin1String("proceed")) {
        if (it->isCaller && !it->accepted) {
            accept(id, *it);
            // The device that answered is the one in the call; the others stop ringing.
            it->devices.clear();
            watch(id, message.attr(QStringLiteral("from")));
            manager->handleAccepted(id);
        }
    } else if (kind == QLatin1String("reject")) {
        // Not answered as far as the other side goes, though this side may have answered already.
        terminate(id, reasonFrom(reasonText, EMCallEndReasonDecline), -1);
    } else if (kind == QLatin1String("retract")) {
        terminate(id, reasonFrom(reasonText, EMCallEndReasonHangup), -1);
    } else if (kind == QLatin1String("finish")) {
        // The duration the other side fixed, so that both phones keep the same; without one it
        // lasted until now.
        qint64 duration = -1;
        if (it->accepted) {
            const XmlElement *carried = signalElement->child(kCallTime, kCallTimeNs);
            duration = carried ? believedMs(*it, carried->attr(QStringLiteral("ms"))) : -1;
            if (duration < 0) duration = callTimeMs(*it);
        }
        terminate(id, reasonFrom(reasonText, EMCallEndReasonHangup), duration);
    }
    return true;
}

void XmppCallHandler::streamLost() {
    const QStringList ids = calls_.keys();
    for (const QString &id : ids) {
        const Call call = calls_.value(id);
        // This phone keeps the record the other one does: a call not answered yet was not taken.
        // The other side hears the end once the stream is back (the connection holds what is
        // sent meanwhile), in the words its watch of this device would come to: a short drop
        // that the server bridged would leave its call going.
        // An answered call lasted until the last moment both sides are known to have reached.
        const qint64 duration = call.accepted ? call.sharedMs : -1;
        signalEnd(call, id, goneReason(call), duration);
        terminate(id, call.accepted ? EMCallEndReasonFailed : EMCallEndReasonNoResponse, duration);
    }
}

void XmppCallHandler::handlePresence(const XmlElement &presence) {
    if (presence.attr(QStringLiteral("type")) != QLatin1String("unavailable")) return;
    const QString from = presence.attr(QStringLiteral("from"));
    if (XmppSession::resourceOf(from).isEmpty()) return;
    QStringList gone;
    for (auto it = calls_.cbegin(); it != calls_.cend(); ++it) {
        if (it->devices.contains(from)) gone.append(it.key());
    }
    for (const QString &id : gone) deviceGone(id, from);
}

void XmppCallHandler::watch(const QString &sessionId, const QString &device) {
    auto it = calls_.find(sessionId);
    // Only a device of the other party's address, named in full, can be asked.
    if (it == calls_.end() || it->devices.contains(device) || XmppSession::resourceOf(device).isEmpty() ||
        session_.accountOf(XmppSession::bareOf(device)) != it->remote)
        return;
    it->devices.insert(device, -1);
    // The server tells the device when this session ends (the receiver of a directed presence
    // hears of its sender's end); the other side does the same for us. A friend hears it anyway,
    // anyone else (a stranger's call) only so.
    XmlElement presence(QStringLiteral("presence"));
    presence.setAttr(QStringLiteral("to"), device);
    presence.addChild(QStringLiteral("client"), QStringLiteral("urn:brevanto:client:0"));
    session_.send(presence);
    ping(sessionId, device);
    if (!liveness_.isActive()) {
        lastCheckMs_ = clock_.elapsed();
        liveness_.start();
    }
}

void XmppCallHandler::checkDevices() {
    const qint64 now = clock_.elapsed();
    const qint64 limit = session_.settings().signInTimeoutMs;
    // A check that comes late found this phone busy (its event loop held up, the process stopped):
    // the answer may be waiting behind that, so the wait starts again from now.
    const bool late = now - lastCheckMs_ > 2 * kCallLivenessMs;
    lastCheckMs_ = now;
    using Device = std::pair<QString, QString>;  // the call's session and the device's address
    QList<Device> silent;
    QList<Device> due;
    bool watching = false;
    for (auto it = calls_.begin(); it != calls_.end(); ++it) {
        for (auto device = it->devices.begin(); device != it->devices.end(); ++device) {
            watching = true;
            if (device.value() < 0) due.append({it.key(), device.key()});
            else if (late) device.value() = now;
            else if (now - device.value() > limit) silent.append({it.key(), device.key()});
        }
    }
    if (!watching) {
        liveness_.stop();
        return;
    }
    for (const Device &d : silent) deviceGone(d.first, d.second);
    // While the stream is away nothing can be asked (a lost stream ends the calls anyway).
    if (!session_.isConnected()) return;
    for (const Device &d : due) ping(d.first, d.second);
}

void XmppCallHandler::ping(const QString &sessionId, const QString &device) {
    auto it = calls_.find(sessionId);
    if (it == calls_.end() || !it->devices.contains(device) || !session_.isConnected()) return;
    it->devices[device] = clock_.elapsed();
    XmlElement iq(QStringLiteral("iq"));
    iq.setAttr(QStringLiteral("type"), QStringLiteral("get"));
    iq.setAttr(QStringLiteral("to"), device);
    XmlElement &pingElement = iq.addChild(QStringLiteral("ping"), kPingNs);
    // An answered call's ping says how far the call has run here; its answer, that the other side
    // has heard it.
    const qint64 stamp = callTimeMs(*it);
    if (stamp >= 0) {
        XmlElement &callTime = pingElement.addChild(kCallTime, kCallTimeNs);
        callTime.setAttr(QStringLiteral("id"), sessionId);
        callTime.setAttr(QStringLiteral("ms"), QString::number(stamp));
    }
    session_.sendIq(iq, [this, sessionId, device, stamp](const XmlElement &reply, bool ok) {
        auto call = calls_.find(sessionId);
        if (call == calls_.end() || !call->devices.contains(device)) return;
        // No answer at all: the session ended here (a lost stream ends the calls by itself).
        if (reply.name().isEmpty()) return;
        if (!ok && deviceAbsent(reply)) {
            deviceGone(sessionId, device);
            return;
        }
        call->devices[device] = -1;
        if (ok && stamp >= 0) call->sharedMs = std::max(call->sharedMs, stamp);
    });
}

void XmppCallHandler::heardPing(const XmlElement &iq) {
    const XmlElement *pingElement = iq.child(QStringLiteral("ping"), kPingNs);
    const XmlElement *stamp = pingElement ? pingElement->child(kCallTime, kCallTimeNs) : nullptr;
    if (!stamp) return;
    auto it = calls_.find(stamp->attr(QStringLiteral("id")));
    // Only the other party's device in the call says how far it has run.
    if (it == calls_.end() || !it->devices.contains(iq.attr(QStringLiteral("from")))) return;
    const qint64 heard = believedMs(*it, stamp->attr(QStringLiteral("ms")));
    if (heard >= 0) it->sharedMs = std::max(it->sharedMs, heard);
}

void XmppCallHandler::deviceGone(const QString &sessionId, const QString &device) {
    auto it = calls_.find(sessionId);
    if (it == calls_.end() || !it->devices.remove(device) || !it->devices.isEmpty()) return;
    // As the other side's end would end it; the end goes out too, so a device that only seemed
    // gone (a slow network) ends the call as well, and with it the duration: an answered call
    // lasted until the last moment both sides are known to have reached.
    finish(sessionId, goneReason(*it), it->accepted ? it->sharedMs : -1);
}
