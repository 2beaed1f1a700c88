// 林晓's phone's clock is set while the app runs (an hour back, or 50 minutes on), and later right
// again, in the middle of a chat with 周远 and of their circle, each writing in turn: both phones
// list what was written in the order it was written, which is the order the messaging server's
// archives keep, and each conversation's newest is what was written last.
#include "tests/xmpp/TwoPhonesFixture.h"

namespace {

using namespace two_phones;

const QString kClockCircle = QStringLiteral("1000000000001");

class TwoPhonesClockSet : public TwoPhones, public ::testing::WithParamInterface<qint64> {
protected:
    // The bodies of the archive's messages, oldest first, as `client` reads the archive `to` (the
    // account's own when empty) with `with` (everyone when empty).
    QStringList archived(XmppBareClient &client, const QString &to, const QString &with) {
        const QString id = QStringLiteral("archive-%1").arg(++queries_);
        const QString filter =
            with.isEmpty() ? QString()
                           : QStringLiteral("<x xmlns='jabber:x:data' type='submit'><field var='FORM_TYPE' type='hidden'>"
                                            "<value>urn:xmpp:mam:2</value></field><field var='with'><value>%1</value>"
                                            "</field></x>")
                                 .arg(with);
        client.send(QStringLiteral("<iq type='set' id='%1'%2><query xmlns='urn:xmpp:mam:2' queryid='%1'>%3</query></iq>")
                        .arg(id, to.isEmpty() ? QString() : QStringLiteral(" to='%1'").arg(to), filter));
        EXPECT_TRUE(ui::waitFor([&] { return !client.received(QStringLiteral("iq"), QStringLiteral("id"), id).isEmpty(); },
                                kTwoPhonesAnswerMs, "the archive's answer"));
        QStringList bodies;
        for (const XmlElement &stanza : client.got) {
            const XmlElement *result = stanza.child(QStringLiteral("result"), QStringLiteral("urn:xmpp:mam:2"));
            if (!result || result->attr(QStringLiteral("queryid")) != id) continue;
            const XmlElement *forwarded = result->child(QStringLiteral("forwarded"), QStringLiteral("urn:xmpp:forward:0"));
            const XmlElement *message = forwarded ? forwarded->child(QStringLiteral("message")) : nullptr;
            const QString body = message ? message->childText(QStringLiteral("body")) : QString();
            if (!body.isEmpty()) bodies << body;
        }
        return bodies;
    }

    int queries_ = 0;
};

TEST_P(TwoPhonesClockSet, BothPhonesAndTheArchivesAgreeOnTheOrder) {
    Phone &lin = phone(QStringLiteral("lin"), QStringLiteral("applogin.json"), QStringLiteral("13800000000"));
    Phone &zhou = phone(QStringLiteral("zhou"), QStringLiteral("applogin-10002.json"), QStringLiteral("13800000001"));
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(lin.waitFor(QStringLiteral("chat 110002"), QStringLiteral("chat 3|") + kSampleChat));

    QStringList chat = kSampleChat.split(QLatin1Char('|'));
    QStringList circle;
    // Each writes in turn, once the other has what was written before.
    const auto write = [&](const QString &round) {
        const QStringList lines{round + QStringLiteral("林晓说"), round + QStringLiteral("周远说")};
        ASSERT_EQ(lin.ask(QStringLiteral("say %1 %2").arg(kClockCircle, lines[0])), QStringLiteral("said"));
        circle << lines[0];
        ASSERT_TRUE(zhou.waitFor(QStringLiteral("heard ") + kClockCircle,
                                 QStringLiteral("heard %1|%2").arg(circle.size()).arg(circle.join(QLatin1Char('|')))));
        ASSERT_EQ(zhou.ask(QStringLiteral("say %1 %2").arg(kClockCircle, lines[1])), QStringLiteral("said"));
        circle << lines[1];
        ASSERT_TRUE(lin.waitFor(QStringLiteral("heard ") + kClockCircle,
                                QStringLiteral("heard %1|%2").arg(circle.size()).arg(circle.join(QLatin1Char('|')))));
        ASSERT_EQ(lin.ask(QStringLiteral("tell 10002 ") + lines[0]), QStringLiteral("told"));
        chat << lines[0];
        ASSERT_TRUE(zhou.waitFor(QStringLiteral("chat 110001"),
                                 QStringLiteral("chat %1|%2").arg(chat.size()).arg(chat.join(QLatin1Char('|')))));
        ASSERT_EQ(zhou.ask(QStringLiteral("tell 10001 ") + lines[1]), QStringLiteral("told"));
        chat << lines[1];
        ASSERT_TRUE(lin.waitFor(QStringLiteral("chat 110002"),
                                QStringLiteral("chat %1|%2").arg(chat.size()).arg(chat.join(QLatin1Char('|')))));
    };
    write(QStringLiteral("早"));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(lin.ask(QStringLiteral("clock %1").arg(GetParam())), QStringLiteral("clock %1").arg(GetParam()));
    write(QStringLiteral("晚"));
    ASSERT_FALSE(HasFatalFailure());
    // Once the phone has looked at its clock again (it does every few seconds), its owner sets it
    // right again, and they write once more.
    QElapsedTimer since;
    since.start();
    ASSERT_TRUE(ui::waitFor([&] { return since.hasExpired(6000); }, 10000, "the clock looked at"));
    ASSERT_EQ(lin.ask(QStringLiteral("clock 0")), QStringLiteral("clock 0"));
    write(QStringLiteral("夜"));
    ASSERT_FALSE(HasFatalFailure());

    // Each phone's chats, read again from its store, and its list: the conversation written in
    // last on top, each with its newest.
    const QString chatLine = QStringLiteral("chat %1|%2").arg(chat.size()).arg(chat.join(QLatin1Char('|')));
    const QString circleLine = QStringLiteral("heard %1|%2").arg(circle.size()).arg(circle.join(QLatin1Char('|')));
    EXPECT_EQ(lin.ask(QStringLiteral("chat 110002")), chatLine);
    EXPECT_EQ(zhou.ask(QStringLiteral("chat 110001")), chatLine);
    EXPECT_EQ(lin.ask(QStringLiteral("heard ") + kClockCircle), circleLine);
    EXPECT_EQ(zhou.ask(QStringLiteral("heard ") + kClockCircle), circleLine);
    const QString linList = lin.ask(QStringLiteral("list"));
    const QString zhouList = zhou.ask(QStringLiteral("list"));
    EXPECT_TRUE(linList.startsWith(QStringLiteral("list 周周|夜周远说;软件工程 2101 班|夜周远说;"))) << linList.toStdString();
    EXPECT_TRUE(zhouList.startsWith(QStringLiteral("list 小林|夜周远说;软件工程 2101 班|夜周远说;"))) << zhouList.toStdString();

    // The archives: the account's own (with the other), and the circle's room.
    const std::unique_ptr<XmppBareClient> reader =
        outsideClient(QStringLiteral("110002"), EMAccountRule::passwordForAccount(QStringLiteral("110002")));
    ASSERT_TRUE(reader);
    EXPECT_EQ(archived(*reader, {}, QStringLiteral("110001@") + prosody_->domain()), chat);
    EXPECT_EQ(archived(*reader, roomOf(kClockCircle), {}), circle);

    EXPECT_EQ(lin.quit(), 0);
    EXPECT_EQ(zhou.quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Steps, TwoPhonesClockSet,
                         ::testing::Values(qint64(-3600 * 1000), qint64(50 * 60 * 1000)),
                         [](const ::testing::TestParamInfo<qint64> &info) {
                             return std::string(info.param < 0 ? "AnHourBack" : "FiftyMinutesOn");
                         });

}  // namespace
