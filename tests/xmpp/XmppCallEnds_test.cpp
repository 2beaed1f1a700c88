// A call between two messaging clients over a real Prosody, when one party's device goes without
// hanging up: the other party's call ends within the messaging time-out, whichever side went and
// however, answered as a hang-up, still ringing as a call nobody answered. The two accounts are
// strangers (no roster between them): nothing but the call links them.
#include "tests/xmpp/XmppFixture.h"

#include "tests/support/WaitLimit.h"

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
