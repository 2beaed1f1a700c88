// What a phone catches up on when it was away or starts with nothing, in app processes against a
// Prosody of the test's own: a message its sender took back stays taken back, whether the phone
// reads the revocation after the message (a new phone's or a store's first look at the archives)
// or before it (offline storage hands the revocation over before the archive brings the message).
#include "tests/xmpp/TwoPhonesFixture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using namespace two_phones;

// 陈思雨, 林晓's friend, writes from her own client; the sample's "数据结构 2102 班" has both as
// members.
const QString kCatchUpChen = QStringLiteral("110003");
const QString kCatchUpCircle = QStringLiteral("1000000000006");

class TwoPhonesCatchUp : public TwoPhones {
protected:
    std::unique_ptr<XmppBareClient> chenClient() {
        if (!prosody_->createAccount(kCatchUpChen, EMAccountRule::passwordForAccount(kCatchUpChen))) {
            ADD_FAILURE() << "no account for 陈思雨";
            return nullptr;
        }
        return outsideClient(kCatchUpChen, EMAccountRule::passwordForAccount(kCatchUpChen));
    }
    [[nodiscard]] QString linAddress() const { return QStringLiteral("110001@") + prosody_->domain(); }
    // A text as the app's client sends it, with its id.
    static QString textTo(const QString &type, const QString &to, const QString &id, const QString &text) {
        return QStringLiteral("<message type='%1' to='%2' id='%3'><body>%4</body>"
                              "<origin-id xmlns='urn:xmpp:sid:0' id='%3'/></message>")
            .arg(type, to, id, text.toHtmlEscaped());
    }
    // The revocation of the message `revokedId`, as the app's client sends it (kept by the server
    // for a receiver that is away).
    static QString revocationTo(const QString &type, const QString &to, const QString &id, const QString &revokedId) {
        const QJsonObject ext{{QStringLiteral("msgId"), revokedId},
                              {QStringLiteral("fromId"), QStringLiteral("10003")},
                              {QStringLiteral("fromName"), QStringLiteral("陈思雨")}};
        return QStringLiteral("<message type='%1' to='%2' id='%3'><origin-id xmlns='urn:xmpp:sid:0' id='%3'/>"
                              "<em xmlns='urn:brevanto:message:0' kind='7'><ext>%4</ext><cmd action='REVOKE_FLAG'/></em>"
                              "<store xmlns='urn:xmpp:hints'/></message>")
            .arg(type, to, id, QString::fromUtf8(QJsonDocument(ext).toJson(QJsonDocument::Compact)).toHtmlEscaped());
    }
    // The phone's message store of 林晓's account, as the app keeps it in the phone's container.
    [[nodiscard]] QString linStoreOf(const QString &phoneName) const {
        return folder_.path() + QLatin1Char('/') + phoneName + QStringLiteral("/Library/appdata/im/110001/messages.db");
    }
};

const QString kCatchUpChatRows = QStringLiteral("rows 3|: 第一句|: 第三句|band 陈思雨回撤一条消息");
const QString kCatchUpCircleRows = QStringLiteral("rows 3|陈思雨: 一|陈思雨: 三|band 陈思雨回撤一条消息");

// 陈思雨 writes three lines to 林晓 and three in the circle, and takes the second of each back:
// 林晓's phone shows the revocation's band in their place. 林晓 signs in on a new phone, which
// reads the newest page of each archive: the messages taken back stay away there too, with the
// same band. Its message store damaged and set aside, the phone reads the archives anew: the
// same again.
TEST_F(TwoPhonesCatchUp, AMessageTakenBackStaysGoneOnANewPhoneAndAfterTheStoreWasSetAside) {
    const std::unique_ptr<XmppBareClient> chen = chenClient();
    ASSERT_TRUE(chen);
    Phone &lin = phone(QStringLiteral("lin"), QStringLiteral("applogin.json"), QStringLiteral("13800000000"));
    ASSERT_FALSE(HasFailure());
    ASSERT_NE(enterRoom(*chen, kCatchUpCircle, kCatchUpChen).attr(QStringLiteral("type")), QStringLiteral("error"));
    const QString room = roomOf(kCatchUpCircle);
    chen->send(textTo(QStringLiteral("chat"), linAddress(), QStringLiteral("u-1"), QStringLiteral("第一句")));
    chen->send(textTo(QStringLiteral("chat"), linAddress(), QStringLiteral("u-2"), QStringLiteral("第二句")));
    chen->send(textTo(QStringLiteral("chat"), linAddress(), QStringLiteral("u-3"), QStringLiteral("第三句")));
    chen->send(textTo(QStringLiteral("groupchat"), room, QStringLiteral("c-1"), QStringLiteral("一")));
    chen->send(textTo(QStringLiteral("groupchat"), room, QStringLiteral("c-2"), QStringLiteral("二")));
    chen->send(textTo(QStringLiteral("groupchat"), room, QStringLiteral("c-3"), QStringLiteral("三")));
    ASSERT_TRUE(lin.waitFor(QStringLiteral("rows 110003 0"), QStringLiteral("rows 3|: 第一句|: 第二句|: 第三句")));
    ASSERT_TRUE(lin.waitFor(QStringLiteral("rows %1 1").arg(kCatchUpCircle),
                            QStringLiteral("rows 3|陈思雨: 一|陈思雨: 二|陈思雨: 三")));
    chen->send(revocationTo(QStringLiteral("chat"), linAddress(), QStringLiteral("r-1"), QStringLiteral("u-2")));
    chen->send(revocationTo(QStringLiteral("groupchat"), room, QStringLiteral("r-2"), QStringLiteral("c-2")));
    EXPECT_TRUE(lin.waitFor(QStringLiteral("rows 110003 0"), kCatchUpChatRows));
    EXPECT_TRUE(lin.waitFor(QStringLiteral("rows %1 1").arg(kCatchUpCircle), kCatchUpCircleRows));

    // A new phone: its sign-in puts the first one out.
    Phone &fresh = phone(QStringLiteral("fresh"), QStringLiteral("applogin.json"), QStringLiteral("13800000000"));
    ASSERT_FALSE(HasFailure());
    EXPECT_TRUE(fresh.waitFor(QStringLiteral("rows 110003 0"), kCatchUpChatRows));
    EXPECT_TRUE(fresh.waitFor(QStringLiteral("rows %1 1").arg(kCatchUpCircle), kCatchUpCircleRows));

    // Its message store damaged: the next start sets it aside and reads the archives anew (the
    // revocations were acted on before, in the store that went).
    EXPECT_EQ(fresh.quit(), 0);
    QFile store(linStoreOf(QStringLiteral("fresh")));
    ASSERT_TRUE(store.open(QIODevice::WriteOnly | QIODevice::Truncate));
    store.write(QByteArray(8192, 'x'));
    store.close();
    Phone &again = start(QStringLiteral("fresh"));
    EXPECT_TRUE(again.waitFor(QStringLiteral("rows 110003 0"), kCatchUpChatRows));
    EXPECT_TRUE(again.waitFor(QStringLiteral("rows %1 1").arg(kCatchUpCircle), kCatchUpCircleRows));
    const QFileInfo file(linStoreOf(QStringLiteral("fresh")));
    EXPECT_EQ(file.dir().entryList({file.fileName() + QStringLiteral(".damaged-*")}).size(), 1);

    EXPECT_EQ(again.quit(), 0);
}

// 林晓's phone is off; her desk client takes 陈思雨's message, then goes too. 陈思雨 takes the
// message back: the server keeps the revocation for 林晓 (offline storage) and hands it over at the
// phone's next start before the archive brings the message the phone never had. The message stays
// away, with the revocation's band.
TEST_F(TwoPhonesCatchUp, ARevocationCaughtUpBeforeItsMessageKeepsTheMessageAway) {
    const std::unique_ptr<XmppBareClient> chen = chenClient();
    ASSERT_TRUE(chen);
    Phone *lin = &phone(QStringLiteral("lin"), QStringLiteral("applogin.json"), QStringLiteral("13800000000"));
    ASSERT_FALSE(HasFailure());
    chen->send(textTo(QStringLiteral("chat"), linAddress(), QStringLiteral("u-1"), QStringLiteral("第一句")));
    ASSERT_TRUE(lin->waitFor(QStringLiteral("rows 110003 0"), QStringLiteral("rows 1|: 第一句")));
    EXPECT_EQ(lin->quit(), 0);

    {
        const std::unique_ptr<XmppBareClient> desk =
            outsideClient(QStringLiteral("110001"), EMAccountRule::passwordForAccount(QStringLiteral("110001")),
                          QStringLiteral("desk"));
        ASSERT_TRUE(desk);
        // The server has taken the desk's presence (it goes first on that stream) once it answers
        // what the desk sent after it: from then on what comes for 林晓 goes to the desk.
        desk->send(QStringLiteral("<iq type='get' id='desk-ready'><ping xmlns='urn:xmpp:ping'/></iq>"));
        ASSERT_TRUE(ui::waitFor([&] { return !desk->received(QStringLiteral("iq"), QStringLiteral("id"), QStringLiteral("desk-ready")).isEmpty(); },
                                kTwoPhonesAnswerMs, QStringLiteral("the desk client online")));
        chen->send(textTo(QStringLiteral("chat"), linAddress(), QStringLiteral("u-2"), QStringLiteral("第二句")));
        chen->send(textTo(QStringLiteral("chat"), linAddress(), QStringLiteral("u-3"), QStringLiteral("第三句")));
        ASSERT_TRUE(ui::waitFor([&] { return !desk->received(QStringLiteral("message"), QStringLiteral("id"), QStringLiteral("u-3")).isEmpty(); },
                                kTwoPhonesAnswerMs, QStringLiteral("the desk client to take the messages")));
    }
    // The server stamps what waits in whole seconds: the revocation goes in a second of its own,
    // after the messages', so the phone can tell it came after them.
    const qint64 stamped = QDateTime::currentSecsSinceEpoch();
    ASSERT_TRUE(ui::waitFor([&] { return QDateTime::currentSecsSinceEpoch() > stamped; }, kTwoPhonesAnswerMs,
                            QStringLiteral("the next second")));
    ASSERT_TRUE(waitUntilServerClosedStream(*chen, linAddress() + QStringLiteral("/desk")));
    chen->send(revocationTo(QStringLiteral("chat"), linAddress(), QStringLiteral("r-1"), QStringLiteral("u-2")));
    // The server has dealt with the revocation once it answers what 陈思雨 sent after it.
    chen->send(QStringLiteral("<iq type='get' id='after-revocation'><ping xmlns='urn:xmpp:ping'/></iq>"));
    ASSERT_TRUE(ui::waitFor([&] { return !chen->received(QStringLiteral("iq"), QStringLiteral("id"), QStringLiteral("after-revocation")).isEmpty(); },
                            kTwoPhonesAnswerMs, QStringLiteral("the server's answer")));

    lin = &start(QStringLiteral("lin"));
    EXPECT_TRUE(lin->waitFor(QStringLiteral("rows 110003 0"), kCatchUpChatRows));

    EXPECT_EQ(lin->quit(), 0);
}

// 林晓's phone keeps 陈思雨's line, one to one and in the circle. Then its disk fills up, and 陈思雨
// writes two more lines to each and takes back the second and the first. The phone keeps none of
// it (nor the revocations' changes: the first line stays, without a band). Once the disk has room
// the phone reads the archives again from before what it could not keep, revocations included:
// both lines taken back are gone, each with its band, and the line between them is there. So it is
// when the room comes while the phone runs (and it is killed just after: started again, it shows
// the same), and when the phone is killed on the full disk and started again with room.
TEST_F(TwoPhonesCatchUp, RevocationsTheFullDiskRefusedAreActedOnOnceItHasRoom) {
    const std::unique_ptr<XmppBareClient> chen = chenClient();
    ASSERT_TRUE(chen);
    Phone *lin = &phone(QStringLiteral("lin"), QStringLiteral("applogin.json"), QStringLiteral("13800000000"));
    ASSERT_FALSE(HasFailure());
    ASSERT_NE(enterRoom(*chen, kCatchUpCircle, kCatchUpChen).attr(QStringLiteral("type")), QStringLiteral("error"));
    const QString room = roomOf(kCatchUpCircle);
    const QString chatRows = QStringLiteral("rows 110003 0");
    const QString circleRows = QStringLiteral("rows %1 1").arg(kCatchUpCircle);
    const QString band = QStringLiteral("|band 陈思雨回撤一条消息");
    QString chatBefore = QStringLiteral("rows 0");
    QString circleBefore = QStringLiteral("rows 0");
    int pings = 0;
    // 陈思雨's lines, one to one and in the circle: `n`-0 kept, then on the full disk `n`-1 and `n`-2,
    // and the revocations of `n`-2 and `n`-0.
    const auto writeOnAFullDisk = [&](const QString &n) {
        const auto line = [&](int i) { return QStringLiteral("%1-%2").arg(n).arg(i); };
        chen->send(textTo(QStringLiteral("chat"), linAddress(), QStringLiteral("u-") + line(0), line(0)));
        chen->send(textTo(QStringLiteral("groupchat"), room, QStringLiteral("c-") + line(0), line(0)));
        const auto withRow = [](QString rows, const QString &row) {
            const int count = rows.section(QLatin1Char('|'), 0, 0).mid(5).toInt();
            return QStringLiteral("rows %1").arg(count + 1) + rows.section(QLatin1Char('|'), 1, -1, QString::SectionIncludeLeadingSep) + row;
        };
        ASSERT_TRUE(lin->waitFor(chatRows, withRow(chatBefore, QStringLiteral("|: ") + line(0))));
        ASSERT_TRUE(lin->waitFor(circleRows, withRow(circleBefore, QStringLiteral("|陈思雨: ") + line(0))));

        ASSERT_EQ(lin->ask(QStringLiteral("disk full")), QStringLiteral("disk full"));
        chen->send(textTo(QStringLiteral("chat"), linAddress(), QStringLiteral("u-") + line(1), line(1)));
        chen->send(textTo(QStringLiteral("groupchat"), room, QStringLiteral("c-") + line(1), line(1)));
        ASSERT_TRUE(lin->waitFor(QStringLiteral("keeping"), QStringLiteral("keeping 0")));
        chen->send(textTo(QStringLiteral("chat"), linAddress(), QStringLiteral("u-") + line(2), line(2)));
        chen->send(textTo(QStringLiteral("groupchat"), room, QStringLiteral("c-") + line(2), line(2)));
        for (int i : {2, 0}) {
            chen->send(revocationTo(QStringLiteral("chat"), linAddress(), QStringLiteral("r-") + line(i), QStringLiteral("u-") + line(i)));
            chen->send(revocationTo(QStringLiteral("groupchat"), room, QStringLiteral("rc-") + line(i), QStringLiteral("c-") + line(i)));
        }
        // The phone has handled all of it once it answers a ping 陈思雨 sent after it.
        const QString ping = QStringLiteral("after-revocations-%1").arg(++pings);
        chen->send(QStringLiteral("<iq type='get' id='%1' to='%2/brevanto'><ping xmlns='urn:xmpp:ping'/></iq>").arg(ping, linAddress()));
        ASSERT_TRUE(ui::waitFor([&] { return !chen->received(QStringLiteral("iq"), QStringLiteral("id"), ping).isEmpty(); },
                                kTwoPhonesAnswerMs, QStringLiteral("the phone's answer")));
        EXPECT_EQ(lin->ask(chatRows), withRow(chatBefore, QStringLiteral("|: ") + line(0)));
        EXPECT_EQ(lin->ask(circleRows), withRow(circleBefore, QStringLiteral("|陈思雨: ") + line(0)));
        // What the chats show once the phone has read it all again: the line between the two taken back.
        chatBefore = withRow(withRow(withRow(chatBefore, QStringLiteral("|: ") + line(1)), band), band);
        circleBefore = withRow(withRow(withRow(circleBefore, QStringLiteral("|陈思雨: ") + line(1)), band), band);
    };

    writeOnAFullDisk(QStringLiteral("A"));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(lin->ask(QStringLiteral("disk room")), QStringLiteral("disk room"));
    EXPECT_TRUE(lin->waitFor(chatRows, chatBefore, 30000));
    EXPECT_TRUE(lin->waitFor(circleRows, circleBefore, 30000));
    EXPECT_TRUE(lin->waitFor(QStringLiteral("keeping"), QStringLiteral("keeping 1")));
    lin->kill();
    lin = &start(QStringLiteral("lin"));
    EXPECT_TRUE(lin->waitFor(chatRows, chatBefore));
    EXPECT_TRUE(lin->waitFor(circleRows, circleBefore));

    writeOnAFullDisk(QStringLiteral("B"));
    ASSERT_FALSE(HasFatalFailure());
    lin->kill();
    lin = &start(QStringLiteral("lin"));
    EXPECT_TRUE(lin->waitFor(chatRows, chatBefore));
    EXPECT_TRUE(lin->waitFor(circleRows, circleBefore));
    EXPECT_TRUE(lin->waitFor(QStringLiteral("keeping"), QStringLiteral("keeping 1")));

    EXPECT_EQ(lin->quit(), 0);
}

}  // namespace
