#include "Ui.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/ScrollView.h"

#include <gtest/gtest.h>

namespace {

struct Events : ScrollViewDelegate {
    QStringList log;
    QPoint restedAt;
    void scrollViewWillBeginDragging(ScrollView *) override { log << "begin"; }
    void scrollViewDidEndDragging(ScrollView *, bool decelerate) override {
        log << (decelerate ? "end+decelerate" : "end");
    }
    void scrollViewDidEndDecelerating(ScrollView *view) override {
        log << "rest";
        restedAt = view->contentOffset();
    }
    void scrollViewDidEndScrollingAnimation(ScrollView *) override { log << "animation"; }
};

TEST(ScrollViewTest, PagingSnapsAndReportsComingToRest) {
    ScrollView pager;
    pager.resize(300, 200);
    pager.setContentSize(QSize(900, 200));
    pager.setPagingEnabled(true);
    Events events;
    pager.setDelegate(&events);
    pager.show();

    ui::dragScrollView(&pager, QPoint(100, 0), /*release=*/false);
    EXPECT_EQ(pager.contentOffset(), QPoint(100, 0)) << "the content follows the finger";
    EXPECT_EQ(events.log, QStringList{"begin"});
    pager.endDrag();
    EXPECT_EQ(events.log, QStringList({"begin", "end+decelerate"})) << "rest comes from the event loop";
    ASSERT_TRUE(ui::waitFor([&] { return events.log.contains("rest"); }, 2000));
    EXPECT_EQ(events.restedAt, QPoint(300, 0)) << "a drag of a third of a page turns the page";

    events.log.clear();
    ui::dragScrollView(&pager, QPoint(320, 0));
    EXPECT_EQ(pager.contentOffset(), QPoint(300, 0)) << "a small drag springs back";
    EXPECT_EQ(events.log, QStringList({"begin", "end+decelerate", "rest"}));

    events.log.clear();
    ui::dragScrollView(&pager, QPoint(1000, 0));
    EXPECT_EQ(pager.contentOffset(), QPoint(600, 0)) << "never past the last page";

    events.log.clear();
    pager.setContentOffset(QPoint(0, 0), true);
    ui::processEvents();
    EXPECT_EQ(events.log, QStringList{"animation"});
}

TEST(ScrollViewTest, ReleaseInRangeDoesNotDecelerate) {
    ScrollView view;
    view.resize(200, 200);
    view.setContentSize(QSize(200, 1000));
    Events events;
    view.setDelegate(&events);
    view.show();
    ui::dragScrollView(&view, QPoint(0, 250));
    EXPECT_EQ(view.contentOffset(), QPoint(0, 250));
    EXPECT_EQ(events.log, QStringList({"begin", "end"}));
    EXPECT_EQ(view.contentView()->y(), -250);
}

TEST(CollectionViewTest, FlowLayoutPlacesItemsAndReusesCells) {
    struct Grid : CollectionViewDataSource, CollectionViewDelegate {
        int numberOfItems(CollectionView *, int) override { return 1000; }
        CollectionViewCell *cellForItem(CollectionView *view, const IndexPath &path) override {
            Q_UNUSED(path)
            return view->dequeueReusableCell("cell", path);
        }
        QList<IndexPath> tapped;
        void didSelectItem(CollectionView *, const IndexPath &path) override { tapped << path; }
    } grid;
    auto *layout = new CollectionViewFlowLayout;
    layout->itemSize = QSize(80, 80);
    layout->minimumLineSpacing = 10;
    layout->minimumInteritemSpacing = 5;
    layout->sectionInset = QMargins(10, 10, 10, 10);
    CollectionView view(layout);
    view.resize(375, 600);
    view.registerCell("cell", [] { return new CollectionViewCell; });
    view.setDataSource(&grid);
    view.setDelegate(&grid);
    view.show();

    // 4 items a line in 355 points: (355 - 320) / 3 between them.
    const QRect second = view.layoutAttributesForItem({0, 1}).frame;
    EXPECT_EQ(second.topLeft(), QPoint(10 + 80 + 11, 10));
    EXPECT_EQ(view.layoutAttributesForItem({0, 4}).frame.topLeft(), QPoint(10, 100));
    EXPECT_EQ(view.contentSize().height(), 10 + 250 * 80 + 249 * 10 + 10);
    const int onScreen = view.visibleCells().size();
    EXPECT_LE(onScreen, 4 * 7);
    view.scrollToItem({0, 999}, CollectionView::ScrollPosition::Bottom, false);
    EXPECT_NE(view.cellForItem({0, 999}), nullptr);
    EXPECT_EQ(view.cellForItem({0, 0}), nullptr);
    EXPECT_LE(view.createdViewCount(), 2 * onScreen);

    view.setContentOffset(QPoint(0, 0));
    ui::tap(view.cellForItem({0, 5}));
    EXPECT_EQ(grid.tapped, QList<IndexPath>{(IndexPath{0, 5})});
    EXPECT_TRUE(view.cellForItem({0, 5})->isSelected());
}

}  // namespace
