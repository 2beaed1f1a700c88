/*
 * Runs signed-in clients, hand-scripted XMPP clients and the messaging component against a real
 * Prosody, and checks what each side hears of rooms, friendships, circles, history, system
 * messages and calls. The component plays the app's server: it makes and ends friendships and
 * circles, and the clients' event logs record what reaches them as lines such as "joined", "added"
 * or "left". Scripted clients and raw stanzas supply what the client's own interface would not
 * send. Where a test expects that something does not happen, it first waits for later traffic to
 * arrive, so that the missing event would already be in the log.
 */
#include "XmppFixture.h"

#include "platform/foundation/Container.h"
#include "tests/xmppsupport/ClientSignIn.h"

#include <QDir>
#include <QFile>

namespace {

const QString kSideAnn = QStringLiteral("110001");
const QString kSideBen = QStringLiteral("110002");
const QString kSideCai = QStringLiteral("110003");
const QString kSideCircle = QStringLiteral("1000000000101");

}  // namespace

using XmppServerSide = XmppFixture;

// A server that lets every account make a room (not this system's: there the messaging component
// alone makes them), for what the client does in rooms that the app's server did not make.
class XmppServerSideOpenRooms : public XmppFixture {
protected:
    void SetUp() override {
        // The flag is set before the base class prepares the fixture, which therefore finds it
        // already in place. Swapping the two lines would leave that preparation running with the
        // default.
        anyoneCreatesRooms_ = true;
        XmppFixture::SetUp();
    }
};

// Only the app's server makes rooms: an account asking for a room that does not exist yet (the
// next circle's, say) is refused, and the circle's room is then made as the server's own.
TEST_F(XmppServerSide, onlyTheAppsServerMakesRooms) {
    // This gives Cai an account but no phone: the bare client below is the one that signs in with
    // his password.
    open(kSideCai);
    XmppBareClient script;
    ASSERT_TRUE(script.connect(settings_, kSideCai, EMAccountRule::passwordForAccount(kSideCai)));
    const QString occupant = kSideCircle + QStringLiteral("@conference.localhost/") + kSideCai;
    script.send(QStringLiteral("<presence to='%1'><x xmlns='http://jabber.org/protocol/muc'/></presence>").arg(occupant));
    // Admission and refusal would both come from the occupant address, so this wait ends on
    // either. Which one it was is decided by the type and the error condition checked next.
    ASSERT_TRUE(waitFor([&] { return !script.received("presence", "from", occupant).isEmpty(); }));
    const XmlElement refused = script.received("presence", "from", occupant).first();
    EXPECT_EQ(refused.attr(QStringLiteral("type")), QStringLiteral("error"));
    const XmlElement *error = refused.child(QStringLiteral("error"));
    // The pointer is tested first, because a presence without an error element gives none; the
    // test then fails with the stanza printed instead of crashing.
    EXPECT_TRUE(error && error->child(QStringLiteral("not-allowed"))) << refused.toXml().constData();

    XmppEventLog annLog;
    signedIn(kSideAnn, &annLog);
    // The circle takes the very id Cai was refused. If his attempt had left a room behind with him
    // as owner, this call would meet someone else's room, the case the next test shows being
    // turned down.
    ASSERT_TRUE(component().createCircle(kSideCircle, QStringLiteral("读书会"), {kSideAnn}));
    EXPECT_TRUE(waitFor([&] { return annLog.has("joined " + kSideCircle); }));
}

// A room in which someone else holds rights (made before room creation was the app's server's
// alone) is not taken as a circle's room, and is left as it is: its name, its members, nobody of
// the component's in it.
TEST_F(XmppServerSide, aRoomSomeoneElseOwnsIsNoCirclesRoom) {
    open(kSideCai);
    XmppEventLog annLog;
    EMClient *ann = signedIn(kSideAnn, &annLog);
    // The circle starts without members, so a member found in the room later could only come from
    // the second createCircle, and no "joined" can reach Ann from this first one.
    ASSERT_TRUE(component().createCircle(kSideCircle, QStringLiteral("读书会"), {}));
    XmlElement grant(QStringLiteral("iq"));
    grant.setAttr(QStringLiteral("type"), QStringLiteral("set"));
    grant.setAttr(QStringLiteral("to"), kSideCircle + QStringLiteral("@conference.localhost"));
    // Each addChild returns the new child, so the attributes land on the innermost item while the
    // variable itself stays the whole iq. The item makes Cai an owner beside the component, which
    // is what turns the room into someone else's.
    grant.addChild(QStringLiteral("query"), QStringLiteral("http://jabber.org/protocol/muc#admin"))
        .addChild(QStringLiteral("item"))
        .setAttr(QStringLiteral("affiliation"), QStringLiteral("owner"))
        .setAttr(QStringLiteral("jid"), kSideCai + QStringLiteral("@localhost"));
    ASSERT_TRUE(component().request(grant));
    // The second call differs from the first in both name and members, so each trace it might
    // leave can be told apart: a changed room name, an entry in the member list, or a circle in
    // Ann's roster. The checks that follow look for these one by one.
    EXPECT_FALSE(component().createCircle(kSideCircle, QStringLiteral("新圈子"), {kSideAnn}));
    XmlElement info(QStringLiteral("iq"));
    info.setAttr(QStringLiteral("type"), QStringLiteral("get"));
    info.setAttr(QStringLiteral("to"), kSideCircle + QStringLiteral("@conference.localhost"));
    info.addChild(QStringLiteral("query"), QStringLiteral("http://jabber.org/protocol/disco#info"));
    XmlElement described;
    ASSERT_TRUE(component().request(info, &described));
    const XmlElement *identity =
        described.child(QStringLiteral("query"), QStringLiteral("http://jabber.org/protocol/disco#info"))
            ->child(QStringLiteral("identity"));
    ASSERT_NE(identity, nullptr);
    // The room still carries the name from the first createCircle, not the one passed to the
    // refused call.
    EXPECT_EQ(identity->attr(QStringLiteral("name")), QStringLiteral("读书会")) << "not renamed";
    XmlElement members(QStringLiteral("iq"));
    members.setAttr(QStringLiteral("type"), QStringLiteral("get"));
    members.setAttr(QStringLiteral("to"), kSideCircle + QStringLiteral("@conference.localhost"));
    members.addChild(QStringLiteral("query"), QStringLiteral("http://jabber.org/protocol/muc#admin"))
        .addChild(QStringLiteral("item"))
        .setAttr(QStringLiteral("affiliation"), QStringLiteral("member"));
    XmlElement listed;
    // The query asks for the affiliation "member" alone. Cai is an owner and is not listed under
    // it, so an empty list is the right answer even though the room has rights holders.
    ASSERT_TRUE(component().request(members, &listed));
    EXPECT_TRUE(listed.child(QStringLiteral("query"), QStringLiteral("http://jabber.org/protocol/muc#admin"))
                    ->children()
                    .isEmpty())
        << "nobody made a member: " << listed.toXml().constData();
    // The refusal reaches nobody's roster: a message sent after it is the next thing 林晓 hears.
    ASSERT_TRUE(component().sendSystemText(QStringLiteral("100000"), kSideAnn, QStringLiteral("标记")));
    // The marker text was sent after the refused createCircle. Once it is in Ann's log, a roster
    // change from that call would have arrived before it, so the two checks below judge a finished
    // exchange.
    ASSERT_TRUE(waitFor([&] { return annLog.messages.size() == 1; }));
    EXPECT_FALSE(annLog.has("joined " + kSideCircle));
    EXPECT_TRUE(ann->groupManager()->getJoinedGroups().isEmpty());
    // The component's own room is taken again as it is.
    ASSERT_TRUE(component().createCircle(QStringLiteral("1000000000102"), QStringLiteral("球队"), {}));
    // Making the same circle twice succeeds as long as nobody else holds rights in its room, so
    // the app's server may repeat a call without harm. This is the counterpart of the refusal
    // above.
    EXPECT_TRUE(component().createCircle(QStringLiteral("1000000000102"), QStringLiteral("球队"), {}));
}

TEST_F(XmppServerSide, aFriendshipMadeAndEndedByTheAppsServerRaisesTheContactEvents) {
    XmppEventLog annLog;
    XmppEventLog benLog;
    EMClient *ann = signedIn(kSideAnn, &annLog);
    signedIn(kSideBen, &benLog);
    ASSERT_TRUE(component().makeFriends(kSideAnn, kSideBen, QStringLiteral("安"), QStringLiteral("本")));
    // Each side logs the other's account: Ann's log gets "added 110002" and Ben's "added 110001".
    // Both are awaited before the friendship is ended, so that the two changes cannot overlap.
    ASSERT_TRUE(waitFor([&] { return annLog.has("added " + kSideBen) && benLog.has("added " + kSideAnn); }));
    EXPECT_EQ(ann->contactManager()->getContacts(), QStringList{kSideBen});
    ASSERT_TRUE(component().endFriendship(kSideAnn, kSideBen));
    ASSERT_TRUE(waitFor([&] { return annLog.has("deleted " + kSideBen) && benLog.has("deleted " + kSideAnn); }));
    EXPECT_TRUE(ann->contactManager()->getContacts().isEmpty());
    // Counted after the friendship has ended, so this also covers the removal: neither the making
    // nor the ending may report Ben as added a second time.
    EXPECT_EQ(annLog.count("added " + kSideBen), 1);
}

// Another device of the account (a client that is not ours, beside the phone) pushes a roster
// change to the phone. Only the server, on the account's behalf, pushes the roster: the phone takes
// nothing of it, and takes the real push that follows.
TEST_F(XmppServerSide, aRosterPushFromAnotherDeviceOfTheAccountChangesNothing) {
    XmppEventLog annLog;
    EMClient *ann = signedIn(kSideAnn, &annLog);
    open(kSideBen);
    XmppBareClient tablet;
    ASSERT_TRUE(tablet.connect(settings_, kSideAnn, EMAccountRule::passwordForAccount(kSideAnn), QStringLiteral("tablet")));
    // The address names the phone's resource. A request to the bare account address would be
    // handled by the server itself, while one to the full address is passed on to that device, and
    // this test needs the false push to reach the phone.
    const QString phone = kSideAnn + QStringLiteral("@localhost/brevanto");
    tablet.send(QStringLiteral("<iq type='set' to='%1' id='push'><query xmlns='jabber:iq:roster'>"
                               "<item jid='%2@localhost' subscription='both'/></query></iq>")
                    .arg(phone, kSideBen));
    // The phone answers a ping after it: it has read the push by then.
    tablet.send(QStringLiteral("<iq type='get' to='%1' id='after'><ping xmlns='urn:xmpp:ping'/></iq>").arg(phone));
    // The push and the ping travel from the same tablet to the same phone, and XMPP keeps their
    // order. The answer to the ping therefore shows that the push was already handled, and the
    // empty contact list below is a decision and not a delay.
    ASSERT_TRUE(waitFor([&] { return !tablet.received(QStringLiteral("iq"), QStringLiteral("id"), QStringLiteral("after")).isEmpty(); }));
    EXPECT_TRUE(ann->contactManager()->getContacts().isEmpty());
    EXPECT_FALSE(annLog.has("added " + kSideBen));

    ASSERT_TRUE(component().makeFriends(kSideAnn, kSideBen));
    // The same contact now arrives from the server and is accepted. This shows that the earlier
    // push was dropped because of its sender, and that dropping it did not stop later pushes from
    // being taken.
    ASSERT_TRUE(waitFor([&] { return annLog.has("added " + kSideBen); }));
    EXPECT_EQ(ann->contactManager()->getContacts(), QStringList{kSideBen});
}

TEST_F(XmppServerSide, aFriendshipMadeWhileAwayIsReportedAtTheNextSignIn) {
    XmppEventLog first;
    EMClient *ann = signedIn(kSideAnn, &first);
    // Cai needs an account to become a friend, but no client of his signs in.
    open(kSideCai);
    settle(ann);
    ASSERT_FALSE(ann->logout(false));
    // Made while Ann is signed out, so no live push can tell her phone. The event must come from
    // what the next sign-in finds in the roster.
    ASSERT_TRUE(component().makeFriends(kSideAnn, kSideCai));
    // The second session writes to a log of its own, so an "added" line found there cannot stem
    // from the first session.
    XmppEventLog second;
    EMClient *again = client(&second);
    ASSERT_FALSE(signInAndWait(*again, kSideAnn, EMAccountRule::passwordForAccount(kSideAnn)));
    ASSERT_TRUE(waitFor([&] { return second.has("added " + kSideCai); }));
    EXPECT_EQ(again->contactManager()->getContacts(), QStringList{kSideCai});
}

TEST_F(XmppServerSide, aCircleIsJoinedMessagedShrunkAndDissolvedWithTheEventsEachSideSees) {
    XmppEventLog annLog;
    XmppEventLog benLog;
    XmppEventLog caiLog;
    EMClient *ann = signedIn(kSideAnn, &annLog);
    EMClient *ben = signedIn(kSideBen, &benLog);
    signedIn(kSideCai, &caiLog);
    ASSERT_TRUE(component().createCircle(kSideCircle, QStringLiteral("读书会"), {kSideAnn, kSideBen, kSideCai}));
    ASSERT_TRUE(waitFor([&] {
        return annLog.has("joined " + kSideCircle) && benLog.has("joined " + kSideCircle) && caiLog.has("joined " + kSideCircle);
    }));
    ASSERT_EQ(ann->groupManager()->getJoinedGroups().size(), 1);
    EXPECT_EQ(ann->groupManager()->getJoinedGroups().first()->subject, QStringLiteral("读书会"));

    // The circle's id is passed both as the conversation and as the addressee, with Ann as the
    // sender between them. The receiving side is checked for the same three values, and the
    // extension must come through with its text unchanged.
    auto m = EMMessage::create(kSideCircle, kSideAnn, kSideCircle, EMTextMessageBody{QStringLiteral("大家好")},
                               {{"groupName", "读书会"}});
    // The chat type is set by hand after creation, since create is not given one. The circle
    // messages in this file all need this step before they are sent.
    m->chatType = EMChatTypeGroupChat;
    EXPECT_FALSE(sendAndWait(ann, m));
    ASSERT_TRUE(waitFor([&] { return benLog.messages.size() == 1 && caiLog.messages.size() == 1; }));
    const EMMessagePtr got = benLog.messages.first();
    EXPECT_EQ(got->messageId, m->messageId);
    EXPECT_EQ(got->from, kSideAnn);
    EXPECT_EQ(got->to, kSideCircle);
    EXPECT_EQ(got->chatType, EMChatTypeGroupChat);
    EXPECT_EQ(got->conversationId, kSideCircle);
    EXPECT_EQ(got->ext.value("groupName").toString(), QStringLiteral("读书会"));
    EXPECT_TRUE(annLog.messages.isEmpty());  // one's own message does not come back

    ASSERT_TRUE(component().removeCircleMember(kSideCircle, kSideCai));
    // Cai's "left" line carries the reason as well as the circle, so a removal can be told from a
    // dissolved circle. Waiting for it here makes sure he is out before Ben writes.
    ASSERT_TRUE(waitFor([&] { return caiLog.has(QStringLiteral("left %1 %2").arg(kSideCircle).arg(EMGroupLeaveReasonBeRemoved)); }));
    auto after = EMMessage::create(kSideCircle, kSideBen, kSideCircle, EMTextMessageBody{QStringLiteral("少了一个人")});
    after->chatType = EMChatTypeGroupChat;
    EXPECT_FALSE(sendAndWait(ben, after));
    // Exactly one message in Ann's log: Ben's. Had her own earlier message come back from the
    // room, the count would be two and the wait would fail.
    ASSERT_TRUE(waitFor([&] { return annLog.messages.size() == 1; }));
    // The one message Cai has is Ann's greeting from before his removal; what Ben wrote afterwards
    // did not reach him.
    EXPECT_EQ(caiLog.messages.size(), 1);

    ASSERT_TRUE(component().dissolveCircle(kSideCircle, {kSideAnn, kSideBen}));
    const QString dissolved = QStringLiteral("left %1 %2").arg(kSideCircle).arg(EMGroupLeaveReasonDestroyed);
    ASSERT_TRUE(waitFor([&] { return annLog.has(dissolved) && benLog.has(dissolved); }));
    EXPECT_EQ(annLog.count(dissolved), 1);
    EXPECT_TRUE(ann->groupManager()->getJoinedGroups().isEmpty());
    // Cai was no longer a member when the circle ended, so he hears of his removal but not of the
    // end as well.
    EXPECT_FALSE(caiLog.has(dissolved));
}

TEST_F(XmppServerSide, circleHistoryWaitingWhileAwayArrivesOnceAfterSignIn) {
    EMClient *ann = signedIn(kSideAnn);
    XmppEventLog benFirst;
    EMClient *ben = signedIn(kSideBen, &benFirst);
    ASSERT_TRUE(component().createCircle(kSideCircle, QStringLiteral("球队"), {kSideAnn, kSideBen}));
    XmppEventLog annLog;
    annLog.listen(ann);
    ASSERT_TRUE(waitFor([&] { return benFirst.has("joined " + kSideCircle); }));
    // Ann's log starts listening only after the circle was made and may have missed its "joined"
    // line. Her list of joined groups is asked instead, which holds whichever came first.
    ASSERT_TRUE(waitFor([&] { return !ann->groupManager()->getJoinedGroups().isEmpty(); }));
    auto before = EMMessage::create(kSideCircle, kSideAnn, kSideCircle, EMTextMessageBody{QStringLiteral("第一条")});
    before->chatType = EMChatTypeGroupChat;
    EXPECT_FALSE(sendAndWait(ann, before));
    // Ben reads the first message live before signing out. It marks how far he has read, so the
    // next sign-in should bring him the three later messages and not this one.
    ASSERT_TRUE(waitFor([&] { return benFirst.messages.size() == 1; }));
    ASSERT_FALSE(ben->logout(false));
    QStringList sent;
    for (int i = 0; i < 3; ++i) {
        auto m = EMMessage::create(kSideCircle, kSideAnn, kSideCircle, EMTextMessageBody{QStringLiteral("不在时 %1").arg(i)});
        m->chatType = EMChatTypeGroupChat;
        EXPECT_FALSE(sendAndWait(ann, m));
        sent.append(m->messageId);
    }
    XmppEventLog benAgain;
    EMClient *again = client(&benAgain);
    ASSERT_FALSE(signInAndWait(*again, kSideBen, EMAccountRule::passwordForAccount(kSideBen)));
    // At least three, not exactly three: if a message came twice, the wait would still end and the
    // comparison of ids below would show the duplicate.
    ASSERT_TRUE(waitFor([&] { return benAgain.messages.size() >= 3; }));
    auto marker = EMMessage::create(kSideCircle, kSideAnn, kSideCircle, EMTextMessageBody{QStringLiteral("标记")});
    marker->chatType = EMChatTypeGroupChat;
    EXPECT_FALSE(sendAndWait(ann, marker));
    // The marker is sent live after the catch-up has delivered its messages. Once it is the last
    // in the log, a late or repeated copy of the history has had its chance to appear before it.
    ASSERT_TRUE(waitFor([&] { return benAgain.messages.last()->messageId == marker->messageId; }));
    QStringList got;
    for (const auto &m : benAgain.messages) {
        got.append(m->messageId);
        EXPECT_EQ(m->from, kSideAnn);  // the room's archive keeps the real sender
    }
    // The whole list is compared, so a lost message, a repeated one and a wrong order all fail
    // here. The expected order is the three sent while away, then the marker.
    EXPECT_EQ(got, sent + QStringList{marker->messageId});
    EXPECT_FALSE(benAgain.has("joined " + kSideCircle));  // already a member: no new "joined"
    const EMConversationPtr conversation = again->chatManager()->getConversation(kSideCircle, EMConversationTypeGroupChat, false);
    ASSERT_TRUE(conversation);
    // Five are stored: the one read live before signing out, three from the time away, and the
    // marker. The new session's log holds four, because the first was kept on the phone and not
    // reported again.
    EXPECT_EQ(conversation->messagesCount(), 5);
}

TEST_F(XmppServerSide, systemNoticesAndRollCallsComeFromTheSystemAccounts) {
    XmppEventLog annLog;
    signedIn(kSideAnn, &annLog);
    ASSERT_TRUE(component().sendSystemText(QStringLiteral("100000"), kSideAnn, QStringLiteral("xtxx@xtxx;{\"msgType\":\"txt\"}"),
                                       QStringLiteral("{\"fromId\":\"0\"}")));
    // The roll call's JSON text is carried whole as the action of a command, and is compared below
    // as one string. Commands are logged apart from messages, hence the two counts in the wait.
    const QString rollCall = QStringLiteral("{\"msg\":\"摇一摇点名\",\"uuid\":\"u-1\"}");
    ASSERT_TRUE(component().sendSystemCommand(QStringLiteral("100100"), kSideAnn, rollCall));
    ASSERT_TRUE(waitFor([&] { return annLog.messages.size() == 1 && annLog.commands.size() == 1; }));
    EXPECT_EQ(annLog.messages.first()->from, QStringLiteral("100000"));
    EXPECT_EQ(annLog.messages.first()->ext.value("fromId").toString(), QStringLiteral("0"));
    EXPECT_EQ(annLog.commands.first()->from, QStringLiteral("100100"));
    EXPECT_EQ(annLog.commands.first()->bodyAs<EMCmdMessageBody>()->action, rollCall);
}

// The system's message to an address that has no messaging account (a person of the app's server
// who never got one): the server refuses it without an error of its own and goes on serving the
// component.
TEST_F(XmppServerSide, aSystemMessageToAnAddressWithoutAnAccountIsRefusedWithoutAServerError) {
    XmppEventLog annLog;
    signedIn(kSideAnn, &annLog);
    const QString request = QStringLiteral("{\"msg\":\"验证消息\",\"messageType\":\"0\",\"messageId\":\"9\"}");
    // Both calls to the unknown address return true: the result tells that the component sent the
    // message, not that somebody received it.
    ASSERT_TRUE(component().sendSystemCommand(QStringLiteral("100000"), QStringLiteral("110009"), request));
    ASSERT_TRUE(component().sendSystemText(QStringLiteral("100000"), QStringLiteral("110009"), QStringLiteral("你好")));
    ASSERT_TRUE(component().sendSystemCommand(QStringLiteral("100000"), kSideAnn, request));
    // Ann's command was sent last, over the same component. Its arrival shows that the server went
    // on serving the component after the two refusals, and that they were dealt with before the
    // log is read.
    ASSERT_TRUE(waitFor([&] { return annLog.commands.size() == 1; }));
    EXPECT_TRUE(annLog.messages.isEmpty());
    QFile log(server_->folder() + QStringLiteral("/prosody.log"));
    const QString logged = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    // The search covers the whole log and matches the lower-case word anywhere, so an error logged
    // for another reason during this test, a sign-in for instance, fails it too.
    EXPECT_FALSE(logged.contains(QStringLiteral("error"))) << logged.toStdString();
    EXPECT_FALSE(logged.contains(QStringLiteral("Traceback"))) << logged.toStdString();
}

// One way for a call to end. The chosen side passes the reason to endCall, and both logs must then
// show that same reason, once each.
struct XmppCallCase {
    const char *name;
    bool answer;
    // True if Ben, who is called, ends the call; false if Ann, who made it, does.
    bool calleeEnds;
    EMCallEndReason reason;
};
// A case is shown by its name: gtest would otherwise print its bytes as it registers the cases,
// the padding between the fields among them (never set, and so reported by valgrind).
void PrintTo(const XmppCallCase &c, std::ostream *os) {
    *os << c.name;
}

class XmppCalls : public XmppFixture, public ::testing::WithParamInterface<XmppCallCase> {};

TEST_P(XmppCalls, bothSidesSeeTheSameEnd) {
    const XmppCallCase c = GetParam();
    XmppEventLog annLog;
    XmppEventLog benLog;
    EMClient *ann = signedIn(kSideAnn, &annLog);
    EMClient *ben = signedIn(kSideBen, &benLog);
    EMError error;
    const EMCallSessionPtr call = ann->callManager()->makeVideoCall(kSideBen, &error);
    ASSERT_TRUE(call);
    ASSERT_TRUE(waitFor([&] { return benLog.has("call incoming " + kSideAnn + " 1"); }));
    // Ann is told "connected" before Ben has answered, so this wait also holds for the cases in
    // which the call is never accepted. Acceptance is an event of its own, awaited below.
    ASSERT_TRUE(waitFor([&] { return annLog.has(QStringLiteral("call connected")); }));
    const QString id = benLog.lastCall->sessionId;
    // Both sides know the call under one id, so the id taken from Ben's log can be used to end it
    // from either side.
    EXPECT_EQ(id, call->sessionId);
    if (c.answer) {
        EXPECT_FALSE(ben->callManager()->answerCall(id));
        ASSERT_TRUE(waitFor([&] { return annLog.has(QStringLiteral("call accepted")) && benLog.has(QStringLiteral("call accepted")); }));
        EXPECT_EQ(call->status, EMCallSessionStatusAccepted);
    }
    if (c.calleeEnds) EXPECT_FALSE(ben->callManager()->endCall(id, c.reason));
    else EXPECT_FALSE(ann->callManager()->endCall(id, c.reason));
    const QString ended = QStringLiteral("call ended %1").arg(int(c.reason));
    ASSERT_TRUE(waitFor([&] { return annLog.has(ended) && benLog.has(ended); }));
    // The side that ends the call and the side that is told of it each log the end once. A second
    // line would mean that a side reported its own action and the other's signal separately.
    EXPECT_EQ(annLog.count(ended), 1);
    EXPECT_EQ(benLog.count(ended), 1);
}

// In the "busy" case, for example, Ben does not answer and ends the call himself with the busy
// reason; both logs must then show "call ended" with that reason's number, though neither ever
// showed "call accepted".
INSTANTIATE_TEST_SUITE_P(Jmi, XmppCalls,
                         ::testing::Values(XmppCallCase{"answeredThenHungUp", true, false, EMCallEndReasonHangup},
                                           XmppCallCase{"unanswered", false, false, EMCallEndReasonNoResponse},
                                           XmppCallCase{"busy", false, true, EMCallEndReasonBusy},
                                           XmppCallCase{"declined", false, true, EMCallEndReasonDecline}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(XmppServerSide, malformedAndUnexpectedStanzasAreIgnored) {
    XmppEventLog benLog;
    EMClient *ann = signedIn(kSideAnn);
    EMClient *ben = signedIn(kSideBen, &benLog);
    const QString annJid = kSideAnn + QStringLiteral("@localhost");
    const QString benJid = kSideBen + QStringLiteral("@localhost");
    // The stanzas go out through Ann's own session as raw XML. They come from a genuine account,
    // and share the stream with the ordinary message sent at the end, which therefore arrives
    // after them.
    XmppSession *attacker = XmppSessions::of(*transport_, ann);
    const QString own = QStringLiteral("urn:brevanto:message:0");
    auto message = [&](const QString &id) {
        XmlElement m(QStringLiteral("message"));
        m.setAttr(QStringLiteral("to"), benJid);
        m.setAttr(QStringLiteral("type"), QStringLiteral("chat"));
        if (!id.isNull()) m.setAttr(QStringLiteral("id"), id);
        return m;
    };
    // Nine stanzas are collected, and just two of them should appear as messages: the one with the
    // path-like id and the one with the file. The others must leave no message, command, contact
    // or event behind.
    QList<XmlElement> stanzas;
    {  // an unknown body kind
        XmlElement m = message(QStringLiteral("bad-kind"));
        m.addChild(QStringLiteral("em"), own).setAttr(QStringLiteral("kind"), QStringLiteral("99"));
        stanzas.append(m);
    }
    {  // an id that could name a path: shown, under a key of Ben's own
        XmlElement m = message(QStringLiteral("../../etc"));
        m.addChild(QStringLiteral("body")).setText(QStringLiteral("x"));
        stanzas.append(m);
    }
    {  // a command without its action element
        XmlElement m = message(QStringLiteral("no-action"));
        m.addChild(QStringLiteral("em"), own).setAttr(QStringLiteral("kind"), QStringLiteral("7"));
        stanzas.append(m);
    }
    {  // an archive result that did not come from Ben's own archive
        // The outer message comes from Ann, while the one wrapped inside claims to be from 110009.
        // If the result were unpacked without regard to who sent it, "forged-inner" would turn up
        // among Ben's ids.
        XmlElement m = message(QStringLiteral("forged-archive"));
        XmlElement &result = m.addChild(QStringLiteral("result"), QStringLiteral("urn:xmpp:mam:2"));
        result.setAttr(QStringLiteral("queryid"), QStringLiteral("q"));
        XmlElement &inner = result.addChild(QStringLiteral("forwarded"), QStringLiteral("urn:xmpp:forward:0"))
                                .addChild(QStringLiteral("message"), QStringLiteral("jabber:client"));
        inner.setAttr(QStringLiteral("from"), QStringLiteral("110009@localhost"));
        inner.setAttr(QStringLiteral("id"), QStringLiteral("forged-inner"));
        inner.addChild(QStringLiteral("body")).setText(QStringLiteral("我是别人"));
        stanzas.append(m);
    }
    {  // a call signal for a call that does not exist, and a proposal with an unusable id
        XmlElement m = message(QStringLiteral("stray-finish"));
        m.addChild(QStringLiteral("finish"), QStringLiteral("urn:xmpp:jingle-message:0")).setAttr(QStringLiteral("id"), QStringLiteral("nope"));
        stanzas.append(m);
        XmlElement p = message(QStringLiteral("bad-propose"));
        p.addChild(QStringLiteral("propose"), QStringLiteral("urn:xmpp:jingle-message:0")).setAttr(QStringLiteral("id"), QStringLiteral("a b/c"));
        stanzas.append(p);
    }
    {  // a file whose address is not on the messaging server, and a damaged extension
        // This message is kept, but its unusable parts are not: the checks below expect an empty
        // remote path, a length of 0 in place of -5, and an empty extension.
        XmlElement m = message(QStringLiteral("far-file"));
        XmlElement &e = m.addChild(QStringLiteral("em"), own);
        e.setAttr(QStringLiteral("kind"), QStringLiteral("6"));
        e.addChild(QStringLiteral("ext")).setText(QStringLiteral("{not json"));
        e.addChild(QStringLiteral("file")).setAttr(QStringLiteral("url"), QStringLiteral("file:///etc/passwd")).setAttr(QStringLiteral("size"), QStringLiteral("-5"));
        stanzas.append(m);
    }
    {  // a roster push from someone other than the server
        XmlElement iq(QStringLiteral("iq"));
        // Addressed to Ben's full address, resource included, so that the server hands the request
        // to his client instead of answering it for the account.
        iq.setAttr(QStringLiteral("to"), benJid + QStringLiteral("/brevanto"));
        iq.setAttr(QStringLiteral("type"), QStringLiteral("set"));
        iq.setAttr(QStringLiteral("id"), QStringLiteral("push"));
        iq.addChild(QStringLiteral("query"), QStringLiteral("jabber:iq:roster"))
            .addChild(QStringLiteral("item"))
            .setAttr(QStringLiteral("jid"), annJid)
            .setAttr(QStringLiteral("subscription"), QStringLiteral("both"));
        stanzas.append(iq);
    }
    {  // a receipt and a read mark for messages Ben never sent
        XmlElement m = message(QStringLiteral("stray-receipt"));
        m.addChild(QStringLiteral("received"), QStringLiteral("urn:xmpp:receipts")).setAttr(QStringLiteral("id"), QStringLiteral("unknown"));
        m.addChild(QStringLiteral("displayed"), QStringLiteral("urn:xmpp:chat-markers:0")).setAttr(QStringLiteral("id"), QStringLiteral("unknown"));
        stanzas.append(m);
    }
    for (const XmlElement &s : stanzas) attacker->send(s);
    const EMMessagePtr good = text(kSideAnn, kSideBen, QStringLiteral("正常的一条"));
    EXPECT_FALSE(sendAndWait(ann, good));
    ASSERT_TRUE(waitFor([&] { return !benLog.messages.isEmpty() && benLog.messages.last()->messageId == good->messageId; }));
    QStringList ids;
    for (const auto &m : benLog.messages) ids.append(m->sentId());
    // The ids as the sender gave them, in order of arrival: the two odd but readable messages,
    // then the ordinary one. Comparing one joined string shows at once which stanza was wrongly
    // kept or dropped.
    EXPECT_EQ(ids.join(QLatin1Char('|')).toStdString(), ("../../etc|far-file|" + good->messageId).toStdString());
    ASSERT_EQ(benLog.messages.size(), 3);
    EXPECT_NE(benLog.messages.first()->messageId, QStringLiteral("../../etc"));
    // The message is stored under a key of 36 characters, not under the nine characters it was
    // sent with. The sent id remains readable through sentId, but does not serve as the key.
    EXPECT_EQ(benLog.messages.first()->messageId.size(), 36);
    const EMMessagePtr farFile = benLog.messages.at(1);
    EXPECT_TRUE(farFile->fileBody()->remotePath.isEmpty());
    EXPECT_EQ(farFile->fileBody()->fileLength, 0);
    EXPECT_TRUE(farFile->ext.isEmpty());
    EXPECT_TRUE(benLog.commands.isEmpty());
    EXPECT_TRUE(ben->contactManager()->getContacts().isEmpty());
    EXPECT_FALSE(benLog.has("added " + kSideAnn));
    // After all nine stanzas the connection still stands, so none of them ended the session.
    EXPECT_TRUE(ben->isConnected());
}

TEST_F(XmppServerSideOpenRooms, aNewRoomShowsEveryOccupantsRealAddressUnlessMadeOtherwise) {
    open(kSideCai);
    XmppBareClient script;
    ASSERT_TRUE(script.connect(settings_, kSideCai, EMAccountRule::passwordForAccount(kSideCai)));
    // The nickname is not the account's number, so the nickname alone does not tell the other
    // occupants who has entered.
    const QString occupant = QStringLiteral("1000000000999@conference.localhost/someone");
    script.send(QStringLiteral("<presence to='%1'><x xmlns='http://jabber.org/protocol/muc'/></presence>").arg(occupant));
    ASSERT_TRUE(waitFor([&] { return !script.received("presence", "from", occupant).isEmpty(); }));
    const XmlElement *x = script.received("presence", "from", occupant)
                              .first()
                              .child(QStringLiteral("x"), QStringLiteral("http://jabber.org/protocol/muc#user"));
    ASSERT_TRUE(x);
    // An entry can carry several status codes, so they are all gathered and the test asks only
    // that 100 be among them.
    QStringList codes;
    for (const XmlElement &c : x->children()) {
        if (c.name() == QLatin1String("status")) codes.append(c.attr(QStringLiteral("code")));
    }
    EXPECT_TRUE(codes.contains(QStringLiteral("100"))) << codes.join(',').toStdString();  // non-anonymous
}

TEST_F(XmppServerSideOpenRooms, inARoomThatHidesAddressesASenderIsNobodyInParticularAndGivesNoOrders) {
    XmppEventLog benLog;
    signedIn(kSideBen, &benLog);
    open(kSideCai);
    XmppBareClient script;
    ASSERT_TRUE(script.connect(settings_, kSideCai, EMAccountRule::passwordForAccount(kSideCai)));
    const QString room = QStringLiteral("1000000000777@conference.localhost");
    // The script takes the number of a system account as its nickname. In a room that hides
    // addresses this nickname is all that Ben's client can see of the sender, and it must not be
    // taken for the account of that number.
    script.send(QStringLiteral("<presence to='%1/100000'><x xmlns='http://jabber.org/protocol/muc'/></presence>").arg(room));
    ASSERT_TRUE(waitFor([&] { return !script.received("presence", "from", room + QStringLiteral("/100000")).isEmpty(); }));
    // Its owner makes it show real addresses to moderators only.
    script.send(QStringLiteral(
                    "<iq type='set' id='cfg' to='%1'><query xmlns='http://jabber.org/protocol/muc#owner'>"
                    "<x xmlns='jabber:x:data' type='submit'><field var='FORM_TYPE'>"
                    "<value>http://jabber.org/protocol/muc#roomconfig</value></field>"
                    "<field var='muc#roomconfig_whois'><value>moderators</value></field></x></query></iq>")
                    .arg(room));
    // The reply with this id comes whether the room accepted the form or not; the next line
    // requires that it did. Ben is brought in only afterwards, so the addresses are already hidden
    // when he enters.
    ASSERT_TRUE(waitFor([&] { return !script.received("iq", "id", QStringLiteral("cfg")).isEmpty(); }));
    ASSERT_EQ(script.received("iq", "id", QStringLiteral("cfg")).first().attr(QStringLiteral("type")), QStringLiteral("result"));
    // The app's server puts the room into Ben's roster as it does with a circle (it may not
    // rename a room it does not own; the roster item is what counts here).
    (void)component().renameCircle(QStringLiteral("1000000000777"), QStringLiteral("匿名房"), {kSideBen});
    ASSERT_TRUE(waitFor([&] { return benLog.has(QStringLiteral("joined 1000000000777")); }));

    const QString say = QStringLiteral("<message type='groupchat' to='%1'>%2</message>");
    script.send(say.arg(room, QStringLiteral("<body>系统通知</body>")));
    // The quotes are escaped for XML and arrive as an ordinary JSON roll call, a command that
    // would be well formed if it came from a known account.
    script.send(say.arg(room, QStringLiteral("<em xmlns='urn:brevanto:message:0' kind='7'>"
                                             "<cmd action='{&quot;msg&quot;:&quot;摇一摇点名&quot;,&quot;uuid&quot;:&quot;u&quot;}'/></em>")));
    script.send(say.arg(room, QStringLiteral("<body>结束</body>")));
    // Three messages were sent and two are expected: the notice and the closing text. The closing
    // one follows the command, so the empty command list below means that it was passed over, not
    // that it is still on its way.
    ASSERT_TRUE(waitFor([&] { return benLog.messages.size() == 2; }));
    EXPECT_EQ(benLog.messages.first()->bodyAs<EMTextMessageBody>()->text, QStringLiteral("系统通知"));
    EXPECT_EQ(benLog.messages.first()->from, room + QStringLiteral("/100000"));
    EXPECT_TRUE(benLog.commands.isEmpty());
}

// A new phone takes what the account wrote in a circle from the room's archive, as sent messages
// under their own ids beside the others' answers, and a later catch-up adds none of them again.
TEST_F(XmppServerSide, aFreshDeviceRestoresWhatTheAccountWroteInACircle) {
    EMClient *ann = signedIn(kSideAnn);
    XmppEventLog benLog;
    EMClient *ben = signedIn(kSideBen, &benLog);
    ASSERT_TRUE(component().createCircle(kSideCircle, QStringLiteral("球队"), {kSideAnn, kSideBen}));
    ASSERT_TRUE(waitFor([&] { return benLog.has("joined " + kSideCircle); }));
    ASSERT_TRUE(waitFor([&] { return !ann->groupManager()->getJoinedGroups().isEmpty(); }));
    const auto inCircle = [](const QString &from, const QString &text) {
        EMMessagePtr m = EMMessage::create(kSideCircle, from, kSideCircle, EMTextMessageBody{text});
        m->chatType = EMChatTypeGroupChat;
        return m;
    };
    const EMMessagePtr first = inCircle(kSideAnn, QStringLiteral("周六打球"));
    ASSERT_FALSE(sendAndWait(ann, first));
    ASSERT_FALSE(sendAndWait(ben, inCircle(kSideBen, QStringLiteral("好"))));
    // Ben's one message is Ann's. Together with his own answer the room's archive now holds two,
    // in the order they were sent, and these are what the new phone should find.
    ASSERT_TRUE(waitFor([&] { return benLog.messages.size() == 1; }));
    ASSERT_FALSE(ann->logout(false));
    // A new phone: nothing of this account on it.
    ASSERT_TRUE(QDir(Container::appData() + QStringLiteral("/im/") + kSideAnn).removeRecursively());

    EMClient *fresh = client();
    ASSERT_FALSE(signInAndWait(*fresh, kSideAnn, EMAccountRule::passwordForAccount(kSideAnn)));
    // Reads what the given client has stored for the circle, or an empty list while there is no
    // such conversation yet, so it can be polled during a wait. The limit of 10 lies above the
    // three messages expected at most, so duplicates would show up.
    const auto stored = [&](EMClient *c) {
        const EMConversationPtr conversation =
            c->chatManager()->getConversation(kSideCircle, EMConversationTypeGroupChat, false);
        return conversation ? conversation->loadMessagesStartFromId({}, 10, EMMessageSearchDirectionUp)
                            : QList<EMMessagePtr>();
    };
    ASSERT_TRUE(waitFor([&] { return stored(fresh).size() == 2; }));
    settle(fresh);
    const QList<EMMessagePtr> restored = stored(fresh);
    ASSERT_EQ(restored.size(), 2);
    EXPECT_EQ(restored.at(0)->messageId, first->messageId);
    // The account's own message comes back from the archive as one it sent, already successful and
    // under its first id, not as something received. Ben's answer beside it stays a received
    // message.
    EXPECT_EQ(restored.at(0)->direction, EMMessageDirectionSend);
    EXPECT_EQ(restored.at(0)->status, EMMessageStatusSucceed);
    EXPECT_EQ(restored.at(0)->bodyAs<EMTextMessageBody>()->text, QStringLiteral("周六打球"));
    EXPECT_EQ(restored.at(1)->direction, EMMessageDirectionReceive);
    EXPECT_EQ(restored.at(1)->from, kSideBen);

    // Signing in again adds none of them; a new answer is the one more.
    ASSERT_FALSE(fresh->logout(false));
    // The folder is left in place this time, so this client starts with the two messages the
    // previous one restored and has to recognise them if the archive offers them again.
    EMClient *later = client();
    ASSERT_FALSE(signInAndWait(*later, kSideAnn, EMAccountRule::passwordForAccount(kSideAnn)));
    ASSERT_TRUE(waitFor([&] { return !later->groupManager()->getJoinedGroups().isEmpty(); }));
    ASSERT_FALSE(sendAndWait(ben, inCircle(kSideBen, QStringLiteral("几点"))));
    ASSERT_TRUE(waitFor([&] { return stored(later).size() >= 3; }));
    settle(later);
    const QList<EMMessagePtr> after = stored(later);
    // Two restored and one new make three. The wait above accepts more than three, so that a
    // message added twice is caught here as a wrong count.
    ASSERT_EQ(after.size(), 3);
    EXPECT_EQ(after.at(2)->bodyAs<EMTextMessageBody>()->text, QStringLiteral("几点"));
}
