#include "TextFit.h"
#include "tests/im/HubFixture.h"

#include "core/QX_BaseViewController.h"
#include "im/QX_EMFriendNoticeView.h"
#include "im/QX_EMMessageNotice.h"
#include "im/QX_EMPeopleDB.h"
#include "im/QX_MessageSender.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/notify/DesktopNotifications.h"
#include "platform/ui/Application.h"
#include "tests/support/DesktopBus.h"
#include "tests/support/Text.h"

#include <QLabel>
#include "platform/ui/ImageView.h"
#include <QTimeZone>

#include <memory>

namespace {

QDateTime noticeShanghai(int year, int month, int day, int hour, int minute, int second = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), QTimeZone("Asia/Shanghai"));
}

// New-message notices, on the test clock.
class MessageNotices : public HubFixture {
protected:
    void SetUp() override {
        Clock::setNow(noticeShanghai(2016, 8, 10, 15, 0));
        HubFixture::SetUp();
        session_.logInDate = "08-10 14:00";
        addPerson("25", t("周远"));
        addPerson("27", t("王浩"));
        addPerson("26", t("陈思雨"), "1", "1");  // silenced
        service_->createGroup(t("读书会"), kPeer, {kPeer, kMe}, "1000000000003");
        service_->createGroup(t("羽毛球社"), kPeer, {kPeer, kMe}, "1000000000004");
        service_->createGroup(t("无名"), kPeer, {kPeer, kMe}, "1000000000005");
        addCircle("3", "1000000000003", t("读书会"), "25", "0");
        addCircle("4", "1000000000004", t("羽毛球社"), "25", "1");
    }

    void say(const char *from, const QString &fromId, const QString &to = "100012",
             EMChatType type = EMChatTypeChat) {
        // The sender's extension names it as the user book does (a single chat renames the row).
        const QString name = book()->getOneUserBookModelWithUserId(fromId).name;
        service_->deliverTextMessage(QString::fromLatin1(from), to, "hi", singleExt(fromId, name), type);
        settle();
    }
    QX_EMFriendNoticeView *banner() const { return window_->findChild<QX_EMFriendNoticeView *>(); }
    QString bannerText() const { return banner() ? banner()->titleLabels()->text() : QString(); }
    // Counts the banners made so far (each notice that shows one makes a new one).
    int bannersMade() {
        QX_EMFriendNoticeView *current = banner();
        if (current && current != last_) {
            last_ = current;
            ++made_;
        }
        return made_;
    }
    static QList<LocalNotification> pending() { return UserNotificationCenter::current().scheduledLocalNotifications(); }
    // The desktop's notification service, on a session bus of the test's own, which the app uses
    // from here on; null (the test failed) when it could not be set up.
    StandInNotificationService *desktop() {
        if (!desktop_) {
            bus_ = std::make_unique<PrivateSessionBus>();
            if (bus_->address().isEmpty()) {
                ADD_FAILURE() << "dbus-daemon (scripts/install-deps) did not start";
                return nullptr;
            }
            desktop_ = std::make_unique<StandInNotificationService>(QStringList{QStringLiteral("body")});
            if (!desktop_->serve(bus_->address())) {
                ADD_FAILURE() << "the stand-in notification service took no name on the bus";
                return nullptr;
            }
            DesktopNotifications::shared().useBus(bus_->address());
        }
        return desktop_.get();
    }
    void TearDown() override {
        if (bus_) {
            DesktopNotifications::shared().useBus({});
        }
        desktop_.reset();
        bus_.reset();
        HubFixture::TearDown();
    }

    QPointer<QX_EMFriendNoticeView> last_;
    int made_ = 0;
    std::unique_ptr<PrivateSessionBus> bus_;
    std::unique_ptr<StandInNotificationService> desktop_;
};

TEST_F(MessageNotices, OneBannerEveryThreeSecondsAtMost) {
    say(kPeer, "25");
    EXPECT_EQ(bannersMade(), 1);
    EXPECT_EQ(bannerText(), t("周远:发来一条新消息"));
    Clock::advance(2900);
    say("100027", "27");
    EXPECT_EQ(bannersMade(), 1) << "2.9 s after the first";
    EXPECT_EQ(bannerText(), t("周远:发来一条新消息"));
    Clock::advance(100);
    say("100027", "27");
    EXPECT_EQ(bannersMade(), 2) << "3.0 s after the first";
    EXPECT_EQ(bannerText(), t("王浩:发来一条新消息"));
    EXPECT_TRUE(pending().isEmpty()) << "no system notification in the foreground";
}

TEST_F(MessageNotices, TheBannerGrowsOverTheStatusBarAndFoldsAway) {
    // Drawn over a screen's bar, as in the app.
    window_->setRootViewController(new QX_BaseViewController);
    ui::processEvents();
    say(kPeer, "25");
    QX_EMFriendNoticeView *shown = banner();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->geometry(), QRect(0, 0, 375, 0));
    EXPECT_TRUE(Application::shared().isStatusBarHidden());
    Clock::advance(500);
    EXPECT_EQ(shown->geometry(), QRect(0, 0, 375, 20));
    EXPECT_EQ(shown->iconImage()->geometry(), QRect(2, 2, 16, 16));
    // The text takes the banner's whole height, so its 14-point line stands whole.
    EXPECT_EQ(shown->titleLabels()->geometry(), QRect(22, 0, 351, 20));
    EXPECT_EQ(ui::textFitProblems(shown), QStringList());
    ui::screenshot("hub_new_message_banner");
    Clock::advance(700);
    EXPECT_EQ(shown->geometry(), QRect(0, 0, 0, 0));
    EXPECT_TRUE(Application::shared().isStatusBarHidden());
    Clock::advance(300);
    EXPECT_FALSE(Application::shared().isStatusBarHidden());
    EXPECT_EQ(banner(), shown) << "it stays, folded, until the next notice";
}

TEST_F(MessageNotices, NothingForTheOpenChatAndTheGateMovesAsEachFormSays) {
    struct Case {
        const char *name;
        QString version;
        bool laterBanner;
    };
    const Case cases[] = {
        {"notification requests", "10.3.1", true},
        {"the reused local notification", "9.3", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        session_.systemVersion = c.version;
        session_.lastPlaySoundDate = QDateTime();
        session_.currentChatGFId = kPeer;
        const int before = bannersMade();
        say(kPeer, "25");
        EXPECT_EQ(bannersMade(), before) << "the chat is open";
        Clock::advance(1000);
        say("100027", "27");
        EXPECT_EQ(bannersMade(), before + (c.laterBanner ? 1 : 0));
        Clock::advance(5000);
    }
}

TEST_F(MessageNotices, CirclesAndFriendsThatAreSilencedRaiseNothing) {
    struct Case {
        const char *name;
        const char *from;
        QString fromId;
        QString to;
        EMChatType type;
        QString openChat;
        bool banner;
    };
    const Case cases[] = {
        {"friend", kPeer, "25", kMe, EMChatTypeChat, "", true},
        {"silenced friend", kOther, "26", kMe, EMChatTypeChat, "", false},
        {"circle", kPeer, "25", "1000000000003", EMChatTypeGroupChat, "", true},
        {"silenced circle", kPeer, "25", "1000000000004", EMChatTypeGroupChat, "", false},
        {"circle without a row", kPeer, "25", "1000000000005", EMChatTypeGroupChat, "", false},
        {"the open circle chat", kPeer, "25", "1000000000003", EMChatTypeGroupChat, "1000000000003", false},
        {"another circle open", kPeer, "25", "1000000000003", EMChatTypeGroupChat, "1000000000004", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        session_.currentChatGFId = c.openChat;
        Clock::advance(5000);
        const int before = bannersMade();
        say(c.from, c.fromId, c.to, c.type);
        EXPECT_EQ(bannersMade(), before + (c.banner ? 1 : 0));
    }
}

TEST_F(MessageNotices, TheSettingOffSilencesEverythingAlsoInTheBackground) {
    UserDefaults::standard().setObject("setMessage", QVariantList{"0", "0", "1"});
    say(kPeer, "25");
    session_.ifBackGround = true;
    Clock::advance(5000);
    say(kPeer, "25");
    EXPECT_EQ(bannersMade(), 0);
    EXPECT_TRUE(pending().isEmpty());
    EXPECT_FALSE(session_.lastPlaySoundDate.isValid());
}

TEST_F(MessageNotices, InTheBackgroundOneNotificationWithTheSoundWhateverTheGate) {
    session_.ifBackGround = true;
    say(kPeer, "25");
    say(kPeer, "25");  // within the 3 seconds: the request with that title is replaced
    ASSERT_EQ(pending().size(), 1);
    const LocalNotification request = pending().first();
    EXPECT_EQ(request.alertTitle, t("周远:"));
    EXPECT_EQ(request.alertBody, t("发来一条新消息"));
    EXPECT_EQ(request.soundName, "messagemusic.mp3");
    EXPECT_EQ(request.identifier, t("周远:"));
    EXPECT_EQ(request.fireDate, Clock::now().addMSecs(1000));
    EXPECT_EQ(bannersMade(), 0) << "no banner while in the background";
    say("100027", "27");
    EXPECT_EQ(pending().size(), 2);
    Clock::advance(1000);
    EXPECT_EQ(UserNotificationCenter::current().deliveredNotifications().size(), 2);

    // The older form schedules the session's one notification, with the chat in its user info.
    UserNotificationCenter::reset();
    session_.systemVersion = "9.3";
    Clock::advance(5000);
    say(kPeer, "25");
    ASSERT_EQ(pending().size(), 1);
    const LocalNotification local = pending().first();
    EXPECT_EQ(local.alertBody, t("周远:发来一条新消息"));
    EXPECT_EQ(local.soundName, "messagemusic.mp3");
    EXPECT_EQ(local.userInfo.value("MessageType").toInt(), 0);
    EXPECT_EQ(local.userInfo.value("ConversationChatter").toString(), kPeer);
}

// A message while the app is in the background shows on the desktop's notification service, as
// the phone's banner would.
TEST_F(MessageNotices, InTheBackgroundTheNoticeShowsOnTheDesktop) {
    // The app goes to the background; its messaging client stays in the foreground, since the
    // in-process service holds messages back from a client in the background (the phone's push
    // plays that part) while the XMPP server keeps delivering them, which is the case shown here.
    Application::shared().enterBackground();
    EMClient::sharedClient()->applicationWillEnterForeground();
    ASSERT_TRUE(session_.ifBackGround);
    say(kPeer, "25");
    ASSERT_EQ(pending().size(), 1);

    const PrivateSessionBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon (scripts/install-deps) did not start";
    StandInNotificationService service({QStringLiteral("body")});
    ASSERT_TRUE(service.serve(bus.address()));
    DesktopNotifications::shared().useBus(bus.address());
    Clock::advance(1000);
    EXPECT_TRUE(ui::waitFor([&] { return !service.notices.isEmpty(); }, 10000, "the desktop notice"));
    DesktopNotifications::shared().useBus({});
    Application::shared().enterForeground();
    ASSERT_EQ(service.notices.size(), 1);
    EXPECT_EQ(service.notices[0].summary, t("周远:"));
    EXPECT_EQ(service.notices[0].body, t("发来一条新消息"));
}

// A message while the window is on screen without the focus (the user looks at another window):
// the banner shows in the window and the desktop's notification service shows the notice too.
// Nothing is scheduled for later: the notice goes out as the message arrives.
TEST_F(MessageNotices, InAWindowWithoutTheFocusTheNoticeAlsoShowsOnTheDesktop) {
    ASSERT_NE(desktop(), nullptr);
    StandInNotificationService &service = *desktop();

    Application::shared().resignActive();
    ASSERT_FALSE(session_.ifBackGround);
    say(kPeer, "25");
    EXPECT_EQ(bannerText(), t("周远:发来一条新消息"));
    ASSERT_NE(banner(), nullptr);
    EXPECT_TRUE(banner()->isVisible());
    EXPECT_TRUE(pending().isEmpty());
    EXPECT_TRUE(ui::waitFor([&] { return !service.notices.isEmpty(); }, 10000, "the desktop notice"));

    // Focused again, the window keeps its notices to itself: the one after it is the only other.
    Application::shared().enterForeground();
    Clock::advance(5000);
    say("100027", "27");
    Application::shared().resignActive();
    Clock::advance(5000);
    say(kPeer, "25");
    ui::waitFor([&] { return service.notices.size() >= 2; }, 10000, "the second desktop notice");
    ui::processEvents(10);
    DesktopNotifications::shared().useBus({});
    Application::shared().enterForeground();
    ASSERT_EQ(service.notices.size(), 2);
    EXPECT_EQ(service.notices[0].summary, t("周远:"));
    EXPECT_EQ(service.notices[0].body, t("发来一条新消息"));
    EXPECT_EQ(service.notices[1].summary, t("周远:")) << "王浩's, in the focused window, stayed there";
}

TEST_F(MessageNotices, MessagesFromBeforeTheLoginRaiseNothingAndTheYearCounts) {
    struct Case {
        const char *name;
        QDateTime now;
        QString login;
        QDateTime sent;
        bool beforeLogin;
    };
    const Case cases[] = {
        {"a minute before", noticeShanghai(2016, 8, 10, 15, 0), "08-10 14:00", noticeShanghai(2016, 8, 10, 13, 59), true},
        {"the login's minute", noticeShanghai(2016, 8, 10, 15, 0), "08-10 14:00",
         noticeShanghai(2016, 8, 10, 14, 0, 30), false},
        {"New Year after a login on New Year's Eve", noticeShanghai(2017, 1, 1, 0, 5), "12-31 23:59",
         noticeShanghai(2017, 1, 1, 0, 1), false},
        {"New Year's Eve before a login on New Year", noticeShanghai(2017, 1, 1, 0, 5), "01-01 00:01",
         noticeShanghai(2016, 12, 31, 23, 59), true},
        {"29 February", noticeShanghai(2017, 3, 1, 9, 0), "02-29 10:00", noticeShanghai(2016, 2, 29, 9, 0), true},
        {"no login time", noticeShanghai(2016, 8, 10, 15, 0), "", noticeShanghai(2016, 8, 10, 13, 59), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Clock::setNow(c.now);
        auto message = EMMessage::create(kPeer, kPeer, kMe, EMTextMessageBody{"x"});
        message->timestamp = c.sent.toMSecsSinceEpoch();
        EXPECT_EQ(QX_EMMessageNotice::isBeforeLogin(message, c.login), c.beforeLogin);
    }

    // Sent at 14:20, delivered after a login at 14:30.
    Clock::setNow(noticeShanghai(2016, 8, 10, 14, 20));
    service_->deliverTextMessage(kPeer, kMe, "hi", singleExt("25", t("周远")));
    Clock::setNow(noticeShanghai(2016, 8, 10, 14, 40));
    session_.logInDate = "08-10 14:30";
    session_.ifBackGround = true;
    settle();
    EXPECT_EQ(storedTexts(kPeer), QStringList{"hi"});
    EXPECT_TRUE(pending().isEmpty());
    EXPECT_FALSE(session_.lastPlaySoundDate.isValid());
}

// A notice names the sender as every place does: what the app knows of the account; the message's
// own claim only while nothing does, and never a name somebody else the app knows goes by.
TEST_F(MessageNotices, TheNameIsWhatTheAppKnowsOfTheSenderThenTheirOwnClaim) {
    addPerson("28", t("书里"), "0");  // a row of somebody who is no friend names nobody
    QX_UserBookEntity remarked;  // a friend the user calls by a remark
    remarked.userId = "31";
    remarked.name = t("马克");
    remarked.remarkName = "Max";
    remarked.isFriends = "1";
    book()->insertUserBookEntity(remarked);
    QX_EMPeopleDB::defaultPeopleDB()->keepPerson({"30", "", t("查到的"), ""});
    struct Case {
        const char *name;
        QString from;
        EMMessageExt ext;
        QString shown;
    };
    const Case cases[] = {
        {"friend", kPeer, {{"fromId", "25"}, {"fromName", "ext"}}, t("周远")},
        {"nothing known: the claim", "100028", {{"fromId", "28"}, {"fromName", t("扩展")}}, t("扩展")},
        {"looked up", "100030", {{"fromId", "30"}, {"fromName", t("扩展")}}, t("查到的")},
        {"attribute name", "100029", {{"fromId", "29"}, {"attribute", t("29;;;12;属性名;;")}}, t("属性名")},
        {"attribute of four fields", "100029", {{"fromId", "29"}, {"attribute", "29;;;12"}}, "100029"},
        {"claiming another sender", "100029", {{"fromId", "25"}, {"fromName", t("周远")}}, "100029"},
        {"another person's name", "100029", {{"fromId", "29"}, {"fromName", t("周远")}}, "100029"},
        {"the user's own name", "100029", {{"fromId", "29"}, {"fromName", t("林晓")}}, "100029"},
        {"another's number", "100029", {{"fromId", "29"}, {"fromName", "100025"}}, "100029"},
        {"the system", kSystem, {{"fromId", "0"}, {"fromName", ""}}, "Brevanto"},
        // Claims that look like a name the app knows, or like the system, under another spelling.
        {"a zero-width space", "100029", {{"fromId", "29"}, {"fromName", t("周\u200b远")}}, "100029"},
        {"a trailing space", "100029", {{"fromId", "29"}, {"fromName", t("周远 ")}}, "100029"},
        {"an inner ideographic space", "100029", {{"fromId", "29"}, {"fromName", t("周\u3000远")}}, "100029"},
        {"a word joiner in a remark", "100029", {{"fromId", "29"}, {"fromName", t("Max\u2060")}}, "100029"},
        {"a remark in full-width letters", "100029", {{"fromId", "29"}, {"fromName", t("Ｍａｘ")}}, "100029"},
        {"a remark in capitals", "100029", {{"fromId", "29"}, {"fromName", "MAX"}}, "100029"},
        {"the user's name with a joiner", "100029", {{"fromId", "29"}, {"fromName", t("林\u200d晓")}}, "100029"},
        {"the system's notices", "100029", {{"fromId", "29"}, {"fromName", t("系统消息")}}, "100029"},
        {"the app's name", "100029", {{"fromId", "29"}, {"fromName", t("ＢＲＥＶＡＮＴＯ")}}, "100029"},
        {"the system's account", "100029", {{"fromId", "29"}, {"fromName", "100 000"}}, "100029"},
        {"another's number in full-width digits", "100029", {{"fromId", "29"}, {"fromName", t("１０００２５")}},
         "100029"},
        {"another's number in Arabic digits", "100029", {{"fromId", "29"}, {"fromName", t("١٠٠٠٢٥")}}, "100029"},
        {"a right-to-left override", "100029", {{"fromId", "29"}, {"fromName", t("\u202e远周")}}, "100029"},
        {"an isolate", "100029", {{"fromId", "29"}, {"fromName", t("\u2067小钱\u2069")}}, "100029"},
        {"a line break", "100029", {{"fromId", "29"}, {"fromName", t("小\n钱")}}, "100029"},
        {"nothing that shows", "100029", {{"fromId", "29"}, {"fromName", t("\u200b\u3000")}}, "100029"},
        {"a name of its own, spaced", "100029", {{"fromId", "29"}, {"fromName", t("小 钱")}}, t("小 钱")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto message = EMMessage::create(c.from, c.from, kMe, EMTextMessageBody{"x"}, c.ext);
        EXPECT_EQ(QX_EMMessageNotice::noticeName(QX_MessageSender::of(message)), c.shown);
    }
}

// A name that reads right to left (Arabic letters, a right-to-left override) goes into the notice
// isolated: the banner reads name, ":", "发来一条新消息" from left to right, whole, and the desktop's
// notice carries the name isolated too.
TEST_F(MessageNotices, ANameThatReadsRightToLeftLeavesTheNoticesWordsInOrder) {
    ASSERT_NE(desktop(), nullptr);
    StandInNotificationService &service = *desktop();
    Application::shared().resignActive();
    struct Case {
        const char *name;
        QString friendName;
        QString drawn;    // as it stands on screen, left to right
        QString summary;  // the desktop notice's
    };
    const Case cases[] = {
        // The name's letters as they stand, right to left.
        {"Arabic", t("سارة"), t("ةراس:发来一条新消息"), t("\u2068سارة\u2069:")},
        {"an override", t("\u202e远周"), t("周远:发来一条新消息"), t("\u2068\u202e远周\u2069:")},
        {"Hebrew and digits", t("דנה 2"), t("2 הנד:发来一条新消息"), t("\u2068דנה 2\u2069:")},
        // A closing isolate the name never opened would end the isolate early: it is left out.
        {"a stray closing isolate", t("Ali\u2069علي"), t("Aliيلع:发来一条新消息"), t("\u2068Aliعلي\u2069:")},
    };
    int shown = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QX_UserBookEntity wang = book()->getOneUserBookModelWithUserId("27");
        wang.name = c.friendName;
        book()->replaceUserBookEntities({wang});
        Clock::advance(QX_EMMessageNotice::kGateMs);
        say("100027", "27");
        ++shown;
        ASSERT_NE(banner(), nullptr);
        Clock::advance(500);  // grown to its full height
        EXPECT_EQ(ui::drawnLeftToRight(banner()->titleLabels()), c.drawn);
        EXPECT_EQ(ui::textFitProblems(banner()), QStringList());
        ASSERT_TRUE(ui::waitFor([&] { return service.notices.size() >= shown; }, 10000, "the desktop notice"));
        EXPECT_EQ(service.notices.last().summary, c.summary);
        EXPECT_EQ(service.notices.last().body, t("发来一条新消息"));
    }
    Application::shared().enterForeground();
}

}  // namespace
