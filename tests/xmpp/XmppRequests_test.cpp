// A phone's requests over a real Prosody belong to the session that made them: a sign-out ends
// those still waiting without asking anything again, and nothing of them is left for the next
// session.
#include "tests/xmpp/XmppFixture.h"
#include "tests/xmpp/XmppWiretap.h"
#include "tests/xmppsupport/ClientSignIn.h"

#include <QScopeGuard>
#include <QSet>

namespace {

const QString kRequestsMe = QStringLiteral("110001");
const QString kRequestsPeer = QStringLiteral("110002");
const QString kRequestsCircle = QStringLiteral("1000000000401");

// The phone: signed in (a new account) through a wiretap of its own.
class XmppRequestsPhone : public XmppFixture {
protected:
    EMClient *phone(XmppEventLog *log) {
        open(kRequestsMe);
        XmppSettings tapped = settings_;
        wiretap_ = std::make_shared<XmppWiretap>(XmppStreams::server());
        tapped.streams = wiretap_;
        XmppSessions::install(tapped);
        relayedTransports_.push_back(std::make_unique<EMXmppTransport>(tapped));
        phoneTransport_ = relayedTransports_.back().get();
        auto c = std::make_unique<EMClient>(phoneTransport_);
        log->listen(c.get());
        clients_.push_back(std::move(c));
        EMClient *made = clients_.back().get();
        EXPECT_FALSE(signIn(made));
        settle(made);
        return made;
    }
    static EMErrorOpt signIn(EMClient *c) {
        return signInAndWait(*c, kRequestsMe, EMAccountRule::passwordForAccount(kRequestsMe));
    }

    std::shared_ptr<XmppWiretap> wiretap_;
    EMXmppTransport *phoneTransport_ = nullptr;
};

// The archive whose query waits: a circle's, or the account's own.
class XmppRequests : public XmppRequestsPhone, public ::testing::WithParamInterface<bool> {
protected:
    [[nodiscard]] bool inCircle() const { return GetParam(); }

    // The query of the archive concerned: to the circle's room, or without an address for the
    // account's own.
    [[nodiscard]] bool queriesTheArchive(const XmlElement &stanza) const {
        if (stanza.name() != QLatin1String("iq") || stanza.attr(QStringLiteral("type")) != QLatin1String("set") ||
            !stanza.child(QStringLiteral("query"), QStringLiteral("urn:xmpp:mam:2")))
            return false;
        const QString to = stanza.attr(QStringLiteral("to"));
        return inCircle() ? to == kRequestsCircle + QStringLiteral("@conference.localhost") : to.isEmpty();
    }
};

// The phone signs in again and its archive query waits for an answer (lost on the way) when the
// user signs out: the sign-out asks the archive nothing more, and a sign-in and sign-out after it
// find nothing of that query left to run (under the address sanitizer: nothing it held was freed).
TEST_P(XmppRequests, ASignOutEndsAWaitingArchiveQueryWithoutAskingAgain) {
    XmppEventLog meLog;
    XmppEventLog peerLog;
    EMClient *me = phone(&meLog);
    EMClient *peer = signedIn(kRequestsPeer, &peerLog);
    EMMessagePtr said = text(kRequestsPeer, kRequestsMe, QStringLiteral("在吗"));
    if (inCircle()) {
        ASSERT_TRUE(component().createCircle(kRequestsCircle, QStringLiteral("读书会"), {kRequestsMe, kRequestsPeer}));
        ASSERT_TRUE(waitFor([&] { return meLog.has("joined " + kRequestsCircle) && peerLog.has("joined " + kRequestsCircle); }));
        said = EMMessage::create(kRequestsCircle, kRequestsPeer, kRequestsCircle, EMTextMessageBody{QStringLiteral("在吗")});
        said->chatType = EMChatTypeGroupChat;
    }
    // Read live once the archive was caught up on: the archive's position is stored.
    ASSERT_FALSE(sendAndWait(peer, said));
    ASSERT_TRUE(waitFor([&] { return meLog.messages.size() == 1; }));
    const QString archive = inCircle() ? kRequestsCircle : XmppSession::kOwnArchive;
    ASSERT_TRUE(waitFor([&] {
        const XmppSession *session = XmppSessions::of(*phoneTransport_, me);
        return session && !session->archivePosition(archive).isEmpty();
    }));
    ASSERT_FALSE(me->logout(false));

    const auto unhook = qScopeGuard([this] { wiretap_->unhook(); });
    QSet<QString> queries;
    bool dropped = false;
    wiretap_->holdSent = [&](const XmlElement &stanza) {
        if (queriesTheArchive(stanza)) queries.insert(stanza.attr(QStringLiteral("id")));
        return false;
    };
    wiretap_->passReceived = [&](XmlElement &stanza) {
        if (stanza.name() != QLatin1String("iq") || !queries.contains(stanza.attr(QStringLiteral("id")))) return true;
        dropped = true;
        return false;
    };
    ASSERT_FALSE(signIn(me));
    ASSERT_TRUE(waitFor([&] { return dropped; }));
    ASSERT_EQ(queries.size(), 1);
    const qsizetype sentBefore = wiretap_->sent.size();
    ASSERT_FALSE(me->logout(false));
    for (qsizetype i = sentBefore; i < wiretap_->sent.size(); ++i)
        EXPECT_FALSE(queriesTheArchive(wiretap_->sent.at(i))) << wiretap_->sent.at(i).toXml().constData();

    wiretap_->unhook();
    ASSERT_FALSE(signIn(me));
    settle(me);
    ASSERT_FALSE(me->logout(false));
    EXPECT_EQ(meLog.messages.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Archives, XmppRequests, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "Circle" : "Own");
                         });

// The circle was dissolved while the phone was away. At the next sign-in the roster no longer
// lists it, and the phone asks the room whether it still exists; the user signs out before the
// answer comes. The check that the sign-out ended decides nothing (the phone does not say "removed
// from the circle"); the next sign-in asks again and learns that the circle ended.
using XmppRoomCheck = XmppRequestsPhone;

TEST_F(XmppRoomCheck, ACheckEndedBySignOutDecidesNothingAndIsAskedAgain) {
    XmppEventLog log;
    EMClient *me = phone(&log);
    open(kRequestsPeer);
    ASSERT_TRUE(component().createCircle(kRequestsCircle, QStringLiteral("读书会"), {kRequestsMe, kRequestsPeer}));
    ASSERT_TRUE(waitFor([&] { return log.has("joined " + kRequestsCircle); }));
    settle(me);
    ASSERT_FALSE(me->logout(false));
    ASSERT_TRUE(component().dissolveCircle(kRequestsCircle, {kRequestsMe, kRequestsPeer}));

    const auto unhook = qScopeGuard([this] { wiretap_->unhook(); });
    const QString room = kRequestsCircle + QStringLiteral("@conference.localhost");
    QSet<QString> checks;
    bool dropped = false;
    wiretap_->holdSent = [&](const XmlElement &stanza) {
        if (stanza.name() == QLatin1String("iq") && stanza.attr(QStringLiteral("to")) == room &&
            stanza.child(QStringLiteral("query"), QStringLiteral("http://jabber.org/protocol/disco#info")))
            checks.insert(stanza.attr(QStringLiteral("id")));
        return false;
    };
    wiretap_->passReceived = [&](XmlElement &stanza) {
        if (stanza.name() != QLatin1String("iq") || !checks.contains(stanza.attr(QStringLiteral("id")))) return true;
        dropped = true;
        return false;
    };
    ASSERT_FALSE(signIn(me));
    ASSERT_TRUE(waitFor([&] { return dropped; }));
    ASSERT_FALSE(me->logout(false));
    // The sign-out ends its requests, and tells whoever asked, before it returns.
    wiretap_->unhook();
    for (const QString &line : std::as_const(log.lines))
        EXPECT_FALSE(line.startsWith(QStringLiteral("left "))) << line.toStdString();

    ASSERT_FALSE(signIn(me));
    const QString ended = QStringLiteral("left %1 %2").arg(kRequestsCircle).arg(EMGroupLeaveReasonDestroyed);
    ASSERT_TRUE(waitFor([&] { return log.has(ended); })) << log.lines.join(QLatin1Char('|')).toStdString();
    settle(me);
    EXPECT_EQ(log.count(ended), 1);
    EXPECT_EQ(log.count(QStringLiteral("left %1 %2").arg(kRequestsCircle).arg(EMGroupLeaveReasonBeRemoved)), 0);
    EXPECT_TRUE(me->groupManager()->getJoinedGroups().isEmpty());
}

}  // namespace
