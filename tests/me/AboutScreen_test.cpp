// The about screen: logo, version and the four rows with what they open; the share panel on the
// key window (its geometry on a 320-point screen, the inert backdrop, 0.35 seconds in and out),
// the invitation it shares and the outcome alerts; the about-us page asked once of the web host
// with no native function.

#include "MeFixture.h"
#include "TextFit.h"

#include "me/about/BrevantShare.h"
#include "me/about/InviteFriendViewController.h"
#include "me/about/QX_AboutController.h"
#include "me/about/QX_AboutUsController.h"
#include "me/about/QX_AboutUsView.h"
#include "me/about/QX_SuggestController.h"
#include "platform/foundation/DeploymentConfig.h"
#include "platform/share/SocialShare.h"
#include "platform/ui/AlertController.h"
#include "platform/web/WebView.h"
#include "uikit/QX_FieldButton.h"
#include "uikit/QX_ImageButton.h"
#include "uikit/UIView_Common.h"

#include <QLabel>

namespace {

using namespace metest;

// The expected links of the shared invitation are this text followed by a path such as
// "lomira-schedule-web/appdownload.html", so it has to keep its closing slash and match those
// literals.
const QString kAboutWebHost = QStringLiteral("https://web.example/");

// Tests start with a web host and share platforms that have no client library, then call open() to
// put the about screen on a window. The share panel's slide follows the Clock, so a test moves
// time forward itself and spins the event loop before it looks at a frame.
class AboutScreenTest : public MeTest {
protected:
    void SetUp() override {
        // The base set-up runs first, so the web host and the share registration made after it are
        // the ones in force during the test.
        MeTest::SetUp();
        DeploymentConfig::setValue(DeploymentConfig::kWebHost, kAboutWebHost);
        registerShare({});
    }
    // As the app's start-up registers the share platforms, with the client libraries `onImport`
    // connects.
    static void registerShare(const SocialShare::ImportHook &onImport) {
        // Seven platforms are registered but the panel offers five buttons: the general Wechat and
        // QQ entries have none of their own.
        SocialShare::registerApp(QStringLiteral("share-key"),
                                 {SocialShare::SinaWeibo, SocialShare::Wechat, SocialShare::QQ, SocialShare::QQSpace,
                                  SocialShare::WechatSession, SocialShare::WechatTimeline, SocialShare::QQFriend},
                                 onImport, {});
    }
    void TearDown() override {
        // The share registration and the configuration are static state that outlives the fixture.
        // Clearing both here keeps one test's clients, share records and web host out of the next.
        SocialShare::reset();
        DeploymentConfig::reset();
        MeTest::TearDown();
    }

    // Builds a new window at the given phone size and pushes the about screen on top of a plain
    // root, so that there is a screen below it and a tab bar for it to hide. The size is set
    // before the window is made. The call overwrites window_, so a test that opens twice deletes
    // the old window first.
    QX_AboutController *open(const QSize &size = QSize(375, 667)) {
        ui::setPhoneSize(size);
        window_ = new Window;
        tabs_ = new TabBarController;
        nav_ = new NavigationController(new ViewController);
        tabs_->setViewControllers({nav_, new ViewController});
        window_->setRootViewController(tabs_);
        window_->makeKeyAndVisible();
        ui::spin();
        screen_ = new QX_AboutController;
        nav_->pushViewController(screen_, false);
        ui::spin();
        return screen_;
    }
    // Looks at direct children of the window because the share panel and its backdrop are placed
    // there, not inside the screen. A hidden child counts as absent, so null means "not showing".
    [[nodiscard]] QWidget *windowChild(int tag) const {
        for (QWidget *child : window_->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (UIView_Common::tag(child) == tag && child->isVisible()) {
                return child;
            }
        }
        return nullptr;
    }
    [[nodiscard]] QList<QX_ImageButton *> platformButtons() const {
        // Stays empty while no panel shows, so check the size before indexing. The tests rely on
        // the order: 0 微信好友, 1 朋友圈, 2 QQ好友, 3 QQ空间, 4 新浪微博.
        QList<QX_ImageButton *> out;
        if (QWidget *panel = windowChild(BrevantShare::kPanelTag)) {
            out = panel->findChildren<QX_ImageButton *>(QStringLiteral("sharePlatform"));
        }
        return out;
    }
    void openPanel() {
        // A fatal assertion in a helper returns from the helper alone: if this tap fails, the
        // calling test is marked failed but runs on without a panel.
        ASSERT_TRUE(ui::tap(QStringLiteral("分享给好友")));
        // Moves the clock by the whole slide, so the panel stands in its final place when the
        // caller taps a button.
        Clock::advance(BrevantShare::kAnimationMs);
        ui::spin();
    }

    QX_AboutController *screen_ = nullptr;
};

TEST_F(AboutScreenTest, LogoVersionAndFourRows) {
    open();
    EXPECT_TRUE(tabs_->isTabBarHidden());
    QX_AboutView *view = screen_->aboutView();
    // The view begins below the 64 points at the top and fills the rest: 64 + 603 = 667. The logo
    // takes the middle third of the width, 375 / 3 = 125, and the version starts 10 below it: 30 +
    // 94 + 10 = 134.
    EXPECT_EQ(view->geometry(), QRect(0, 64, 375, 603));
    EXPECT_EQ(view->logoView()->geometry(), QRect(125, 30, 125, 94));
    EXPECT_FALSE(view->logoView()->pixmap().isNull());
    EXPECT_EQ(view->versionLab()->geometry(), QRect(125, 134, 125, 30));
    EXPECT_EQ(view->versionLab()->text(), "Brevanto：1.0.0");
    struct Row {
        QX_FieldButton *button;
        const char *title;
        int tag;
        int y;
    };
    // Rows are 50 high and 51 apart, which leaves a line of 1 between them: 174, 225, 276, 327.
    for (const Row &row : {Row{view->shareBtn(), "分享给好友", 100, 174}, Row{view->inviteBtn(), "邀请好友", 101, 225},
                           Row{view->suggestBtn(), "意见反馈", 102, 276}, Row{view->aboutBtn(), "关于我们", 103, 327}}) {
        SCOPED_TRACE(row.title);
        EXPECT_EQ(row.button->text(), QString::fromUtf8(row.title));
        EXPECT_EQ(UIView_Common::tag(row.button), row.tag);
        EXPECT_EQ(row.button->geometry(), QRect(0, row.y, 375, 50));
    }
    const QStringList texts = ui::visibleTexts();
    EXPECT_TRUE(texts.contains("关于Brevanto"));
    EXPECT_FALSE(ui::screenshot("about_screen").isEmpty());
}

// The version under the logo reads whole on a narrow phone too, centred under the logo.
TEST_F(AboutScreenTest, TheVersionShowsWholeOnEveryPhone) {
    for (const QSize phone : {QSize(320, 480), QSize(375, 667), QSize(414, 736)}) {
        SCOPED_TRACE(phone.width());
        delete window_;
        window_ = nullptr;
        ui::spin();
        open(phone);
        QLabel *version = screen_->aboutView()->versionLab();
        EXPECT_EQ(ui::drawnText(version), "Brevanto：1.0.0");
        const QRect frame = ui::rectInWindow(version);
        // QRect::center() gives whole pixels, so two frames centred alike can differ by one.
        EXPECT_NEAR(frame.center().x(), ui::rectInWindow(screen_->aboutView()->logoView()).center().x(), 1);
        EXPECT_GE(frame.left(), 0);
        // QRect::right() is the last column inside the frame, hence the 1 taken off: on a phone
        // 320 wide that column is 319.
        EXPECT_LE(frame.right(), phone.width() - 1);
        EXPECT_EQ(ui::textFitProblems(screen_->aboutView()), QStringList());
    }
    ui::screenshot("about_screen_414");
}

TEST_F(AboutScreenTest, RowsOpenTheirScreens) {
    open();
    struct Case {
        const char *row;
        std::function<bool(ViewController *)> is;
        const char *title;
    };
    // The share row is left out because it opens a panel over this screen instead of pushing one.
    // The title is a text looked for on the opened screen and need not be the row's own: 邀请好友
    // leads to "扫一扫".
    const Case cases[] = {
        {"邀请好友", [](ViewController *s) { return qobject_cast<InviteFriendViewController *>(s) != nullptr; }, "扫一扫"},
        {"意见反馈", [](ViewController *s) { return qobject_cast<QX_SuggestController *>(s) != nullptr; }, "意见反馈"},
        {"关于我们", [](ViewController *s) { return qobject_cast<QX_AboutUsController *>(s) != nullptr; }, "关于我们"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        ASSERT_TRUE(ui::tap(QString::fromUtf8(c.row)));
        ui::spin();
        // An opened screen may put up alerts of its own. They are dismissed one by one before the
        // checks, and the assertion ends the test if an alert has no "确定" to tap.
        while (ui::visibleAlert()) {
            ASSERT_TRUE(ui::tapAlertAction("确定"));
            ui::spin();
        }
        EXPECT_TRUE(c.is(nav_->topViewController()));
        EXPECT_TRUE(ui::visibleTexts().contains(QString::fromUtf8(c.title)));
        EXPECT_TRUE(tabs_->isTabBarHidden());
        nav_->popViewController(false);
        ui::spin();
        // The about screen has to be on top again, since the next pass taps a row on it.
        EXPECT_EQ(nav_->topViewController(), screen_);
    }
}

TEST_F(AboutScreenTest, PanelGeometryOnA320PointScreenAndAnInertBackdrop) {
    open(QSize(320, 568));
    ASSERT_TRUE(ui::tap(QStringLiteral("分享给好友")));
    QWidget *panel = windowChild(BrevantShare::kPanelTag);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->geometry(), QRect(0, 568, 320, 0)) << "the panel starts below the screen";
    // Stops one millisecond short of the end, where the panel must not have its final frame yet;
    // the single millisecond added next completes the slide. Together the two steps pin the
    // duration exactly.
    Clock::advance(BrevantShare::kAnimationMs - 1);
    ui::spin();
    EXPECT_NE(panel->geometry(), QRect(0, 326, 320, 242));
    Clock::advance(1);
    ui::spin();
    // Icon area 196 high, a gap of 1, "取消" 0.08 × 568 high.
    EXPECT_EQ(panel->geometry(), QRect(0, 326, 320, 242));
    QWidget *backdrop = windowChild(BrevantShare::kBackdropTag);
    ASSERT_NE(backdrop, nullptr);
    // 0.08 × 568 is 45.44, which comes out as 45, so the panel is 196 + 1 + 45 = 242 high and its
    // top lies at 568 - 242 = 326. The backdrop covers what is left above it.
    EXPECT_EQ(backdrop->geometry(), QRect(0, 0, 320, 326));
    QList<QRect> frames;
    QStringList captions;
    for (QX_ImageButton *button : platformButtons()) {
        frames << button->geometry();
        captions << button->text();
    }
    // Three columns of 80 with gaps of 20 fill the width: 4 × 20 + 3 × 80 = 320. The second row
    // starts where the first ends, 10 + 88 = 98, and 10 points stay free below it: 98 + 88 + 10 =
    // 196, the height of the icon area.
    EXPECT_EQ(frames, (QList<QRect>{QRect(20, 10, 80, 88), QRect(120, 10, 80, 88), QRect(220, 10, 80, 88),
                                    QRect(20, 98, 80, 88), QRect(120, 98, 80, 88)}));
    EXPECT_EQ(captions, (QStringList{"微信好友", "朋友圈", "QQ好友", "QQ空间", "新浪微博"}));
    // Within the 80 × 88 button both parts leave a tenth of the width, 8, free on each side. The
    // picture takes 0.7 of the height, 61.6, and the caption the other 0.3, 26.4.
    EXPECT_EQ(platformButtons().first()->imageRect(), QRectF(8, 0, 64, 61.6));
    EXPECT_EQ(platformButtons().first()->titleRect(), QRectF(8, 61.6, 64, 26.4));
    QPushButton *cancel = panel->findChild<QPushButton *>(QStringLiteral("shareCancel"));
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->geometry(), QRect(0, 197, 320, 45));
    EXPECT_EQ(cancel->text(), "取消");
    EXPECT_FALSE(ui::screenshot("about_share_panel").isEmpty());

    // The backdrop does nothing, and nothing below it is reached.
    ASSERT_TRUE(ui::tap(backdrop, QPoint(160, 150)));
    // Time for a whole slide passes, so a panel that had begun to close on the tap would be gone
    // by the check below.
    Clock::advance(BrevantShare::kAnimationMs);
    ui::spin();
    EXPECT_EQ(windowChild(BrevantShare::kPanelTag), panel);
    EXPECT_EQ(nav_->topViewController(), screen_);

    ASSERT_TRUE(ui::tap(cancel));
    // The clock has not moved since the tap on "取消", so this sees the very start of the closing:
    // the backdrop is already gone, while the panel goes once the full duration has passed.
    ui::spin();
    EXPECT_EQ(windowChild(BrevantShare::kBackdropTag), nullptr) << "the backdrop leaves as the panel starts down";
    Clock::advance(BrevantShare::kAnimationMs);
    ui::spin();
    EXPECT_EQ(windowChild(BrevantShare::kPanelTag), nullptr);
    EXPECT_TRUE(SocialShare::shareRecords().isEmpty());
}

TEST_F(AboutScreenTest, TheSharedInvitation) {
    open();
    openPanel();
    // The content is there as soon as the panel has opened, before a platform is chosen;
    // contentFor() then gives the version meant for one platform.
    const ShareParams params = BrevantShare::lastContent();
    const QString image = QStringLiteral("https://web.example/lomira-entry-mobile/upload/brevantohomepage/brevantologo.png");
    const QString link = QStringLiteral("https://web.example/lomira-schedule-web/appdownload.html");
    const QString text = QStringLiteral("我周围的人都在用Brevanto，就等你了，更美好的大学生活，怎么能缺你？快来吧!");
    for (int platform : {int(SocialShare::WechatSession), int(SocialShare::WechatTimeline), int(SocialShare::QQFriend),
                         int(SocialShare::QQSpace)}) {
        SCOPED_TRACE(platform);
        const std::optional<ShareContent> content = params.contentFor(platform);
        ASSERT_TRUE(content.has_value());
        EXPECT_EQ(content->title, "把校园装进口袋");
        EXPECT_EQ(content->text, text);
        EXPECT_EQ(content->url, link);
        EXPECT_EQ(content->image, image);
        EXPECT_TRUE(content->thumbImage.isEmpty());
        EXPECT_EQ(content->contentType, ShareParams::Auto);
    }
    const std::optional<ShareContent> weibo = params.contentFor(SocialShare::SinaWeibo);
    ASSERT_TRUE(weibo.has_value());
    // Weibo has content of its own: the link is joined straight onto the end of the text, with no
    // space, and is also given as the url.
    EXPECT_EQ(weibo->text, text + QStringLiteral("https://web.example/lomira-schedule-web/appdownload.html"));
    EXPECT_EQ(weibo->url, link);
    EXPECT_EQ(weibo->image, image);
    EXPECT_EQ(weibo->latitude, 0);
    EXPECT_EQ(weibo->longitude, 0);
    EXPECT_TRUE(weibo->objectId.isEmpty());
}

TEST_F(AboutScreenTest, FailureMessageByTheErrorsDescription) {
    struct Case {
        const char *description;
        const char *message;
    };
    // The first two descriptions tell of a missing client and get the message about installing
    // one. The bare beginning "尚未安装" must not count as such, and neither must an empty
    // description; both fall to the general message.
    for (const Case &c : {Case{"尚未安装客户端", "尚未安装客户端!无法进行分享!"},
                          Case{"错误：尚未安装QQ或者QQ空间客户端。", "尚未安装客户端!无法进行分享!"},
                          Case{"分享失败", "抱歉！暂时无法进行分享!"}, Case{"", "抱歉！暂时无法进行分享!"},
                          Case{"尚未安装", "抱歉！暂时无法进行分享!"}}) {
        EXPECT_EQ(BrevantShare::failureMessage(QString::fromUtf8(c.description)), QString::fromUtf8(c.message))
            << c.description;
    }
}

TEST_F(AboutScreenTest, EachPlatformButtonSharesAndTellsTheOutcome) {
    // Stand-in client apps for three platforms, reached through libraries of their own.
    registerShare([](int platform) -> QList<SocialShare::Library> {
        const auto answering = [](SocialShare::ResponseState state) -> SocialShare::Client {
            // The state is captured by value because the client is called later, when this call
            // and its parameter are gone.
            return [state](int, const ShareContent &) { return state; };
        };
        switch (platform) {
        case SocialShare::QQFriend:
            return {{"QQApiInterface", answering(SocialShare::ResponseState::Success)}};
        case SocialShare::SinaWeibo:
            return {{"WeiboSDK", answering(SocialShare::ResponseState::Fail)}};
        case SocialShare::QQSpace:
            return {{"QZoneApi", answering(SocialShare::ResponseState::Cancel)}};
        // The two WeChat buttons end up here with no library, which is what produces their
        // "尚未安装客户端" message.
        default:
            return {};
        }
    });
    open();
    struct Case {
        int index;
        int platform;
        const char *title;    // empty: no alert
        const char *message;
    };
    // Index 3, QQ空间, is missing because its client answers Cancel and the loop waits for an alert;
    // it is tested after the loop. A success has a title and an empty message.
    const Case cases[] = {
        {0, SocialShare::WechatSession, "分享失败", "尚未安装客户端!无法进行分享!"},
        {1, SocialShare::WechatTimeline, "分享失败", "尚未安装客户端!无法进行分享!"},
        {2, SocialShare::QQFriend, "分享成功", ""},
        {4, SocialShare::SinaWeibo, "分享失败", "抱歉！暂时无法进行分享!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        openPanel();
        QList<QX_ImageButton *> buttons = platformButtons();
        ASSERT_EQ(buttons.size(), 5);
        ASSERT_TRUE(ui::tap(buttons.at(c.index)));
        ASSERT_TRUE(ui::waitFor([] { return ui::visibleAlert() != nullptr; }, 5000, "outcome"));
        EXPECT_EQ(SocialShare::shareRecords().last().platform, c.platform);
        const ui::AlertInfo alert = ui::readAlert();
        EXPECT_EQ(alert.title, QString::fromUtf8(c.title));
        EXPECT_EQ(alert.message, QString::fromUtf8(c.message));
        EXPECT_EQ(alert.actions, QStringList{"确定"});
        // Lets the closing slide finish. A panel still on the window could be the one
        // windowChild() finds in the next pass.
        Clock::advance(BrevantShare::kAnimationMs);
        ui::spin();
        EXPECT_EQ(windowChild(BrevantShare::kPanelTag), nullptr) << "the panel closed before the share";
        if (c.index == 0) {
            EXPECT_FALSE(ui::screenshot("about_share_failure").isEmpty());
        }
        ASSERT_TRUE(ui::tapAlertAction("确定"));
        ui::spin();
    }

    // Cancelled in the platform's own screen: no alert. The failure shared after it is the
    // first alert to show.
    openPanel();
    ASSERT_TRUE(ui::tap(platformButtons().at(3)));
    openPanel();
    ASSERT_TRUE(ui::tap(platformButtons().at(4)));
    ASSERT_TRUE(ui::waitFor([] { return ui::visibleAlert() != nullptr; }, 5000, "outcome"));
    EXPECT_EQ(ui::readAlert().title, "分享失败");
    ASSERT_TRUE(ui::tapAlertAction("确定"));
    ui::spin();
    // Had the cancelled share raised an alert as well, it would have come up before the failure or
    // be left waiting here.
    EXPECT_EQ(ui::visibleAlert(), nullptr);
    const auto records = SocialShare::shareRecords();
    ASSERT_GE(records.size(), 2);
    // The last record is the Weibo failure and the one before it the cancelled share, which shows
    // that the cancelled share really was made and not just dropped.
    EXPECT_EQ(records.at(records.size() - 2).platform, SocialShare::QQSpace);
}

TEST_F(AboutScreenTest, AboutUsAsksTheWebHostOnceAndGivesThePageNoNativeFunction) {
    const QByteArray page = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>关于我们</title></head>"
                            "<body style=\"margin:0\"><div style=\"background:#1e64dc;height:40px\"></div>"
                            "<h1>关于我们</h1></body></html>";
    server_.on("web", "lomira-schedule-web/aboutus.html", page, 200, "text/html; charset=utf-8");
    // Replaces the host from SetUp() before the screen is opened, so the page comes from the
    // loopback server, which counts the requests.
    DeploymentConfig::setValue(DeploymentConfig::kWebHost, server_.moduleUrl("web"));
    open();
    ASSERT_TRUE(ui::tap(QStringLiteral("关于我们")));
    ui::spin();
    auto *aboutUs = qobject_cast<QX_AboutUsController *>(nav_->topViewController());
    ASSERT_NE(aboutUs, nullptr);
    QX_AboutUsView *view = aboutUs->aboutUsView();
    EXPECT_EQ(view->geometry(), QRect(0, 64, 375, 603));
    EXPECT_EQ(view->pageUrl(), QUrl(server_.moduleUrl("web") + "lomira-schedule-web/aboutus.html"));
    ASSERT_TRUE(ui::waitFor([&] { return !server_.requests("web", "lomira-schedule-web/aboutus.html").isEmpty(); },
                            30000, "the page"));
    ASSERT_TRUE(ui::waitFor([&] { return !view->webView()->isLoading() && view->webView()->title() == "关于我们"; },
                            30000, "loaded"));
    EXPECT_TRUE(view->webView()->registeredFunctions().isEmpty());
    // The page is drawn: its blue band at the top of the view.
    EXPECT_TRUE(ui::waitFor([&] { return QColor(view->webView()->grab().toImage().pixel(10, 10)) == QColor(0x1e, 0x64, 0xdc); },
                            30000, "painted"));
    EXPECT_FALSE(ui::screenshot("about_us_page").isEmpty());
    // Requests still on their way are waited for first; otherwise a second one could arrive after
    // the count and go unnoticed.
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_EQ(server_.requests("web", "lomira-schedule-web/aboutus.html").size(), 1);
}

TEST_F(AboutScreenTest, AboutUsLoadsNothingWithoutAnHttpWebHost) {
    // A file address stands for a host that is not http. The screen still opens, but its page
    // address and its web view stay empty, and the user sees no notice.
    DeploymentConfig::setValue(DeploymentConfig::kWebHost, QStringLiteral("file:///etc/"));
    open();
    ASSERT_TRUE(ui::tap(QStringLiteral("关于我们")));
    ui::spin();
    auto *aboutUs = qobject_cast<QX_AboutUsController *>(nav_->topViewController());
    ASSERT_NE(aboutUs, nullptr);
    EXPECT_TRUE(aboutUs->aboutUsView()->pageUrl().isEmpty());
    EXPECT_TRUE(aboutUs->aboutUsView()->webView()->url().isEmpty());
    EXPECT_TRUE(ui::visibleNotices().isEmpty());
}

}  // namespace
