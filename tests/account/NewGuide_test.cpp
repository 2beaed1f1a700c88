#include "tests/app/shell/ShellFixture.h"

#include "account/QX_NewGuideController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"

// The guide driven by a finger as Qt delivers it: the page under the finger gets the press, and
// the drag of the guide's scroll view takes it away.
class GuideGestures : public ShellTest {
protected:
    NavigationController *showGuide() {
        UserDefaults::standard().setString("welcome", "logined");
        countTabRootsMade();
        tabRootsMade_ = 0;
        launch();
        auto *nav = qobject_cast<NavigationController *>(session_->window->rootViewController());
        nav->pushViewController(new QX_NewGuideController, false);
        ui::processEvents();
        return nav;
    }
    static ScrollView *guideScroll(NavigationController *nav) {
        return nav->topViewController()->findChild<ScrollView *>("guideScroll");
    }
};

// On the last page the start of a drag leaves the guide; the release that ends the drag is no
// tap, so the tab root comes once, whichever way the finger goes.
TEST_F(GuideGestures, ADragOnTheLastPageOpensTheTabRootOnce) {
    for (const int dx : {-120, 120}) {
        NavigationController *nav = showGuide();
        ScrollView *scroll = guideScroll(nav);
        ASSERT_NE(scroll, nullptr);
        scroll->setContentOffset(QPoint(4 * 375, 0));
        ui::dragScrollView(scroll, QPoint(4 * 375 + dx, 0));
        ui::processEvents();
        EXPECT_EQ(tabRootsMade_, 1) << dx;
        EXPECT_TRUE(tabRootIsTheRoot()) << dx;
        EXPECT_EQ(UserDefaults::standard().stringForKey("Newguide"), "guide");
    }
}

// A swipe on pages 1 to 4 turns exactly one page, as paging does; it adds no jump of its own.
TEST_F(GuideGestures, SwipesTurnOnePageEachAndAreNoTaps) {
    NavigationController *nav = showGuide();
    ScrollView *scroll = guideScroll(nav);
    ASSERT_NE(scroll, nullptr);
    for (int page = 1; page < 5; ++page) {
        ui::drag(scroll, QPoint(300, 333), QPoint(100, 333));
        ui::processEvents();
        EXPECT_EQ(scroll->contentOffset(), QPoint(page * 375, 0)) << "swipe " << page;
    }
    EXPECT_EQ(tabRootsMade_, 0) << "the guide stays until the last page is tapped or dragged";
    EXPECT_FALSE(UserDefaults::standard().contains("Newguide"));

    // On the last page even a short stroke is a drag: it leaves, once.
    ui::drag(scroll, QPoint(200, 333), QPoint(180, 333));
    ui::processEvents();
    EXPECT_EQ(tabRootsMade_, 1);
    EXPECT_TRUE(tabRootIsTheRoot());
}

// A tap is a press and release without a drag in between: it turns one page, and on the last
// page it leaves.
TEST_F(GuideGestures, TapsTurnPagesAndATapOnTheLastPageLeaves) {
    NavigationController *nav = showGuide();
    ScrollView *scroll = guideScroll(nav);
    ASSERT_NE(scroll, nullptr);
    for (int page = 1; page < 5; ++page) {
        ASSERT_TRUE(ui::tap(scroll, QPoint(187, 400)));
        EXPECT_EQ(scroll->contentOffset(), QPoint(page * 375, 0)) << "tap " << page;
    }
    EXPECT_EQ(tabRootsMade_, 0);
    ASSERT_TRUE(ui::tap(scroll, QPoint(187, 400)));
    EXPECT_EQ(tabRootsMade_, 1);
    EXPECT_TRUE(tabRootIsTheRoot());
}
