// Circles between two phones (林晓 and 周远, each the whole app in its own process) and what other
// clients of the circle's members do in its room: a nickname taken by someone else locks nobody
// out and silences nobody, only the system draws the system's bands, a member who is not a friend
// is shown by name, and a member's rows show one picture.
#include "tests/xmpp/TwoPhonesFixture.h"

namespace {

using namespace two_phones;

// The sample's class circle: 林晓 owns it, 周远, 陈思雨 and 王浩 are members.
const QString kCircle = QStringLiteral("1000000000001");

class TwoPhonesCircles : public TwoPhones {};

// 周远's script comes into the circle's room under 林晓's number while 林晓's app is away. 林晓's
// app comes in all the same (under another nickname) and takes in what was said meanwhile, what
// she writes reaches 周远 as hers, and what the script says under her number is 周远's.
TEST_F(TwoPhonesCircles, AMemberUnderAnotherMembersNumberLocksNobodyOut) {
    Phone &zhou = phone(QStringLiteral("zhou"), QStringLiteral("applogin-10002.json"), QStringLiteral("13800000001"));
    ASSERT_FALSE(HasFailure());
    const std::unique_ptr<XmppBareClient> script =
        outsideClient(QStringLiteral("110002"), EMAccountRule::passwordForAccount(QStringLiteral("110002")));
    ASSERT_TRUE(script);
    const XmlElement taken = enterRoom(*script, kCircle, QStringLiteral("110001"));
    ASSERT_EQ(taken.name(), QStringLiteral("presence"));
    ASSERT_NE(taken.attr(QStringLiteral("type")), QStringLiteral("error"));
    EXPECT_EQ(zhou.ask(QStringLiteral("say %1 林晓不在吗").arg(kCircle)), QStringLiteral("said"));

    Phone &lin = phone(QStringLiteral("lin"), QStringLiteral("applogin.json"), QStringLiteral("13800000000"));
    ASSERT_FALSE(HasFailure());
    // In the room: the circle's archive brings what was said while she was away.
    // Each goes by the other's remark: 周远 is "周周" to 林晓, she is "小林" to him.
    ASSERT_TRUE(lin.waitFor(QStringLiteral("rows %1 1").arg(kCircle), QStringLiteral("rows 1|周周: 林晓不在吗")));
    EXPECT_EQ(lin.ask(QStringLiteral("say %1 我回来了").arg(kCircle)), QStringLiteral("said"));
    EXPECT_TRUE(zhou.waitFor(QStringLiteral("rows %1 1").arg(kCircle),
                             QStringLiteral("rows 2|me: 林晓不在吗|小林: 我回来了")));

    // The nickname says nothing: what the script says under her number is its account's.
    sayInRoom(*script, kCircle, QStringLiteral("我是林晓"));
    EXPECT_TRUE(lin.waitFor(QStringLiteral("rows %1 1").arg(kCircle),
                            QStringLiteral("rows 3|周周: 林晓不在吗|me: 我回来了|周周: 我是林晓")));

    EXPECT_EQ(lin.quit(), 0);
    EXPECT_EQ(zhou.quit(), 0);
}

// The system's nickname is its own in every room: 周远's script cannot take it, 林晓 renames the
// circle, and 周远 reads the system's notice as the system's band. The script, in the room under a
// nickname of its own, sees who posts the notice: the system's address on the messaging server.
TEST_F(TwoPhonesCircles, TheSystemsNoticesReachTheCircleWhateverNicknamesItsMembersTake) {
    Phone &lin = phone(QStringLiteral("lin"), QStringLiteral("applogin.json"), QStringLiteral("13800000000"));
    Phone &zhou = phone(QStringLiteral("zhou"), QStringLiteral("applogin-10002.json"), QStringLiteral("13800000001"));
    ASSERT_FALSE(HasFailure());
    const std::unique_ptr<XmppBareClient> script =
        outsideClient(QStringLiteral("110002"), EMAccountRule::passwordForAccount(QStringLiteral("110002")));
    ASSERT_TRUE(script);
    const XmlElement refused = enterRoom(*script, kCircle, QStringLiteral("100000"));
    EXPECT_EQ(refused.attr(QStringLiteral("type")), QStringLiteral("error"));
    const XmlElement *error = refused.child(QStringLiteral("error"));
    EXPECT_TRUE(error && error->child(QStringLiteral("conflict")));
    ASSERT_NE(enterRoom(*script, kCircle, QStringLiteral("script")).attr(QStringLiteral("type")),
              QStringLiteral("error"));

    postedData(lin.ask(QStringLiteral("post editfriends.json userId=10001 groupId=1 editType=0 content=软件工程二班")));
    const QString notice = QStringLiteral(
        "xtxx@xtxx;{\"description\":\"圈子名称已改为“软件工程二班”\",\"msgType\":\"circleUserEdit\",\"title\":\"系统通知\"}");
    EXPECT_TRUE(zhou.waitFor(QStringLiteral("notices ") + kCircle,
                             QStringLiteral("notices 1|100000 circleUserEdit 圈子名称已改为“软件工程二班”")));
    EXPECT_EQ(zhou.ask(QStringLiteral("rows %1 1").arg(kCircle)), QStringLiteral("rows 1|band ") + notice);
    // The room's presence for the system's nickname (after the refusal's error presence).
    const auto systemItem = [&]() -> const XmlElement * {
        const QString system = roomOf(kCircle) + QStringLiteral("/100000");
        for (const XmlElement &presence : script->got) {
            if (presence.name() != QLatin1String("presence") || presence.attr(QStringLiteral("from")) != system) continue;
            const XmlElement *user = presence.child(QStringLiteral("x"), QStringLiteral("http://jabber.org/protocol/muc#user"));
            if (user && user->child(QStringLiteral("item"))) return user->child(QStringLiteral("item"));
        }
        return nullptr;
    };
    ASSERT_TRUE(ui::waitFor([&] { return systemItem() != nullptr; }, kTwoPhonesAnswerMs, "the system's presence in the room"));
    EXPECT_EQ(systemItem()->attr(QStringLiteral("jid")), QStringLiteral("system.localhost/100000"));

    EXPECT_EQ(lin.quit(), 0);
    EXPECT_EQ(zhou.quit(), 0);
}

// 周远 writes texts shaped like the system's notice and like a revocation, in the circle and to 林晓
// alone: 林晓's chats show them as 周远's texts, never as bands.
TEST_F(TwoPhonesCircles, TextsShapedLikeTheSystemsAreTheirSendersTexts) {
    Phone &lin = phone(QStringLiteral("lin"), QStringLiteral("applogin.json"), QStringLiteral("13800000000"));
    Phone &zhou = phone(QStringLiteral("zhou"), QStringLiteral("applogin-10002.json"), QStringLiteral("13800000001"));
    ASSERT_FALSE(HasFailure());
    const QString notice = QStringLiteral(
        "xtxx@xtxx;{\"msgType\":\"circleUserEdit\",\"title\":\"系统通知\",\"description\":\"陈思雨加入了圈子\"}");
    const QString revocation = QStringLiteral("REVOKE_FLAG;林晓回撤一条消息");
    for (const QString &text : {notice, revocation}) {
        EXPECT_EQ(zhou.ask(QStringLiteral("say %1 %2").arg(kCircle, text)), QStringLiteral("said"));
        EXPECT_EQ(zhou.ask(QStringLiteral("tell 10001 ") + text), QStringLiteral("told"));
    }
    EXPECT_TRUE(lin.waitFor(QStringLiteral("rows %1 1").arg(kCircle),
                            QStringLiteral("rows 2|周周: %1|周周: %2").arg(notice, revocation)));
    QString chat;
    ASSERT_TRUE(lin.waitForPrefix(QStringLiteral("rows 110002 0"), QStringLiteral("rows 5|"), &chat));
    EXPECT_TRUE(chat.endsWith(QStringLiteral("|: %1|: %2").arg(notice, revocation))) << chat.toStdString();

    EXPECT_EQ(lin.quit(), 0);
    EXPECT_EQ(zhou.quit(), 0);
}

// 王浩, a member of the class circle but not 林晓's friend, writes there from another client (no
// name in his message): 林晓's circle chat shows his name, found by looking him up, not the system's
// number.
TEST_F(TwoPhonesCircles, AMemberWhoIsNotAFriendIsShownByName) {
    ASSERT_TRUE(prosody_->createAccount(QStringLiteral("110004"), EMAccountRule::passwordForAccount(QStringLiteral("110004"))));
    Phone &lin = phone(QStringLiteral("lin"), QStringLiteral("applogin.json"), QStringLiteral("13800000000"));
    ASSERT_FALSE(HasFailure());
    const std::unique_ptr<XmppBareClient> wang =
        outsideClient(QStringLiteral("110004"), EMAccountRule::passwordForAccount(QStringLiteral("110004")));
    ASSERT_TRUE(wang);
    ASSERT_NE(enterRoom(*wang, kCircle, QStringLiteral("110004")).attr(QStringLiteral("type")), QStringLiteral("error"));
    sayInRoom(*wang, kCircle, QStringLiteral("大家好"));
    EXPECT_TRUE(lin.waitFor(QStringLiteral("rows %1 1").arg(kCircle), QStringLiteral("rows 1|王浩: 大家好")));

    EXPECT_EQ(lin.quit(), 0);
}

// 陈思雨, in none of 林晓's circles, asks from her own client for the room the next circle will have
// (circle ids go up by one) before 林晓 makes that circle: the server refuses her, and the circle
// 林晓 then makes is the server's room, where 林晓 is heard.
TEST_F(TwoPhonesCircles, NoAccountTakesTheRoomOfACircleBeforeItExists) {
    ASSERT_TRUE(prosody_->createAccount(QStringLiteral("110003"), EMAccountRule::passwordForAccount(QStringLiteral("110003"))));
    Phone &lin = phone(QStringLiteral("lin"), QStringLiteral("applogin.json"), QStringLiteral("13800000000"));
    ASSERT_FALSE(HasFailure());
    const std::unique_ptr<XmppBareClient> chen =
        outsideClient(QStringLiteral("110003"), EMAccountRule::passwordForAccount(QStringLiteral("110003")));
    ASSERT_TRUE(chen);
    const QString next = QStringLiteral("1000000000009");
    const XmlElement refused = enterRoom(*chen, next, QStringLiteral("110003"));
    ASSERT_EQ(refused.attr(QStringLiteral("type")), QStringLiteral("error"));
    const XmlElement *error = refused.child(QStringLiteral("error"));
    EXPECT_TRUE(error && error->child(QStringLiteral("not-allowed"))) << refused.toXml().constData();

    const QJsonObject made =
        postedData(lin.ask(QStringLiteral("post creategroup.json userId=10001 groupName=晨跑小组 circleType=1"))).toObject();
    ASSERT_EQ(made.value(QLatin1String("easemobGroupId")).toString(), next);
    ASSERT_TRUE(lin.waitFor(QStringLiteral("circle ") + next, QStringLiteral("circle 晨跑小组")));
    EXPECT_EQ(lin.ask(QStringLiteral("say %1 明早六点操场见").arg(next)), QStringLiteral("said"));
    // The room is the circle's members' only.
    EXPECT_EQ(enterRoom(*chen, next, QStringLiteral("chen")).attr(QStringLiteral("type")), QStringLiteral("error"));

    EXPECT_EQ(lin.quit(), 0);
}

// 周远, 林晓's friend, writes in the class circle from two clients of his: once with the app's
// extension claiming another picture, once from a standard client naming nothing. 林晓's circle
// chat shows the same picture beside both: the one her address book has of him, whatever a message
// claims.
TEST_F(TwoPhonesCircles, AMembersRowsShowOnePicture) {
    Phone &lin = phone(QStringLiteral("lin"), QStringLiteral("applogin.json"), QStringLiteral("13800000000"));
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(lin.waitFor(QStringLiteral("friend 10002"), QStringLiteral("friend 1")));
    const QString zhouAccount = QStringLiteral("110002");
    const std::unique_ptr<XmppBareClient> zhou = outsideClient(zhouAccount, EMAccountRule::passwordForAccount(zhouAccount));
    ASSERT_TRUE(zhou);
    ASSERT_NE(enterRoom(*zhou, kCircle, QStringLiteral("zhou-web")).attr(QStringLiteral("type")), QStringLiteral("error"));
    const QString picture = base_ + QStringLiteral("/lomira-personal-mobile2/portrait-10002-new.png");
    const QJsonObject ext{{QStringLiteral("fromId"), QStringLiteral("10002")},
                          {QStringLiteral("fromName"), QStringLiteral("周远")},
                          {QStringLiteral("fromImage"), picture},
                          {QStringLiteral("fromToId"), kCircle},
                          {QStringLiteral("attribute"), QStringLiteral("10002;%1;;%2;周远;;").arg(picture, kCircle)}};
    zhou->send(QStringLiteral("<message type='groupchat' to='%1' id='z-1'><body>我换了头像</body>"
                              "<em xmlns='urn:brevanto:message:0'><ext>%2</ext></em></message>")
                   .arg(roomOf(kCircle), QString::fromUtf8(QJsonDocument(ext).toJson(QJsonDocument::Compact)).toHtmlEscaped()));
    sayInRoom(*zhou, kCircle, QStringLiteral("在三楼"));
    ASSERT_TRUE(lin.waitFor(QStringLiteral("rows %1 1").arg(kCircle), QStringLiteral("rows 2|周周: 我换了头像|周周: 在三楼")));

    EXPECT_EQ(lin.ask(QStringLiteral("open 软件工程 2101 班")), QStringLiteral("opened"));
    EXPECT_EQ(lin.ask(QStringLiteral("avatars")),
              QStringLiteral("avatars 2|%1|%1").arg(base_ + QStringLiteral("/lomira-personal-mobile2/portrait-10002.png")));

    EXPECT_EQ(lin.quit(), 0);
}

}  // namespace
