// One-to-one between the phones (林晓 and 周远, each the whole app in its own process) and with a
// standard client's address: an address's chat is titled by it and answered, a long text arrives
// whole, a friend's deletion reaches the other side's address book, a revocation is listed in its
// words, and a person is named alike in the list and the chat's title.
#include "tests/xmpp/TwoPhonesFixture.h"

namespace {

using namespace two_phones;

class TwoPhonesPeople : public TwoPhones {
protected:
    // Whether the client got a message with that body.
    static bool gotBody(const XmppBareClient &client, const QString &body) {
        for (const XmlElement &e : client.got) {
            if (e.name() == QLatin1String("message") && e.childText(QStringLiteral("body")) == body) {
                return true;
            }
        }
        return false;
    }
    // 林晓's phone, and Alice on a standard client of the test's server (alice@<domain>).
    struct WithAlice {
        Phone *lin = nullptr;
        std::unique_ptr<XmppBareClient> alice;
        QString address;
    };
    WithAlice linAndAlice() {
        WithAlice both;
        if (!prosody_->createAccount(QStringLiteral("alice"), QStringLiteral("secret"))) {
            ADD_FAILURE() << "no account for Alice";
            return both;
        }
        both.lin = &phone(QStringLiteral("lin"), QStringLiteral("applogin.json"), QStringLiteral("13800000000"));
        both.alice = outsideClient(QStringLiteral("alice"), QStringLiteral("secret"));
        both.address = QStringLiteral("alice@") + prosody_->domain();
        return both;
    }
    // The ids the client's receipts named.
    static QStringList receiptsNamed(const XmppBareClient &client) {
        QStringList ids;
        for (const XmlElement &e : client.got) {
            if (const XmlElement *r = e.child(QStringLiteral("received"), QStringLiteral("urn:xmpp:receipts"))) {
                ids << r->attr(QStringLiteral("id"));
            }
        }
        return ids;
    }
};

// Waits until `phone` no longer holds `userId` as a friend: their row gone, or a row of their id
// alone, which the app keeps for a sender of this app whose message it handles (one that comes
// late, after the deletion), and which is no friend's.
bool noLongerFriends(Phone &phone, const QString &userId) {
    QString answer;
    const bool gone = ui::waitFor(
        [&] {
            answer = phone.ask(QStringLiteral("friend ") + userId);
            return answer == QLatin1String("friend none") || answer == QLatin1String("friend 0") ||
                   answer == QLatin1String("friend");
        },
        kTwoPhonesAnswerMs, QStringLiteral("no longer friends"));
    if (!gone) {
        ADD_FAILURE() << "last answer: " << answer.toStdString();
    }
    return gone;
}

// Someone writes to 林晓 from a standard client, at an address that is no account of this system:
// Alice's, and one whose node spells her friend 周远's account 110002 with a leading zero (which the
// server holds as an account of its own). The quick-message tab lists the chat under the address,
// not under 周远's remark "周周"; the chat opens titled by it, with no person screen behind it, and
// 林晓's answer reaches that address. Nothing is kept under a number made from the address.
struct AddressCase {
    const char *node;
    const char *password;  // empty: the app's password of the account the node reads as
};

void PrintTo(const AddressCase &address, std::ostream *out) {
    *out << address.node;
}

class TwoPhonesAddresses : public TwoPhonesPeople, public ::testing::WithParamInterface<AddressCase> {};

TEST_P(TwoPhonesAddresses, AChatWithAnAddressIsTitledByItAndAnswered) {
    const QString node = QString::fromLatin1(GetParam().node);
    const QString password = *GetParam().password ? QString::fromLatin1(GetParam().password)
                                                  : EMAccountRule::passwordForAccount(node);
    ASSERT_TRUE(prosody_->createAccount(node, password));
    Phone &lin = phone(QStringLiteral("lin"), QStringLiteral("applogin.json"), QStringLiteral("13800000000"));
    ASSERT_FALSE(HasFailure());
    const std::unique_ptr<XmppBareClient> client = outsideClient(node, password);
    ASSERT_TRUE(client);
    const QString address = node + QLatin1Char('@') + prosody_->domain();
    client->send(QStringLiteral("<message type='chat' to='110001@%1' id='a-1'><body>你好，我是爱丽丝</body></message>")
                     .arg(prosody_->domain()));
    ASSERT_TRUE(lin.waitFor(QStringLiteral("chat ") + address, QStringLiteral("chat 1|你好，我是爱丽丝")));

    const QString list = lin.ask(QStringLiteral("list"));
    EXPECT_TRUE(list.contains(address + QStringLiteral("|你好，我是爱丽丝"))) << list.toStdString();
    EXPECT_FALSE(list.contains(QStringLiteral("周周|你好，我是爱丽丝"))) << list.toStdString();
    EXPECT_EQ(lin.ask(QStringLiteral("open ") + address), QStringLiteral("opened"));
    EXPECT_EQ(lin.ask(QStringLiteral("top")), QStringLiteral("top chat 0|%1|||0|0|%1").arg(address));
    EXPECT_EQ(lin.ask(QStringLiteral("settings")), QStringLiteral("error no chat settings button on screen"));
    EXPECT_EQ(lin.ask(QStringLiteral("write 收到，你好")), QStringLiteral("written"));
    EXPECT_TRUE(ui::waitFor([&] { return gotBody(*client, QStringLiteral("收到，你好")); }, kTwoPhonesAnswerMs,
                            QStringLiteral("林晓's answer at the address")));
    EXPECT_EQ(lin.ask(QStringLiteral("chat ") + address), QStringLiteral("chat 2|你好，我是爱丽丝|收到，你好"));

    const QStringList conversations =
        lin.ask(QStringLiteral("conversations")).section(QLatin1Char(' '), 1).split(QLatin1Char(','));
    EXPECT_TRUE(conversations.contains(address));
    EXPECT_FALSE(conversations.contains(QStringLiteral("0")));
    EXPECT_FALSE(conversations.contains(node));
    EXPECT_EQ(lin.ask(QStringLiteral("friend -100000")), QStringLiteral("friend none"));
    EXPECT_EQ(lin.ask(QStringLiteral("friend ") + address), QStringLiteral("friend none"));

    EXPECT_EQ(lin.quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Addresses, TwoPhonesAddresses,
                         ::testing::Values(AddressCase{"alice", "secret"}, AddressCase{"0110002", ""}),
                         [](const ::testing::TestParamInfo<AddressCase> &info) {
                             return std::string(info.param.node[0] == '0' ? "LeadingZero" : "Alice");
                         });

// Alice sends 林晓 a text longer than the app itself sends: it arrives whole and is acknowledged.
TEST_F(TwoPhonesPeople, ALongTextFromAnotherClientArrivesWhole) {
    const WithAlice both = linAndAlice();
    ASSERT_FALSE(HasFailure());
    Phone &lin = *both.lin;
    XmppBareClient *alice = both.alice.get();
    const QString &address = both.address;
    alice->send(QStringLiteral("<message type='chat' to='110001@%1' id='long-1'><body>%2</body>"
                               "<request xmlns='urn:xmpp:receipts'/></message>")
                    .arg(prosody_->domain(), QString(70000, QLatin1Char('a'))));
    EXPECT_TRUE(ui::waitFor([&] { return receiptsNamed(*alice).contains(QStringLiteral("long-1")); }, kTwoPhonesAnswerMs,
                            QStringLiteral("the receipt for the long text")));
    EXPECT_EQ(lin.ask(QStringLiteral("sizes ") + address), QStringLiteral("sizes 1|70000"));

    EXPECT_EQ(lin.quit(), 0);
}

// 林晓 deletes 周远 as a friend: 周远's address book no longer lists her, at once while his app is
// running; the chat with her stays.
TEST_F(TwoPhonesPeople, AFriendsDeletionLeavesTheOtherSidesAddressBook) {
    Phone &lin = phone(QStringLiteral("lin"), QStringLiteral("applogin.json"), QStringLiteral("13800000000"));
    Phone &zhou = phone(QStringLiteral("zhou"), QStringLiteral("applogin-10002.json"), QStringLiteral("13800000001"));
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(zhou.waitFor(QStringLiteral("friend 10001"), QStringLiteral("friend 1")));
    const QString before = zhou.ask(QStringLiteral("addressbook"));
    // 周远 calls 林晓 "小林" (his remark for her).
    ASSERT_EQ(before, QStringLiteral("addressbook 安然,静静,小林,唐糖,王浩,张伟"));
    // Their chat of the sample, caught up from the server's archive after the sign-in.
    ASSERT_TRUE(zhou.waitFor(QStringLiteral("chat 110001"), QStringLiteral("chat 3|") + kSampleChat));

    // As the person screen deletes: the chat module, then the row on the deleting phone.
    postedData(lin.ask(QStringLiteral("post frienddeleversion6.json userId=10001 friendId=10002")));
    lin.ask(QStringLiteral("forget 10002"));
    EXPECT_TRUE(noLongerFriends(zhou, QStringLiteral("10001")));
    EXPECT_EQ(zhou.ask(QStringLiteral("addressbook")), QStringLiteral("addressbook 安然,静静,唐糖,王浩,张伟"));
    // The chat with her stays, whole.
    EXPECT_EQ(zhou.ask(QStringLiteral("chat 110001")), QStringLiteral("chat 3|") + kSampleChat);

    EXPECT_EQ(lin.quit(), 0);
    EXPECT_EQ(zhou.quit(), 0);
}

// The system sends 林晓 a notice and takes it back; 周远 writes her a text shaped like a
// revocation. Her quick-message tab lists the revocation in its words ("Brevanto回撤一条消息"),
// never the marker, and 周远's text as he typed it.
TEST_F(TwoPhonesPeople, ARevocationIsListedInItsWordsAndATextShapedLikeOneAsTyped) {
    Phone &lin = phone(QStringLiteral("lin"), QStringLiteral("applogin.json"), QStringLiteral("13800000000"));
    Phone &zhou = phone(QStringLiteral("zhou"), QStringLiteral("applogin-10002.json"), QStringLiteral("13800000001"));
    ASSERT_FALSE(HasFailure());
    const QPair<QString, QString> toLin{QStringLiteral("to"), QStringLiteral("110001")};
    const QJsonObject notice = devMessaging(QStringLiteral("notice"), {toLin, {QStringLiteral("text"), QStringLiteral("明天停课")}});
    ASSERT_EQ(notice.value(QLatin1String("status")).toInt(), 1) << QJsonDocument(notice).toJson().toStdString();
    const QJsonObject revoke = devMessaging(QStringLiteral("revoke"), {toLin});
    ASSERT_EQ(revoke.value(QLatin1String("status")).toInt(), 1) << QJsonDocument(revoke).toJson().toStdString();
    QString list;
    EXPECT_TRUE(ui::waitFor([&] { return (list = lin.ask(QStringLiteral("list"))).contains(QStringLiteral("Brevanto|Brevanto回撤一条消息")); },
                            kTwoPhonesAnswerMs, QStringLiteral("the revocation listed in its words")))
        << list.toStdString();
    EXPECT_FALSE(list.contains(QStringLiteral("REVOKE_FLAG"))) << list.toStdString();

    ASSERT_EQ(zhou.ask(QStringLiteral("tell 10001 REVOKE_FLAG;周远回撤一条消息")), QStringLiteral("told"));
    EXPECT_TRUE(ui::waitFor([&] { return (list = lin.ask(QStringLiteral("list"))).contains(QStringLiteral("周周|REVOKE_FLAG;周远回撤一条消息")); },
                            kTwoPhonesAnswerMs, QStringLiteral("周远's text listed as he typed it")))
        << list.toStdString();

    EXPECT_EQ(lin.quit(), 0);
    EXPECT_EQ(zhou.quit(), 0);
}

// Each request made to a person (a friend request, an application to join the circle they own, an
// invitation into a circle) shows the red dot of "验证消息" on that person's phone, which the
// inbox's opening clears; accepting reaches the one who asked. A revocation shows no dot.
TEST_F(TwoPhonesPeople, ARequestShowsTheInboxDotOnThePhoneItWaitsFor) {
    Phone &lin = phone(QStringLiteral("lin"), QStringLiteral("applogin.json"), QStringLiteral("13800000000"));
    Phone &zhou = phone(QStringLiteral("zhou"), QStringLiteral("applogin-10002.json"), QStringLiteral("13800000001"));
    ASSERT_FALSE(HasFailure());
    const auto readInbox = [](Phone &phone) {
        EXPECT_EQ(phone.ask(QStringLiteral("inbox")), QStringLiteral("top QX_NotifyMsgController"));
        EXPECT_EQ(phone.ask(QStringLiteral("dot")), QStringLiteral("dot 0"));
    };
    EXPECT_EQ(zhou.ask(QStringLiteral("dot")), QStringLiteral("dot 0"));

    // A friend request (周远 asks for verification). The friendship ends once 周远's phone has read
    // its friends (the address data after its sign-in), or that late read would bring 林晓 back.
    ASSERT_TRUE(zhou.waitFor(QStringLiteral("friend 10001"), QStringLiteral("friend 1")));
    postedData(lin.ask(QStringLiteral("post frienddeleversion6.json userId=10001 friendId=10002")));
    lin.ask(QStringLiteral("forget 10002"));
    ASSERT_TRUE(noLongerFriends(zhou, QStringLiteral("10001")));
    postedData(lin.ask(QStringLiteral("post sendcheckmsg.json userId=10001 friendIdList=10002 content=还记得我吗")));
    EXPECT_TRUE(zhou.waitFor(QStringLiteral("dot"), QStringLiteral("dot 1")));
    readInbox(zhou);
    const QString request = pendingRequest(zhou, QStringLiteral("10002"), QStringLiteral("0"), QStringLiteral("10001"));
    ASSERT_FALSE(request.isEmpty());
    postedData(zhou.ask(QStringLiteral("post systemtesting.json userId=10002 operationType=0 messageId=") + request));
    EXPECT_TRUE(lin.waitFor(QStringLiteral("friend 10002"), QStringLiteral("friend 1")));

    // An application to join 周远's new circle, then an invitation into 林晓's.
    const QString hiking = postedData(zhou.ask(QStringLiteral("post creategroup.json userId=10002 groupName=周日爬山 circleType=1")))
                               .toObject()
                               .value(QLatin1String("circleId"))
                               .toString();
    ASSERT_FALSE(hiking.isEmpty());
    postedData(lin.ask(QStringLiteral("post applyjoingroup.json userId=10001 circleId=%1 context=带上我").arg(hiking)));
    EXPECT_TRUE(zhou.waitFor(QStringLiteral("dot"), QStringLiteral("dot 1")));
    readInbox(zhou);
    const QString reading = postedData(lin.ask(QStringLiteral("post creategroup.json userId=10001 groupName=周末读书 circleType=1")))
                                .toObject()
                                .value(QLatin1String("circleId"))
                                .toString();
    ASSERT_FALSE(reading.isEmpty());
    postedData(lin.ask(QStringLiteral("post invitenewfriends.json userId=10001 groupId=%1 friendIdList=10002 content=一起读书").arg(reading)));
    EXPECT_TRUE(zhou.waitFor(QStringLiteral("dot"), QStringLiteral("dot 1")));
    readInbox(zhou);

    // 林晓's own client takes a message back, then writes: once the text is there, no dot.
    const std::unique_ptr<XmppBareClient> script =
        outsideClient(QStringLiteral("110001"), EMAccountRule::passwordForAccount(QStringLiteral("110001")), QStringLiteral("desk"));
    ASSERT_TRUE(script);
    script->send(QStringLiteral("<message type='chat' to='110002@%1' id='r-1'><em xmlns='urn:brevanto:message:0' kind='7'>"
                                "<ext>{\"msgId\":\"gone-1\"}</ext><cmd action='REVOKE_FLAG'/></em></message>")
                     .arg(prosody_->domain()));
    script->send(QStringLiteral("<message type='chat' to='110002@%1' id='t-1'><body>刚才那条不算</body></message>")
                     .arg(prosody_->domain()));
    ASSERT_TRUE(ui::waitFor([&] { return zhou.ask(QStringLiteral("chat 110001")).endsWith(QStringLiteral("|刚才那条不算")); },
                            kTwoPhonesAnswerMs, QStringLiteral("the text after the revocation")));
    EXPECT_EQ(zhou.ask(QStringLiteral("dot")), QStringLiteral("dot 0"));

    EXPECT_EQ(lin.quit(), 0);
    EXPECT_EQ(zhou.quit(), 0);
}

// 赵敏, a user of the app but no friend of 林晓 and in none of her circles, writes to her from a
// standard client: nothing in the message names her. 林晓's quick-message tab and the chat she
// opens from it both call her by the name the person look-up finds, never her number.
TEST_F(TwoPhonesPeople, AStrangerFromAnotherClientIsNamedInTheListAndTheTitleByTheLookUp) {
    const QString zhao = QStringLiteral("110005");
    ASSERT_TRUE(prosody_->createAccount(zhao, EMAccountRule::passwordForAccount(zhao)));
    Phone &lin = phone(QStringLiteral("lin"), QStringLiteral("applogin.json"), QStringLiteral("13800000000"));
    ASSERT_FALSE(HasFailure());
    const std::unique_ptr<XmppBareClient> client = outsideClient(zhao, EMAccountRule::passwordForAccount(zhao));
    ASSERT_TRUE(client);
    client->send(QStringLiteral("<message type='chat' to='110001@%1' id='z-1'><body>你好，我是赵敏</body></message>")
                     .arg(prosody_->domain()));
    QString list;
    EXPECT_TRUE(ui::waitFor([&] { return (list = lin.ask(QStringLiteral("list"))).contains(QStringLiteral("赵敏|你好，我是赵敏")); },
                            kTwoPhonesAnswerMs, QStringLiteral("the stranger listed by name")))
        << list.toStdString();
    EXPECT_EQ(lin.ask(QStringLiteral("open 赵敏")), QStringLiteral("opened"));
    EXPECT_EQ(lin.ask(QStringLiteral("top")), QStringLiteral("top chat 0|110005|||0|0|赵敏"));

    EXPECT_EQ(lin.quit(), 0);
}

// 周远 ends his friendship with 林晓: her user book forgets him (and her remark "周周" with him).
// Her quick-message tab and the chat she opens from it then call him alike, by the name his
// messages gave, and so they do after her app starts again.
TEST_F(TwoPhonesPeople, AfterAnUnfriendingTheListAndTheTitleNameThePersonAlike) {
    Phone &lin = phone(QStringLiteral("lin"), QStringLiteral("applogin.json"), QStringLiteral("13800000000"));
    Phone &zhou = phone(QStringLiteral("zhou"), QStringLiteral("applogin-10002.json"), QStringLiteral("13800000001"));
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(lin.waitFor(QStringLiteral("friend 10002"), QStringLiteral("friend 1")));
    ASSERT_TRUE(lin.ask(QStringLiteral("list")).contains(QStringLiteral("周周|")));
    postedData(zhou.ask(QStringLiteral("post frienddeleversion6.json userId=10002 friendId=10001")));
    zhou.ask(QStringLiteral("forget 10001"));
    ASSERT_TRUE(lin.waitFor(QStringLiteral("friend 10002"), QStringLiteral("friend none")));

    const auto namedAlike = [](Phone &phone) {
        const QString list = phone.ask(QStringLiteral("list"));
        EXPECT_TRUE(list.contains(QStringLiteral("周远|"))) << list.toStdString();
        EXPECT_FALSE(list.contains(QStringLiteral("110002|"))) << list.toStdString();
        EXPECT_EQ(phone.ask(QStringLiteral("open 周远")), QStringLiteral("opened"));
        EXPECT_EQ(phone.ask(QStringLiteral("top")), QStringLiteral("top chat 0|110002|||0|0|周远"));
    };
    namedAlike(lin);
    EXPECT_EQ(lin.quit(), 0);
    Phone &again = start(QStringLiteral("lin"));
    ASSERT_FALSE(HasFailure());
    namedAlike(again);

    EXPECT_EQ(again.quit(), 0);
    EXPECT_EQ(zhou.quit(), 0);
}

}  // namespace
