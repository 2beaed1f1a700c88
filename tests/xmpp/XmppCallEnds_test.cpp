// An answered call between two messaging clients over a real Prosody, when one party's device goes
// without hanging up: the other party's call ends as a hang-up, whichever side went and however.
// The two accounts are strangers (no roster between them): nothing but the call links them.
#include "tests/xmpp/XmppFixture.h"

#include "tests/support/WaitLimit.h"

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
};

class XmppCallEnds : public XmppFixture, public ::testing::WithParamInterface<CallEndCase> {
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

TEST_P(XmppCallEnds, theOtherPartysCallEndsAsAHangUp) {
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
    EXPECT_FALSE(callee->callManager()->answerCall(call->sessionId));
    ASSERT_TRUE(waitFor([&] { return goerLog.has(QStringLiteral("call accepted")) && stayerLog.has(QStringLiteral("call accepted")); }));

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
    const QString hungUp = QStringLiteral("call ended %1").arg(int(EMCallEndReasonHangup));
    ASSERT_TRUE(waitFor([&] { return stayerLog.has(hungUp); }, 3 * endsTimeoutMs() + 15000)) << stayerLog.lines.join('\n').toStdString();
    EXPECT_EQ(stayerLog.count(hungUp), 1);
    EXPECT_TRUE(staying->isConnected());
}

INSTANTIATE_TEST_SUITE_P(
    DeviceGone, XmppCallEnds,
    ::testing::Values(CallEndCase{"CallerKilled", true, DeviceGoes::Killed},
                      CallEndCase{"CalleeKilled", false, DeviceGoes::Killed},
                      CallEndCase{"CallerSignedOut", true, DeviceGoes::SignedOut},
                      CallEndCase{"CalleeSignedOut", false, DeviceGoes::SignedOut},
                      CallEndCase{"CallerSignedInElsewhere", true, DeviceGoes::SignedInElsewhere},
                      CallEndCase{"CalleeSignedInElsewhere", false, DeviceGoes::SignedInElsewhere}),
    [](const ::testing::TestParamInfo<CallEndCase> &info) { return std::string(info.param.name); });

}  // namespace
