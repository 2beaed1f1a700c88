// A call between two phones (林晓 and 周远, each the whole app in its own process) when one phone
// goes away during it: killed, put out by a sign-in elsewhere, held up, or out of the network. The
// other phone ends the call within the messaging time-out: answered as a hang-up (its words, its
// one record with the duration), still ringing as a call nobody answered; a phone held up or out
// of the network keeps the record the other one keeps; a new call from that account rings.
#include "tests/xmpp/TwoPhonesFixture.h"

#include <QScopeGuard>

namespace {

using namespace two_phones;

class TwoPhonesCalls : public TwoPhones {
protected:
    // 林晓 calls 周远 and he answers: both show the call going.
    static void callAnswered(Phone &lin, Phone &zhou) {
        ASSERT_TRUE(zhou.waitFor(QStringLiteral("friend 10001"), QStringLiteral("friend 1")));
        EXPECT_EQ(lin.ask(QStringLiteral("dial 10002 周远")), QStringLiteral("dialled"));
        ASSERT_TRUE(zhou.waitFor(QStringLiteral("view"), QStringLiteral("view 1 2|小林邀请您进行语音聊天...|")));
        EXPECT_EQ(zhou.ask(QStringLiteral("tap accept")), QStringLiteral("tapped accept"));
        ASSERT_TRUE(lin.waitForPrefix(QStringLiteral("view"), QStringLiteral("view 1 0|正在和周远语音通话中...|00:")));
        ASSERT_TRUE(zhou.waitForPrefix(QStringLiteral("view"), QStringLiteral("view 1 2|正在和小林语音通话中...|00:")));
    }
    // 周远's phone ended the call as a hang-up: the call view gone, one voice record with the
    // duration in the chat with 林晓.
    static void endedAsHangUp(Phone &zhou) {
        EXPECT_TRUE(zhou.waitForPrefix(QStringLiteral("view"), QStringLiteral("view 0 ")));
        QString records;
        EXPECT_TRUE(zhou.waitForPrefix(QStringLiteral("records 110001"), QStringLiteral("records 1|"), &records));
        EXPECT_TRUE(records.startsWith(QStringLiteral("records 1|musice@musice;语音时长：00:"))) << records.toStdString();
    }
    // 林晓 (on `lin`) calls 周远 again: it rings on his phone, not turned away as busy; she cancels.
    static void nextCallRings(Phone &lin, Phone &zhou) {
        EXPECT_EQ(lin.ask(QStringLiteral("dial 10002 周远")), QStringLiteral("dialled"));
        EXPECT_TRUE(zhou.waitFor(QStringLiteral("view"), QStringLiteral("view 1 2|小林邀请您进行语音聊天...|")));
        EXPECT_EQ(lin.ask(QStringLiteral("view")), QStringLiteral("view 1 0|正在等待周远接受语音聊天...|"));
        EXPECT_EQ(lin.ask(QStringLiteral("tap cancel")), QStringLiteral("tapped cancel"));
        EXPECT_TRUE(zhou.waitForPrefix(QStringLiteral("view"), QStringLiteral("view 0 ")));
        EXPECT_FALSE(lin.ask(QStringLiteral("records 110002")).contains(QStringLiteral("占线忙碌")));
    }
};

// 周远's app is killed while 林晓's call rings on it (the server holds its stream a minute): her
// phone stops waiting for him once his stops answering, long before the call's own 50 s, and keeps
// the record of a call nobody answered.
TEST_F(TwoPhonesCalls, APhoneKilledWhileTheCallRingsEndsItOnTheCallersAsUnanswered) {
    Phone &lin = phone(QStringLiteral("lin"), QStringLiteral("applogin.json"), QStringLiteral("13800000000"));
    Phone &zhou = phone(QStringLiteral("zhou"), QStringLiteral("applogin-10002.json"), QStringLiteral("13800000001"));
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(zhou.waitFor(QStringLiteral("friend 10001"), QStringLiteral("friend 1")));
    EXPECT_EQ(lin.ask(QStringLiteral("dial 10002 周远")), QStringLiteral("dialled"));
    ASSERT_TRUE(zhou.waitFor(QStringLiteral("view"), QStringLiteral("view 1 2|小林邀请您进行语音聊天...|")));
    EXPECT_EQ(lin.ask(QStringLiteral("view")), QStringLiteral("view 1 0|正在等待周远接受语音聊天...|"));

    zhou.kill();
    // The messaging time-out is 5 s; the wait gives up after 15 s.
    EXPECT_TRUE(lin.waitForPrefix(QStringLiteral("view"), QStringLiteral("view 0 ")));
    EXPECT_TRUE(lin.waitFor(QStringLiteral("records 110002"), QStringLiteral("records 1|musice@musice;没有响应")));
    EXPECT_EQ(lin.quit(), 0);
}

// 周远's phone goes out of the network during a call (for good, or for a moment the server
// bridges by keeping his stream), ringing or answered: both phones end the call and keep the same
// record, his as hers.
TEST_F(TwoPhonesCalls, APhoneOutOfTheNetworkKeepsTheRecordTheOtherKeeps) {
    struct Case {
        const char *what;
        bool answered;
        bool forGood;  // else the network is back at once
        QString record;  // the start of each phone's one record
    };
    const Case cases[] = {
        {"ringing, gone for good", false, true, QStringLiteral("records 1|musice@musice;没有响应")},
        {"answered, gone for good", true, true, QStringLiteral("records 1|musice@musice;语音时长：00:")},
        {"ringing, back at once", false, false, QStringLiteral("records 1|musice@musice;没有响应")},
        {"answered, back at once", true, false, QStringLiteral("records 1|musice@musice;语音时长：00:")},
    };
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ++round;
        // Each case on phones of its own, 周远's behind a network of his own.
        TcpRelay network(clientPort());
        const QProcessEnvironment shared = environment_;
        environment_.insert(QStringLiteral("BREVANTO_MESSAGINGPORT"), QString::number(network.port()));
        Phone &zhou = phone(QStringLiteral("zhou%1").arg(round), QStringLiteral("applogin-10002.json"),
                            QStringLiteral("13800000001"));
        environment_ = shared;
        Phone &lin = phone(QStringLiteral("lin%1").arg(round), QStringLiteral("applogin.json"), QStringLiteral("13800000000"));
        ASSERT_FALSE(HasFailure());
        if (c.answered) {
            callAnswered(lin, zhou);
        } else {
            ASSERT_TRUE(zhou.waitFor(QStringLiteral("friend 10001"), QStringLiteral("friend 1")));
            EXPECT_EQ(lin.ask(QStringLiteral("dial 10002 周远")), QStringLiteral("dialled"));
            ASSERT_TRUE(zhou.waitFor(QStringLiteral("view"), QStringLiteral("view 1 2|小林邀请您进行语音聊天...|")));
        }
        ASSERT_FALSE(HasFatalFailure());

        if (c.forGood) {
            // Between the pings the phones exchange, so that both have heard the same of them.
            network.setRefusingWhenQuiet(300);
            ASSERT_TRUE(ui::waitFor([&network] { return network.refusing(); }));
        } else {
            network.cut();
        }
        QStringList records;
        for (Phone *p : {&lin, &zhou}) {
            EXPECT_TRUE(p->waitForPrefix(QStringLiteral("view"), QStringLiteral("view 0 ")));
            QString kept;
            EXPECT_TRUE(p->waitForPrefix(QStringLiteral("records ") + (p == &lin ? QStringLiteral("110002") : QStringLiteral("110001")),
                                         c.record, &kept));
            records.append(kept);
        }
        // Back at once, his end reached her with the duration he counted; cut for good, neither
        // heard the other's end, and each counted to the last moment both are known to have
        // reached: the same record, to the second.
        EXPECT_EQ(records.first(), records.last());
        EXPECT_EQ(lin.quit(), 0);
        EXPECT_EQ(zhou.quit(), 0);
    }
}

// 周远's phone is held up during an answered call (its app stopped, as the system stops a process)
// for longer than the messaging time-out: 林晓's phone ends the call once his stops answering, as
// his hang-up, and his, going on again, hears her end. Both keep the same record: the duration up
// to the last moment both phones are known to have reached, which her end carries to him.
TEST_F(TwoPhonesCalls, AHeldUpPhoneKeepsTheRecordTheOtherKeeps) {
    Phone &lin = phone(QStringLiteral("lin"), QStringLiteral("applogin.json"), QStringLiteral("13800000000"));
    Phone &zhou = phone(QStringLiteral("zhou"), QStringLiteral("applogin-10002.json"), QStringLiteral("13800000001"));
    ASSERT_FALSE(HasFailure());
    callAnswered(lin, zhou);
    ASSERT_FALSE(HasFatalFailure());

    zhou.stop();
    const auto goOn = qScopeGuard([&zhou] { zhou.goOn(); });
    EXPECT_TRUE(lin.waitForPrefix(QStringLiteral("view"), QStringLiteral("view 0 ")));
    QString linRecords;
    EXPECT_TRUE(lin.waitForPrefix(QStringLiteral("records 110002"), QStringLiteral("records 1|musice@musice;语音时长：00:"),
                                  &linRecords));
    zhou.goOn();
    EXPECT_TRUE(zhou.waitForPrefix(QStringLiteral("view"), QStringLiteral("view 0 ")));
    QString zhouRecords;
    EXPECT_TRUE(zhou.waitForPrefix(QStringLiteral("records 110001"), QStringLiteral("records 1|"), &zhouRecords));
    EXPECT_EQ(zhouRecords, linRecords);

    EXPECT_EQ(lin.quit(), 0);
    EXPECT_EQ(zhou.quit(), 0);
}

// 林晓's app is killed during an answered call (the server holds its stream a minute for it to come
// back). 周远's phone ends the call as her hang-up once her phone stops answering; started again,
// her phone calls him and it rings.
TEST_F(TwoPhonesCalls, APhoneKilledDuringACallEndsItOnTheOtherAsAHangUp) {
    Phone *lin = &phone(QStringLiteral("lin"), QStringLiteral("applogin.json"), QStringLiteral("13800000000"));
    Phone &zhou = phone(QStringLiteral("zhou"), QStringLiteral("applogin-10002.json"), QStringLiteral("13800000001"));
    ASSERT_FALSE(HasFailure());
    callAnswered(*lin, zhou);
    ASSERT_FALSE(HasFatalFailure());

    lin->kill();
    endedAsHangUp(zhou);

    lin = &start(QStringLiteral("lin"));
    ASSERT_TRUE(lin->waitFor(QStringLiteral("friend 10002"), QStringLiteral("friend 1")));
    nextCallRings(*lin, zhou);

    EXPECT_EQ(lin->quit(), 0);
    EXPECT_EQ(zhou.quit(), 0);
}

// 林晓 signs in on another phone during an answered call, which puts her first phone out: 周远's
// phone ends the call as her hang-up, and her new phone's call rings there.
TEST_F(TwoPhonesCalls, ASignInElsewhereDuringACallEndsItOnTheOtherAsAHangUp) {
    Phone &lin = phone(QStringLiteral("lin"), QStringLiteral("applogin.json"), QStringLiteral("13800000000"));
    Phone &zhou = phone(QStringLiteral("zhou"), QStringLiteral("applogin-10002.json"), QStringLiteral("13800000001"));
    ASSERT_FALSE(HasFailure());
    callAnswered(lin, zhou);
    ASSERT_FALSE(HasFatalFailure());

    Phone &other = phone(QStringLiteral("other"), QStringLiteral("applogin.json"), QStringLiteral("13800000000"));
    ASSERT_FALSE(HasFailure());
    EXPECT_TRUE(lin.waitFor(QStringLiteral("alert"), QStringLiteral("alert 您已被迫下线|您的账号在其他地方登录！|取消,重新登录")));
    endedAsHangUp(zhou);

    ASSERT_TRUE(other.waitFor(QStringLiteral("friend 10002"), QStringLiteral("friend 1")));
    nextCallRings(other, zhou);

    EXPECT_EQ(other.quit(), 0);
    EXPECT_EQ(zhou.quit(), 0);
}

}  // namespace
