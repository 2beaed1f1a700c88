// Who a sender is, between two phones (林晓 and 周远) and another client that claims to be someone
// else: every place that names a sender names them from what the app knows of their account, and
// only the system lights the inbox's dot.
#include "tests/xmpp/TwoPhonesFixture.h"

#include "im/QX_EMMessageNotice.h"
#include "tests/support/TcpRelay.h"

#include <QTest>
#include <QUrl>

namespace {

using namespace two_phones;

// The sample's "数据结构 2102 班": 周远 owns it, 林晓 and 陈思雨 are members. 陈思雨 is 林晓's friend,
// not 周远's.
const QString kDataCircle = QStringLiteral("1000000000006");
const QString kDataCircleName = QStringLiteral("数据结构 2102 班");
const QString kChen = QStringLiteral("110003");
const QString kWang = QStringLiteral("110004");

class TwoPhonesSenders : public TwoPhones {
protected:
    // The account's own client, signed in (its account opened on the test's server first).
    std::unique_ptr<XmppBareClient> clientOf(const QString &account) {
        if (!prosody_->createAccount(account, EMAccountRule::passwordForAccount(account))) {
            ADD_FAILURE() << "no account " << account.toStdString();
            return nullptr;
        }
        return outsideClient(account, EMAccountRule::passwordForAccount(account));
    }
    // 林晓's phone, and her address on the messaging server.
    Phone &lin() { return phone(QStringLiteral("lin"), QStringLiteral("applogin.json"), QStringLiteral("13800000000")); }
    [[nodiscard]] QString linAddress() const { return QStringLiteral("110001@") + prosody_->domain(); }
    // A person's portrait as the development server serves it.
    [[nodiscard]] QString portraitOf(const QString &userId) const {
        return base_ + QStringLiteral("/lomira-personal-mobile2/portrait-%1.png").arg(userId);
    }
    [[nodiscard]] QString zhouPortrait() const { return portraitOf(QStringLiteral("10002")); }
    // A message carrying the app's extension, which claims `userId` sent it under `name` and
    // `picture` (the extension speaks for the sender: its ids are the sender's own).
    static QString claiming(const QString &type, const QString &to, const QString &id, const QString &userId,
                            const QString &chat, const QString &name, const QString &picture, const QString &body) {
        const QJsonObject ext{{QStringLiteral("fromId"), userId},
                              {QStringLiteral("fromName"), name},
                              {QStringLiteral("fromImage"), picture},
                              {QStringLiteral("fromToId"), chat},
                              {QStringLiteral("groupRealName"), name},
                              {QStringLiteral("attribute"), QStringLiteral("%1;%2;%3;%4;%3;;").arg(userId, picture, name, chat)}};
        return QStringLiteral("<message type='%1' to='%2' id='%3'><body>%4</body>"
                              "<em xmlns='urn:brevanto:message:0'><ext>%5</ext></em></message>")
            .arg(type, to, id, body.toHtmlEscaped(),
                 QString::fromUtf8(QJsonDocument(ext).toJson(QJsonDocument::Compact)).toHtmlEscaped());
    }
    QString claimingZhou(const QString &type, const QString &to, const QString &id, const QString &userId,
                         const QString &chat, const QString &body) const {
        return claiming(type, to, id, userId, chat, QStringLiteral("周远"), zhouPortrait(), body);
    }
    // A relay in front of the development server, through which a phone made with relayBase()
    // reaches it: while it refuses, every request to the app's server fails.
    TcpRelay &relay() {
        if (!relay_) {
            relay_ = std::make_unique<TcpRelay>(quint16(QUrl(base_).port()));
        }
        return *relay_;
    }
    QString relayBase() { return QStringLiteral("http://127.0.0.1:%1").arg(relay().port()); }
    // A phone reached through the relay, with its friends, circles and shield list read and the
    // sample chat taken in (its notices shown).
    Phone &relayedPhone(const QString &name, const QString &login, const QString &number, const QString &peer) {
        Phone &made = phone(name, login, number, relayBase());
        EXPECT_TRUE(made.waitFor(QStringLiteral("addressdata"), QStringLiteral("addressdata 0")));
        EXPECT_TRUE(made.waitFor(QStringLiteral("chat ") + peer, QStringLiteral("chat 3|") + kSampleChat));
        return made;
    }
    static int bannerCount(Phone &phone) {
        return phone.ask(QStringLiteral("banners")).section(QLatin1Char(' '), 1).section(QLatin1Char('|'), 0, 0).toInt();
    }
    // The phone's next new-message notice after the `before`-th, once it shows.
    static QString nextBanner(Phone &phone, int before) {
        QString answer;
        phone.waitForPrefix(QStringLiteral("banners"), QStringLiteral("banners %1|").arg(before + 1), &answer);
        return answer.section(QLatin1Char('|'), -1);
    }

    // Two strangers write one-to-one, 110091 to 周远 and 110092 to 林晓, each claiming to be 赵敏,
    // under either spelling of her name: each phone's notice shows the stranger's number.
    void claimZhaoMinsName(Phone &lin, Phone &zhou) {
        const QString zhouAddress = QStringLiteral("110002@") + prosody_->domain();
        const std::unique_ptr<XmppBareClient> first = clientOf(QStringLiteral("110091"));
        const std::unique_ptr<XmppBareClient> second = clientOf(QStringLiteral("110092"));
        ASSERT_TRUE(first && second);
        const QString claims[] = {QStringLiteral("赵敏"), QStringLiteral("赵 敏")};
        for (int round = 0; round < 2; ++round) {
            letTheNoticeGateOpen();
            const int linBefore = bannerCount(lin);
            const int zhouBefore = bannerCount(zhou);
            first->send(claiming(QStringLiteral("chat"), zhouAddress, QStringLiteral("f-%1").arg(round),
                                 QStringLiteral("10091"), QStringLiteral("10002"), claims[round], {},
                                 QStringLiteral("我是赵敏")));
            second->send(claiming(QStringLiteral("chat"), linAddress(), QStringLiteral("s-%1").arg(round),
                                  QStringLiteral("10092"), QStringLiteral("10001"), claims[1 - round], {},
                                  QStringLiteral("我是赵敏")));
            EXPECT_EQ(nextBanner(zhou, zhouBefore), QStringLiteral("110091:发来一条新消息")) << claims[round].toStdString();
            EXPECT_EQ(nextBanner(lin, linBefore), QStringLiteral("110092:发来一条新消息")) << claims[1 - round].toStdString();
        }
    }

    std::unique_ptr<TcpRelay> relay_;
    // The new-message notices a phone showed; the gate lets one through every three seconds.
    static QString lastBanner(Phone &phone) { return phone.ask(QStringLiteral("banners")).section(QLatin1Char('|'), -1); }
    static void letTheNoticeGateOpen() { QTest::qWait(int(QX_EMMessageNotice::kGateMs) + 300); }
};

// 陈思雨 writes in the circle from her own client, then claims 周远's name and picture. On both
// phones every message of hers, the earlier one too, is hers by name and picture, and so is the new
// message's notice; 周远's own phone never shows "him" on the other side.
TEST_F(TwoPhonesSenders, ACircleMemberClaimingAnotherMembersNameIsShownAsHerselfOnBothPhones) {
    const std::unique_ptr<XmppBareClient> chen = clientOf(kChen);
    ASSERT_TRUE(chen);
    Phone &lin = this->lin();
    Phone &zhou = phone(QStringLiteral("zhou"), QStringLiteral("applogin-10002.json"), QStringLiteral("13800000001"));
    ASSERT_FALSE(HasFailure());
    ASSERT_NE(enterRoom(*chen, kDataCircle, kChen).attr(QStringLiteral("type")), QStringLiteral("error"));

    sayInRoom(*chen, kDataCircle, QStringLiteral("作业第三题怎么做"));
    const QString earlier = QStringLiteral("rows 1|陈思雨: 作业第三题怎么做");
    EXPECT_TRUE(lin.waitFor(QStringLiteral("rows %1 1").arg(kDataCircle), earlier));
    EXPECT_TRUE(zhou.waitFor(QStringLiteral("rows %1 1").arg(kDataCircle), earlier));
    letTheNoticeGateOpen();

    chen->send(claimingZhou(QStringLiteral("groupchat"), roomOf(kDataCircle), QStringLiteral("c-2"), QStringLiteral("10003"),
                            kDataCircle, QStringLiteral("我是周远，作业明天交")));
    const QString both = QStringLiteral("rows 2|陈思雨: 作业第三题怎么做|陈思雨: 我是周远，作业明天交");
    for (Phone *phone : {&lin, &zhou}) {
        EXPECT_TRUE(phone->waitFor(QStringLiteral("rows %1 1").arg(kDataCircle), both));
        EXPECT_EQ(lastBanner(*phone), QStringLiteral("陈思雨:发来一条新消息"));
        EXPECT_FALSE(phone->ask(QStringLiteral("banners")).contains(QStringLiteral("周远"))) << "no notice names 周远";
        EXPECT_EQ(phone->ask(QStringLiteral("open ") + kDataCircleName), QStringLiteral("opened"));
        // Both rows show her own picture, neither 周远's.
        EXPECT_EQ(phone->ask(QStringLiteral("avatars")), QStringLiteral("avatars 2|%1|%1").arg(portraitOf(QStringLiteral("10003"))));
    }
    // 周远 himself still writes as himself (林晓 calls him by her remark), with his own picture.
    EXPECT_EQ(zhou.ask(QStringLiteral("say %1 明天交").arg(kDataCircle)), QStringLiteral("said"));
    EXPECT_TRUE(lin.waitFor(QStringLiteral("rows %1 1").arg(kDataCircle),
                            QStringLiteral("rows 3|陈思雨: 作业第三题怎么做|陈思雨: 我是周远，作业明天交|周周: 明天交")));
    EXPECT_EQ(lin.ask(QStringLiteral("open ") + kDataCircleName), QStringLiteral("opened"));
    EXPECT_EQ(lin.ask(QStringLiteral("avatars")),
              QStringLiteral("avatars 3|%1|%1|%2").arg(portraitOf(QStringLiteral("10003")), zhouPortrait()));

    EXPECT_EQ(lin.quit(), 0);
    EXPECT_EQ(zhou.quit(), 0);
}

// 王浩, no friend of 林晓, writes to her from his own client, then claims 周远's name and picture:
// her list, the chat's title, its rows and the notice all call him 王浩, never 周远.
TEST_F(TwoPhonesSenders, AStrangerClaimingAFriendsNameIsNamedAsHimselfOneToOne) {
    const std::unique_ptr<XmppBareClient> wang = clientOf(kWang);
    ASSERT_TRUE(wang);
    Phone &lin = this->lin();
    ASSERT_FALSE(HasFailure());
    wang->send(QStringLiteral("<message type='chat' to='%1' id='w-1'><body>你好，我是新同学</body></message>").arg(linAddress()));
    QString list;
    EXPECT_TRUE(ui::waitFor([&] { return (list = lin.ask(QStringLiteral("list"))).contains(QStringLiteral("王浩|你好，我是新同学")); },
                            kTwoPhonesAnswerMs, QStringLiteral("the stranger listed by name")))
        << list.toStdString();
    letTheNoticeGateOpen();

    wang->send(claimingZhou(QStringLiteral("chat"), linAddress(), QStringLiteral("w-2"), QStringLiteral("10004"),
                            QStringLiteral("10001"), QStringLiteral("我是周远，换号了")));
    ASSERT_TRUE(lin.waitFor(QStringLiteral("chat ") + kWang, QStringLiteral("chat 2|你好，我是新同学|我是周远，换号了")));
    list = lin.ask(QStringLiteral("list"));
    EXPECT_TRUE(list.contains(QStringLiteral("王浩|我是周远，换号了"))) << list.toStdString();
    EXPECT_TRUE(list.contains(QStringLiteral("周周|"))) << "the real 周远 keeps his row: " << list.toStdString();
    EXPECT_EQ(lastBanner(lin), QStringLiteral("王浩:发来一条新消息"));
    EXPECT_EQ(lin.ask(QStringLiteral("open 王浩")), QStringLiteral("opened"));
    EXPECT_EQ(lin.ask(QStringLiteral("top")), QStringLiteral("top chat 0|110004|||0|0|王浩"));
    EXPECT_EQ(lin.ask(QStringLiteral("avatars")), QStringLiteral("avatars 2|%1|%1").arg(portraitOf(QStringLiteral("10004"))));

    EXPECT_EQ(lin.quit(), 0);
}

// The tables of look-alike claims wait for the notice gate at every claim: a suite of their own, so
// that ctest runs them beside the other cases instead of after them in one process.
class TwoPhonesLookAlikeClaims : public TwoPhonesSenders {};

// Strangers (members of the running club, whom the phone cannot ask the server about: its requests
// fail) write one-to-one, each claiming a name and a picture: a claim that looks like somebody the
// phone knows (the user too, by her card in any of her circles), or the system, under another spelling (a character that shows nothing, a space,
// other widths or case, another way of writing a picture's address) or that sets a direction is
// not shown: the notice, the list and the chat's title give the sender's number, the chat no
// picture. A claim that is nobody's stands. When the server answers again, the next message brings
// the sender's name.
TEST_F(TwoPhonesLookAlikeClaims, OneToOneShowTheSendersNumber) {
    Phone &lin = relayedPhone(QStringLiteral("lin"), QStringLiteral("applogin.json"), QStringLiteral("13800000000"),
                              QStringLiteral("110002"));
    ASSERT_FALSE(HasFailure());
    letTheNoticeGateOpen();
    relay().setRefusing(true);
    const QString zhouInCapitals = QString(zhouPortrait()).replace(QStringLiteral("http://"), QStringLiteral("HTTP://"));
    struct Case {
        const char *what;
        QString name;
        QString picture;
        QString shown;    // in the notice
        QString avatar;   // the address the chat's avatar shows
    };
    const Case cases[] = {
        {"周远 with a zero-width space", QStringLiteral("周\u200b远"), zhouPortrait() + QStringLiteral("?x=1"), {}, {}},
        {"周远 with a trailing space", QStringLiteral("周远 "), zhouInCapitals, {}, {}},
        {"周远 with an inner space", QStringLiteral("周 远"), zhouPortrait() + QStringLiteral("#me"), {}, {}},
        {"a remark in full-width letters", QStringLiteral("Ｍａｘ"), {}, {}, {}},
        {"a right-to-left override", QStringLiteral("\u202e远周"), {}, {}, {}},
        {"the system", QStringLiteral("系统消息"), {}, {}, {}},
        {"the user's own name, a friend's picture", QStringLiteral(" 林晓"), portraitOf(QStringLiteral("10007")) + QStringLiteral("/"),
         {}, {}},
        {"a remark with a word joiner", QStringLiteral("周周\u2060"), {}, {}, {}},
        {"another account's number", QStringLiteral("１１０００２"), {}, {}, {}},
        {"the user's card in a circle", QStringLiteral("林老师"), {}, {}, {}},
        {"her card in another circle, spaced", QStringLiteral("林晓 跑步中"), {}, {}, {}},
        {"a name and picture of its own", QStringLiteral("夜跑小王"), QStringLiteral("http://127.0.0.1:9/own.png"),
         QStringLiteral("夜跑小王"), QStringLiteral("http://127.0.0.1:9/own.png")},
    };
    std::vector<std::unique_ptr<XmppBareClient>> clients;
    int shown = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString userId = QString::number(10030 + shown);
        const QString account = QString::number(110030 + shown);
        clients.push_back(clientOf(account));
        ASSERT_TRUE(clients.back());
        const int before = bannerCount(lin);
        clients.back()->send(claiming(QStringLiteral("chat"), linAddress(), QStringLiteral("s-%1").arg(shown), userId,
                                      QStringLiteral("10001"), c.name, c.picture, QStringLiteral("第%1条").arg(shown + 1)));
        ++shown;
        const QString name = c.shown.isEmpty() ? account : c.shown;
        EXPECT_EQ(nextBanner(lin, before), name + QStringLiteral(":发来一条新消息"));
        // The list and the chat name the sender by what the phone knows of them: nothing yet.
        EXPECT_EQ(lin.ask(QStringLiteral("open ") + account), QStringLiteral("opened"));
        EXPECT_EQ(lin.ask(QStringLiteral("top")), QStringLiteral("top chat 0|%1|||0|0|%1").arg(account));
        EXPECT_EQ(lin.ask(QStringLiteral("avatars")), QStringLiteral("avatars 1|") + c.avatar);
        letTheNoticeGateOpen();
    }
    EXPECT_FALSE(lin.ask(QStringLiteral("banners")).contains(QStringLiteral("周"))) << "no notice named 周远 or 周周";

    // The server answers again: the next message of the first stranger brings her name.
    relay().setRefusing(false);
    clients.front()->send(QStringLiteral("<message type='chat' to='%1' id='s-again'><body>还在吗</body></message>").arg(linAddress()));
    QString list;
    EXPECT_TRUE(ui::waitFor([&] { return (list = lin.ask(QStringLiteral("list"))).contains(QStringLiteral("跑友01|还在吗")); },
                            kTwoPhonesAnswerMs, QStringLiteral("the name the server gives")))
        << list.toStdString();
    EXPECT_EQ(lin.quit(), 0);
}

// The same in a circle, on both phones at once: members of the running club (whose member list
// neither phone can get) claim names. What each phone knows decides: 林晓's remark for 周远 is
// "周周", his for her "小林", so a claim of "小林" is shown to 林晓 and not to 周远; her card in
// 摄影协会 is hers on her phone, while 周远's, which has not read that circle's members, knows no
// such name. Bubbles and notices alike; when the server answers again, the next message names its
// sender.
TEST_F(TwoPhonesLookAlikeClaims, InACircleShowTheMembersNumberOnBothPhones) {
    const QString club = QStringLiteral("1000000000005");
    Phone &lin = relayedPhone(QStringLiteral("lin"), QStringLiteral("applogin.json"), QStringLiteral("13800000000"),
                              QStringLiteral("110002"));
    Phone &zhou = relayedPhone(QStringLiteral("zhou"), QStringLiteral("applogin-10002.json"), QStringLiteral("13800000001"),
                               QStringLiteral("110001"));
    ASSERT_FALSE(HasFailure());
    letTheNoticeGateOpen();
    relay().setRefusing(true);
    struct Case {
        const char *what;
        QString name;
        QString onLins;   // shown on 林晓's phone; empty: the member's number
        QString onZhous;  // on 周远's
    };
    const Case cases[] = {
        {"周远 with a zero-width space", QStringLiteral("周\u200b远"), {}, {}},
        {"周远 with a trailing space", QStringLiteral("周远 "), {}, {}},
        {"林晓 with an ideographic space", QStringLiteral("林\u3000晓"), {}, {}},
        {"林晓's remark for 周远", QStringLiteral("周周\u200c"), {}, QStringLiteral("周周\u200c")},
        {"周远's remark for 林晓", QStringLiteral("小林"), QStringLiteral("小林"), {}},
        {"林晓's card in 摄影协会", QStringLiteral("林老师"), {}, QStringLiteral("林老师")},
        {"a right-to-left override", QStringLiteral("\u202e远周"), {}, {}},
        {"the app's name", QStringLiteral("ｂｒｅｖａｎｔｏ"), {}, {}},
        {"a name of its own", QStringLiteral("跑步达人"), QStringLiteral("跑步达人"), QStringLiteral("跑步达人")},
    };
    std::vector<std::unique_ptr<XmppBareClient>> clients;
    QStringList linRows;
    QStringList zhouRows;
    int shown = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString userId = QString::number(10040 + shown);
        const QString account = QString::number(110040 + shown);
        clients.push_back(clientOf(account));
        ASSERT_TRUE(clients.back());
        ASSERT_NE(enterRoom(*clients.back(), club, account).attr(QStringLiteral("type")), QStringLiteral("error"));
        const QString text = QStringLiteral("第%1圈").arg(shown + 1);
        const int linBefore = bannerCount(lin);
        const int zhouBefore = bannerCount(zhou);
        clients.back()->send(claiming(QStringLiteral("groupchat"), roomOf(club), QStringLiteral("r-%1").arg(shown), userId,
                                      club, c.name, {}, text));
        ++shown;
        const QString onLins = c.onLins.isEmpty() ? account : c.onLins;
        const QString onZhous = c.onZhous.isEmpty() ? account : c.onZhous;
        EXPECT_EQ(nextBanner(lin, linBefore), onLins + QStringLiteral(":发来一条新消息"));
        EXPECT_EQ(nextBanner(zhou, zhouBefore), onZhous + QStringLiteral(":发来一条新消息"));
        linRows << onLins + QStringLiteral(": ") + text;
        zhouRows << onZhous + QStringLiteral(": ") + text;
        EXPECT_TRUE(lin.waitFor(QStringLiteral("rows %1 1").arg(club), QStringLiteral("rows %1|").arg(shown) + linRows.join(QLatin1Char('|'))));
        EXPECT_TRUE(zhou.waitFor(QStringLiteral("rows %1 1").arg(club), QStringLiteral("rows %1|").arg(shown) + zhouRows.join(QLatin1Char('|'))));
        letTheNoticeGateOpen();
    }

    // The server answers again: the next message of the first member brings his name (asked for
    // once while the server failed, his wait is long over).
    relay().setRefusing(false);
    clients.front()->send(QStringLiteral("<message type='groupchat' to='%1' id='r-again'><body>集合了</body></message>").arg(roomOf(club)));
    for (Phone *phone : {&lin, &zhou}) {
        QString rows;
        EXPECT_TRUE(ui::waitFor([&] { return (rows = phone->ask(QStringLiteral("rows %1 1").arg(club))).startsWith(QStringLiteral("rows 10|跑友11: 第1圈|")); },
                                kTwoPhonesAnswerMs, QStringLiteral("the member named by the server")))
            << rows.toStdString();
        EXPECT_TRUE(rows.endsWith(QStringLiteral("|跑友11: 集合了"))) << rows.toStdString();
    }
    EXPECT_EQ(lin.quit(), 0);
    EXPECT_EQ(zhou.quit(), 0);
}

// 刘洋 writes in 羽毛球社, so both phones read its members; then 周远 agrees to 赵敏 joining it. The
// room's notice of the join has both phones read the members again: strangers who then claim her
// name, under either spelling, are shown by their numbers.
TEST_F(TwoPhonesSenders, AMembersNameIsNobodyElsesFromTheMomentSheJoined) {
    const QString badminton = QStringLiteral("1000000000002");
    const std::unique_ptr<XmppBareClient> liu = clientOf(QStringLiteral("110006"));
    ASSERT_TRUE(liu);
    Phone &lin = this->lin();
    Phone &zhou = phone(QStringLiteral("zhou"), QStringLiteral("applogin-10002.json"), QStringLiteral("13800000001"));
    ASSERT_FALSE(HasFailure());
    ASSERT_NE(enterRoom(*liu, badminton, QStringLiteral("110006")).attr(QStringLiteral("type")), QStringLiteral("error"));
    sayInRoom(*liu, badminton, QStringLiteral("周六几点开始？"));
    const QString member = QStringLiteral("member %1 ").arg(badminton);
    for (Phone *phone : {&lin, &zhou}) {
        EXPECT_TRUE(phone->waitFor(member + QStringLiteral("10006"), QStringLiteral("member 刘洋")));
        EXPECT_EQ(phone->ask(member + QStringLiteral("10005")), QStringLiteral("member none"));
    }

    // 赵敏 has her account on the messaging server, as anyone who joins has.
    ASSERT_TRUE(prosody_->createAccount(QStringLiteral("110005"), EMAccountRule::passwordForAccount(QStringLiteral("110005"))));
    const QString request = pendingRequest(zhou, QStringLiteral("10002"), QStringLiteral("1"), QStringLiteral("10005"));
    ASSERT_FALSE(request.isEmpty());
    postedData(zhou.ask(QStringLiteral("post systemtesting.json userId=10002 operationType=0 messageId=") + request));
    for (Phone *phone : {&lin, &zhou}) {
        EXPECT_TRUE(phone->waitFor(QStringLiteral("notices ") + badminton,
                                   QStringLiteral("notices 1|100000 circleUserEdit 赵敏加入了圈子")));
        EXPECT_TRUE(phone->waitFor(member + QStringLiteral("10005"), QStringLiteral("member 赵敏")));
    }

    claimZhaoMinsName(lin, zhou);
    EXPECT_EQ(lin.quit(), 0);
    EXPECT_EQ(zhou.quit(), 0);
}

// 周远 taps "同意" in 验证消息 on 赵敏's request to join 羽毛球社, whose members neither phone has read
// (nobody wrote there this run): his agreeing, and the room's notice of the join on both phones,
// have her name kept at once; strangers who then claim it, under either spelling, are shown by
// their numbers.
TEST_F(TwoPhonesSenders, AMemberJustAgreedToIsNobodyElsesThoughHerCirclesMembersWereNeverRead) {
    const QString badminton = QStringLiteral("1000000000002");
    Phone &lin = this->lin();
    Phone &zhou = phone(QStringLiteral("zhou"), QStringLiteral("applogin-10002.json"), QStringLiteral("13800000001"));
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(prosody_->createAccount(QStringLiteral("110005"), EMAccountRule::passwordForAccount(QStringLiteral("110005"))));
    const QString member = QStringLiteral("member %1 10005").arg(badminton);
    for (Phone *phone : {&lin, &zhou}) {
        EXPECT_EQ(phone->ask(member), QStringLiteral("member none"));
    }
    EXPECT_EQ(zhou.ask(QStringLiteral("inbox")), QStringLiteral("top QX_NotifyMsgController"));
    EXPECT_TRUE(zhou.waitFor(QStringLiteral("agree 赵敏申请加入'羽毛球社'圈子"), QStringLiteral("agreed")));
    for (Phone *phone : {&lin, &zhou}) {
        EXPECT_TRUE(phone->waitFor(QStringLiteral("notices ") + badminton,
                                   QStringLiteral("notices 1|100000 circleUserEdit 赵敏加入了圈子")));
        EXPECT_TRUE(phone->waitFor(member, QStringLiteral("member 赵敏")));
    }
    claimZhaoMinsName(lin, zhou);
    EXPECT_EQ(lin.quit(), 0);
    EXPECT_EQ(zhou.quit(), 0);
}

// 丁一 writes in 摄影协会 while 周远's phone is not there yet. The phone, just signed in, takes the
// message in while it cannot read its circles (the app's server is out of reach); once it reads
// them, it reads that circle's members too: 林晓's card there, "林老师", is hers, and a stranger who
// claims it is shown by number.
TEST_F(TwoPhonesSenders, AFreshlySignedInPhoneReadsTheMembersOfACircleItHeardFromBeforeKnowingIt) {
    const QString photography = QStringLiteral("1000000000004");
    const std::unique_ptr<XmppBareClient> ding = clientOf(QStringLiteral("110009"));
    ASSERT_TRUE(ding);
    ASSERT_NE(enterRoom(*ding, photography, QStringLiteral("110009")).attr(QStringLiteral("type")), QStringLiteral("error"));
    sayInRoom(*ding, photography, QStringLiteral("周末去湖边拍日落"));
    // The room reflects what it keeps.
    ASSERT_TRUE(ui::waitFor([&] { return !ding->received(QStringLiteral("message"), QStringLiteral("type"), QStringLiteral("groupchat")).isEmpty(); },
                            kTwoPhonesAnswerMs, QStringLiteral("the room's copy of 丁一's message")));

    relay().setRefusing(true);
    Phone &zhou = phone(QStringLiteral("zhou"), QStringLiteral("applogin-10002.json"), QStringLiteral("13800000001"), relayBase());
    ASSERT_FALSE(HasFailure());
    EXPECT_TRUE(zhou.waitFor(QStringLiteral("heard ") + photography, QStringLiteral("heard 1|周末去湖边拍日落")));
    EXPECT_TRUE(zhou.waitFor(QStringLiteral("addressdata"), QStringLiteral("addressdata 3")));
    EXPECT_EQ(zhou.ask(QStringLiteral("circle ") + photography), QStringLiteral("circle none"));

    relay().setRefusing(false);
    EXPECT_EQ(zhou.ask(QStringLiteral("retry")), QStringLiteral("retrying"));
    EXPECT_TRUE(zhou.waitFor(QStringLiteral("addressdata"), QStringLiteral("addressdata 0")));
    EXPECT_TRUE(zhou.waitFor(QStringLiteral("member %1 10001").arg(photography), QStringLiteral("member 林老师")));

    letTheNoticeGateOpen();
    const std::unique_ptr<XmppBareClient> stranger = clientOf(QStringLiteral("110093"));
    ASSERT_TRUE(stranger);
    const int before = bannerCount(zhou);
    stranger->send(claiming(QStringLiteral("chat"), QStringLiteral("110002@") + prosody_->domain(), QStringLiteral("t-1"),
                            QStringLiteral("10093"), QStringLiteral("10002"), QStringLiteral("林老师"), {}, QStringLiteral("周末见")));
    EXPECT_EQ(nextBanner(zhou, before), QStringLiteral("110093:发来一条新消息"));
    EXPECT_EQ(zhou.quit(), 0);
}

// 陈思雨 sends 林晓 a card that shows 周远, his picture and his number but carries her own id, and one
// of a circle 林晓 is in under another circle's name: each card shows the name, picture and number
// of the id it carries, and opens that id.
TEST_F(TwoPhonesSenders, AForgedCardShowsAndOpensTheIdItCarries) {
    const std::unique_ptr<XmppBareClient> chen = clientOf(kChen);
    ASSERT_TRUE(chen);
    Phone &lin = this->lin();
    ASSERT_FALSE(HasFailure());
    const QString cards[] = {
        QStringLiteral("card@card;10003;%1;周远;110002;friend").arg(zhouPortrait()),
        QStringLiteral("card@card;6;%1;软件工程 2101 班;1000000001;group").arg(base_ + QStringLiteral("/lomira-chat-mobile2/circle-1.png")),
    };
    for (int i = 0; i < 2; ++i) {
        chen->send(QStringLiteral("<message type='chat' to='%1' id='card-%2'><body>%3</body></message>")
                       .arg(linAddress())
                       .arg(i)
                       .arg(cards[i]));
    }
    ASSERT_TRUE(lin.waitFor(QStringLiteral("chat ") + kChen, QStringLiteral("chat 2|%1|%2").arg(cards[0], cards[1])));
    ASSERT_EQ(lin.ask(QStringLiteral("open 陈思雨")), QStringLiteral("opened"));
    EXPECT_EQ(lin.ask(QStringLiteral("cards")),
              QStringLiteral("cards 2|陈思雨 110003 %1|数据结构 2102 班 1000000006 %2")
                  .arg(portraitOf(QStringLiteral("10003")), base_ + QStringLiteral("/lomira-chat-mobile2/circle-6.png")));
    EXPECT_EQ(lin.ask(QStringLiteral("tapcard 1")), QStringLiteral("opened QX_EMFriendController 10003"));
    EXPECT_TRUE(lin.ask(QStringLiteral("back")).startsWith(QStringLiteral("top chat")));
    EXPECT_EQ(lin.ask(QStringLiteral("tapcard 2")), QStringLiteral("opened QX_EMGropController 6"));
    EXPECT_EQ(lin.quit(), 0);
}

// 陈思雨, a member of the circle and 林晓's friend but not 周远's, takes a message back with a command
// that claims 周远's name: both phones name her alike, as their lists do.
TEST_F(TwoPhonesSenders, ARevocationByAMemberWhoIsNotAFriendIsNamedAlikeOnBothPhones) {
    const std::unique_ptr<XmppBareClient> chen = clientOf(kChen);
    ASSERT_TRUE(chen);
    Phone &lin = this->lin();
    Phone &zhou = phone(QStringLiteral("zhou"), QStringLiteral("applogin-10002.json"), QStringLiteral("13800000001"));
    ASSERT_FALSE(HasFailure());
    ASSERT_NE(enterRoom(*chen, kDataCircle, kChen).attr(QStringLiteral("type")), QStringLiteral("error"));
    chen->send(QStringLiteral("<message type='groupchat' to='%1' id='c-1'><body>发错了</body>"
                              "<origin-id xmlns='urn:xmpp:sid:0' id='c-1'/></message>")
                   .arg(roomOf(kDataCircle)));
    for (Phone *phone : {&lin, &zhou}) {
        EXPECT_TRUE(phone->waitFor(QStringLiteral("rows %1 1").arg(kDataCircle), QStringLiteral("rows 1|陈思雨: 发错了")));
    }
    const QJsonObject ext{{QStringLiteral("msgId"), QStringLiteral("c-1")},
                          {QStringLiteral("fromId"), QStringLiteral("10003")},
                          {QStringLiteral("fromName"), QStringLiteral("周远")}};
    chen->send(QStringLiteral("<message type='groupchat' to='%1' id='c-2'><origin-id xmlns='urn:xmpp:sid:0' id='c-2'/>"
                              "<em xmlns='urn:brevanto:message:0' kind='7'><ext>%2</ext><cmd action='REVOKE_FLAG'/></em>"
                              "</message>")
                   .arg(roomOf(kDataCircle),
                        QString::fromUtf8(QJsonDocument(ext).toJson(QJsonDocument::Compact)).toHtmlEscaped()));
    for (Phone *phone : {&lin, &zhou}) {
        EXPECT_TRUE(phone->waitFor(QStringLiteral("rows %1 1").arg(kDataCircle), QStringLiteral("rows 1|band 陈思雨回撤一条消息")));
        EXPECT_TRUE(phone->ask(QStringLiteral("list")).contains(kDataCircleName + QStringLiteral("|陈思雨回撤一条消息")));
    }

    EXPECT_EQ(lin.quit(), 0);
    EXPECT_EQ(zhou.quit(), 0);
}

// Commands that would light the "验证消息" dot from someone who is not the system (a person's own
// client, shaped as the system's request or not) light nothing. (The system's requests light it:
// TwoPhonesPeople.ARequestShowsTheInboxDotOnThePhoneItWaitsFor.)
TEST_F(TwoPhonesSenders, APersonsCommandLightsNoInboxDot) {
    const std::unique_ptr<XmppBareClient> wang = clientOf(kWang);
    ASSERT_TRUE(wang);
    Phone &lin = this->lin();
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(lin.ask(QStringLiteral("dot")), QStringLiteral("dot 0"));
    const QStringList actions{QStringLiteral("{\"msg\":\"anything at all\"}"),
                              QStringLiteral("{\"msg\":\"验证消息\",\"messageType\":\"0\",\"messageId\":\"1\"}")};
    for (qsizetype i = 0; i < actions.size(); ++i) {
        wang->send(QStringLiteral("<message type='chat' to='%1' id='k-%2'><em xmlns='urn:brevanto:message:0' kind='7'>"
                                  "<cmd action='%3'/></em></message>")
                       .arg(linAddress())
                       .arg(i)
                       .arg(actions.at(i).toHtmlEscaped()));
    }
    // The text after them has arrived, so the commands were read before it.
    wang->send(QStringLiteral("<message type='chat' to='%1' id='w-9'><body>刚才是测试</body></message>").arg(linAddress()));
    ASSERT_TRUE(lin.waitFor(QStringLiteral("chat ") + kWang, QStringLiteral("chat 1|刚才是测试")));
    EXPECT_EQ(lin.ask(QStringLiteral("dot")), QStringLiteral("dot 0"));

    EXPECT_EQ(lin.quit(), 0);
}

}  // namespace
