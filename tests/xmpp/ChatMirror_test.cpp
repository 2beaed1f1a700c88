// The chat module's changes carried to a real Prosody through the development server's messaging
// component, as each person's messaging client sees them.
#include "XmppFixture.h"

#include "tests/xmppsupport/ClientSignIn.h"
#include "tools/devserver/lib/ChatData.h"
#include "tools/devserver/lib/DevPaths.h"
#include "tools/devserver/messaging/ChatMirror.h"

namespace {

const QString kMirrorLin = QStringLiteral("110001");
const QString kMirrorZhou = QStringLiteral("110002");
const QString kMirrorCircle = QStringLiteral("1000000000101");

class ChatMirrorTest : public XmppFixture {
protected:
    ChatMirror &mirror() {
        if (!mirror_) {
            mirror_ = std::make_unique<ChatMirror>(component(), QHash<QString, QString>{{"10001", "林晓"}, {"10002", "周远"}});
        }
        return *mirror_;
    }
    static ChatChange circleChange(ChatChange::Kind kind, const QString &user, const QStringList &members,
                                   const QString &name = QStringLiteral("晨读会")) {
        ChatChange change;
        change.kind = kind;
        change.user = user;
        change.groupId = kMirrorCircle;
        change.circleId = QStringLiteral("101");
        change.circleName = name;
        change.owner = QStringLiteral("10001");
        change.members = members;
        return change;
    }
    void TearDown() override {
        mirror_.reset();
        XmppFixture::TearDown();
    }
    std::unique_ptr<ChatMirror> mirror_;
};

// Every circle of the sample is a room its members are in, not only the ones the messaging sample
// named: 林晓 is in five circles, and joins five rooms at sign-in.
TEST_F(ChatMirrorTest, EveryCircleOfTheChatModuleBecomesARoomOfItsMembers) {
    // Only the two sample accounts have messaging accounts; pushes to the others' rosters fail
    // without stopping the rest.
    open(kMirrorLin);
    open(kMirrorZhou);
    const ChatData chat(devServerDataDir());
    QStringList groups;
    for (const ChatChange &change : chat.currentGraph()) {
        mirror().apply(change);
        if (change.kind == ChatChange::Kind::CircleMade && change.members.contains(QStringLiteral("10001"))) {
            groups << change.groupId;
        }
    }
    EXPECT_EQ(groups, (QStringList{"1000000000001", "1000000000002", "1000000000004", "1000000000005",
                                   "1000000000006"}));
    XmppEventLog log;
    EMClient *lin = client(&log);
    ASSERT_FALSE(signInAndWait(*lin, kMirrorLin, EMAccountRule::passwordForAccount(kMirrorLin)));
    ASSERT_TRUE(waitFor([&] { return lin->groupManager()->getJoinedGroups().size() == 5; }));
    QStringList joined;
    for (const EMGroupPtr &group : lin->groupManager()->getJoinedGroups()) {
        joined << group->groupId;
    }
    joined.sort();
    EXPECT_EQ(joined, groups);
    EXPECT_TRUE(lin->contactManager()->getContacts().contains(kMirrorZhou));
}

TEST_F(ChatMirrorTest, EachChangeReachesBothPeople) {
    XmppEventLog linLog;
    XmppEventLog zhouLog;
    EMClient *lin = signedIn(kMirrorLin, &linLog);
    EMClient *zhou = signedIn(kMirrorZhou, &zhouLog);
    // A change is an event only once the phone holds its roster: one that reached the server
    // before the phone's first roster answer is part of that roster.
    settle(lin);
    settle(zhou);

    ChatChange friends;
    friends.kind = ChatChange::Kind::Befriended;
    friends.user = QStringLiteral("10001");
    friends.other = QStringLiteral("10002");
    ASSERT_TRUE(mirror().apply(friends));
    ASSERT_TRUE(waitFor([&] { return linLog.has("added " + kMirrorZhou) && zhouLog.has("added " + kMirrorLin); }));
    friends.kind = ChatChange::Kind::Unfriended;
    ASSERT_TRUE(mirror().apply(friends));
    ASSERT_TRUE(waitFor([&] { return linLog.has("deleted " + kMirrorZhou) && zhouLog.has("deleted " + kMirrorLin); }));

    // A circle of one, then a second member who joins.
    ASSERT_TRUE(mirror().apply(circleChange(ChatChange::Kind::CircleMade, "10001", {"10001"})));
    ASSERT_TRUE(waitFor([&] { return linLog.has("joined " + kMirrorCircle); }));
    ASSERT_TRUE(mirror().apply(circleChange(ChatChange::Kind::Joined, "10002", {"10001", "10002"})));
    ASSERT_TRUE(waitFor([&] { return zhouLog.has("joined " + kMirrorCircle); }));
    EXPECT_FALSE(sendAndWait(zhou, [] {
        EMMessagePtr m = text(kMirrorZhou, kMirrorCircle, QStringLiteral("早上好"));
        m->chatType = EMChatTypeGroupChat;
        return m;
    }()));
    ASSERT_TRUE(waitFor([&] { return !linLog.messages.isEmpty(); }));

    // The owner hands the circle over and renames it: the room stays, nobody leaves.
    ASSERT_TRUE(mirror().apply(circleChange(ChatChange::Kind::OwnerChanged, "10001", {"10001", "10002"})));
    ASSERT_TRUE(mirror().apply(circleChange(ChatChange::Kind::Renamed, "10002", {"10001", "10002"}, "晚读会")));
    XmlElement info;
    XmlElement ask(QStringLiteral("iq"));
    ask.setAttr(QStringLiteral("type"), QStringLiteral("get"));
    ask.setAttr(QStringLiteral("to"), kMirrorCircle + QStringLiteral("@") + server_->conferenceDomain());
    ask.addChild(QStringLiteral("query"), QStringLiteral("http://jabber.org/protocol/disco#info"));
    ASSERT_TRUE(component().request(ask, &info));
    EXPECT_TRUE(QString::fromUtf8(info.toXml()).contains(QStringLiteral("晚读会"))) << info.toXml().constData();

    // Removed by the owner: out of the room, told so by the system.
    ASSERT_TRUE(mirror().apply(circleChange(ChatChange::Kind::Removed, "10002", {"10001"}, "晚读会")));
    ASSERT_TRUE(waitFor([&] {
        return zhouLog.has(QStringLiteral("left %1 %2").arg(kMirrorCircle).arg(int(EMGroupLeaveReasonBeRemoved)));
    }));
    ASSERT_TRUE(waitFor([&] { return !zhouLog.messages.isEmpty(); }));
    const EMMessagePtr notice = zhouLog.messages.last();
    EXPECT_EQ(notice->from, QStringLiteral("100000"));
    const auto *body = notice->bodyAs<EMTextMessageBody>();
    ASSERT_TRUE(body);
    EXPECT_TRUE(body->text.startsWith(QStringLiteral("xtxx@xtxx;{\"description\":\"您已被移出圈子“晚读会”\",\"msgType\":\"removeUser\"")))
        << qPrintable(body->text);
    EXPECT_EQ(notice->ext.value(QStringLiteral("attribute")).toString(), QStringLiteral("0;;;1000000000101;Brevanto;;"));
    EXPECT_TRUE(sendAndWait(zhou, [] {
        EMMessagePtr m = text(kMirrorZhou, kMirrorCircle, QStringLiteral("还在吗"));
        m->chatType = EMChatTypeGroupChat;
        return m;
    }())) << "a removed member cannot write there";

    ASSERT_TRUE(mirror().apply(circleChange(ChatChange::Kind::Dissolved, "10001", {"10001"}, "晚读会")));
    ASSERT_TRUE(waitFor([&] {
        return linLog.has(QStringLiteral("left %1 %2").arg(kMirrorCircle).arg(int(EMGroupLeaveReasonDestroyed)));
    }));
}

// The texts the system posted into a room, as one client received them, oldest first.
QStringList systemNoticesIn(const XmppEventLog &log, const QString &groupId) {
    QStringList texts;
    for (const EMMessagePtr &message : log.messages) {
        const auto *body = message->bodyAs<EMTextMessageBody>();
        if (body && message->from == QStringLiteral("100000") && message->chatType == EMChatTypeGroupChat &&
            message->conversationId == groupId) {
            texts << body->text;
        }
    }
    return texts;
}

// A circle's changes reach its other members as the system's notices in the room (the development
// server's messaging component speaks there as the system account), and each change lists the room
// again in the members' rosters, so that their phones read the circle list anew.
TEST_F(ChatMirrorTest, CircleChangesArePostedIntoTheRoomByTheSystem) {
    XmppEventLog linLog;
    XmppEventLog zhouLog;
    EMClient *lin = signedIn(kMirrorLin, &linLog);
    settle(lin);
    settle(signedIn(kMirrorZhou, &zhouLog));
    ASSERT_TRUE(mirror().apply(circleChange(ChatChange::Kind::CircleMade, "10001", {"10001"})));
    ASSERT_TRUE(waitFor([&] { return linLog.has("joined " + kMirrorCircle); }));

    ChatChange joined = circleChange(ChatChange::Kind::Joined, "10002", {"10001", "10002"});
    joined.circleType = QStringLiteral("1");
    ASSERT_TRUE(mirror().apply(joined));
    const QString joinedText =
        QStringLiteral("xtxx@xtxx;{\"description\":\"周远加入了圈子\",\"msgType\":\"circleUserEdit\",\"title\":\"系统通知\"}");
    ASSERT_TRUE(waitFor([&] { return systemNoticesIn(linLog, kMirrorCircle) == QStringList{joinedText}; }))
        << qPrintable(systemNoticesIn(linLog, kMirrorCircle).join(QLatin1Char('\n')));
    ASSERT_TRUE(waitFor([&] { return linLog.has(QStringLiteral("groups updated")); }));
    const EMMessagePtr notice = [&] {
        for (const EMMessagePtr &m : linLog.messages) {
            if (m->from == QStringLiteral("100000")) return m;
        }
        return EMMessagePtr();
    }();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->ext.value(QStringLiteral("attribute")).toString(), QStringLiteral("0;;;1000000000101;Brevanto;;"));
    EXPECT_EQ(notice->ext.value(QStringLiteral("circle")).toString(),
              QStringLiteral(R"({"easemobGroupId":"1000000000101","groupId":"101","groupName":"晨读会","groupType":"1","image":"","masterUserId":"10001"})"));

    ChatChange handedOver = circleChange(ChatChange::Kind::OwnerChanged, "10001", {"10001", "10002"});
    handedOver.owner = QStringLiteral("10002");
    ASSERT_TRUE(mirror().apply(handedOver));
    ASSERT_TRUE(waitFor([&] { return systemNoticesIn(zhouLog, kMirrorCircle).join(QLatin1Char('|')).contains(QStringLiteral("林晓将圈主转让给了周远")); }))
        << qPrintable(systemNoticesIn(zhouLog, kMirrorCircle).join(QLatin1Char('\n')));
    EXPECT_TRUE(zhouLog.has(QStringLiteral("groups updated")));

    ASSERT_TRUE(mirror().apply(circleChange(ChatChange::Kind::Removed, "10002", {"10001"})));
    ASSERT_TRUE(waitFor([&] { return systemNoticesIn(linLog, kMirrorCircle).size() == 3; }));
    EXPECT_TRUE(systemNoticesIn(linLog, kMirrorCircle).last().contains(QStringLiteral("\"description\":\"周远被移出了圈子\",\"msgType\":\"circleUserEdit\"")))
        << qPrintable(systemNoticesIn(linLog, kMirrorCircle).last());
    // The system only passed through the room: it is no member of the circle.
    const EMGroupPtr circle = lin->groupManager()->getGroupSpecificationFromServerWithId(kMirrorCircle);
    ASSERT_TRUE(circle);
    EXPECT_EQ(circle->members, QStringList{kMirrorLin});
}

// The room's owner takes the system's nickname back: a member who held it (in a room whose
// reservation was gone) is put out, and the notice reaches the room.
TEST_F(ChatMirrorTest, ANoticeReachesTheRoomThoughAMemberHeldTheSystemsNickname) {
    XmppEventLog linLog;
    EMClient *lin = signedIn(kMirrorLin, &linLog);
    settle(lin);
    open(kMirrorZhou);
    ASSERT_TRUE(mirror().apply(circleChange(ChatChange::Kind::CircleMade, "10001", {"10001", "10002"})));
    ASSERT_TRUE(waitFor([&] { return linLog.has("joined " + kMirrorCircle); }));
    // The component gives its reservation up (as in a room made before it reserved anything).
    XmlElement unregister(QStringLiteral("iq"));
    unregister.setAttr(QStringLiteral("type"), QStringLiteral("set"));
    unregister.setAttr(QStringLiteral("to"), kMirrorCircle + QStringLiteral("@") + server_->conferenceDomain());
    unregister.addChild(QStringLiteral("query"), QStringLiteral("jabber:iq:register")).addChild(QStringLiteral("remove"));
    ASSERT_TRUE(component().request(unregister));
    XmppBareClient script;
    ASSERT_TRUE(script.connect(settings_, kMirrorZhou, EMAccountRule::passwordForAccount(kMirrorZhou)));
    const QString occupant = kMirrorCircle + QStringLiteral("@") + server_->conferenceDomain() + QStringLiteral("/100000");
    script.send(QStringLiteral("<presence to='%1'><x xmlns='http://jabber.org/protocol/muc'/></presence>").arg(occupant));
    ASSERT_TRUE(waitFor([&] { return !script.received("presence", "from", occupant).isEmpty(); }));
    ASSERT_NE(script.received("presence", "from", occupant).first().attr(QStringLiteral("type")), QStringLiteral("error"));

    EXPECT_TRUE(mirror().apply(circleChange(ChatChange::Kind::Renamed, "10001", {"10001", "10002"}, QStringLiteral("晨读社"))));
    EXPECT_TRUE(waitFor([&] {
        return systemNoticesIn(linLog, kMirrorCircle).join(QLatin1Char('|')).contains(QStringLiteral("圈子名称已改为“晨读社”"));
    })) << qPrintable(systemNoticesIn(linLog, kMirrorCircle).join(QLatin1Char('\n')));
    // The script was put out of the room: the server tells it so, maybe after the notice came.
    EXPECT_TRUE(waitFor([&] {
        for (const XmlElement &p : script.received("presence", "from", occupant)) {
            if (p.attr(QStringLiteral("type")) == QLatin1String("unavailable")) {
                return true;
            }
        }
        return false;
    }));
}

// A notice the messaging server could not take (the messaging component is not connected) is kept,
// and posted once it can be.
TEST_F(ChatMirrorTest, ANoticeThatCouldNotBePostedIsKeptAndPostedLater) {
    XmppEventLog linLog;
    EMClient *lin = signedIn(kMirrorLin, &linLog);
    settle(lin);
    ASSERT_TRUE(mirror().apply(circleChange(ChatChange::Kind::CircleMade, "10001", {"10001"})));
    ASSERT_TRUE(waitFor([&] { return linLog.has("joined " + kMirrorCircle); }));

    component().close();
    ChatChange handedOver = circleChange(ChatChange::Kind::OwnerChanged, "10001", {"10001", "10002"});
    handedOver.owner = QStringLiteral("10002");
    EXPECT_FALSE(mirror().apply(handedOver));
    EXPECT_EQ(mirror().retryNotices(), 1);
    QString error;
    ASSERT_TRUE(waitFor([&] { return component().connectToServer(&error); })) << qPrintable(error);
    EXPECT_EQ(mirror().retryNotices(), 0);
    EXPECT_TRUE(waitFor([&] {
        return systemNoticesIn(linLog, kMirrorCircle).join(QLatin1Char('|')).contains(QStringLiteral("林晓将圈主转让给了周远"));
    })) << qPrintable(systemNoticesIn(linLog, kMirrorCircle).join(QLatin1Char('\n')));
}

}  // namespace
