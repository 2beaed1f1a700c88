// A circle's room over a real Prosody: a client that is not in a room of its circles (put out of
// it, or refused at sign-in) comes back in by itself, and takes in what was said meanwhile.
#include "tests/xmpp/XmppFixture.h"
#include "tests/xmppsupport/ClientSignIn.h"

namespace {

const QString kRoomsAnn = QStringLiteral("110001");
const QString kRoomsBen = QStringLiteral("110002");
const QString kRoomsCircle = QStringLiteral("1000000000301");

class XmppRooms : public XmppFixture {
protected:
    static EMMessagePtr circleText(const QString &from, const QString &body) {
        auto m = EMMessage::create(kRoomsCircle, from, kRoomsCircle, EMTextMessageBody{body});
        m->chatType = EMChatTypeGroupChat;
        return m;
    }
    static QStringList textsOf(const XmppEventLog &log) {
        QStringList out;
        for (const EMMessagePtr &m : log.messages) {
            if (const auto *body = m->bodyAs<EMTextMessageBody>()) out << body->text;
        }
        return out;
    }
    // Ann and Ben signed in, both in the circle's room.
    void bothInTheCircle(XmppEventLog &annLog, XmppEventLog &benLog, EMClient **ann, EMClient **ben) {
        *ann = signedIn(kRoomsAnn, &annLog);
        *ben = signedIn(kRoomsBen, &benLog);
        ASSERT_TRUE(component().createCircle(kRoomsCircle, QStringLiteral("读书会"), {kRoomsAnn, kRoomsBen}));
        ASSERT_TRUE(waitFor([&] { return annLog.has("joined " + kRoomsCircle) && benLog.has("joined " + kRoomsCircle); }));
    }
    // One change of the room's member list by its owner, the messaging component (XEP-0045 admin).
    bool admin(const QString &itemAttributes, const QString &from = {}) {
        XmlElement iq(QStringLiteral("iq"));
        iq.setAttr(QStringLiteral("type"), QStringLiteral("set"));
        if (!from.isEmpty()) iq.setAttr(QStringLiteral("from"), from);
        iq.setAttr(QStringLiteral("to"), kRoomsCircle + QStringLiteral("@") + server_->conferenceDomain());
        XmlElement &item =
            iq.addChild(QStringLiteral("query"), QStringLiteral("http://jabber.org/protocol/muc#admin")).addChild(QStringLiteral("item"));
        for (const QString &pair : itemAttributes.split(QLatin1Char(' '))) {
            item.setAttr(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
        }
        return component().request(iq);
    }
};

TEST_F(XmppRooms, aMemberPutOutOfTheRoomComesBackIn) {
    XmppEventLog annLog;
    XmppEventLog benLog;
    EMClient *ann = nullptr;
    EMClient *ben = nullptr;
    bothInTheCircle(annLog, benLog, &ann, &ben);
    ASSERT_FALSE(HasFatalFailure());

    // Kicked by the room's owner (a moderator only while in the room): the membership stays, and
    // so does the circle.
    const QString room = kRoomsCircle + QStringLiteral("@") + server_->conferenceDomain();
    const QString moderator = server_->componentDomain() + QStringLiteral("/system");
    XmlElement enter(QStringLiteral("presence"));
    enter.setAttr(QStringLiteral("from"), moderator);
    enter.setAttr(QStringLiteral("to"), room + QStringLiteral("/system"));
    enter.addChild(QStringLiteral("x"), QStringLiteral("http://jabber.org/protocol/muc"));
    component().send(enter);
    ASSERT_TRUE(admin(QStringLiteral("nick=%1 role=none").arg(kRoomsAnn), moderator));
    ASSERT_FALSE(sendAndWait(ben, circleText(kRoomsBen, QStringLiteral("还在吗"))));
    ASSERT_TRUE(waitFor([&] { return textsOf(annLog) == QStringList{QStringLiteral("还在吗")}; }))
        << qPrintable(textsOf(annLog).join(QLatin1Char('|')));
    EXPECT_FALSE(sendAndWait(ann, circleText(kRoomsAnn, QStringLiteral("在"))));
    EXPECT_TRUE(waitFor([&] { return textsOf(benLog) == QStringList{QStringLiteral("在")}; }));

    // Put out again once back: the first stay's retry is spent, and a new one brings Ann back.
    ASSERT_TRUE(admin(QStringLiteral("nick=%1 role=none").arg(kRoomsAnn), moderator));
    ASSERT_FALSE(sendAndWait(ben, circleText(kRoomsBen, QStringLiteral("又走了？"))));
    EXPECT_TRUE(waitFor([&] { return textsOf(annLog) == QStringList{QStringLiteral("还在吗"), QStringLiteral("又走了？")}; }))
        << qPrintable(textsOf(annLog).join(QLatin1Char('|')));
    for (const QString &line : annLog.lines) EXPECT_FALSE(line.startsWith(QStringLiteral("left"))) << qPrintable(line);
    EXPECT_EQ(ann->groupManager()->getJoinedGroups().size(), 1);
}

TEST_F(XmppRooms, aMemberRefusedAtSignInComesInOnceLetIn) {
    XmppEventLog firstLog;
    XmppEventLog benLog;
    EMClient *ann = nullptr;
    EMClient *ben = nullptr;
    bothInTheCircle(firstLog, benLog, &ann, &ben);
    ASSERT_FALSE(HasFatalFailure());
    settle(ann);
    ASSERT_FALSE(ann->logout(false));

    // Not a member for a while (her roster still lists the circle): the room refuses her.
    ASSERT_TRUE(admin(QStringLiteral("affiliation=none jid=%1@%2").arg(kRoomsAnn, server_->domain())));
    XmppEventLog annLog;
    EMClient *again = client(&annLog);
    ASSERT_FALSE(signInAndWait(*again, kRoomsAnn, EMAccountRule::passwordForAccount(kRoomsAnn)));
    settle(again);
    ASSERT_FALSE(sendAndWait(ben, circleText(kRoomsBen, QStringLiteral("你还没进来"))));
    EXPECT_TRUE(sendAndWait(again, circleText(kRoomsAnn, QStringLiteral("进不去"))));

    ASSERT_TRUE(admin(QStringLiteral("affiliation=member jid=%1@%2").arg(kRoomsAnn, server_->domain())));
    EXPECT_TRUE(waitFor([&] { return textsOf(annLog) == QStringList{QStringLiteral("你还没进来")}; }))
        << qPrintable(textsOf(annLog).join(QLatin1Char('|')));
    EXPECT_FALSE(sendAndWait(again, circleText(kRoomsAnn, QStringLiteral("进来了"))));
    EXPECT_TRUE(waitFor([&] { return textsOf(benLog) == QStringList{QStringLiteral("进来了")}; }))
        << qPrintable(textsOf(benLog).join(QLatin1Char('|')));
}

}  // namespace
