// A phone catching up on 250 messages over a real Prosody while one page of the catch-up fails
// once: refused for now (type 'wait'), refused with internal-server-error, or not answered at all.
// None of that is the archive's word that the position expired: the phone asks the same page
// again and reads on from there, so every message is stored once, in order, without a restart, and
// the position ends at the newest message. The account's own archive and a circle's.
//
// And a phone catching up on 400 messages whose disk fills after it stored about 150 of them:
// once the disk has room again (no restart), every message is stored once, and the chat shows
// them in the archive's order, those of one server second too.
#include "tests/xmpp/XmppFixture.h"
#include "tests/xmpp/XmppWiretap.h"
#include "tests/support/FullDisk.h"
#include "tests/support/WaitLimit.h"
#include "tests/xmppsupport/ClientSignIn.h"

#include <QScopeGuard>
#include <optional>
#include <tuple>

namespace {

const QString kPagesMe = QStringLiteral("110001");
const QString kPagesPeer = QStringLiteral("110002");
const QString kPagesCircle = QStringLiteral("1000000000501");
const QString kPagesMam = QStringLiteral("urn:xmpp:mam:2");
const QString kPagesRsm = QStringLiteral("http://jabber.org/protocol/rsm");
// The messages that wait: five pages of Prosody's 50.
constexpr int kPagesWaiting = 250;

// How the failing page fails: the error the server's answer is turned into, or (no condition) the
// answer and the page's results lost on the way.
struct PageFault {
    const char *name;
    const char *type;
    const char *condition;
};
const PageFault kPageFaults[] = {
    {"Wait", "wait", "resource-constraint"},
    {"InternalError", "cancel", "internal-server-error"},
    {"NoAnswer", nullptr, nullptr},
};
// Which page of the five fails.
struct FailingPage {
    const char *name;
    int page;
};
const FailingPage kFailingPages[] = {{"First", 1}, {"Middle", 3}, {"Last", 5}};

using PageCase = std::tuple<PageFault, FailingPage>;

void PrintTo(const PageFault &fault, std::ostream *out) {
    *out << fault.name;
}
void PrintTo(const FailingPage &page, std::ostream *out) {
    *out << page.name;
}

QString pagesText(int i) {
    return QStringLiteral("m%1").arg(i, 3, 10, QLatin1Char('0'));
}

// The phone, 周远 who writes to it, and what the phone keeps of one archive: the account's own
// (one-to-one) or their circle's.
class XmppArchiveReads : public XmppFixture {
protected:
    [[nodiscard]] virtual bool inCircle() const = 0;

    // The phone: signed in (a new account) through a wiretap of its own, with a short messaging
    // time-out (a page not answered is asked again after it).
    EMClient *phone() {
        open(kPagesMe);
        XmppSettings tapped = settings_;
        tapped.signInTimeoutMs = ui::scaledMs(2000);
        wiretap_ = std::make_shared<XmppWiretap>(XmppStreams::server());
        tapped.streams = wiretap_;
        XmppSessions::install(tapped);
        relayedTransports_.push_back(std::make_unique<EMXmppTransport>(tapped));
        phoneTransport_ = relayedTransports_.back().get();
        clients_.push_back(std::make_unique<EMClient>(phoneTransport_));
        EMClient *made = clients_.back().get();
        EXPECT_FALSE(signIn(made));
        settle(made);
        return made;
    }
    static EMErrorOpt signIn(EMClient *c) {
        return signInAndWait(*c, kPagesMe, EMAccountRule::passwordForAccount(kPagesMe));
    }
    [[nodiscard]] QString archive() const { return inCircle() ? kPagesCircle : XmppSession::kOwnArchive; }
    [[nodiscard]] QString position(EMClient *c) const {
        const XmppSession *session = XmppSessions::of(*phoneTransport_, c);
        return session ? session->archivePosition(archive()) : QString();
    }
    [[nodiscard]] QList<EMMessagePtr> stored(EMClient *c) const {
        const EMConversationPtr conversation = c->chatManager()->getConversation(
            inCircle() ? kPagesCircle : kPagesPeer, inCircle() ? EMConversationTypeGroupChat : EMConversationTypeChat,
            false);
        return conversation ? conversation->loadMessagesStartFromId({}, 1000, EMMessageSearchDirectionUp)
                            : QList<EMMessagePtr>();
    }
    [[nodiscard]] QStringList storedTexts(EMClient *c) const {
        QStringList texts;
        for (const EMMessagePtr &m : stored(c)) {
            if (const auto *body = m->bodyAs<EMTextMessageBody>()) texts.append(body->text);
        }
        return texts;
    }
    // A query of the archive concerned: to the circle's room, or without an address for the
    // account's own.
    [[nodiscard]] bool queriesTheArchive(const XmlElement &stanza) const {
        if (stanza.name() != QLatin1String("iq") || stanza.attr(QStringLiteral("type")) != QLatin1String("set") ||
            !stanza.child(QStringLiteral("query"), kPagesMam))
            return false;
        const QString to = stanza.attr(QStringLiteral("to"));
        return inCircle() ? to == kPagesCircle + QStringLiteral("@conference.localhost") : to.isEmpty();
    }
    // What 周远 writes: to the phone's account, or into the circle's room.
    [[nodiscard]] QString say(int i) const {
        return inCircle() ? QStringLiteral("<message type='groupchat' to='%1@conference.localhost' id='%2'><body>%2</body></message>")
                                .arg(kPagesCircle, pagesText(i))
                          : QStringLiteral("<message type='chat' to='%1@localhost' id='%2'><body>%2</body></message>")
                                .arg(kPagesMe, pagesText(i));
    }

    // 周远, signed in, and (for the circle) in the circle's room with the phone.
    void meetPeer(EMClient *me, XmppBareClient &peer) {
        XmppEventLog log;
        log.listen(me);
        open(kPagesPeer);
        if (inCircle()) {
            ASSERT_TRUE(component().createCircle(kPagesCircle, QStringLiteral("读书会"), {kPagesMe, kPagesPeer}));
            ASSERT_TRUE(waitFor([&] { return log.has("joined " + kPagesCircle); }));
        }
        ASSERT_TRUE(peer.connect(settings_, kPagesPeer, EMAccountRule::passwordForAccount(kPagesPeer)));
        if (!inCircle()) return;
        const QString occupant = kPagesCircle + QStringLiteral("@conference.localhost/") + kPagesPeer;
        peer.send(QStringLiteral("<presence to='%1'><x xmlns='http://jabber.org/protocol/muc'><history maxstanzas='0'/></x></presence>")
                      .arg(occupant));
        ASSERT_TRUE(waitFor([&] { return !peer.received("presence", "from", occupant).isEmpty(); }));
    }

    // The phone reads 周远's first message live, having caught up (the position is stored there),
    // and signs out; `waiting` more then wait in the archive only: the account's tablet takes the
    // one-to-one messages (so offline storage keeps none for the phone); a room keeps no offline
    // messages.
    void writeWhileAway(EMClient *me, XmppBareClient &peer, int waiting) {
        peer.send(say(0));
        ASSERT_TRUE(waitFor([&] { return storedTexts(me) == QStringList{pagesText(0)}; }));
        ASSERT_TRUE(waitFor([&] { return !position(me).isEmpty(); }));
        ASSERT_FALSE(me->logout(false));

        XmppBareClient tablet;
        if (!inCircle())
            ASSERT_TRUE(tablet.connect(settings_, kPagesMe, EMAccountRule::passwordForAccount(kPagesMe), QStringLiteral("tablet")));
        for (int i = 1; i <= waiting; ++i) peer.send(say(i));
        const QString last = pagesText(waiting);
        // What reached the tablet, or came back to 周远 from the room, is archived.
        XmppBareClient &witness = inCircle() ? peer : tablet;
        ASSERT_TRUE(waitFor([&] { return !witness.received(QStringLiteral("message"), QStringLiteral("id"), last).isEmpty(); }));
    }
    // Every message 周远 wrote up to `last`, in order.
    static QStringList writtenUpTo(int last) {
        QStringList texts;
        for (int i = 0; i <= last; ++i) texts.append(pagesText(i));
        return texts;
    }

    std::shared_ptr<XmppWiretap> wiretap_;
    EMXmppTransport *phoneTransport_ = nullptr;
};

class XmppArchivePages : public XmppArchiveReads, public ::testing::WithParamInterface<PageCase> {
protected:
    [[nodiscard]] const PageFault &fault() const { return std::get<0>(GetParam()); }
    [[nodiscard]] int failingPage() const { return std::get<1>(GetParam()).page; }

    // The phone, signed in, and 周远 who writes to it: the phone catches up through a page that fails once.
    void catchUpThroughAFailingPage(EMClient *me, XmppBareClient &peer) {
        writeWhileAway(me, peer, kPagesWaiting);
        ASSERT_FALSE(HasFatalFailure());

        // The failing page's first ask: its results and its answer.
        QStringList pages;  // the query ids of the pages asked, in order
        QStringList afters;  // what each ask went on from, in order
        QString failingIq;
        QString failingQuery;
        bool failed = false;
        const auto unhook = qScopeGuard([this] { wiretap_->unhook(); });
        wiretap_->holdSent = [&](const XmlElement &stanza) {
            if (!queriesTheArchive(stanza)) return false;
            const XmlElement *query = stanza.child(QStringLiteral("query"), kPagesMam);
            const XmlElement *set = query->child(QStringLiteral("set"), kPagesRsm);
            afters.append(set ? set->childText(QStringLiteral("after")) : QString());
            const QString queryId = query->attr(QStringLiteral("queryid"));
            if (!pages.contains(queryId)) pages.append(queryId);
            if (failingIq.isEmpty() && pages.size() == failingPage()) {
                failingIq = stanza.attr(QStringLiteral("id"));
                failingQuery = queryId;
            }
            return false;
        };
        wiretap_->passReceived = [&](XmlElement &stanza) {
            return XmppWiretap::failQueryOnce(stanza, failingIq, failingQuery, fault().type, fault().condition, failed);
        };

        ASSERT_FALSE(signIn(me));
        const QStringList expected = writtenUpTo(kPagesWaiting);
        EXPECT_TRUE(waitFor([&] { return storedTexts(me).size() >= expected.size(); }, 30000));
        EXPECT_TRUE(failed);
        EXPECT_EQ(storedTexts(me), expected);
        // The position ends at the newest message, having passed none that was not taken in.
        const QList<EMMessagePtr> messages = stored(me);
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_TRUE(waitFor([&] { return position(me) == messages.constLast()->serverId; }))
            << position(me).toStdString();
        // Five pages, each from where the one before ended, the failing one asked twice; never the
        // newest page instead.
        EXPECT_EQ(pages.size(), 5) << afters.join(' ').toStdString();
        ASSERT_EQ(afters.size(), 6) << afters.join(' ').toStdString();
        EXPECT_FALSE(afters.contains(QString())) << afters.join(' ').toStdString();
        EXPECT_EQ(afters.at(failingPage()), afters.at(failingPage() - 1));
        EXPECT_EQ(afters.removeDuplicates(), 1);
    }
};

class XmppOwnArchivePages : public XmppArchivePages {
protected:
    [[nodiscard]] bool inCircle() const override { return false; }
};
class XmppCircleArchivePages : public XmppArchivePages {
protected:
    [[nodiscard]] bool inCircle() const override { return true; }
};

TEST_P(XmppOwnArchivePages, EveryMessageIsStoredOnceInOrderWhenAPageFailsOnce) {
    EMClient *me = phone();
    XmppBareClient peer;
    meetPeer(me, peer);
    ASSERT_FALSE(HasFatalFailure());
    catchUpThroughAFailingPage(me, peer);
}

TEST_P(XmppCircleArchivePages, EveryMessageIsStoredOnceInOrderWhenAPageFailsOnce) {
    EMClient *me = phone();
    XmppBareClient peer;
    meetPeer(me, peer);
    ASSERT_FALSE(HasFatalFailure());
    catchUpThroughAFailingPage(me, peer);
}

// One-to-one (the account's own archive) or in the circle (its room's).
class XmppCatchUpFullDisk : public XmppArchiveReads, public ::testing::WithParamInterface<bool> {
protected:
    [[nodiscard]] bool inCircle() const override { return GetParam(); }
};

TEST_P(XmppCatchUpFullDisk, EveryMessageIsStoredOnceInTheArchivesOrderOnceTheDiskHasRoom) {
    constexpr int kWaiting = 400;
    constexpr int kFillsAt = 150;
    EMClient *me = phone();
    XmppBareClient peer;
    meetPeer(me, peer);
    ASSERT_FALSE(HasFatalFailure());
    writeWhileAway(me, peer, kWaiting);
    ASSERT_FALSE(HasFatalFailure());

    // The disk fills as the catch-up's 150th message comes, before the phone takes it in.
    std::optional<FullDisk> disk;
    int results = 0;
    const auto unhook = qScopeGuard([this] { wiretap_->unhook(); });
    wiretap_->passReceived = [&](XmlElement &stanza) {
        const XmlElement *result = stanza.name() == QLatin1String("message") ? stanza.child(QStringLiteral("result"), kPagesMam) : nullptr;
        if (result && ++results == kFillsAt && !disk) disk.emplace();
        return true;
    };
    ASSERT_FALSE(signIn(me));
    ASSERT_TRUE(waitFor([&] { return disk.has_value(); }, 30000));
    ASSERT_TRUE(disk->isFull());
    // The phone says so, and keeps nothing meanwhile.
    ASSERT_TRUE(waitFor([&] { return !me->chatManager()->isKeepingMessages(); }));
    const qsizetype keptOnTheFullDisk = storedTexts(me).size();
    EXPECT_LT(keptOnTheFullDisk, kFillsAt + 1);
    disk.reset();

    const QStringList expected = writtenUpTo(kWaiting);
    EXPECT_TRUE(waitFor([&] { return storedTexts(me).size() >= expected.size() && me->chatManager()->isKeepingMessages(); },
                        90000))
        << storedTexts(me).size();
    EXPECT_EQ(storedTexts(me), expected);
    const QList<EMMessagePtr> messages = stored(me);
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(waitFor([&] { return position(me) == messages.constLast()->serverId; })) << position(me).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Roads, XmppCatchUpFullDisk, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "Circle" : "OneToOne");
                         });

std::string pageCaseName(const ::testing::TestParamInfo<PageCase> &info) {
    return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Own, XmppOwnArchivePages,
                         ::testing::Combine(::testing::ValuesIn(kPageFaults), ::testing::ValuesIn(kFailingPages)),
                         pageCaseName);
INSTANTIATE_TEST_SUITE_P(Circle, XmppCircleArchivePages,
                         ::testing::Combine(::testing::ValuesIn(kPageFaults), ::testing::ValuesIn(kFailingPages)),
                         pageCaseName);

}  // namespace
