#pragma once

#include "platform/im/EMCallSession.h"
#include "platform/im/EMError.h"
#include "platform/im/xmpp/XmlElement.h"

#include <QElapsedTimer>
#include <QHash>
#include <QTimer>

class XmppSession;

// One-to-one call signalling with Jingle Message Initiation (XEP-0353): the caller proposes to
// the callee's bare address (so the call rings on every device, a stranger's too), the callee
// answers with ringing and proceed or reject, the caller may retract, and either side finishes.
// The end reason travels as a Jingle reason so both sides report the same one. No media is set
// up: the call screens show their placeholders.
//
// The other party's devices in the call are watched while the call lasts: the caller's from its
// proposal on, the callee's that ring from their ringing on, and once the call is answered only
// the one that answered. When a device goes (its unavailable presence: signed out, replaced by
// another sign-in of that account, given up by the server) or stops answering pings for the
// messaging time-out (`XmppSettings::signInTimeoutMs`: the app killed, the phone out of the
// network), it is out of the call; when the last one is out, the call ends here as the other
// side's end would: an answered call as their hang-up, a call not answered yet as one they could
// not take (no response). A device of the same address that signs in again knows nothing of the
// call, so the device's session counts, not the address: each side sends its presence to the
// other's device, and the server tells the receiver of a directed presence when the session that
// sent it ends, between strangers too (friends hear it anyway).
//
// A lost stream ends every call here as well (an answered one as failed, one not answered yet as
// not taken, the words the other side comes to), and the end is sent once the stream is back, in
// case the other side still holds the call.
//
// Both phones record the same duration of an answered call: from the answer to the end as the
// call's signalling fixes it. Each side counts from its own answer (the callee's proceed sent, the
// caller's received) on a monotonic clock, and its pings to the other's device carry how far the
// call has run here ("call-time", in milliseconds). The latest such time both sides are known to
// have reached (a time of theirs that arrived here, or one of ours they answered) is what a side
// that loses the other (no answer, gone, its own stream lost) counts to, and the other side, which
// saw the same pings, comes to the same. A side that ends the call by choice counts to now. The
// finish carries the duration its sender counted, and the side that receives it keeps that one.
class XmppCallHandler final {
public:
    explicit XmppCallHandler(XmppSession &session);

    QString start(const QString &remote, EMCallType type, EMError *error);
    EMErrorOpt answer(const QString &sessionId);
    EMErrorOpt end(const QString &sessionId, EMCallEndReason reason);
    bool handle(const XmlElement &message);
    // A ping to this device (answered by the session): the other party's device in a call says
    // how far the call has run there.
    void heardPing(const XmlElement &iq);
    // Presence of anyone (not a room's): a device in a call going away ends the call. Never
    // takes the stanza (the roster reads it too).
    void handlePresence(const XmlElement &presence);
    // Every call ends when the stream is lost (see above).
    void streamLost();

    // The Jingle reason element for an end reason, and back.
    [[nodiscard]] static QString reasonName(EMCallEndReason reason, bool accepted);
    [[nodiscard]] static EMCallEndReason reasonFrom(const QString &name, EMCallEndReason fallback);

private:
    struct Call {
        QString remote;
        // The other party's devices in the call (full addresses), each with when the ping to it
        // still unanswered went (on clock_), -1 for none. Empty until one is known.
        QHash<QString, qint64> devices;
        bool isCaller = false;
        bool accepted = false;
        qint64 answeredAtMs = -1;  // Clock::monotonicMs() at this side's answer
        // The latest time of the call (from the answer) both sides are known to have reached.
        qint64 sharedMs = 0;
    };
    // `durationMs` (when not negative) goes with the signal as the call's duration.
    void signal(const QString &remote, const QString &element, const QString &sessionId, const QString &reason = {},
                qint64 durationMs = -1);
    // The end of the call as this side tells the other, with the duration of an answered one.
    void signalEnd(const Call &call, const QString &sessionId, EMCallEndReason reason, qint64 durationMs);
    // Ends the call here and tells the other side: an answered one lasted `durationMs`.
    void finish(const QString &sessionId, EMCallEndReason reason, qint64 durationMs);
    // The call is over here; an answered one lasted `durationMs` (-1: not answered).
    void terminate(const QString &sessionId, EMCallEndReason reason, qint64 durationMs);
    // The call counts as answered here from now.
    void accept(const QString &sessionId, Call &call);
    // How far the call has run here since the answer; -1 before it.
    [[nodiscard]] static qint64 callTimeMs(const Call &call);
    // A time of the call the other side gave, once bounded; -1 when it is not believable.
    [[nodiscard]] qint64 believedMs(const Call &call, const QString &text) const;
    // The device takes part in the call from now on: watched until it goes or the call ends.
    void watch(const QString &sessionId, const QString &device);
    void checkDevices();
    void ping(const QString &sessionId, const QString &device);
    // A device of the other party went: out of the call, which ends with the last one.
    void deviceGone(const QString &sessionId, const QString &device);
    // How the call ends when the other party's devices are gone.
    [[nodiscard]] static EMCallEndReason goneReason(const Call &call);

    XmppSession &session_;
    QHash<QString, Call> calls_;
    QElapsedTimer clock_;
    qint64 lastCheckMs_ = 0;  // when the devices were last checked, or the checks began (on clock_)
    QTimer liveness_;  // also the context of queued work that must die with the handler
};
