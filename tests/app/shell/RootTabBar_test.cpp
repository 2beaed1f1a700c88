/*
 * Launches the app on prepared stored state and checks what the user meets there: the four tabs
 * and their unread badge, the welcome pager and the guide. The launch picks its first screen from
 * that state, so the state is written before it: the "welcome" value skips the pager, and a stored
 * user beside it leads to the tab root. The tests then reach the screen through the window's root
 * view controller, act on it by taps, drags or direct calls, and read back widgets, offsets and
 * stored values. Offsets are counted in pages 375 points wide.
 */
#include "ShellFixture.h"

#include "account/QX_LoginController.h"
#include "account/QX_NewGuideController.h"
#include "account/QX_WelcomeViewController.h"
#include "app/QX_RootTabBarController.h"
#include "launcher/QX_DirectRootController.h"
#include "me/QX_MineRootController.h"
#include "messages/QX_MessageViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarItem.h"
#include "schedule/calendar/QX_RunningRootController.h"
#include "uikit/QX_TabBarItemBadge.h"
#include "uikit/TextMeasure.h"

#include <QPushButton>

namespace {
// The index may be out of range: value() then gives a null pointer, the cast keeps it null and the
// answer is false, so a missing tab fails the expectation instead of crashing the test.
template <typename T>
bool isRootOfTab(QX_RootTabBarController *tabs, int index) {
    auto *nav = qobject_cast<NavigationController *>(tabs->viewControllers().value(index));
    return nav && qobject_cast<T *>(nav->viewControllers().value(0));
}
}  // namespace

class RootTabs : public ShellTest {
protected:
    // Both the "welcome" value and the user have to be stored before launch(). A different root
    // makes the cast null. EXPECT is used because ASSERT cannot return from a method with a
    // result, so callers assert the pointer themselves before using it. The session owns the
    // window, so the pointer is good while session_ lives.
    QX_RootTabBarController *showTabRoot() {
        UserDefaults::standard().setString("welcome", "logined");
        storeSignedInUser();
        launch();
        auto *tabs = qobject_cast<QX_RootTabBarController *>(session_->window->rootViewController());
        EXPECT_NE(tabs, nullptr);
        return tabs;
    }
};

TEST_F(RootTabs, FourTabsInOrderWithTitlesImagesAndTitledRootScreens) {
    QX_RootTabBarController *tabs = showTabRoot();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->viewControllers().size(), 4);
    EXPECT_TRUE(isRootOfTab<QX_RunningRootController>(tabs, 0));
    EXPECT_TRUE(isRootOfTab<QX_MessageViewController>(tabs, 1));
    EXPECT_TRUE(isRootOfTab<QX_DirectRootController>(tabs, 2));
    EXPECT_TRUE(isRootOfTab<QX_MineRootController>(tabs, 3));
    const QStringList titles{"奔跑", "快信", "直通", "自信"};
    for (int i = 0; i < 4; ++i) {
        TabBarItem *item = tabs->tabBar()->item(i);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->title(), titles[i]);
        EXPECT_FALSE(item->image().isNull()) << i;
        EXPECT_FALSE(item->selectedImage().isNull()) << i;
    }
    EXPECT_TRUE(ui::visibleTexts().contains("奔跑"));
    // The loop starts at 1 because the first tab is already selected after the launch; its title
    // was checked just above without a tap.
    for (int i = 1; i < 4; ++i) {
        ui::tap(tabs->tabBar()->buttonAt(i));
        EXPECT_TRUE(ui::visibleTexts().contains(titles[i]));
    }
    ui::tap(tabs->tabBar()->buttonAt(0));
    ui::screenshot("shell_tab_root");
}

TEST_F(RootTabs, BadgeRuleOnTheQuickMessageItem) {
    QX_RootTabBarController *tabs = showTabRoot();
    ASSERT_NE(tabs, nullptr);
    QX_TabBarItemBadge *badge = QX_TabBarItemBadge::messageNL(tabs->tabBar(), 1);
    ASSERT_NE(badge, nullptr);
    // The badge is placed from the right edge of its own tab button, so the expected position is
    // taken from the real button width, not from a fixed number.
    const int itemWidth = tabs->tabBar()->buttonAt(1)->width();
    // Expected width of a two-digit badge: the text measured in the 12-point system font plus 5
    // points, cut to a whole number after the sum. A measured width of 13.7 gives 18.
    auto measured = [](const QString &text) {
        return int(TextMeasure::boundingSize(text, TextMeasure::systemFont(12), QSizeF(100, 100),
                                             TextMeasure::UsesLineFragmentOrigin)
                       .width() +
                   5);
    };
    struct Case {
        QString text;
        bool visible;
        QString shown;
        int width;
    };
    // The borders of the rule: zero and text that is no number hide the badge, one digit gets the
    // fixed width of 16, two digits get the measured width, and from 100 on three dots stand in a
    // width of 20. "-3" has two characters and still gets 16, so the width follows the value and
    // not the length of the text.
    const Case cases[] = {
        {"0", false, {}, 0},
        {"9", true, "9", 16},
        {"10", true, "10", measured("10")},
        {"99", true, "99", measured("99")},
        {"100", true, "...", 20},
        {"2345", true, "...", 20},
        {"-3", true, "-3", 16},
        {"abc", false, {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        badge->setUnReadMessageNumberWithNumber(c.text);
        EXPECT_EQ(badge->isVisible(), c.visible);
        if (c.visible) {
            EXPECT_EQ(badge->text(), c.shown);
            EXPECT_EQ(badge->geometry(), QRect(itemWidth - 40, 0, c.width, 16));
            const ui::DrawnBadge drawn = ui::drawnBadge(badge, QColor(255, 0, 0));
            EXPECT_TRUE(drawn.roundFill);
            EXPECT_TRUE(drawn.whiteText);
        }
    }
    // The last case, "abc", left the badge hidden. A visible "7" is set first, so that the null
    // text has a state to keep and a badge that hid itself would be noticed.
    badge->setUnReadMessageNumberWithNumber("7");
    badge->setUnReadMessageNumberWithNumber(QString());
    EXPECT_TRUE(badge->isVisible()) << "a null text leaves the badge as it was";
    EXPECT_EQ(badge->text(), "7");
}

TEST_F(RootTabs, ScheduleRootFollowsTheUnreadNotification) {
    // Set before the launch, because the badge is expected to show 12 as soon as the tab root is
    // up.
    AppDelegate::setUnreadSource([] { return qint64(12); });
    QX_RootTabBarController *tabs = showTabRoot();
    ASSERT_NE(tabs, nullptr);
    QX_TabBarItemBadge *badge = QX_TabBarItemBadge::messageNL(tabs->tabBar(), 1);
    EXPECT_EQ(badge->text(), "12");
    // The notification is posted without a number, and the unread source still answers 12. The "3"
    // on the badge can therefore have come from the session's field, which has to be set before
    // the post.
    session_->unreadMssageNum = "3";
    NotificationCenter::defaultCenter().post("unreadMssageNAction");
    EXPECT_EQ(badge->text(), "3");
    EXPECT_EQ(tabs->tabBar()->badgeTextAt(1), QString()) << "the facility's own badge stays unused";
}

// With no stored user the launch leaves a navigation controller as the window's root, so the tab
// root can be pushed and popped by hand. The recognizer must be on again right after the pop, with
// no events processed in between.
TEST_F(RootTabs, BackSwipeIsOffWhileTheTabRootIsPushedAndBackOnAfter) {
    UserDefaults::standard().setString("welcome", "logined");
    launch();
    auto *nav = qobject_cast<NavigationController *>(session_->window->rootViewController());
    ASSERT_NE(nav, nullptr);
    auto *tabs = new QX_RootTabBarController;
    nav->pushViewController(tabs, true);
    ui::processEvents();
    EXPECT_FALSE(nav->interactivePopGestureRecognizer()->isEnabled());
    nav->popViewController(true);
    EXPECT_TRUE(nav->interactivePopGestureRecognizer()->isEnabled());
}

// ---- welcome pager ------------------------------------------------------------------------------

using Welcome = ShellTest;

// Nothing is stored here, so the launch shows the pager. Skipping writes the same "welcome" value
// that other tests set beforehand to get past it.
TEST_F(Welcome, SkipOnTheFirstPageLeadsToLoginWithoutAUser) {
    launch();
    auto *nav = qobject_cast<NavigationController *>(session_->window->rootViewController());
    ASSERT_NE(nav, nullptr);
    auto *pager = qobject_cast<QX_WelcomeViewController *>(nav->topViewController());
    ASSERT_NE(pager, nullptr);
    EXPECT_FALSE(pager->findChild<QWidget *>("navView")->isVisible());
    ASSERT_TRUE(ui::tap("点击跳过"));
    EXPECT_NE(qobject_cast<QX_LoginController *>(nav->topViewController()), nullptr);
    EXPECT_EQ(UserDefaults::standard().stringForKey("welcome"), "logined");
}

TEST_F(Welcome, PagingMovesTheDotsAndTheStartButtonOnTheLastPageLeadsToTheTabRootForAUser) {
    storeSignedInUser();
    launch();
    auto *nav = qobject_cast<NavigationController *>(session_->window->rootViewController());
    auto *pager = qobject_cast<QX_WelcomeViewController *>(nav->topViewController());
    ASSERT_NE(pager, nullptr);
    ui::screenshot("shell_welcome_first_page");
    // isVisible() stays true for a button that is merely scrolled out of view; the visible region
    // is clipped by the parents and is empty then. Both are needed to tell whether the user can
    // see it.
    EXPECT_FALSE(pager->startBtn()->isVisible() && pager->startBtn()->visibleRegion().isEmpty() == false)
        << "the start button is off screen on the first page";
    // Five pages, counted from 0: page 1 lies at offset 375 and the last, page 4, at 1500.
    for (int page = 1; page < 5; ++page) {
        ui::dragScrollView(pager->scrollview(), QPoint(page * 375, 0));
        EXPECT_EQ(pager->currentPage(), page);
    }
    EXPECT_TRUE(pager->jumpButton()->visibleRegion().isEmpty()) << "the skip button scrolled away";
    ASSERT_TRUE(ui::tap(pager->startBtn()));
    // The tab root takes the window over from the pager, and messaging comes up for the user.
    EXPECT_TRUE(tabRootIsTheRoot());
    // Messaging signs in through the event loop after the tap, hence the wait. User "10001" has
    // the messaging account "110001".
    ASSERT_TRUE(ui::waitFor([] { return EMClient::sharedClient()->currentUsername() == "110001"; }, 5000,
                            "messaging"));
    // The tabs come with their user, and the next start goes straight to them.
    EXPECT_EQ(session_->idUser, "10001");
    EXPECT_EQ(session_->myName, QStringLiteral("林晓"));
    EXPECT_EQ(session_->phoneNumber, "13800000000");
    EXPECT_EQ(UserDefaults::standard().stringForKey("welcome"), "logined");
}

// ---- guide --------------------------------------------------------------------------------------

class Guide : public ShellTest {
protected:
    // Pushes the guide by hand onto the navigation controller that a launch without a user leaves
    // as root, and returns that controller. The push is not animated, so the guide is on top at
    // once.
    NavigationController *showGuide() {
        UserDefaults::standard().setString("welcome", "logined");
        launch();
        auto *nav = qobject_cast<NavigationController *>(session_->window->rootViewController());
        nav->pushViewController(new QX_NewGuideController, false);
        ui::processEvents();
        return nav;
    }
};

TEST_F(Guide, TapsWalkThePagesAndATapOnTheLastPageOpensTheTabRoot) {
    NavigationController *nav = showGuide();
    auto *scroll = nav->topViewController()->findChild<ScrollView *>("guideScroll");
    ASSERT_NE(scroll, nullptr);
    const QStringList pages{"guide_zixin1", "guide_benpao2", "guide_xinijan3", "guide_kuaixin4", "guide_zhitong5"};
    // A tap on page i moves one page on: page 0 leads to 375 and page 3 to 1500. The fifth page is
    // left out because its tap leaves the guide, and "Newguide" must not be stored before that.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(ui::tap(scroll->findChild<QWidget *>(pages[i])));
        ui::processEvents();
        EXPECT_EQ(scroll->contentOffset().x(), (i + 1) * 375);
    }
    EXPECT_FALSE(UserDefaults::standard().contains("Newguide"));
    ASSERT_TRUE(ui::tap(scroll->findChild<QWidget *>(pages[4])));
    EXPECT_TRUE(tabRootIsTheRoot());
    EXPECT_EQ(UserDefaults::standard().stringForKey("Newguide"), "guide");
}

TEST_F(Guide, DraggingOnTheLastPageLeavesWithoutATap) {
    NavigationController *nav = showGuide();
    auto *scroll = nav->topViewController()->findChild<ScrollView *>("guideScroll");
    scroll->setContentOffset(QPoint(4 * 375, 0));
    // The last page rests at 4 * 375 = 1500; the drag aims at 1560, 60 points beyond it, and that
    // pull alone has to open the tab root.
    ui::dragScrollView(scroll, QPoint(4 * 375 + 60, 0));
    EXPECT_TRUE(tabRootIsTheRoot());
}
