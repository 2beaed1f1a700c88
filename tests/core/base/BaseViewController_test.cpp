/*
 * Exercises what every screen inherits from the base view controller: its bar, titles, notices,
 * module addresses, dictionary configuration, gestures and loading view. Most tests put a small
 * screen at the root of a navigation stack in a real window, let the events run, and check widgets
 * by object name and geometry. Notices are timed by a clock the tests set and advance by hand, so
 * no test waits for them. Dialling and text measuring are tested at the end without a window.
 */
#include "tests/app/shell/ShellFixture.h"

#include "TextFit.h"

#include "core/QX_BaseViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Container.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NoticeView.h"
#include "platform/ui/TabBarController.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>

namespace {
// A screen with one declared property, configured from dictionaries by app routes.
class RoutedScreen final : public QX_BaseViewController {
    Q_OBJECT
    Q_PROPERTY(QString jobId MEMBER jobId)
public:
    // Filled by name through the declared property, which is how the dictionary test reaches it.
    QString jobId;
    int loads = 0;

protected:
    void viewDidLoad() override {
        QX_BaseViewController::viewDidLoad();
        ++loads;
    }
};

class BaseScreen : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        window_ = std::make_unique<Window>();
        window_->makeKeyAndVisible();
    }
    // The window and its screens go first, while what ShellTest set up is still in place.
    void TearDown() override {
        window_.reset();
        ShellTest::TearDown();
    }
    // Each call replaces the window's root with a new screen in a new navigation stack. Use only
    // the newest pointer after a second call. The events are run so that loading and layout are
    // done on return.
    RoutedScreen *showScreen() {
        auto *screen = new RoutedScreen;
        window_->setRootViewController(new NavigationController(screen));
        ui::processEvents();
        return screen;
    }
    std::unique_ptr<Window> window_;
};
}  // namespace

TEST_F(BaseScreen, OwnBarAndGreyPage) {
    RoutedScreen *screen = showScreen();
    EXPECT_EQ(screen->loads, 1);
    auto *nav = screen->findChild<QWidget *>("navView");
    ASSERT_NE(nav, nullptr);
    EXPECT_EQ(nav->geometry(), QRect(0, 0, 375, 64));
    // The title is as high as a line of its 18-point font (27), on the middle of the bar's
    // title row (30 to 50), so no glyph is cut at its foot.
    EXPECT_EQ(screen->findChild<QLabel *>("titleLab")->geometry(), QRect(50, 27, 275, 27));
    // The back button starts below the 20-high strip at the top and ends at the foot of the bar,
    // 20 + 44 = 64.
    EXPECT_EQ(screen->findChild<QWidget *>("backBgBtn")->geometry(), QRect(0, 20, 44, 44));
    EXPECT_FALSE(screen->findChild<QWidget *>("cancelBtn")->isVisible());
    EXPECT_EQ(screen->findChild<QWidget *>("buttonDone")->geometry(), QRect(320, 25, 45, 30));
    EXPECT_EQ(screen->palette().color(QPalette::Window), QColor(237, 236, 243));
    // The screen draws its own bar, so the navigation controller's must stay hidden or there would
    // be two.
    EXPECT_TRUE(screen->navigationController()->isNavigationBarHidden());
    EXPECT_FALSE(screen->viewDataLoading()->isVisible());
}

// Any title, a screen's or one a server named, shows whole, or on one line ending in "…".
TEST_F(BaseScreen, TitlesShowWholeOrEndInAnEllipsis) {
    RoutedScreen *screen = showScreen();
    auto *title = screen->findChild<QLabel *>("titleLab");
    // A short title, one with markup that must appear as plain characters, and one of 23
    // characters that is too long for the label.
    for (const QString &text : QStringList{QStringLiteral("好友设置"), QStringLiteral("<b>王同学</b>"),
                                           QStringLiteral("西安市第一中学高三年级二班家长委员会通知群聊天")}) {
        SCOPED_TRACE(text.toStdString());
        title->setText(text);
        ui::processEvents();
        EXPECT_EQ(ui::textFitProblems(), QStringList());
    }
    // At about 18 wide each, 14 characters and the ellipsis take some 270 of the label's 275.
    EXPECT_EQ(ui::drawnText(title), QStringLiteral("西安市第一中学高三年级二班家…"));
}

TEST_F(BaseScreen, SecondNoticeWithinTwoSecondsIsDropped) {
    Clock::setNow(QDateTime(QDate(2026, 3, 9), QTime(8, 0)));
    RoutedScreen *screen = showScreen();
    screen->showNoticeView("网络异常");
    screen->showNoticeView("登录异常");
    EXPECT_EQ(ui::visibleNotices(), QStringList{"网络异常"});
    // One millisecond short of two seconds, so the first notice still stands and the next is
    // dropped.
    Clock::advance(1999);
    screen->showNoticeView("登录异常");
    EXPECT_EQ(ui::visibleNotices(), QStringList{"网络异常"});
    Clock::advance(1);
    // The dropped notices were not queued: when the first one ends, nothing takes its place.
    EXPECT_TRUE(ui::visibleNotices().isEmpty());
    screen->showNoticeView("登录异常");
    EXPECT_EQ(ui::visibleNotices(), QStringList{"登录异常"});
}

// The limit on repeated notices belongs to each screen, so one screen's notice does not hold back
// another's. The loading view has no such limit.
TEST_F(BaseScreen, TwoScreensShowTheirNoticesTogetherAndTheLoadingNoticeIsAlwaysNew) {
    Clock::setNow(QDateTime(QDate(2026, 3, 9), QTime(8, 0)));
    RoutedScreen *first = showScreen();
    auto *second = new RoutedScreen;
    // This screen is loaded but never placed in the window, so nothing else owns it and the test
    // deletes it.
    second->loadViewIfNeeded();
    first->showNoticeView("一");
    second->showNoticeView("二");
    EXPECT_EQ(ui::visibleNotices(), (QStringList{"一", "二"}));
    delete second;
    // Ends the first screen's notice, so only those of the loading view are counted next.
    Clock::advance(2000);
    first->viewDataLoading()->showNoticeView("加载一");
    first->viewDataLoading()->showNoticeView("加载二");
    EXPECT_EQ(ui::visibleNotices(), (QStringList{"加载一", "加载二"}));
    // A loading notice lasts one second, half as long as a screen's.
    Clock::advance(1000);
    EXPECT_TRUE(ui::visibleNotices().isEmpty());
}

// Only the screen the user sees speaks: one covered by a pushed screen, one in a tab not chosen
// and one under a full-screen presentation show nothing; an alert over a screen leaves it in front.
TEST_F(BaseScreen, AScreenNotInFrontShowsNoNotice) {
    Clock::setNow(QDateTime(QDate(2026, 3, 9), QTime(8, 0)));
    auto *below = new RoutedScreen;
    auto *otherTab = new RoutedScreen;
    auto *tabs = new TabBarController;
    tabs->setViewControllers({new NavigationController(below), new NavigationController(otherTab)});
    window_->setRootViewController(tabs);
    ui::processEvents();
    auto *front = new RoutedScreen;
    below->navigationController()->pushViewController(front, false);
    ui::processEvents();

    // Three screens speak at the same moment, and only the front one may be seen.
    below->showNoticeView("被盖住");
    otherTab->showNoticeView("另一个标签");
    front->showNoticeView("在前面");
    EXPECT_EQ(ui::visibleNotices(), QStringList{"在前面"});
    // Lets the notice run out, so the two-second limit cannot be what decides the next check.
    Clock::advance(2000);

    auto *sheet = new RoutedScreen;
    // Over full screen keeps the screen below in view, so that screen may still speak.
    sheet->setModalPresentationStyle(ViewController::ModalPresentationStyle::OverFullScreen);
    front->presentViewController(sheet, false);
    ui::processEvents();
    front->showNoticeView("弹层之下");
    EXPECT_EQ(ui::visibleNotices(), QStringList{"弹层之下"});
    sheet->dismissViewController(false);
    Clock::advance(2000);
    // The default style covers the presenting screen. The clock was moved on just before, so the
    // silence below comes from the covering and not from the limit.
    front->presentViewController(new RoutedScreen, false);
    ui::processEvents();
    front->showNoticeView("全屏之下");
    EXPECT_TRUE(ui::visibleNotices().isEmpty());
    front->dismissViewController(false);
    ui::processEvents();

    below->navigationController()->popViewController(false);
    ui::processEvents();
    below->showNoticeView("回到前面");
    EXPECT_EQ(ui::visibleNotices(), QStringList{"回到前面"});
}

TEST_F(BaseScreen, ModuleAddressesAreReadOnEveryLoadWithNilForMissingKeys) {
    RoutedScreen *before = showScreen();
    EXPECT_TRUE(before->ipRunAddress.isNull()) << "no table yet";
    // The login address does not come from the module table, so it is there without one and also
    // survives the damaged table below.
    EXPECT_EQ(before->ipLoginAddress, server_.moduleUrl(kEntry));

    QX_ModuleTable::Table table{{"lomira-schedule-mobile2", "http://h/s/"}, {"lomira-chat-mobile2", "http://h/c/"},
                                {"lomira-personal-mobile2", "http://h/p/"}, {"lomira-file-common", "http://h/f/"}};
    ASSERT_TRUE(QX_ModuleTable::write(table));
    // A new screen is needed, because the addresses are read when a screen loads.
    RoutedScreen *after = showScreen();
    EXPECT_EQ(after->ipRunAddress, "http://h/s/");
    EXPECT_EQ(after->ipChatAddress, "http://h/c/");
    EXPECT_EQ(after->ipMineAddress, "http://h/p/");
    EXPECT_EQ(after->ipCommonAddress, "http://h/f/");
    EXPECT_TRUE(after->ipTradeAddress.isNull());
    EXPECT_TRUE(after->ipVellicordAddress.isNull());

    QFile damaged(QX_ModuleTable::path());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The length is given because the data starts with a zero byte, which would end it as a C
    // string: two bytes and seven letters make 9.
    damaged.write("\x00\x01garbage", 9);
    damaged.close();
    RoutedScreen *broken = showScreen();
    EXPECT_TRUE(broken->ipRunAddress.isNull());
    EXPECT_FALSE(broken->ipLoginAddress.isEmpty());
}

TEST_F(BaseScreen, DictionaryConfigurationSkipsKeysTheScreenDoesNotHave) {
    RoutedScreen *screen = showScreen();
    // One declared key, one the screen lacks, and an empty one; the last two must be passed over
    // without harm.
    screen->setValuesForKeysWithDictionary({{"jobId", "77"}, {"companyId", "5"}, {"", "x"}});
    EXPECT_EQ(screen->jobId, "77");
    // A plain setProperty() with an unknown name would create a dynamic property, and this would
    // then be valid.
    EXPECT_FALSE(screen->property("companyId").isValid());
}

// The gesture is refused with exactly one child controller and allowed with none or with two.
TEST_F(BaseScreen, GestureRule) {
    RoutedScreen *screen = showScreen();
    GestureRecognizer gesture(screen);
    EXPECT_TRUE(screen->gestureRecognizerShouldBegin(&gesture));
    auto *child = new ViewController;
    screen->addChildViewController(child);
    EXPECT_FALSE(screen->gestureRecognizerShouldBegin(&gesture)) << "exactly one child";
    screen->addChildViewController(new ViewController);
    EXPECT_TRUE(screen->gestureRecognizerShouldBegin(&gesture));
}

TEST_F(BaseScreen, BackPopsAnimated) {
    RoutedScreen *root = showScreen();
    auto *pushed = new RoutedScreen;
    root->navigationController()->pushViewController(pushed, false);
    ui::processEvents();
    ASSERT_TRUE(ui::tap(pushed->findChild<QWidget *>("backBgBtn")));
    // The stack must already have changed when the tap returns; no further events are run for the
    // animation.
    EXPECT_EQ(root->navigationController()->topViewController(), root);
}

// What a screen gets for its own views: the rest of the phone's screen under the bar, whatever the
// phone's size.
TEST_F(BaseScreen, ContentAreaIsTheWindowUnderTheBar) {
    showScreen();
    // The area is computed from the current phone size at each call: 667 − 64 = 603 here, and 480
    // − 64 = 416 after the change.
    EXPECT_EQ(QX_BaseViewController::contentRect(), QRect(0, 64, 375, 603));
    ui::setPhoneSize(QSize(320, 480));
    EXPECT_EQ(QX_BaseViewController::contentRect(), QRect(0, 64, 320, 416));
}

// The loading view covers the whole screen, bar included, and takes the finger from what lies
// under it until the screen stops it; starting or stopping before the screen loaded does nothing.
TEST_F(BaseScreen, LoadingCoversTheScreenAndTakesTheFingerUntilStopped) {
    auto unloaded = std::make_unique<RoutedScreen>();
    unloaded->startLoading();
    unloaded->stopLoading();
    // Still null, so starting the loading view does not force the screen to load.
    EXPECT_EQ(unloaded->viewDataLoading(), nullptr);

    RoutedScreen *screen = showScreen();
    // A button over the whole content area serves as a probe: its count shows whether a tap got
    // through.
    auto *body = new QPushButton(QStringLiteral("正文"), screen);
    body->setGeometry(QX_BaseViewController::contentRect());
    body->show();
    int taps = 0;
    QObject::connect(body, &QPushButton::clicked, [&taps] { ++taps; });

    // Starting and stopping are both called twice, as repeated calls must leave the same state as
    // one.
    screen->startLoading();
    screen->startLoading();
    ui::processEvents();
    QX_CustomProgressView *loading = screen->viewDataLoading();
    ASSERT_NE(loading, nullptr);
    EXPECT_TRUE(loading->isVisible());
    EXPECT_TRUE(loading->isAnimating());
    EXPECT_EQ(loading->parentWidget(), screen);
    EXPECT_EQ(loading->geometry(), QRect(0, 0, 375, 667));
    const QPoint onBody = body->geometry().center();
    ASSERT_TRUE(ui::tap(loading, onBody));
    ASSERT_TRUE(ui::tap(loading, QPoint(22, 42)));  // where the back button is
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(screen->navigationController()->topViewController(), screen);

    screen->stopLoading();
    screen->stopLoading();
    ui::processEvents();
    EXPECT_FALSE(loading->isVisible());
    EXPECT_FALSE(loading->isAnimating());
    // The same button now gets the tap, which proves that the zero count above was due to the
    // cover.
    ASSERT_TRUE(ui::tap(body));
    EXPECT_EQ(taps, 1);
}

// A telephone text as people write it reaches the dialler as its digits (a leading "+" kept);
// a text that is no telephone number reaches nothing.
TEST(MakeCall, OnlyPhoneNumbersReachTheDiallerAsTheirDigits) {
    Application::reset();
    struct Case {
        QString number;
        QString url;  // empty: nothing is opened
    };
    // Spaces, dots, hyphens and brackets are dropped, and full-width digits become plain ones. A
    // "+" may only lead, so "86+10" is refused. An extension is cut off together with its mark:
    // "029-8888 转 801" gives 0298888. With no number before the mark, or no digits after it,
    // nothing is dialled.
    const Case cases[] = {
        {"13800000000", "telprompt:13800000000"},
        {"+86 571-8888 0000", "telprompt:+8657188880000"},
        {"(029)8888-1234", "telprompt:02988881234"},
        {" 029.8888.1234 ", "telprompt:02988881234"},
        {QStringLiteral("（０２９）８８８８－１２３４"), "telprompt:02988881234"},
        {QStringLiteral("５５５"), "telprompt:555"},
        {"   ", ""},
        {"", ""},
        {"+", ""},
        {"-()", ""},
        {"86+10", ""},
        {"10086;reboot", ""},
        {"1380000/../0", ""},
        {"tel:110", ""},
        // An extension is dialled by hand once the main number answers.
        {QStringLiteral("029-8888 转 801"), "telprompt:0298888"},
        {QStringLiteral("029-88881234转8001"), "telprompt:02988881234"},
        {QStringLiteral("029-88881234 分机 8001"), "telprompt:02988881234"},
        {"029-88881234 ext. 8001", "telprompt:02988881234"},
        {"(029) 8888-1234 X12", "telprompt:02988881234"},
        {"029-88881234#8001", "telprompt:02988881234"},
        {QStringLiteral("转8001"), ""},
        {QStringLiteral("029转"), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number.toStdString());
        // The application object is shared, so the record is emptied to count only this case's
        // address.
        Application::shared().clearOpenedURLs();
        QX_MakeCallManger::makeCallNoticeToBack(c.number);
        const QList<QUrl> opened = Application::shared().openedURLs();
        if (c.url.isEmpty()) {
            EXPECT_TRUE(opened.isEmpty());
        } else {
            ASSERT_EQ(opened.size(), 1);
            EXPECT_EQ(opened.first().toString(QUrl::FullyEncoded), c.url);
        }
    }
}

TEST(BaseEntity, MeasureIsCappedAt1000High) {
    // 10,000 characters at size 15 fit about 13 to a line of 200, some 770 lines, far more than
    // 1000 high without the cap.
    const QString longText = QString("很长的文字").repeated(2000);
    const QRectF rect = QX_BaseEntity::getStringRectWithString(longText, 15, 200);
    EXPECT_LE(rect.height(), 1000.0);
    EXPECT_LE(rect.width(), 200.0);
    // Guards the other end: a short text must not measure as nothing.
    EXPECT_GT(QX_BaseEntity::getStringRectWithString("一行", 15, 200).height(), 0);
}

#include "BaseViewController_test.moc"

TEST_F(BaseScreen, MenuButtonSetUpAgainRunsOnlyTheLastActionOncePerTap) {
    RoutedScreen *screen = showScreen();
    QStringList ran;
    // This action must be replaced, not added to; if both stayed connected, one tap would log two
    // entries.
    screen->showMenuButton([&ran] { ran << "first"; });
    // A screen that sets its bar up each time it appears calls this again.
    screen->showMenuButton([&ran] { ran << "second"; });
    auto *menu = screen->findChild<QWidget *>("buttonDone");
    ASSERT_NE(menu, nullptr);
    // Smaller than the button's usual 45 × 30 but with the same right edge: 340 + 25 = 320 + 45 =
    // 365.
    EXPECT_EQ(menu->geometry(), QRect(340, 30, 25, 25));
    EXPECT_EQ(menu->toolTip(), "菜单");
    ASSERT_TRUE(ui::tap(menu));
    EXPECT_EQ(ran, QStringList{"second"});
}
