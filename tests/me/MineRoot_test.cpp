// The me tab's root: the summary from the personal record, its reloads, the rows and buttons and
// what they open, the completeness alert and the portrait zoom.

#include "MeFixture.h"
#include "Pictures.h"
#include "ReplyGate.h"
#include "ScrollGestures.h"
#include "TextFit.h"

#include "account/QX_SetupController.h"
#include "me/QX_MineIntegralController.h"
#include "me/QX_MineRootController.h"
#include "me/status/QX_StatesController.h"
#include "me/honours/QX_AwardController.h"
#include "me/profile/QX_PersonalController.h"
#include "me/tags/QX_SkillAndHobbyController.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/LoadingView.h"
#include "uikit/QX_IconTapScrollView.h"
#include "uikit/QX_FieldButton.h"
#include "uikit/QX_KitButton.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/UIView_Common.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPushButton>

namespace {

using namespace metest;

const QString kRecord = QStringLiteral("querypersonalinformationv161111.json");

QByteArray rootPng(QColor colour) { return ui::pngOf(QSize(60, 60), colour); }

class MineRootTest : public MeTest {
protected:
    // Answers the record query with `data` (a status-1 envelope), or with the whole `body`.
    void answer(const QJsonObject &body) { server_.on(kPersonalModule, kRecord, body); }

    QX_MineRootController *showRoot() {
        root_ = new QX_MineRootController;
        show(root_);
        return root_;
    }
    bool waitForRecord(int count) {
        const bool ok = waitForSent(kRecord, count);
        ui::waitFor([this] { return !root_->viewDataLoading() || !root_->viewDataLoading()->isAnimating(); }, 5000,
                    "loading view hidden");
        ui::spin();
        return ok;
    }
    [[nodiscard]] QX_MineRootView *view() const { return root_->mineView(); }

    QX_MineRootController *root_ = nullptr;
};

// The summary shows what the record holds; the session takes the record's name and portrait,
// empty ones too.
TEST_F(MineRootTest, SummaryShowsTheRecordAndTheSessionTakesNameAndPortrait) {
    answer(ok(QJsonObject{{"userId", "25"}, {"reserve02", "100"}}));
    showRoot();
    ASSERT_TRUE(waitForRecord(1));
    EXPECT_EQ(view()->brevantoNum()->text(), QStringLiteral("Brevanto号：100025"));
    EXPECT_EQ(view()->integrityBtn()->text(), QStringLiteral("100%\n个人资料完成度"));
    EXPECT_EQ(view()->integBtn()->text(), QStringLiteral("0\n积分"));
    EXPECT_EQ(view()->name()->text(), QString());
    EXPECT_TRUE(session_->myName.isEmpty());
    EXPECT_TRUE(session_->myPortrait.isEmpty());
    ASSERT_EQ(sent(kRecord).size(), 1);
    EXPECT_EQ(sent(kRecord).first().method, QStringLiteral("GET"));
    EXPECT_EQ(sent(kRecord).first().query, QStringLiteral("userId=25"));
    // The session's certificate goes with it, for the server to tie "userId" to the session.
    EXPECT_EQ(sent(kRecord).first().header("cert"), QByteArray("CERT-25"));
    EXPECT_TRUE(root_->mineEntity().has_value());
}

TEST_F(MineRootTest, AccountNumberFromTheLeadingDigits) {
    struct Case {
        const char *userId;
        const char *shown;
    };
    for (const Case &c : {Case{"25", "Brevanto号：100025"}, Case{"10001", "Brevanto号：110001"},
                          Case{"12ab", "Brevanto号：100012"}, Case{"abc", "Brevanto号：100000"},
                          Case{"007", "Brevanto号：100007"}}) {
        SCOPED_TRACE(c.userId);
        EXPECT_EQ(QX_MineRootView::accountNumberText(QString::fromUtf8(c.userId)), QString::fromUtf8(c.shown));
    }
}

// A later record with blank or missing fields leaves what the earlier one showed; a refused
// reload shows its message and changes nothing; "queryPersonalInfo" reloads with one GET also
// while another tab is on screen.
TEST_F(MineRootTest, ReloadsKeepShownValuesAndReportRefusals) {
    server_.onFile(kPersonalModule, "portrait-25.png", rootPng(Qt::red), {}, "image/png");
    const QString portrait = server_.moduleUrl(kPersonalModule) + "portrait-25.png";
    answer(ok(QJsonObject{{"userId", "25"},
                          {"fullName", "林晓"},
                          {"signature", "好好学习"},
                          {"headPortrait", portrait},
                          {"reserve02", "80"},
                          {"reserve01", "120"}}));
    showRoot();
    ASSERT_TRUE(waitForRecord(1));
    ASSERT_TRUE(ui::waitFor([&] { return view()->portrait()->backgroundImage().toImage().pixelColor(30, 30) == QColor(Qt::red); },
                            5000, "portrait"));
    EXPECT_EQ(session_->myName, QStringLiteral("林晓"));
    EXPECT_EQ(session_->myPortrait, portrait);
    EXPECT_EQ(ui::screenshot("me_tab_filled").isEmpty(), false);
    const QStringList texts = ui::visibleTexts();
    for (const char *shown : {"林晓", "Brevanto号：100025", "好好学习", "80%\n个人资料完成度", "120\n积分", "我的状态",
                              "我的收获", "我的技能", "我的爱好", "设置"}) {
        EXPECT_TRUE(texts.contains(QString::fromUtf8(shown))) << shown;
    }

    // Another tab on screen; the notification still reloads, with exactly one request.
    tabs_->setSelectedIndex(1);
    ui::spin();
    answer(ok(QJsonObject{{"userId", "25"}, {"fullName", "  "}, {"signature", ""}, {"reserve02", 90}}));
    server_.clearRequests();
    NotificationCenter::defaultCenter().post(QStringLiteral("queryPersonalInfo"));
    ASSERT_TRUE(waitForRecord(1));
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_EQ(sent(kRecord).size(), 1);
    EXPECT_EQ(view()->name()->text(), QStringLiteral("林晓"));
    EXPECT_EQ(view()->signature()->text(), QStringLiteral("好好学习"));
    EXPECT_EQ(view()->integrityBtn()->text(), QStringLiteral("90%\n个人资料完成度"));
    EXPECT_EQ(view()->integBtn()->text(), QStringLiteral("120\n积分"));
    EXPECT_EQ(session_->myName, QStringLiteral("  "));
    EXPECT_TRUE(session_->myPortrait.isEmpty());

    tabs_->setSelectedIndex(0);
    ui::spin();
    struct Bad {
        const char *what;
        QByteArray body;
        int http;
        const char *notice;
    };
    for (const Bad &b : {Bad{"refused", R"({"status":0,"msg":"用户不存在"})", 200, "用户不存在"},
                         Bad{"status text 0", R"({"status":"0","msg":"拒绝"})", 200, "拒绝"},
                         Bad{"HTTP 500", "oops", 500, "数据请求失败！"},
                         Bad{"not an object", "[]", 200, "数据请求失败！"}}) {
        SCOPED_TRACE(b.what);
        server_.on(kPersonalModule, kRecord, b.body, b.http);
        server_.clearRequests();
        NotificationCenter::defaultCenter().post(QStringLiteral("queryPersonalInfo"));
        ASSERT_TRUE(waitForRecord(1));
        ASSERT_TRUE(waitForNotice(QString::fromUtf8(b.notice)));
        EXPECT_EQ(takeNotice(), QString::fromUtf8(b.notice));
        EXPECT_EQ(view()->integrityBtn()->text(), QStringLiteral("90%\n个人资料完成度"));
        EXPECT_EQ(view()->signature()->text(), QStringLiteral("好好学习"));
    }
}

// Cleared, the summary is back to its first look: the record forgotten, the labels empty, the
// buttons at zero and the placeholder portrait, which the earlier record's picture, arriving
// late, does not replace. A later record then shows alone.
TEST_F(MineRootTest, ClearedSummaryForgetsTheRecordAndItsLatePortrait) {
    auto gate = std::make_shared<ReplyGate>();
    gate->hold("portrait");
    const QByteArray red = rootPng(Qt::red);
    server_.on(kPersonalModule, "portrait-25.png", heldReply(gate, "portrait", red, "image/png"));
    const QString portrait = server_.moduleUrl(kPersonalModule) + "portrait-25.png";
    answer(ok(QJsonObject{{"userId", "25"},
                          {"fullName", "林晓"},
                          {"signature", "好好学习"},
                          {"headPortrait", portrait},
                          {"reserve02", "80"},
                          {"reserve01", "120"}}));
    showRoot();
    ASSERT_TRUE(waitForRecord(1));
    ASSERT_TRUE(waitForSent("portrait-25.png"));
    ASSERT_EQ(view()->portraitUrl(), portrait);

    view()->clearShownRecord();
    EXPECT_EQ(view()->name()->text(), QString());
    EXPECT_EQ(view()->brevantoNum()->text(), QString());
    EXPECT_EQ(view()->signature()->text(), QString());
    EXPECT_EQ(view()->integrityBtn()->text(), QStringLiteral("0%\n个人资料完成度"));
    EXPECT_EQ(view()->integBtn()->text(), QStringLiteral("0\n积分"));
    EXPECT_EQ(view()->portraitUrl(), QString());
    EXPECT_EQ(view()->mineEntity().userId, QString());

    // A load of the same picture after the clear ends together with the summary's own, after it.
    bool loaded = false;
    QObject context;
    ImageLoader::shared().load(QUrl(portrait), [&loaded](const QPixmap &, const QUrl &) { loaded = true; }, &context);
    gate->release("portrait");
    ASSERT_TRUE(ui::waitFor([&] { return loaded; }, 5000, "portrait loaded"));
    ui::spin();
    EXPECT_NE(view()->portrait()->backgroundImage().toImage().pixelColor(30, 30), QColor(Qt::red));
    EXPECT_EQ(view()->portrait()->backgroundImage().toImage(),
              QX_KitScreen::imageNamed(QStringLiteral("personIcon")).toImage());

    QX_MineEntity later;
    later.userId = QStringLiteral("26");
    later.reserve01 = QStringLiteral("5");
    view()->mineViewGetValueWithEntity(later);
    ui::spin();
    const QStringList texts = ui::visibleTexts();
    for (const char *shown : {"Brevanto号：100026", "0%\n个人资料完成度", "5\n积分"}) {
        EXPECT_TRUE(texts.contains(QString::fromUtf8(shown))) << shown;
    }
    for (const char *gone : {"林晓", "好好学习", "80%\n个人资料完成度", "120\n积分"}) {
        EXPECT_FALSE(texts.contains(QString::fromUtf8(gone))) << gone;
    }
}

// The record's name and signature are drawn as typed, markup-shaped or not; a signature as long
// as the editor allows (30 characters) ends in "…" on its line, and nothing on the tab is cut.
TEST_F(MineRootTest, NameAndSignatureAreDrawnAsTypedAndWhole) {
    answer(ok(QJsonObject{{"userId", "25"}, {"fullName", "<b>林晓</b>"}, {"signature", "<i>好好学习</i>"}}));
    showRoot();
    ASSERT_TRUE(waitForRecord(1));
    EXPECT_EQ(ui::drawnText(view()->name()), QStringLiteral("<b>林晓</b>"));
    EXPECT_EQ(ui::drawnText(view()->signature()), QStringLiteral("<i>好好学习</i>"));
    for (const QString &typed : ui::markupShapedTexts()) {
        SCOPED_TRACE(typed.toStdString());
        QX_MineEntity record;
        record.userId = QStringLiteral("25");
        record.fullName = typed;
        record.signature = typed;
        view()->mineViewGetValueWithEntity(record);
        ui::spin();
        EXPECT_EQ(ui::drawnText(view()->name()), typed);
        EXPECT_EQ(ui::drawnText(view()->signature()), typed);
        EXPECT_EQ(ui::textFitProblems(), QStringList());
    }

    QX_MineEntity longOnes;
    longOnes.userId = QStringLiteral("25");
    longOnes.fullName = QStringLiteral("欧阳林晓欧阳林晓欧阳林晓欧阳林晓欧阳林晓");
    longOnes.signature = QStringLiteral("一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十");
    view()->mineViewGetValueWithEntity(longOnes);
    ui::spin();
    EXPECT_TRUE(ui::drawnText(view()->name()).startsWith(QStringLiteral("欧阳林晓欧阳林晓"))) << ui::drawnText(view()->name()).toStdString();
    EXPECT_TRUE(ui::drawnText(view()->name()).endsWith(QStringLiteral("…")));
    EXPECT_TRUE(ui::drawnText(view()->signature()).startsWith(QStringLiteral("一二三四五六七八九十")));
    EXPECT_TRUE(ui::drawnText(view()->signature()).endsWith(QStringLiteral("…")));
    EXPECT_EQ(ui::textFitProblems(), QStringList());
    EXPECT_FALSE(ui::screenshot("me_tab_long_values").isEmpty());
}

// A session user id that is not a decimal id never reaches the server.
TEST_F(MineRootTest, UserIdThatIsNoIdSendsNothing) {
    session_->idUser = QStringLiteral("25&userId=1");
    answer(ok(QJsonObject{{"userId", "1"}}));
    showRoot();
    ASSERT_TRUE(waitForNotice(QStringLiteral("数据请求失败！")));
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_TRUE(sent(kRecord).isEmpty());
    EXPECT_EQ(view()->brevantoNum()->text(), QString());
}

TEST_F(MineRootTest, CompletenessButtonShowsTheAlertAndOpensNothing) {
    answer(ok(QJsonObject{{"userId", "25"}}));
    showRoot();
    ASSERT_TRUE(waitForRecord(1));
    ASSERT_TRUE(ui::tap(view()->integrityBtn()));
    ui::spin();
    const ui::AlertInfo alert = ui::readAlert();
    ASSERT_TRUE(alert.present);
    EXPECT_EQ(alert.title, QString());
    EXPECT_EQ(alert.message,
              QStringLiteral("1.个人资料完整度60%以下，求职和找导师的申请不会被对方看到\n2.完整度越高，好友和课程推荐准确率越高\n"
                             "3.完善基本信息、个人状态、我的收获均可提升完整度"));
    EXPECT_EQ(alert.actions, QStringList{"确定"});
    EXPECT_FALSE(ui::screenshot("me_tab_completeness_alert").isEmpty());
    ASSERT_TRUE(ui::tapAlertAction(QStringLiteral("确定")));
    ui::spin();
    EXPECT_EQ(ui::visibleAlert(), nullptr);
    EXPECT_EQ(nav_->viewControllers().size(), 1);
}

// Each row opens its screen with the tab bar hidden; back on the root the bar shows again.
TEST_F(MineRootTest, RowsOpenTheirScreensWithoutTheTabBar) {
    answer(ok(QJsonObject{{"userId", "25"}}));
    showRoot();
    ASSERT_TRUE(waitForRecord(1));
    struct Row {
        const char *label;
        std::function<bool(ViewController *)> is;
        const char *title;
    };
    const Row rows[] = {
        {"我的状态", [](ViewController *c) { return qobject_cast<QX_StatesController *>(c) != nullptr; }, "我的状态"},
        {"我的收获", [](ViewController *c) { return qobject_cast<QX_AwardController *>(c) != nullptr; }, "收获"},
        {"我的技能",
         [](ViewController *c) {
             auto *s = qobject_cast<QX_SkillAndHobbyController *>(c);
             return s && s->type() == 0;
         },
         "我的技能"},
        {"我的爱好",
         [](ViewController *c) {
             auto *s = qobject_cast<QX_SkillAndHobbyController *>(c);
             return s && s->type() == 1;
         },
         "我的爱好"},
        {"设置", [](ViewController *c) { return qobject_cast<QX_SetupController *>(c) != nullptr; }, "设置"},
        {"0\n积分", [](ViewController *c) { return qobject_cast<QX_MineIntegralController *>(c) != nullptr; },
         "我的积分"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        QWidget *target = ui::find<QLabel>(QString::fromUtf8(row.label));
        if (!target) {
            target = ui::find<QPushButton>(QString::fromUtf8(row.label));
        }
        ASSERT_TRUE(ui::tap(target));
        ui::spin();
        ViewController *top = nav_->topViewController();
        EXPECT_TRUE(row.is(top));
        EXPECT_TRUE(top->hidesBottomBarWhenPushed());
        EXPECT_TRUE(tabs_->isTabBarHidden());
        EXPECT_TRUE(ui::visibleTexts().contains(QString::fromUtf8(row.title)));
        // The screen's own first requests are answered before it is left.
        ASSERT_TRUE(server_.waitUntilAllArrived());
        ui::spin();
        nav_->popViewController(false);
        ui::spin();
        EXPECT_FALSE(tabs_->isTabBarHidden());
    }
}

// On a 320 x 480 phone the summary is taller than the room above the tab bar: it follows the
// finger, and "设置" comes out from under the tab bar and opens.
TEST_F(MineRootTest, OnASmallPhoneTheSummaryScrollsToItsLastRow) {
    answer(ok(QJsonObject{{"userId", "25"}}));
    show(new ViewController);
    ui::setPhoneSize(QSize(320, 480));
    ui::spin();
    root_ = new QX_MineRootController;
    nav_->pushViewController(root_, false);
    ASSERT_TRUE(waitForRecord(1));
    QX_KitButton *setup = view()->rowWithTag(104);
    ASSERT_NE(setup, nullptr);
    const auto bottomInWindow = [&] { return setup->mapTo(window_, QPoint(0, setup->height())).y(); };
    EXPECT_GT(bottomInWindow(), 480 - UIView_Common::kTabBarHeight) << "under the tab bar at first";
    ui::scrollIntoView(setup);
    EXPECT_LE(bottomInWindow(), 480 - UIView_Common::kTabBarHeight);
    EXPECT_FALSE(ui::screenshot("me_tab_small_phone_end").isEmpty());
    ASSERT_TRUE(ui::tap(setup));
    ui::spin();
    EXPECT_TRUE(qobject_cast<QX_SetupController *>(nav_->topViewController()));
    ASSERT_TRUE(server_.waitUntilAllArrived());
}

// The points screen hands its total back through the block: the root shows it at once, also
// after the points screen is gone.
TEST_F(MineRootTest, PointsScreenUpdatesTheRootsPointsButton) {
    answer(ok(QJsonObject{{"userId", "25"}, {"reserve01", "7"}}));
    showRoot();
    ASSERT_TRUE(waitForRecord(1));
    ASSERT_TRUE(ui::tap(view()->integBtn()));
    ui::spin();
    auto *points = qobject_cast<QX_MineIntegralController *>(nav_->topViewController());
    ASSERT_NE(points, nullptr);
    const auto block = points->integralBlock();
    ASSERT_TRUE(bool(block));
    nav_->popViewController(false);
    ui::spin();
    block(QStringLiteral("120"));
    EXPECT_EQ(view()->integBtn()->text(), QStringLiteral("120\n积分"));
    // The points screen reads the record once of its own (its request goes on after the screen
    // is gone); the root does not read it again.
    ASSERT_TRUE(waitForSent(kRecord, 2));
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_EQ(sent(kRecord).size(), 2);
}

// The head block opens the personal page with the record last received, or with none before
// any reply came.
TEST_F(MineRootTest, HeadBlockOpensThePersonalPage) {
    server_.on(kPersonalModule, kRecord, QByteArray(R"({"status":0,"msg":"稍后再试"})"));
    showRoot();
    ASSERT_TRUE(waitForRecord(1));
    ASSERT_TRUE(ui::tap(view()->headBtn(), QPoint(200, 40)));
    ui::spin();
    auto *page = qobject_cast<QX_PersonalController *>(nav_->topViewController());
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->hidesBottomBarWhenPushed());
    EXPECT_TRUE(tabs_->isTabBarHidden());
    EXPECT_EQ(page->personalView()->perNameBtn()->rightTf()->text(), QString());
}

// The portrait zoom comes in from the right edge over half a second.
TEST_F(MineRootTest, PortraitZoomSlidesIn) {
    answer(ok(QJsonObject{{"userId", "25"}, {"headPortrait", "http://127.0.0.1:1/none.png"}}));
    showRoot();
    ASSERT_TRUE(waitForRecord(1));
    ASSERT_TRUE(ui::tap(view()->portrait()));
    ui::spin();
    QList<QX_IconTapScrollView *> zooms = window_->findChildren<QX_IconTapScrollView *>();
    ASSERT_EQ(zooms.size(), 1);
    QX_IconTapScrollView *zoom = zooms.first();
    const int w = window_->width();
    EXPECT_EQ(zoom->x(), w);
    Clock::advance(250);
    ui::spin();
    EXPECT_GT(zoom->x(), 0);
    EXPECT_LT(zoom->x(), w);
    Clock::advance(300);
    ui::spin();
    EXPECT_EQ(zoom->geometry(), QRect(0, 0, w, window_->height()));
}

}  // namespace
