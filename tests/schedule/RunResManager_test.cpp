/*
 * Shows the tabbed resource manager, its tab header, the upload list and the shared resource
 * browser in a test window and checks how they react. Whole screens go through one helper that
 * wraps them in a navigation controller, while the header with seven titles is placed in a window
 * by itself. Taps and swipes are then compared with page offsets, checked tabs and the line under
 * them. The clock is set by hand, so the line's animation moves on when a test advances it.
 * Requests recorded by the test server show whether the list screens load anything by themselves.
 */
#include "ScheduleTestSupport.h"
#include "platform/net/HttpClient.h"

#include "platform/ui/TableViewCell.h"
#include "schedule/resources/QX_RunResPlaceholderTable.h"
#include "schedule/resources/QX_RunResourcesController.h"
#include "schedule/resources/QX_RunResourcesLeadView.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/TableView.h"
#include "schedule/resources/QX_RunResourcesListController.h"
#include "schedule/resources/QX_RunResourcesMangerView.h"
#include "schedule/resources/QX_RunResourcesView.h"
#include "schedule/resources/QX_RunShareResController.h"

#include <QLabel>
#include <QPushButton>

namespace {

class RunResManagerTest : public schedtest::ScheduleTest {
protected:
    void SetUp() override {
        schedtest::ScheduleTest::SetUp();
        // The clock stands at this moment until a test advances it, which lets a test look at the
        // tab line before its animation has run.
        Clock::setNow(schedtest::at(2016, 9, 5, 10, 0));
    }
    void TearDown() override {
        schedtest::ScheduleTest::TearDown();
        Clock::useSystemClock();
    }
    // The screen becomes the root of a new navigation controller in a new window. The previous
    // window is not released here, so a test that shows a second screen deletes window_ first, as
    // the upload list test does.
    template <typename Screen>
    Screen *show() {
        window_ = new Window;
        auto *screen = new Screen;
        nav_ = new NavigationController(screen);
        window_->setRootViewController(nav_);
        window_->makeKeyAndVisible();
        schedtest::spin();
        return screen;
    }
    // Collects the checked tabs instead of stopping at the first, so comparing with a one-element
    // list also proves that no other tab is checked.
    static QStringList checkedTabs(QX_RunResourcesLeadView *header) {
        QStringList out;
        for (QPushButton *button : header->btns()) {
            if (button->isChecked()) {
                out << button->text();
            }
        }
        return out;
    }
};

TEST_F(RunResManagerTest, TabsAndSwipesShowThePagesOfTheManager) {
    auto *screen = show<QX_RunResourcesController>();
    EXPECT_TRUE(ui::visibleTexts().contains(t("资源管理")));
    QX_RunResourcesView *pages = screen->resourcesView()->resourcesView();
    QX_RunResourcesLeadView *header = pages->LeadToolView();
    ASSERT_EQ(header->btns().size(), 3);
    // Three titles share the width of 375: 375 / 3 = 125.
    EXPECT_EQ(header->btns().at(1)->width(), 125);
    EXPECT_EQ(checkedTabs(header), QStringList{t("我的资源")});
    // Each tab's page shows its placeholder rows.
    TableView *mine = screen->resourcesView()->myResourcesView();
    ASSERT_NE(mine->cellForRow(IndexPath{0, 0}), nullptr);
    EXPECT_EQ(mine->cellForRow(IndexPath{0, 0})->textLabel()->text(), t("我的资源"));
    EXPECT_EQ(screen->resourcesView()->myResourcesView()->numberOfRows(nullptr, 0), 10);
    ui::screenshot("resource-manager-tabs");

    // "共享资源" shows the second page at once; the line follows in 0.2 s.
    ASSERT_TRUE(ui::tap(header->btns().at(1)));
    EXPECT_EQ(pages->bgScrollView()->contentOffset().x(), 375);
    EXPECT_EQ(checkedTabs(header), QStringList{t("共享资源")});
    // No time has passed on the test clock since the tap, so the line still stands under the first
    // tab.
    EXPECT_EQ(header->selectLine()->x(), 0);
    Clock::advance(QX_RunResourcesLeadView::kAnimationMs + 20);
    schedtest::spin();
    EXPECT_EQ(header->selectLine()->x(), 125);

    // A swipe to the third page selects "本地文件", an empty page.
    ui::dragScrollView(pages->bgScrollView(), QPoint(750, 0));
    schedtest::spin(6);
    Clock::advance(QX_RunResourcesLeadView::kAnimationMs + 20);
    schedtest::spin();
    EXPECT_EQ(pages->bgScrollView()->contentOffset().x(), 750);
    // Counted from one, while btns() counts from zero: offset 750 is page index 750 / 375 = 2,
    // hence 3 here and a line at 2 * 125 = 250.
    EXPECT_EQ(header->defaultIndex(), 3);
    EXPECT_EQ(checkedTabs(header), QStringList{t("本地文件")});
    EXPECT_EQ(header->selectLine()->x(), 250);
    EXPECT_TRUE(screen->resourcesView()->localView()->findChildren<QWidget *>().isEmpty());
}

TEST_F(RunResManagerTest, SevenTitlesTakeASixthEachAndTheHeaderScrolls) {
    window_ = new Window;
    window_->makeKeyAndVisible();
    int tapped = 0;
    QX_RunResourcesLeadView header(QRect(0, 0, 375, 44),
                                   {"1", "2", "3", "4", "5", "6", "7"}, [&tapped](int index) { tapped = index; },
                                   window_);
    header.show();
    schedtest::spin();
    EXPECT_DOUBLE_EQ(header.btnWidth(), 375.0 / 6);
    // Seven tabs of 62.5 make 437.5, rounded up to 438, which leaves 438 - 375 = 63 to scroll.
    EXPECT_EQ(header.bgScrollView()->contentSize().width(), qCeil(375.0 / 6 * 7));
    // The sixth tab would stand two tabs from the left; the header scrolls as far as it can,
    // which brings the seventh into view.
    ASSERT_TRUE(ui::tap(header.btns().at(5)));
    // The sixth tab starts at 5 * 62.5 = 312.5 and would need an offset of 187.5 to keep two tabs
    // before it, so the limit of 63 applies.
    EXPECT_EQ(tapped, 6);
    EXPECT_EQ(header.bgScrollView()->contentOffset().x(), header.bgScrollView()->contentSize().width() - 375);
    ASSERT_TRUE(ui::tap(header.btns().at(6)));
    EXPECT_EQ(tapped, 7);
    // Tapping the selected tab again only reports it.
    tapped = 0;
    // The variable was cleared first, so the 7 below can come from this tap alone.
    ASSERT_TRUE(ui::tap(header.btns().at(6)));
    EXPECT_EQ(tapped, 7);
    EXPECT_EQ(header.defaultIndex(), 7);
}

TEST_F(RunResManagerTest, UploadListAndBrowserAskNothing) {
    auto *list = show<QX_RunResourcesListController>();
    EXPECT_TRUE(ui::visibleTexts().contains(t("上传列表")));
    EXPECT_EQ(list->uploadTab()->numberOfRows(nullptr, 0), 10);
    EXPECT_EQ(list->uploadTab()->rowText(), t("上传资源"));
    // Closes the first screen before show() overwrites window_. Whatever it had requested would
    // still count in the server's record below.
    delete window_;
    window_ = nullptr;
    auto *browser = show<QX_RunShareResController>();
    EXPECT_TRUE(ui::visibleTexts().contains(t("公共资源")));
    EXPECT_EQ(browser->shareResView()->daraArr().size(), 0);
    // A request of the test's own, sent after both screens showed: once it has been answered,
    // anything the screens had sent would have come first.
    HttpClient marker;
    bool answered = false;
    marker.getRaw(server_.baseUrl() + QStringLiteral("/marker/after-the-screens.json"), {},
                  [&](const QByteArray &) { answered = true; }, [&] { answered = true; });
    ASSERT_TRUE(ui::waitFor([&] { return answered; }, 5000, "marker"));
    // Just the marker: one request from either screen would make this two.
    ASSERT_EQ(server_.requests().size(), 1);
    EXPECT_EQ(server_.requests().first().rawPath, "/marker/after-the-screens.json");

    // Rows handed to the browser's list: its footer says when the last page is shown.
    QX_RunShareResView *view = browser->shareResView();
    const QList<QX_RunShareResEntity> courses{{"1", t("数据结构"), t("西北工业大学"), {}},
                                              {"2", "Operating Systems", t("西安交通大学"), {}}};
    // Page 1 of 3 leaves more to load; page 1 of 1 below is the last page, so the footer's text
    // changes.
    view->setShareResWithEntityArr(courses, 1, 3, false);
    EXPECT_EQ(view->resTab()->loadMoreFooter()->text(), t("点击或上拉加载更多"));
    view->setShareResWithEntityArr(courses, 1, 1, false);
    EXPECT_EQ(view->resTab()->loadMoreFooter()->text(), t("没有更多数据了"));
}

}  // namespace
