// Messages of one server second stand in the order the archive gave them, whichever pass kept
// them: eight messages wait, stamped within one second; the disk is full while the fourth to the
// sixth come, and has room again for the seventh and eighth. Once the archive has been read again
// from its position, the chat shows the eight in the archive's order, not the four kept first
// above the three kept later. So it is whether the first pass was a read of the archive (read
// again at the next sign-in), offline storage's hand-over (the archive read right after it), or a
// circle's live stream. Played on the XMPP transport without a server: the test answers for it.
#include "tests/support/FullDisk.h"
#include "tests/support/Ui.h"
#include "tests/xmppsupport/ClientSignIn.h"
#include "tests/xmppsupport/XmlStanzaReader.h"
#include "tests/xmppsupport/XmppLoopbackStream.h"
#include "platform/im/EMAccountRule.h"
#include "platform/im/EMChatManager.h"
#include "platform/im/EMClient.h"
#include "platform/im/EMMessageStore.h"
#include "platform/im/xmpp/EMXmppTransport.h"
#include "platform/im/xmpp/XmppSession.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <memory>
#include <ostream>

namespace {

const QString kOrderMe = QStringLiteral("100012");
const QString kOrderRoom = QStringLiteral("1000000000001@rooms.im.example");
const QString kOrderCircle = QStringLiteral("1000000000001");
// The servers' time as the sessions learn it; what waited is stamped in an earlier second, what
// a room brought live in the second it came.
const QString kOrderServerNow = QStringLiteral("2026-12-17T08:00:05.000Z");
const QString kOrderServerLater = QStringLiteral("2026-12-17T08:00:06.000Z");

enum class OrderFirstPass { ArchiveRead, OfflineStorage, LiveRoom };

struct OrderRoad {
    const char *name;
    bool circle;
    OrderFirstPass firstPass;
};

void PrintTo(const OrderRoad &road, std::ostream *out) {
    *out << road.name;
}

class XmppArchiveOrder : public ::testing::TestWithParam<OrderRoad> {
protected:
    void SetUp() override {
        transport_ = std::make_unique<EMXmppTransport>(XmppLoopbackStream::settingsFor(QStringLiteral("im.example")));
        client_ = std::make_unique<EMClient>(transport_.get());
    }
    void TearDown() override {
        client_.reset();
        transport_.reset();
    }
    [[nodiscard]] bool circle() const { return GetParam().circle; }
    [[nodiscard]] QString archive() const { return circle() ? kOrderCircle : XmppSession::kOwnArchive; }
    [[nodiscard]] bool liveFirst() const { return GetParam().firstPass == OrderFirstPass::LiveRoom; }
    // The second of the servers' clock the archive stamps the eight with.
    [[nodiscard]] QString stamp() const {
        return liveFirst() ? QStringLiteral("2026-12-17T08:00:05Z") : QStringLiteral("2026-12-17T08:00:00Z");
    }

    XmppLoopbackStream &stream() {
        return *XmppLoopbackStream::of(XmppSessions::of(*transport_, client_.get())->stream());
    }
    void receive(const QString &xml) {
        stream().receive(XmlStanzaReader::read(xml.toUtf8()));
        ui::spin();
    }
    // The last request the session sent (to `to`: none for the account or its server) with a
    // first child of that namespace, or nothing.
    XmlElement request(const QString &xmlns, const QString &to = {}) {
        XmlElement found;
        for (const XmlElement &stanza : stream().sent()) {
            if (stanza.name() == QLatin1String("iq") && !stanza.children().isEmpty() &&
                stanza.children().first().xmlns() == xmlns && stanza.attr(QStringLiteral("to")) == to)
                found = stanza;
        }
        return found;
    }
    // The read of the archive under test.
    XmlElement archiveQuery() { return request(QStringLiteral("urn:xmpp:mam:2"), circle() ? kOrderRoom : QString()); }

    // Signs in and answers the start of the session: the servers' time `now`, the roster (with the
    // circle's room), the room's welcome. A first session finds the archive's position at S0, the
    // hundredth message. Offline storage and the archive are the test's to play.
    void startSession(bool first, const QString &now) {
        ASSERT_FALSE(signInAndWait(*client_, kOrderMe, EMAccountRule::passwordForAccount(kOrderMe)));
        ui::spin();
        if (first) client_->store()->setArchivePosition(archive(), QStringLiteral("S0"), 100);
        receive(QStringLiteral("<iq type='result' id='%1'><time xmlns='urn:xmpp:time'><tzo>Z</tzo><utc>%2</utc></time></iq>")
                    .arg(request(QStringLiteral("urn:xmpp:time"), QStringLiteral("im.example")).attr(QStringLiteral("id")), now));
        receive(QStringLiteral("<iq type='result' id='%1'><query xmlns='jabber:iq:roster'>%2</query></iq>")
                    .arg(request(QStringLiteral("jabber:iq:roster")).attr(QStringLiteral("id")),
                         circle() ? QStringLiteral("<item jid='%1' subscription='both' name='班级'/>").arg(kOrderRoom)
                                  : QString()));
        if (circle()) {
            // In the room (its real addresses open to all), 周远 with us.
            receive(QStringLiteral("<presence from='%1/%2'><x xmlns='http://jabber.org/protocol/muc#user'>"
                                   "<item affiliation='member' role='participant' jid='%2@im.example/brevanto'/>"
                                   "<status code='110'/><status code='100'/></x></presence>")
                        .arg(kOrderRoom, kOrderMe));
            receive(QStringLiteral("<presence from='%1/100025'><x xmlns='http://jabber.org/protocol/muc#user'>"
                                   "<item affiliation='member' role='participant' jid='100025@im.example/phone'/>"
                                   "</x></presence>")
                        .arg(kOrderRoom));
        }
    }
    // The server has flushed offline storage: the account's archive is asked next.
    void answerPing() {
        receive(QStringLiteral("<iq type='result' id='%1'/>").arg(request(QStringLiteral("urn:xmpp:ping")).attr(QStringLiteral("id"))));
    }

    // Message `n` (Q1 … Q8, archive id S1 … S8) as the road brings it.
    static QString inner(int n, bool room) {
        return room ? QStringLiteral("<message type='groupchat' from='%1/100025' id='q%2'><body>Q%2</body>"
                                     "<x xmlns='http://jabber.org/protocol/muc#user'><item jid='100025@im.example/phone'/></x>"
                                     "</message>")
                          .arg(kOrderRoom)
                          .arg(n)
                    : QStringLiteral("<message type='chat' from='100025@im.example/phone' to='%1@im.example' id='q%2'>"
                                     "<body>Q%2</body></message>")
                          .arg(kOrderMe)
                          .arg(n);
    }
    QString archived(int n, const QString &queryId) const {
        return QStringLiteral("<message %1><result xmlns='urn:xmpp:mam:2' queryid='%2' id='S%3'>"
                              "<forwarded xmlns='urn:xmpp:forward:0'><delay xmlns='urn:xmpp:delay' stamp='%4'/>%5"
                              "</forwarded></result></message>")
            .arg(circle() ? QStringLiteral("from='%1'").arg(kOrderRoom) : QString(), queryId)
            .arg(n)
            .arg(stamp(), inner(n, circle()));
    }
    QString live(int n) const {
        if (circle()) {
            return QStringLiteral("<message type='groupchat' from='%1/100025' id='q%2'><body>Q%2</body>"
                                  "<stanza-id xmlns='urn:xmpp:sid:0' by='%1' id='S%2'/></message>")
                .arg(kOrderRoom)
                .arg(n);
        }
        // Kept for the phone while it was away: the server's stamp last.
        return QStringLiteral("<message type='chat' from='100025@im.example/phone' to='%1@im.example' id='q%2'>"
                              "<body>Q%2</body><stanza-id xmlns='urn:xmpp:sid:0' by='%1@im.example' id='S%2'/>"
                              "<delay xmlns='urn:xmpp:delay' from='im.example' stamp='%3'/></message>")
            .arg(kOrderMe)
            .arg(n)
            .arg(stamp());
    }
    // The eight messages, the disk full while the fourth to the sixth come: each one through
    // `deliver`.
    void eightWithAFullDisk(const std::function<QString(int)> &deliver) {
        for (int n = 1; n <= 8; ++n) {
            std::unique_ptr<FullDisk> disk;
            if (n >= 4 && n <= 6) {
                disk = std::make_unique<FullDisk>();
                ASSERT_TRUE(disk->isFull());
            }
            receive(deliver(n));
        }
    }
    // The archive answers its query after `after` (S0 unless said) with what `results` gives, up
    // to the eighth message.
    void archiveAnswers(const std::function<void(const QString &queryId)> &results,
                        const QString &after = QStringLiteral("S0")) {
        const XmlElement query = archiveQuery();
        ASSERT_FALSE(query.name().isEmpty()) << "no archive query";
        const XmlElement *mam = query.child(QStringLiteral("query"), QStringLiteral("urn:xmpp:mam:2"));
        const XmlElement *set = mam->child(QStringLiteral("set"), QStringLiteral("http://jabber.org/protocol/rsm"));
        EXPECT_EQ(set->childText(QStringLiteral("after")), after);
        const QString queryId = mam->attr(QStringLiteral("queryid"));
        results(queryId);
        ASSERT_FALSE(HasFatalFailure());
        receive(QStringLiteral("<iq type='result' id='%1' %2><fin xmlns='urn:xmpp:mam:2' complete='true'>"
                               "<set xmlns='http://jabber.org/protocol/rsm'><last>S8</last></set></fin></iq>")
                    .arg(query.attr(QStringLiteral("id")),
                         circle() ? QStringLiteral("from='%1'").arg(kOrderRoom) : QString()));
    }
    [[nodiscard]] QStringList shown() const {
        QStringList texts;
        const EMConversationPtr conversation = client_->chatManager()->getConversation(
            circle() ? kOrderCircle : QStringLiteral("100025"),
            circle() ? EMConversationTypeGroupChat : EMConversationTypeChat, false);
        if (!conversation) return texts;
        for (const EMMessagePtr &m : conversation->loadMessagesStartFromId({}, 20, EMMessageSearchDirectionUp)) {
            texts << m->bodyAs<EMTextMessageBody>()->text;
        }
        return texts;
    }

    std::unique_ptr<EMXmppTransport> transport_;
    std::unique_ptr<EMClient> client_;
};

const QStringList kOrderOfTheArchive{"Q1", "Q2", "Q3", "Q4", "Q5", "Q6", "Q7", "Q8"};

TEST_P(XmppArchiveOrder, MessagesOfOneSecondStandInTheArchivesOrderWhicheverPassKeptThem) {
    startSession(true, kOrderServerNow);
    ASSERT_FALSE(HasFatalFailure());
    switch (GetParam().firstPass) {
    case OrderFirstPass::ArchiveRead:
        answerPing();
        archiveAnswers([&](const QString &queryId) { eightWithAFullDisk([&](int n) { return archived(n, queryId); }); });
        break;
    case OrderFirstPass::OfflineStorage:
        eightWithAFullDisk([&](int n) { return live(n); });
        ASSERT_FALSE(HasFatalFailure());
        answerPing();
        break;
    case OrderFirstPass::LiveRoom:
        // The room's archive holds nothing newer yet; then the eight come live.
        receive(QStringLiteral("<iq type='result' id='%1' from='%2'><fin xmlns='urn:xmpp:mam:2' complete='true'>"
                               "<set xmlns='http://jabber.org/protocol/rsm'/></fin></iq>")
                    .arg(archiveQuery().attr(QStringLiteral("id")), kOrderRoom));
        eightWithAFullDisk([&](int n) { return live(n); });
        break;
    }
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(shown(), (QStringList{"Q1", "Q2", "Q3", "Q7", "Q8"}));
    EXPECT_FALSE(client_->chatManager()->isKeepingMessages());

    if (GetParam().firstPass == OrderFirstPass::OfflineStorage) {
        // The archive read right after offline storage's hand-over brings them all again.
        archiveAnswers([&](const QString &queryId) {
            for (int n = 1; n <= 8; ++n) receive(archived(n, queryId));
        });
    } else {
        // What could not be kept is behind the position (the live stream moved it past the three
        // kept before the disk filled): the next session reads it.
        const int kept = liveFirst() ? 3 : 0;
        const QString position = QStringLiteral("S%1").arg(kept);
        EXPECT_EQ(client_->store()->archivePosition(archive()), position);
        ASSERT_FALSE(client_->logout(false));
        ui::spin();
        startSession(false, kOrderServerLater);
        ASSERT_FALSE(HasFatalFailure());
        answerPing();
        archiveAnswers(
            [&](const QString &queryId) {
                for (int n = kept + 1; n <= 8; ++n) receive(archived(n, queryId));
            },
            position);
    }
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(shown(), kOrderOfTheArchive);
    EXPECT_TRUE(client_->chatManager()->isKeepingMessages());
    EXPECT_EQ(client_->store()->archivePosition(archive()), QStringLiteral("S8"));
    // The next read counts on from the eighth's place.
    EXPECT_EQ(client_->store()->archivePositionOrder(archive()), 108);

    // So it stays in a store read anew.
    ASSERT_FALSE(client_->logout(false));
    ui::spin();
    ASSERT_FALSE(signInAndWait(*client_, kOrderMe, EMAccountRule::passwordForAccount(kOrderMe)));
    EXPECT_EQ(shown(), kOrderOfTheArchive);
}

INSTANTIATE_TEST_SUITE_P(Roads, XmppArchiveOrder,
                         ::testing::Values(OrderRoad{"OneToOneReadTwice", false, OrderFirstPass::ArchiveRead},
                                           OrderRoad{"OneToOneAfterOfflineStorage", false, OrderFirstPass::OfflineStorage},
                                           OrderRoad{"CircleReadTwice", true, OrderFirstPass::ArchiveRead},
                                           OrderRoad{"CircleAfterItsLiveStream", true, OrderFirstPass::LiveRoom}),
                         [](const ::testing::TestParamInfo<OrderRoad> &info) { return std::string(info.param.name); });

// A message taken in while a read of the archive is under way, and the user's reply to it sent
// before the read's page came: the page brings the message again, stamped with the current second
// of the servers' clock (read as its end), and the message still stands before the reply.
class XmppArchiveOrderBeforeAReply : public XmppArchiveOrder {};

TEST_P(XmppArchiveOrderBeforeAReply, AMessageTheReadBringsAgainStaysBeforeTheReplySentBeforeItsPage) {
    startSession(true, kOrderServerNow);
    ASSERT_FALSE(HasFatalFailure());
    if (!circle()) answerPing();
    const XmlElement query = archiveQuery();
    ASSERT_FALSE(query.name().isEmpty()) << "no archive query";
    const QString queryId = query.child(QStringLiteral("query"), QStringLiteral("urn:xmpp:mam:2"))->attr(QStringLiteral("queryid"));
    // Q1 comes live, in the servers' current second.
    receive(circle() ? live(1)
                     : QStringLiteral("<message type='chat' from='100025@im.example/phone' to='%1@im.example' id='q1'>"
                                      "<body>Q1</body><stanza-id xmlns='urn:xmpp:sid:0' by='%1@im.example' id='S1'/></message>")
                           .arg(kOrderMe));
    const QString peer = circle() ? kOrderCircle : QStringLiteral("100025");
    auto reply = EMMessage::create(peer, kOrderMe, peer, EMTextMessageBody{QStringLiteral("R")});
    if (circle()) reply->chatType = EMChatTypeGroupChat;
    client_->chatManager()->sendMessage(reply, nullptr, nullptr);
    ui::spin();
    EXPECT_EQ(shown(), (QStringList{"Q1", "R"}));
    // The page, asked before both, holds Q1 only.
    receive(QStringLiteral("<message %1><result xmlns='urn:xmpp:mam:2' queryid='%2' id='S1'>"
                           "<forwarded xmlns='urn:xmpp:forward:0'><delay xmlns='urn:xmpp:delay' stamp='2026-12-17T08:00:05Z'/>%3"
                           "</forwarded></result></message>")
                .arg(circle() ? QStringLiteral("from='%1'").arg(kOrderRoom) : QString(), queryId, inner(1, circle())));
    receive(QStringLiteral("<iq type='result' id='%1' %2><fin xmlns='urn:xmpp:mam:2' complete='true'>"
                           "<set xmlns='http://jabber.org/protocol/rsm'><last>S1</last></set></fin></iq>")
                .arg(query.attr(QStringLiteral("id")), circle() ? QStringLiteral("from='%1'").arg(kOrderRoom) : QString()));
    EXPECT_EQ(client_->store()->archivePosition(archive()), QStringLiteral("S1"));
    EXPECT_EQ(shown(), (QStringList{"Q1", "R"}));
}

INSTANTIATE_TEST_SUITE_P(Roads, XmppArchiveOrderBeforeAReply,
                         ::testing::Values(OrderRoad{"OneToOne", false, OrderFirstPass::LiveRoom},
                                           OrderRoad{"Circle", true, OrderFirstPass::LiveRoom}),
                         [](const ::testing::TestParamInfo<OrderRoad> &info) { return std::string(info.param.name); });

}  // namespace
