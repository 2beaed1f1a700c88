// Delivery receipts over a real Prosody. Our own clients acknowledge a burst with one receipt
// for its newest message; a client that is not ours (no element of ours in its messages) gets a
// receipt for every message that asks for one, and its receipts mark exactly what they name.
// Our messages ask for receipts and offer read markers only where a client that is not ours may
// read them.
#include "tests/xmpp/XmppFixture.h"

#include "platform/im/xmpp/XmppRosterHandler.h"
#include "tests/support/WaitLimit.h"

namespace {

const QString kRcpAnn = QStringLiteral("110001");
const QString kRcpBen = QStringLiteral("110002");
const QString kRcpNs = QStringLiteral("urn:xmpp:receipts");

// The receipts a client got, in arrival order.
QList<XmlElement> rcpReceipts(const XmppBareClient &c) {
    QList<XmlElement> out;
    for (const XmlElement &e : c.got) {
        if (e.name() == QLatin1String("message") && e.child(QStringLiteral("received"), kRcpNs)) out.append(e);
    }
    return out;
}

bool rcpGotBody(const XmppBareClient &c, const QString &body) {
    for (const XmlElement &e : c.got) {
        if (e.name() == QLatin1String("message") && e.childText(QStringLiteral("body")) == body) return true;
    }
    return false;
}

struct RcpBurstCase {
    const char *name;
    const char *sender;  // the sending client's account
    bool ourElement;     // its messages carry our element, as our client's do
    QStringList receiptsFor;
};

void PrintTo(const RcpBurstCase &c, std::ostream *os) {
    *os << c.name;
}

}  // namespace

class XmppReceipts : public XmppFixture {
protected:
    // A burst: messages sent back to back, taken in within one receipt wait long enough that no
    // receipt goes out before the last of them is in.
    void useBurstReceiptWait() { useReceiptWait(ui::scaledMs(2000)); }
};

class XmppBurstReceipts : public XmppReceipts, public ::testing::WithParamInterface<RcpBurstCase> {};

TEST_P(XmppBurstReceipts, aBurstIsAcknowledgedAsItsSenderCounts) {
    const RcpBurstCase &c = GetParam();
    useBurstReceiptWait();
    XmppEventLog benLog;
    EMClient *ben = signedIn(kRcpBen, &benLog);
    settle(ben);
    const QString account = QString::fromLatin1(c.sender);
    ASSERT_TRUE(server_->createAccount(account, QStringLiteral("secret")));
    XmppBareClient sender;
    ASSERT_TRUE(sender.connect(settings_, account, QStringLiteral("secret")));

    for (int i = 1; i <= 5; ++i) {
        sender.send(QStringLiteral("<message type='chat' to='%1@localhost' id='burst-%2'><body>第%2条</body>%3"
                                   "<request xmlns='urn:xmpp:receipts'/></message>")
                        .arg(kRcpBen)
                        .arg(i)
                        .arg(c.ourElement ? QStringLiteral("<em xmlns='urn:brevanto:message:0' kind='1'/>") : QString()));
    }
    ASSERT_TRUE(waitFor([&] { return benLog.messages.size() == 5; }));
    // All receipts of a burst go out together: once one is here, an answer sent after them
    // shows that no other is on its way.
    ASSERT_TRUE(waitFor([&] { return !rcpReceipts(sender).isEmpty(); }));
    const QString peer = c.ourElement ? account : account + QStringLiteral("@localhost");
    ASSERT_FALSE(sendAndWait(ben, text(kRcpBen, peer, QStringLiteral("收到"))));
    ASSERT_TRUE(waitFor([&] { return rcpGotBody(sender, QStringLiteral("收到")); }));

    QStringList named;
    QSet<QString> ownIds;
    for (const XmlElement &r : rcpReceipts(sender)) {
        named.append(r.child(QStringLiteral("received"), kRcpNs)->attr(QStringLiteral("id")));
        ownIds.insert(r.attr(QStringLiteral("id")));
        // Offline storage may keep a receipt for a sender that is away; the archives may not.
        EXPECT_TRUE(r.child(QStringLiteral("no-permanent-store"), QStringLiteral("urn:xmpp:hints")));
        EXPECT_FALSE(r.attr(QStringLiteral("id")).startsWith(QLatin1String("burst-")));
    }
    EXPECT_EQ(named, c.receiptsFor);
    EXPECT_EQ(ownIds.size(), named.size());  // each receipt is a message of its own
}

INSTANTIATE_TEST_SUITE_P(
    Senders, XmppBurstReceipts,
    ::testing::Values(RcpBurstCase{"standardClient", "alice", false,
                                   {QStringLiteral("burst-1"), QStringLiteral("burst-2"), QStringLiteral("burst-3"),
                                    QStringLiteral("burst-4"), QStringLiteral("burst-5")}},
                      RcpBurstCase{"ourClient", "110003", true, {QStringLiteral("burst-5")}}),
    [](const ::testing::TestParamInfo<RcpBurstCase> &info) { return std::string(info.param.name); });

TEST_F(XmppReceipts, aBurstBetweenTwoOfOurClientsTakesOneReceipt) {
    useBurstReceiptWait();
    XmppEventLog annLog;
    XmppEventLog benLog;
    EMClient *ann = signedIn(kRcpAnn, &annLog);
    EMClient *ben = signedIn(kRcpBen, &benLog);
    settle(ben);
    QList<EMMessagePtr> burst;
    for (int i = 1; i <= 5; ++i) {
        burst.append(text(kRcpAnn, kRcpBen, QStringLiteral("连发 %1").arg(i)));
        ann->chatManager()->sendMessage(burst.last(), {}, {});
    }
    ASSERT_TRUE(waitFor([&] { return annLog.has(QStringLiteral("delivered ") + burst.last()->messageId); }));
    // Ben's answer follows his receipts: once Ann has it, every receipt he sent is in.
    const EMMessagePtr answer = text(kRcpBen, kRcpAnn, QStringLiteral("收到"));
    ASSERT_FALSE(sendAndWait(ben, answer));
    ASSERT_TRUE(waitFor([&] { return !annLog.messages.isEmpty(); }));

    EXPECT_EQ(benLog.messages.size(), 5);
    EXPECT_EQ(annLog.deliveredAcks, 1);
    for (const EMMessagePtr &sent : burst) {
        EXPECT_EQ(annLog.count(QStringLiteral("delivered ") + sent->messageId), 1);
        EXPECT_TRUE(sent->isDeliverAcked);
    }
}

TEST_F(XmppReceipts, aStandardClientsReceiptsMarkExactlyTheMessagesTheyName) {
    XmppEventLog annLog;
    EMClient *ann = signedIn(kRcpAnn, &annLog);
    ASSERT_TRUE(server_->createAccount(QStringLiteral("alice"), QStringLiteral("secret")));
    XmppBareClient alice;
    ASSERT_TRUE(alice.connect(settings_, QStringLiteral("alice"), QStringLiteral("secret")));
    const QString aliceAddress = QStringLiteral("alice@localhost");
    QList<EMMessagePtr> sent;
    for (int i = 1; i <= 5; ++i) {
        sent.append(text(kRcpAnn, aliceAddress, QStringLiteral("第%1条").arg(i)));
        ASSERT_FALSE(sendAndWait(ann, sent.last()));
    }
    ASSERT_TRUE(waitFor([&] { return rcpGotBody(alice, QStringLiteral("第5条")); }));

    // Alice answers each message that asks, one receipt per message, as standard clients do.
    int answered = 0;
    for (const XmlElement &e : QList<XmlElement>(alice.got)) {
        if (e.name() != QLatin1String("message") || !e.child(QStringLiteral("request"), kRcpNs)) continue;
        alice.send(QStringLiteral("<message to='%1@localhost' id='ack-%2'><received xmlns='urn:xmpp:receipts' id='%3'/>"
                                  "</message>")
                       .arg(kRcpAnn)
                       .arg(++answered)
                       .arg(e.attr(QStringLiteral("id"))));
    }
    ASSERT_EQ(answered, 5);
    ASSERT_TRUE(waitFor([&] { return annLog.has(QStringLiteral("delivered ") + sent.last()->messageId); }));

    // A sixth message she does not answer stays undelivered; her next message shows Ann has
    // taken in everything she sent before it.
    const EMMessagePtr unanswered = text(kRcpAnn, aliceAddress, QStringLiteral("第6条"));
    ASSERT_FALSE(sendAndWait(ann, unanswered));
    ASSERT_TRUE(waitFor([&] { return rcpGotBody(alice, QStringLiteral("第6条")); }));
    alice.send(QStringLiteral("<message type='chat' to='%1@localhost' id='marker'><body>标记</body></message>").arg(kRcpAnn));
    ASSERT_TRUE(waitFor([&] { return !annLog.messages.isEmpty(); }));

    for (const EMMessagePtr &m : sent) {
        EXPECT_EQ(annLog.count(QStringLiteral("delivered ") + m->messageId), 1);
        EXPECT_TRUE(m->isDeliverAcked);
    }
    EXPECT_EQ(annLog.count(QStringLiteral("delivered ") + unanswered->messageId), 0);
    EXPECT_FALSE(unanswered->isDeliverAcked);
    EXPECT_FALSE(ann->chatManager()->getMessageWithMessageId(unanswered->messageId)->isDeliverAcked);
}

struct RcpFormCase {
    const char *name;
    bool benOnline;         // Ben's phone is signed in
    const char *otherDevice;  // the presence of a second device of Ben's, if any ("" for none)
    bool benLeavesFirst;    // Ben's phone signs out before Ann sends
    bool shortForm;         // Ann's message leaves out the receipt request and marker offer
};

void PrintTo(const RcpFormCase &c, std::ostream *os) {
    *os << c.name;
}

class XmppMessageForm : public XmppReceipts, public ::testing::WithParamInterface<RcpFormCase> {};

// What a device of Ben's that is not his phone sees of Ann's message: when Ann knows every
// device of his online to be ours, only our element; otherwise also what standard clients need.
TEST_P(XmppMessageForm, requestsGoOnlyWhereAnotherClientMayReadThem) {
    const RcpFormCase &c = GetParam();
    XmppEventLog annLog;
    XmppEventLog benLog;
    EMClient *ann = signedIn(kRcpAnn, &annLog);
    EMClient *ben = c.benOnline ? signedIn(kRcpBen, &benLog) : (open(kRcpBen), nullptr);
    ASSERT_TRUE(component().makeFriends(kRcpAnn, kRcpBen));
    const QString benAddress = kRcpBen + QStringLiteral("@localhost");
    XmppSession *annSession = XmppSessions::of(*transport_, ann);
    const int phones = c.benOnline ? 1 : 0;
    ASSERT_TRUE(waitFor([&] { return annSession->roster().devicesOnline(benAddress) == phones; }));
    XmppBareClient device;
    const bool deviceFirst = *c.otherDevice != 0;
    if (deviceFirst) {
        ASSERT_TRUE(device.connect(settings_, kRcpBen, EMAccountRule::passwordForAccount(kRcpBen),
                                   QStringLiteral("tablet"), QString::fromLatin1(c.otherDevice)));
        ASSERT_TRUE(waitFor([&] { return annSession->roster().devicesOnline(benAddress) == phones + 1; }));
    }
    if (c.benLeavesFirst) {
        ASSERT_FALSE(ben->logout(false));
        ASSERT_TRUE(waitFor([&] { return annSession->roster().devicesOnline(benAddress) == 0; }));
    }
    EXPECT_EQ(annSession->roster().reachesOnlyOurClients(benAddress), c.shortForm);

    const EMMessagePtr m = text(kRcpAnn, kRcpBen, QStringLiteral("在吗"));
    ASSERT_FALSE(sendAndWait(ann, m));
    // A device that was away gets the message from offline storage when it comes.
    if (!deviceFirst) {
        ASSERT_TRUE(device.connect(settings_, kRcpBen, EMAccountRule::passwordForAccount(kRcpBen), QStringLiteral("tablet")));
    }
    ASSERT_TRUE(waitFor([&] { return rcpGotBody(device, QStringLiteral("在吗")); }));
    const QList<XmlElement> got = device.received(QStringLiteral("message"), QStringLiteral("id"), m->messageId);
    ASSERT_EQ(got.size(), 1);
    EXPECT_TRUE(got.first().child(QStringLiteral("em"), QStringLiteral("urn:brevanto:message:0")));
    EXPECT_EQ(got.first().child(QStringLiteral("request"), kRcpNs) == nullptr, c.shortForm);
    EXPECT_EQ(got.first().child(QStringLiteral("markable"), QStringLiteral("urn:xmpp:chat-markers:0")) == nullptr,
              c.shortForm);
    // Ben's phone acknowledges our message whatever its form.
    if (c.benOnline && !c.benLeavesFirst) {
        EXPECT_TRUE(waitFor([&] { return annLog.has(QStringLiteral("delivered ") + m->messageId); }));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Receivers, XmppMessageForm,
    ::testing::Values(
        RcpFormCase{"onlyOurDevicesOnline", true, "<presence><client xmlns='urn:brevanto:client:0'/></presence>", false, true},
        RcpFormCase{"anotherClientOnlineToo", true, "<presence/>", false, false},
        RcpFormCase{"ourPhoneWentAway", true, "", true, false},
        RcpFormCase{"neverOnline", false, "", false, false}),
    [](const ::testing::TestParamInfo<RcpFormCase> &info) { return std::string(info.param.name); });

// Messages taken in one after another within the receipts' wait are answered together: one
// receipt for the newest covers the earlier one too.
TEST_F(XmppReceipts, messagesTakenInWithinTheWaitShareOneReceipt) {
    useReceiptWait(ui::scaledMs(2000));
    XmppEventLog annLog;
    XmppEventLog benLog;
    EMClient *ann = signedIn(kRcpAnn, &annLog);
    EMClient *ben = signedIn(kRcpBen, &benLog);
    settle(ben);
    const EMMessagePtr first = text(kRcpAnn, kRcpBen, QStringLiteral("第一条"));
    ann->chatManager()->sendMessage(first, {}, {});
    ASSERT_TRUE(waitFor([&] { return benLog.messages.size() == 1; }));
    const EMMessagePtr second = text(kRcpAnn, kRcpBen, QStringLiteral("第二条"));
    ann->chatManager()->sendMessage(second, {}, {});
    ASSERT_TRUE(waitFor([&] { return benLog.messages.size() == 2; }));
    ASSERT_TRUE(waitFor([&] { return second->isDeliverAcked; }));
    // Ben's answer follows his receipts: once Ann has it, every receipt he sent is in.
    ASSERT_FALSE(sendAndWait(ben, text(kRcpBen, kRcpAnn, QStringLiteral("收到"))));
    ASSERT_TRUE(waitFor([&] { return !annLog.messages.isEmpty(); }));

    EXPECT_EQ(annLog.deliveredAcks, 1);
    EXPECT_TRUE(first->isDeliverAcked);
    EXPECT_EQ(annLog.count(QStringLiteral("delivered ") + first->messageId), 1);
}

// Signing out sends the receipts still waiting: what was taken in counts as delivered.
TEST_F(XmppReceipts, signingOutSendsTheReceiptsStillWaiting) {
    useReceiptWait(10 * 60 * 1000);
    XmppEventLog annLog;
    XmppEventLog benLog;
    EMClient *ann = signedIn(kRcpAnn, &annLog);
    EMClient *ben = signedIn(kRcpBen, &benLog);
    settle(ben);
    const EMMessagePtr m = text(kRcpAnn, kRcpBen, QStringLiteral("再见前"));
    ann->chatManager()->sendMessage(m, {}, {});
    ASSERT_TRUE(waitFor([&] { return benLog.messages.size() == 1; }));
    ASSERT_FALSE(ben->logout(false));
    ASSERT_TRUE(waitFor([&] { return m->isDeliverAcked; }));
    EXPECT_EQ(annLog.count(QStringLiteral("delivered ") + m->messageId), 1);
}
