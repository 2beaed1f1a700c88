// The chat screen between two phones (林晓 and 周远, each the whole app in its own process): a
// chat that another screen covered shows what came meanwhile once it is back in front, and a
// circle's chat closes when its user is out of the circle or the circle ended.
#include "tests/xmpp/TwoPhonesFixture.h"

namespace {

using namespace two_phones;

// The sample's circles: 林晓 owns the class circle and the photography club, 周远 the badminton
// club; both are in all three.
const QString kClassCircle = QStringLiteral("1000000000001");
const QString kPhotoCircle = QStringLiteral("1000000000004");
const QString kBadmintonCircle = QStringLiteral("1000000000002");
const QString kNoLongerIn = QStringLiteral("您已不在该圈子中");
const QString kDissolved = QStringLiteral("该圈子已解散");

class TwoPhonesChatScreen : public TwoPhones {
protected:
    // Opens the chat of that row of the quick-message tab, once the row is there.
    static void openChat(Phone &phone, const QString &row, const QString &conversation) {
        // The tab lays its list out anew while the address data or a look-up ends, and a row read
        // meanwhile is none: asked again until the row is there to tap.
        ASSERT_TRUE(phone.waitFor(QStringLiteral("open ") + row, QStringLiteral("opened")));
        ASSERT_TRUE(phone.ask(QStringLiteral("top")).startsWith(QStringLiteral("top chat ")));
        ASSERT_TRUE(phone.ask(QStringLiteral("conversations")).contains(conversation));
    }
    // The last notice the phone showed.
    static QString lastNotice(Phone &phone) {
        return phone.ask(QStringLiteral("noticed")).section(QLatin1Char('|'), -1);
    }
    // Whether the phone's quick-message tab has a row of that name.
    static bool listed(Phone &phone, const QString &row) {
        return phone.ask(QStringLiteral("list")).contains(row + QLatin1Char('|'));
    }
};

// 周远 has a chat open and looks at the screen behind its button (the circle's, 林晓's) while 林晓
// writes there: back at the chat he sees what she wrote, and it is read.
TEST_F(TwoPhonesChatScreen, ACoveredChatShowsWhatCameMeanwhileWhenItIsBack) {
    Phone &lin = phone(QStringLiteral("lin"), QStringLiteral("applogin.json"), QStringLiteral("13800000000"));
    Phone &zhou = phone(QStringLiteral("zhou"), QStringLiteral("applogin-10002.json"), QStringLiteral("13800000001"));
    ASSERT_FALSE(HasFailure());
    struct Case {
        QString row;           // the chat's row in 周远's list
        QString conversation;  // and its conversation
        bool circle;
        QString cover;         // the screen behind the chat's button
        QString say;           // what 林晓 sends there: "say <circle> ..." or "tell <user> ..."
        QString text;
    };
    const Case cases[] = {
        {QStringLiteral("软件工程 2101 班"), kClassCircle, true, QStringLiteral("top QX_EMGropController"),
         QStringLiteral("say ") + kClassCircle, QStringLiteral("下午三点开班会")},
        {QStringLiteral("小林"), QStringLiteral("110001"), false, QStringLiteral("top QX_EMFriendController"),
         QStringLiteral("tell 10002"), QStringLiteral("班会改到四点了")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row.toStdString());
        ASSERT_TRUE(lin.ask(c.say + QStringLiteral(" 先说一句")).startsWith(c.circle ? QStringLiteral("said")
                                                                                   : QStringLiteral("told")));
        openChat(zhou, c.row, c.conversation);
        ASSERT_EQ(zhou.ask(QStringLiteral("settings")), c.cover);
        lin.ask(c.say + QLatin1Char(' ') + c.text);
        const QString stored = c.circle ? QStringLiteral("heard ") + c.conversation : QStringLiteral("chat ") + c.conversation;
        ASSERT_TRUE(ui::waitFor([&] { return zhou.ask(stored).endsWith(QLatin1Char('|') + c.text); }, kTwoPhonesAnswerMs,
                                QStringLiteral("the text at 周远's phone")));
        EXPECT_TRUE(zhou.ask(QStringLiteral("back")).startsWith(QStringLiteral("top chat ")));
        EXPECT_TRUE(zhou.ask(QStringLiteral("shown")).endsWith(QLatin1Char('|') + c.text));
        EXPECT_EQ(zhou.ask(QStringLiteral("unread %1 %2").arg(c.conversation).arg(c.circle ? 1 : 0)),
                  QStringLiteral("unread 0"));
        EXPECT_EQ(zhou.ask(QStringLiteral("back")), QStringLiteral("top QX_MessageViewController"));
    }

    EXPECT_EQ(lin.quit(), 0);
    EXPECT_EQ(zhou.quit(), 0);
}

// 林晓 removes 周远 from the class circle while he has its chat open, then dissolves the photography
// club while its circle screen covers its chat on his phone: each time his chat closes with a
// notice, and the circle's conversation leaves his list.
TEST_F(TwoPhonesChatScreen, RemovalAndTheCirclesEndCloseTheOpenChat) {
    Phone &lin = phone(QStringLiteral("lin"), QStringLiteral("applogin.json"), QStringLiteral("13800000000"));
    Phone &zhou = phone(QStringLiteral("zhou"), QStringLiteral("applogin-10002.json"), QStringLiteral("13800000001"));
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(lin.ask(QStringLiteral("say %1 周五交作业").arg(kClassCircle)), QStringLiteral("said"));
    EXPECT_EQ(lin.ask(QStringLiteral("say %1 周末外拍").arg(kPhotoCircle)), QStringLiteral("said"));

    openChat(zhou, QStringLiteral("软件工程 2101 班"), kClassCircle);
    postedData(lin.ask(QStringLiteral("post exitcirle.json userId=10001 groupId=1 type=1 friendId=10002")));
    EXPECT_TRUE(zhou.waitFor(QStringLiteral("top"), QStringLiteral("top QX_MessageViewController")));
    EXPECT_EQ(lastNotice(zhou), kNoLongerIn);
    EXPECT_FALSE(zhou.ask(QStringLiteral("conversations")).contains(kClassCircle));
    EXPECT_FALSE(listed(zhou, QStringLiteral("软件工程 2101 班")));

    openChat(zhou, QStringLiteral("摄影协会"), kPhotoCircle);
    ASSERT_EQ(zhou.ask(QStringLiteral("settings")), QStringLiteral("top QX_EMGropController"));
    // The circle's screen has read the circle and its members.
    ASSERT_TRUE(zhou.waitFor(QStringLiteral("loading"), QStringLiteral("loading 0")));
    postedData(lin.ask(QStringLiteral("post delcircle.json userId=10001 circleId=4 easemobCircleId=") + kPhotoCircle));
    EXPECT_TRUE(zhou.waitFor(QStringLiteral("top"), QStringLiteral("top QX_MessageViewController")));
    EXPECT_EQ(lastNotice(zhou), kDissolved);
    EXPECT_FALSE(zhou.ask(QStringLiteral("conversations")).contains(kPhotoCircle));
    EXPECT_FALSE(listed(zhou, QStringLiteral("摄影协会")));

    EXPECT_EQ(lin.quit(), 0);
    EXPECT_EQ(zhou.quit(), 0);
}

// 林晓 leaves 周远's badminton club while its chat is open on her phone (as its circle screen's
// "退出圈子" does): the chat closes with the notice and the conversation leaves her list.
TEST_F(TwoPhonesChatScreen, LeavingTheCircleClosesItsOpenChat) {
    Phone &lin = phone(QStringLiteral("lin"), QStringLiteral("applogin.json"), QStringLiteral("13800000000"));
    Phone &zhou = phone(QStringLiteral("zhou"), QStringLiteral("applogin-10002.json"), QStringLiteral("13800000001"));
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(zhou.ask(QStringLiteral("say %1 周六打球").arg(kBadmintonCircle)), QStringLiteral("said"));
    openChat(lin, QStringLiteral("羽毛球社"), kBadmintonCircle);
    postedData(lin.ask(QStringLiteral("post exitcirle.json userId=10001 groupId=2 type=0")));
    EXPECT_TRUE(lin.waitFor(QStringLiteral("top"), QStringLiteral("top QX_MessageViewController")));
    EXPECT_EQ(lastNotice(lin), kNoLongerIn);
    EXPECT_FALSE(lin.ask(QStringLiteral("conversations")).contains(kBadmintonCircle));
    EXPECT_FALSE(listed(lin, QStringLiteral("羽毛球社")));

    EXPECT_EQ(lin.quit(), 0);
    EXPECT_EQ(zhou.quit(), 0);
}

}  // namespace
