// A call between two messaging clients over a real Prosody, when one party's device goes without
// hanging up: the other party's call ends within the messaging time-out, whichever side went and
// however, answered as a hang-up, still ringing as a call nobody answered. The two accounts are
// strangers (no roster between them): nothing but the call links them.
#include "tests/xmpp/XmppFixture.h"

#include "platform/foundation/Clock.h"
#include "tests/support/WaitLimit.h"
#include "tests/xmpp/XmppWiretap.h"

#include <QScopeGuard>
#include <QThread>

namespace {

const QString kEndsCaller = QStringLiteral("100031");
const QString kEndsCallee = QStringLiteral("100032");
// The messaging time-out of these clients: a device that does not answer this long is gone. It
// grows with the harness's waits (sanitizer runs), where a client answers that much later.
int endsTimeoutMs() {
    return 3000 * ui::waitLimitScale();
}

enum class DeviceGoes { Killed, SignedOut, SignedInElsewhere };

struct CallEndCase {
    const char *name;
    bool callerGoes;  // else the callee goes
    DeviceGoes how;
    bool answered;  // else it goes while the call rings
};
// A case is shown by its name: gtest would otherwise print its bytes as it registers the cases,
// the padding between the fields among them (never set, and so reported by valgrind).
void PrintTo(const CallEndCase &c, std::ostream *os) {
    *os << c.name;
}

class XmppCallPeers : public XmppFixture {
protected:
    void SetUp() override {
        XmppFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        settings_.signInTimeoutMs = endsTimeoutMs();
        delete transport_;
        transport_ = new EMXmppTransport(settings_);
    }
};

class XmppCallEnds : public XmppCallPeers, public ::testing::WithParamInterface<CallEndCase> {};

TEST_P(XmppCallEnds, theOtherPartysCallEndsWithinTheTimeOut) {
    const CallEndCase c = GetParam();
    const QString goer = c.callerGoes ? kEndsCaller : kEndsCallee;
    const QString stayer = c.callerGoes ? kEndsCallee : kEndsCaller;
    XmppEventLog goerLog;
    XmppEventLog stayerLog;
    TcpRelay *network = nullptr;
    EMClient *going = signedInThroughRelay(goer, &network, &goerLog);
    EMClient *staying = signedIn(stayer, &stayerLog);
    EMClient *caller = c.callerGoes ? going : staying;
    EMClient *callee = c.callerGoes ? staying : going;
    XmppEventLog &calleeLog = c.callerGoes ? stayerLog : goerLog;

    EMError error;
    const EMCallSessionPtr call = caller->callManager()->makeVoiceCall(kEndsCallee, &error);
    ASSERT_TRUE(call) << qPrintable(error.errorDescription);
    ASSERT_TRUE(waitFor([&] { return calleeLog.has(QStringLiteral("call incoming ") + kEndsCaller + QStringLiteral(" 0")); }));
    XmppEventLog &callerLog = c.callerGoes ? goerLog : stayerLog;
    if (c.answered) {
        EXPECT_FALSE(callee->callManager()->answerCall(call->sessionId));
        ASSERT_TRUE(waitFor([&] { return goerLog.has(QStringLiteral("call accepted")) && stayerLog.has(QStringLiteral("call accepted")); }));
    } else {
        // The callee's phone rings: the caller heard it.
        ASSERT_TRUE(waitFor([&] { return callerLog.has(QStringLiteral("call connected")); }));
    }

    switch (c.how) {
    case DeviceGoes::Killed:
        // The process ends: the connection breaks with nothing said, and the server holds the
        // stream a minute for the device to come back.
        network->cut();
        dropClient(going);
        break;
    case DeviceGoes::SignedOut:
        ASSERT_FALSE(going->logout(false));
        break;
    case DeviceGoes::SignedInElsewhere: {
        EMClient *elsewhere = client();
        ASSERT_FALSE(signInAndWait(*elsewhere, goer, EMAccountRule::passwordForAccount(goer)));
        ASSERT_TRUE(waitFor([&] { return goerLog.has(QStringLiteral("signed in elsewhere")); }));
        break;
    }
    }
    const QString ended =
        QStringLiteral("call ended %1").arg(int(c.answered ? EMCallEndReasonHangup : EMCallEndReasonNoResponse));
    // Within the time-out (with room for the server's answers and a loaded machine), not the
    // call's own 50 s.
    ASSERT_TRUE(waitFor([&] { return stayerLog.lines.join('\n').contains(QStringLiteral("call ended")); },
                        3 * endsTimeoutMs() + 15000))
        << stayerLog.lines.join('\n').toStdString();
    EXPECT_TRUE(stayerLog.has(ended)) << stayerLog.lines.join('\n').toStdString();
    EXPECT_EQ(stayerLog.lines.filter(QStringLiteral("call ended")).size(), 1);
    EXPECT_TRUE(staying->isConnected());
}

// This phone's own event loop is held up longer than the time-out (a busy or stopped process):
// the other device's answer waits behind it, so the call goes on, and ends when hung up.
TEST_F(XmppCallPeers, aPhoneHeldUpLongerThanTheTimeOutKeepsItsCall) {
    XmppEventLog callerLog;
    XmppEventLog calleeLog;
    EMClient *caller = signedIn(kEndsCaller, &callerLog);
    EMClient *callee = signedIn(kEndsCallee, &calleeLog);
    EMError error;
    const EMCallSessionPtr call = caller->callManager()->makeVoiceCall(kEndsCallee, &error);
    ASSERT_TRUE(call) << qPrintable(error.errorDescription);
    ASSERT_TRUE(waitFor([&] { return calleeLog.has(QStringLiteral("call incoming ") + kEndsCaller + QStringLiteral(" 0")); }));
    EXPECT_FALSE(callee->callManager()->answerCall(call->sessionId));
    ASSERT_TRUE(waitFor([&] { return callerLog.has(QStringLiteral("call accepted")) && calleeLog.has(QStringLiteral("call accepted")); }));
    // Both phones live in this process: holding its thread holds up both, as a phone stopped
    // for that long is held up (this is the behaviour under test, not a wait).
    QThread::msleep(static_cast<unsigned long>(endsTimeoutMs() + 2000));
    // The server answers each phone twice after it: by then each phone's check, overdue when the
    // hold ended, has run, and any end it made has been taken in on its own side.
    const auto pingsAnswered = [&] {
        int answered = 0;
        for (EMClient *c : {caller, callee}) {
            XmppSession *session = XmppSessions::of(*dynamic_cast<EMXmppTransport *>(c->transport()), c);
            if (session) {
                session->whenServerCaughtUp([&answered](bool) { ++answered; });
            }
        }
        return waitFor([&] { return answered == 2; });
    };
    ASSERT_TRUE(pingsAnswered());
    ASSERT_TRUE(pingsAnswered());
    const QString hungUp = QStringLiteral("call ended %1").arg(int(EMCallEndReasonHangup));
    EXPECT_FALSE(callerLog.has(hungUp)) << callerLog.lines.join('\n').toStdString();
    EXPECT_FALSE(calleeLog.has(hungUp)) << calleeLog.lines.join('\n').toStdString();

    EXPECT_FALSE(caller->callManager()->endCall(call->sessionId, EMCallEndReasonHangup));
    ASSERT_TRUE(waitFor([&] { return callerLog.has(hungUp) && calleeLog.has(hungUp); }));
    EXPECT_EQ(callerLog.count(hungUp), 1);
    EXPECT_EQ(calleeLog.count(hungUp), 1);
}

// 林 calls 周 and he answers; both phones have the call going. `callerLog` and `calleeLog` listen
// to them; the callee's session is returned.
EMCallSessionPtr answeredCall(EMClient *caller, EMClient *callee, XmppEventLog &callerLog, XmppEventLog &calleeLog) {
    const QString accepted = QStringLiteral("call accepted");
    const int before = callerLog.count(accepted);
    calleeLog.lastCall = nullptr;
    EMError error;
    const EMCallSessionPtr call = caller->callManager()->makeVoiceCall(kEndsCallee, &error);
    EXPECT_TRUE(call) << qPrintable(error.errorDescription);
    if (!call || !ui::waitFor([&] { return calleeLog.lastCall != nullptr; })) return nullptr;
    EXPECT_FALSE(callee->callManager()->answerCall(call->sessionId));
    if (!ui::waitFor([&] { return callerLog.count(accepted) > before && calleeLog.count(accepted) > before; }))
        return nullptr;
    return calleeLog.lastCall;
}

// Whoever hangs up, both phones keep the duration the hang-up fixed, to the millisecond: the
// finish carries it (the other phone's own count, begun a trip across the server apart and ended
// later, would differ).
TEST_F(XmppCallPeers, aHangUpGivesBothPhonesItsDuration) {
    XmppEventLog callerLog;
    XmppEventLog calleeLog;
    EMClient *caller = signedIn(kEndsCaller, &callerLog);
    EMClient *callee = signedIn(kEndsCallee, &calleeLog);
    ASSERT_FALSE(HasFatalFailure());
    int round = 0;
    for (const bool callerHangsUp : {true, false}) {
        SCOPED_TRACE(callerHangsUp ? "the caller hangs up" : "the callee hangs up");
        ++round;
        const EMCallSessionPtr calleeSide = answeredCall(caller, callee, callerLog, calleeLog);
        ASSERT_TRUE(calleeSide);
        const EMCallSessionPtr callerSide = caller->callManager()->sessionWithId(calleeSide->sessionId);
        ASSERT_TRUE(callerSide);
        EXPECT_GE(callerSide->answeredAtMs, 0);
        EXPECT_GE(calleeSide->answeredAtMs, 0);

        EMClient *hangsUp = callerHangsUp ? caller : callee;
        const EMCallSessionPtr hangerSide = callerHangsUp ? callerSide : calleeSide;
        EXPECT_FALSE(hangsUp->callManager()->endCall(hangerSide->sessionId, EMCallEndReasonHangup));
        // Fixed by the hang-up itself, before its end is reported.
        EXPECT_GE(hangerSide->durationMs, 0);
        const QString hungUp = QStringLiteral("call ended %1").arg(int(EMCallEndReasonHangup));
        ASSERT_TRUE(waitFor([&] { return callerLog.count(hungUp) == round && calleeLog.count(hungUp) == round; }));
        EXPECT_EQ(callerSide->durationMs, calleeSide->durationMs);
    }
}

// A finish from the other side is believed as far as the call can have run here: a duration
// beyond this phone's own count and the messaging time-out, or none at all, gives way to this
// phone's own count. The other side is a script that answers and finishes as told.
TEST_F(XmppCallPeers, aFinishsDurationIsBelievedAsFarAsTheCallRan) {
    struct Case {
        const char *what;
        QString carried;  // the finish's call-time, empty for none
        bool believed;
    };
    const Case cases[] = {
        {"within the call", QStringLiteral("<call-time xmlns='urn:brevanto:call:0' ms='1'/>"), true},
        {"beyond the call", QStringLiteral("<call-time xmlns='urn:brevanto:call:0' ms='86400000'/>"), false},
        {"not a number", QStringLiteral("<call-time xmlns='urn:brevanto:call:0' ms='-1'/>"), false},
        {"none", QString(), false},
    };
    XmppEventLog callerLog;
    EMClient *caller = signedIn(kEndsCaller, &callerLog);
    open(kEndsCallee);
    XmppBareClient script;
    ASSERT_TRUE(script.connect(settings_, kEndsCallee, EMAccountRule::passwordForAccount(kEndsCallee)));
    const QString callerJid = kEndsCaller + QStringLiteral("@") + settings_.domain;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EMError error;
        const EMCallSessionPtr call = caller->callManager()->makeVoiceCall(kEndsCallee, &error);
        ASSERT_TRUE(call) << qPrintable(error.errorDescription);
        ASSERT_TRUE(waitFor([&] {
            for (const XmlElement &m : script.got) {
                const XmlElement *propose = m.child(QStringLiteral("propose"), QStringLiteral("urn:xmpp:jingle-message:0"));
                if (propose && propose->attr(QStringLiteral("id")) == call->sessionId) return true;
            }
            return false;
        }));
        const QString signal = QStringLiteral("<message to='%1' type='chat'><%2 xmlns='urn:xmpp:jingle-message:0' id='%3'>%4</%2></message>");
        script.send(signal.arg(callerJid, QStringLiteral("proceed"), call->sessionId, QString()));
        ASSERT_TRUE(waitFor([&] { return call->answeredAtMs >= 0; }));
        const qint64 sent = Clock::monotonicMs();
        script.send(signal.arg(callerJid, QStringLiteral("finish"), call->sessionId,
                               QStringLiteral("<reason xmlns='urn:xmpp:jingle:1'><success/></reason>") + c.carried));
        ASSERT_TRUE(waitFor([&] { return call->durationMs >= 0; }));
        if (c.believed) {
            EXPECT_EQ(call->durationMs, 1);
        } else {
            // This phone's own count when the finish came.
            EXPECT_LE(call->durationMs, Clock::monotonicMs() - call->answeredAtMs);
            EXPECT_GE(call->durationMs, sent - call->answeredAtMs);
        }
    }
}

// 林's network is cut during an answered call, for good: her phone loses its stream at once and
// 周's stops hearing from hers within the time-out. Neither hears the other's end, and both keep
// the same duration: up to the last moment both are known to have reached. The cut comes when
// her phone has just heard the answer to its ping (nothing else of the call under way), so that
// the test does not depend on where the cut falls among the pings.
TEST_F(XmppCallPeers, aLostNetworkLeavesBothPhonesTheSameDuration) {
    XmppEventLog callerLog;
    XmppEventLog calleeLog;
    TcpRelay *network = nullptr;
    const auto tap = std::make_shared<XmppWiretap>(XmppStreams::server());
    const auto unhook = qScopeGuard([&tap] { tap->unhook(); });
    EMClient *caller = signedInThroughRelay(kEndsCaller, &network, &callerLog, tap);
    EMClient *callee = signedIn(kEndsCallee, &calleeLog);
    ASSERT_FALSE(HasFatalFailure());
    const EMCallSessionPtr calleeSide = answeredCall(caller, callee, callerLog, calleeLog);
    ASSERT_TRUE(calleeSide);
    const EMCallSessionPtr callerSide = caller->callManager()->sessionWithId(calleeSide->sessionId);
    ASSERT_TRUE(callerSide);

    // After the third answer to her pings (some two seconds into the call) her phone hears and
    // says nothing more.
    int answers = 0;
    bool silent = false;
    const QString calleeAddress = kEndsCallee + QStringLiteral("@");
    tap->passReceived = [&](XmlElement &stanza) {
        if (silent) return false;
        if (stanza.name() == QLatin1String("iq") && stanza.attr(QStringLiteral("type")) == QLatin1String("result") &&
            stanza.attr(QStringLiteral("from")).startsWith(calleeAddress))
            silent = ++answers == 3;
        return true;
    };
    tap->holdSent = [&silent](const XmlElement &) { return silent; };
    ASSERT_TRUE(waitFor([&] { return silent; }));
    network->setRefusing(true);

    ASSERT_TRUE(waitFor([&] { return callerLog.lines.join('\n').contains(QStringLiteral("call ended")) &&
                                     calleeLog.lines.join('\n').contains(QStringLiteral("call ended")); },
                        3 * endsTimeoutMs() + 15000))
        << callerLog.lines.join('\n').toStdString() << "\n" << calleeLog.lines.join('\n').toStdString();
    EXPECT_TRUE(callerLog.has(QStringLiteral("call ended %1").arg(int(EMCallEndReasonFailed))));
    EXPECT_TRUE(calleeLog.has(QStringLiteral("call ended %1").arg(int(EMCallEndReasonHangup))));
    // Her pings go once a second, each with how far the call had run: the last answered one had run
    // some time.
    EXPECT_GT(callerSide->durationMs, 0);
    EXPECT_EQ(callerSide->durationMs, calleeSide->durationMs);
}

INSTANTIATE_TEST_SUITE_P(
    DeviceGone, XmppCallEnds,
    ::testing::Values(CallEndCase{"CallerKilled", true, DeviceGoes::Killed, true},
                      CallEndCase{"CalleeKilled", false, DeviceGoes::Killed, true},
                      CallEndCase{"CallerSignedOut", true, DeviceGoes::SignedOut, true},
                      CallEndCase{"CalleeSignedOut", false, DeviceGoes::SignedOut, true},
                      CallEndCase{"CallerSignedInElsewhere", true, DeviceGoes::SignedInElsewhere, true},
                      CallEndCase{"CalleeSignedInElsewhere", false, DeviceGoes::SignedInElsewhere, true},
                      CallEndCase{"CallerKilledWhileRinging", true, DeviceGoes::Killed, false},
                      CallEndCase{"CalleeKilledWhileRinging", false, DeviceGoes::Killed, false},
                      CallEndCase{"CallerSignedOutWhileRinging", true, DeviceGoes::SignedOut, false},
                      CallEndCase{"CalleeSignedOutWhileRinging", false, DeviceGoes::SignedOut, false},
                      CallEndCase{"CalleeSignedInElsewhereWhileRinging", false, DeviceGoes::SignedInElsewhere, false}),
    [](const ::testing::TestParamInfo<CallEndCase> &info) { return std::string(info.param.name); });

}  // namespace
