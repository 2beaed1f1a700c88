/*
 * Drives scroll views, lists in a pager and an item grid with synthetic presses, drags and wheel
 * steps, then checks where the content rests and which callbacks came. Events turns delegate calls
 * into a list of words, so one comparison covers both the calls and their order. Wheel streams end
 * by time rather than by a release, so those tests put Clock on a set time, step it by hand and
 * return to the system clock at the end. Where a report comes from the event loop, the test runs
 * the loop before it looks.
 */
#include "Ui.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <QLabel>
#include <gtest/gtest.h>

#include <QMouseEvent>

namespace {

// Logs delegate calls as words in the order they come. The decelerate flag is folded into the
// word, so the list tells a pager that still has to settle from a view that stops where it was
// released.
struct Events : ScrollViewDelegate {
    QStringList log;
    QPoint restedAt;
    void scrollViewWillBeginDragging(ScrollView *) override { log << "begin"; }
    void scrollViewDidEndDragging(ScrollView *, bool decelerate) override {
        log << (decelerate ? "end+decelerate" : "end");
    }
    void scrollViewDidEndDecelerating(ScrollView *view) override {
        log << "rest";
        // Taken inside the callback, so it shows that the view already stood at its final offset
        // when it reported rest, and not just later when the test looks.
        restedAt = view->contentOffset();
    }
    void scrollViewDidEndScrollingAnimation(ScrollView *) override { log << "animation"; }
};

// Records what reaches a widget in the content of a scroll view; ignores every event, as a
// picture does, so that its scroll view gets them too.
class ScrollPressRecorder final : public QWidget {
public:
    using QWidget::QWidget;
    QStringList seen;

protected:
    void mousePressEvent(QMouseEvent *event) override {
        seen << "press";
        event->ignore();
    }
    void mouseReleaseEvent(QMouseEvent *event) override {
        // A press taken over by a drag also arrives as a mouse release. Without isCancelledPress a
        // drag and a tap would leave the same list.
        seen << (GestureRecognizer::isCancelledPress(event) ? "cancelled" : "release");
        event->ignore();
    }
};

TEST(ScrollViewTest, PagingSnapsAndReportsComingToRest) {
    ScrollView pager;
    pager.resize(300, 200);
    // Three pages of 300 points, so offsets run from 0 to 900 - 300 = 600.
    pager.setContentSize(QSize(900, 200));
    pager.setPagingEnabled(true);
    Events events;
    pager.setDelegate(&events);
    int rests = 0;
    QObject::connect(&pager, &ScrollView::cameToRest, [&] { ++rests; });
    pager.show();

    // The point is the offset to drag to, not a distance: the 320 further down, from a rest at
    // 300, is a drag of 20 points.
    ui::dragScrollView(&pager, QPoint(100, 0), /*release=*/false);
    EXPECT_EQ(pager.contentOffset(), QPoint(100, 0)) << "the content follows the finger";
    EXPECT_TRUE(pager.isDragging());
    EXPECT_EQ(events.log, QStringList{"begin"});
    ui::release();
    ASSERT_TRUE(ui::waitFor([&] { return events.log.contains("rest"); }, 2000));
    EXPECT_EQ(events.log, QStringList({"begin", "end+decelerate", "rest"}));
    EXPECT_EQ(events.restedAt, QPoint(300, 0)) << "a drag of a third of a page turns the page";
    EXPECT_EQ(rests, 1);

    events.log.clear();
    ui::dragScrollView(&pager, QPoint(320, 0));
    EXPECT_EQ(pager.contentOffset(), QPoint(300, 0)) << "a small drag springs back";
    EXPECT_EQ(events.log, QStringList({"begin", "end+decelerate", "rest"}));

    events.log.clear();
    ui::dragScrollView(&pager, QPoint(1000, 0));
    EXPECT_EQ(pager.contentOffset(), QPoint(600, 0)) << "never past the last page";

    events.log.clear();
    rests = 0;
    pager.setContentOffset(QPoint(0, 0), true);
    EXPECT_EQ(events.log, QStringList()) << "an animated move reports from the event loop";
    ui::processEvents();
    EXPECT_EQ(events.log, QStringList{"animation"});
    // The delegate hears of an animated move as "animation" and not as "rest", yet cameToRest is
    // raised as it is after a drag, so a listener on the signal covers both.
    EXPECT_EQ(rests, 1);
}

TEST(ScrollViewTest, ReleaseInRangeDoesNotDecelerate) {
    ScrollView view;
    view.resize(200, 200);
    view.setContentSize(QSize(200, 1000));
    Events events;
    view.setDelegate(&events);
    int rests = 0;
    QObject::connect(&view, &ScrollView::cameToRest, [&] { ++rests; });
    view.show();
    // The range is 1000 - 200 = 800 and there is no paging, so 250 is a valid place to stop.
    // Nothing is left to settle: the end comes without a deceleration and no "rest" follows, but
    // cameToRest must still come once.
    ui::dragScrollView(&view, QPoint(0, 250));
    EXPECT_EQ(view.contentOffset(), QPoint(0, 250));
    EXPECT_EQ(events.log, QStringList({"begin", "end"}));
    EXPECT_EQ(view.contentView()->y(), -250);
    EXPECT_EQ(rests, 1);
}

// A mouse wheel (steps without phases) and a trackpad (a phased stream with pixel deltas) both
// scroll like a drag and come to rest like one, once no wheel event came for 150 ms.
TEST(ScrollViewTest, WheelAndTrackpadScrollsComeToRestWhenTheStreamStops) {
    struct Stream {
        const char *name;
        QList<QPair<QPoint, Qt::ScrollPhase>> events;  // angle (or pixel) delta, phase
        bool pixels;
        int movedTo;
    };
    const Stream streams[] = {
        // One notch of 120 moves 60 points; a vertical wheel turns a sideways pager.
        {"mouse wheel", {{QPoint(0, -120), Qt::NoScrollPhase}, {QPoint(0, -120), Qt::NoScrollPhase}}, false, 120},
        {"trackpad",
         {{QPoint(0, 0), Qt::ScrollBegin}, {QPoint(-50, 0), Qt::ScrollUpdate}, {QPoint(-40, 0), Qt::ScrollUpdate},
          {QPoint(0, 0), Qt::ScrollEnd}},
         true, 90},
    };
    for (const Stream &stream : streams) {
        // With a set time the clock moves by advance, so the 150 ms limit can be met to the
        // millisecond however slow the machine is.
        Clock::setNowMs(1'700'000'000'000);
        ScrollView pager;
        pager.resize(300, 200);
        pager.setContentSize(QSize(900, 200));
        pager.setPagingEnabled(true);
        Events events;
        pager.setDelegate(&events);
        int rests = 0;
        QObject::connect(&pager, &ScrollView::cameToRest, [&] { ++rests; });
        pager.show();

        for (const auto &[delta, phase] : stream.events) {
            if (stream.pixels) {
                // The two deltas disagree: the angles add up to 360, which at 60 points per 120
                // would move 180, while the pixels add up to 90. Ending at 90 shows that pixel
                // deltas win over angles.
                ui::wheel(&pager, delta * 4, QPoint(-1, -1), phase, delta);
            } else {
                ui::wheel(&pager, delta, QPoint(-1, -1), phase);
            }
            Clock::advance(100);  // the stream goes on: under the settle time
        }
        EXPECT_EQ(pager.contentOffset(), QPoint(stream.movedTo, 0)) << stream.name;
        EXPECT_EQ(events.log, QStringList{"begin"}) << stream.name << ": still scrolling";
        EXPECT_TRUE(pager.isDragging()) << stream.name;

        // The loop already let 100 ms pass after its last event, so 49 more make 149 and the next
        // step makes 150. For the trackpad that last event is ScrollEnd, which does not end the
        // drag by itself.
        Clock::advance(49);
        EXPECT_EQ(events.log, QStringList{"begin"}) << stream.name << ": 149 ms after the last event";
        Clock::advance(1);
        ui::processEvents();
        EXPECT_EQ(events.log, QStringList({"begin", "end+decelerate", "rest"})) << stream.name;
        EXPECT_EQ(events.restedAt, QPoint(300, 0)) << stream.name << ": settled on the next page";
        EXPECT_EQ(pager.contentOffset(), QPoint(300, 0)) << stream.name;
        EXPECT_FALSE(pager.isDragging()) << stream.name;
        EXPECT_EQ(rests, 1) << stream.name;
        // The checks in this loop are EXPECTs, which do not leave the test, so this line is
        // reached even after a failed one and later tests do not inherit the set time.
        Clock::useSystemClock();
    }
}

TEST(ScrollViewTest, WheelAtTheEdgeIsLeftToTheEnclosingView) {
    Clock::setNowMs(1'700'000'000'000);
    ScrollView outer;
    outer.resize(200, 200);
    outer.setContentSize(QSize(200, 600));
    auto *inner = new ScrollView(outer.contentView());
    inner->setGeometry(0, 0, 200, 200);
    // The inner range is 300 - 200 = 100 and the outer one 600 - 200 = 400, so the inner view runs
    // out first.
    inner->setContentSize(QSize(200, 300));
    Events innerEvents;
    inner->setDelegate(&innerEvents);
    outer.show();

    ui::wheel(inner, QPoint(0, -120));  // 60 points down: the inner list moves
    ui::wheel(inner, QPoint(0, -120));  // 120 more would pass its end (100): it stops there
    EXPECT_EQ(inner->contentOffset(), QPoint(0, 100));
    EXPECT_EQ(outer.contentOffset(), QPoint(0, 0));
    ui::wheel(inner, QPoint(0, -120));  // at its end: the enclosing view scrolls
    EXPECT_EQ(outer.contentOffset(), QPoint(0, 60));
    // The clock stood still during the three wheel steps, so one advance ends the scrolls of both
    // views. The inner log holds a single "begin": its first two steps are one scroll, and the
    // third, passed on, starts none there.
    Clock::advance(150);
    ui::processEvents();
    EXPECT_EQ(innerEvents.log, QStringList({"begin", "end"}));
    EXPECT_FALSE(outer.isDragging());
    Clock::useSystemClock();
}

// Lists side by side in a pager: a sideways drag on a list turns the page, an upward drag scrolls
// the list, and a tap selects the row under it; no drag ends as a selection.
TEST(ScrollViewTest, ADragTheInnerViewCannotFollowGoesToTheEnclosingView) {
    struct Rows : TableViewDataSource {
        int numberOfRows(TableView *, int) override { return 50; }
        TableViewCell *cellForRow(TableView *table, const IndexPath &path) override {
            TableViewCell *cell = table->dequeueReusableCell("row", path);
            cell->textLabel()->setText(QString::number(path.row));
            return cell;
        }
    } rows;
    ScrollView pager;
    pager.resize(300, 400);
    // The content is as high as the pager, so the pager has no vertical range and an upward drag
    // is left to the list.
    pager.setContentSize(QSize(900, 400));
    pager.setPagingEnabled(true);
    Events pagerEvents;
    pager.setDelegate(&pagerEvents);
    QList<TableView *> lists;
    QList<IndexPath> selected;
    for (int page = 0; page < 3; ++page) {
        auto *list = new TableView(TableView::Style::Plain, pager.contentView());
        list->setGeometry(page * 300, 0, 300, 400);
        list->registerCell("row", [] { return new TableViewCell("row"); });
        list->setDataSource(&rows);
        QObject::connect(list, &TableView::rowSelected, [&](const IndexPath &path) { selected << path; });
        lists << list;
    }
    pager.show();
    ui::processEvents();

    ui::dragScrollView(lists[0], QPoint(0, 200));  // upward: the list scrolls
    EXPECT_EQ(lists[0]->contentOffset(), QPoint(0, 200));
    EXPECT_EQ(pager.contentOffset(), QPoint(0, 0));
    EXPECT_TRUE(pagerEvents.log.isEmpty());

    // 150 points left and 10 down. Half a page is enough to turn the pager, and the 10 points must
    // not reach the list, which stays at 200.
    ui::drag(lists[0], QPoint(250, 100), QPoint(100, 110));  // sideways: the pager turns
    ui::processEvents();
    EXPECT_EQ(pager.contentOffset(), QPoint(300, 0));
    EXPECT_EQ(lists[0]->contentOffset(), QPoint(0, 200));
    EXPECT_EQ(pagerEvents.log, QStringList({"begin", "end+decelerate", "rest"}));
    EXPECT_TRUE(selected.isEmpty()) << "a drag selects nothing";

    // With rows of 44 points, 44 * 2 + 20 = 108 falls in the third row, which runs from 88 to 132.
    // This list was not scrolled before, so that is row 2.
    ui::tap(lists[1], QPoint(150, 44 * 2 + 20));
    EXPECT_EQ(selected, QList<IndexPath>{(IndexPath{0, 2})});
    EXPECT_TRUE(lists[1]->cellForRow({0, 2})->isSelected());
}

// The widget under the finger gets the press; once the drag begins it gets the cancel, so it
// can tell the press was no tap, before the release comes.
TEST(ScrollViewTest, ADragTakesThePressFromTheContent) {
    ScrollView view;
    view.resize(200, 200);
    view.setContentSize(QSize(200, 1000));
    auto *picture = new ScrollPressRecorder(view.contentView());
    // Covers the whole content, so the press of the drag lands on the picture and not on the bare
    // content view.
    picture->setGeometry(0, 0, 200, 1000);
    view.show();

    ui::tap(picture, QPoint(100, 100));
    EXPECT_EQ(picture->seen, QStringList({"press", "release"})) << "a tap stays the content's";

    picture->seen.clear();
    ui::dragScrollView(&view, QPoint(0, 100));
    EXPECT_EQ(view.contentOffset(), QPoint(0, 100));
    // More events may follow the cancel, so just the first two and their order are fixed.
    ASSERT_GE(picture->seen.size(), 2);
    EXPECT_EQ(picture->seen.mid(0, 2), QStringList({"press", "cancelled"}));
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
    // Four items need 4 * 80 + 3 * 5 = 335 points and fit in 355; five need 420 and do not. The 35
    // points left over go into three gaps, 11.67 each, cut to 11.
    EXPECT_EQ(second.topLeft(), QPoint(10 + 80 + 11, 10));
    // Item 4 opens the second line: 10 of inset, 80 of item and 10 of line spacing.
    EXPECT_EQ(view.layoutAttributesForItem({0, 4}).frame.topLeft(), QPoint(10, 100));
    EXPECT_EQ(view.contentSize().height(), 10 + 250 * 80 + 249 * 10 + 10);
    const int onScreen = view.visibleCells().size();
    // Lines start every 90 points from 10: the seventh at 550, the eighth at 640, which is below a
    // view 600 high.
    EXPECT_LE(onScreen, 4 * 7);
    view.scrollToItem({0, 999}, CollectionView::ScrollPosition::Bottom, false);
    EXPECT_NE(view.cellForItem({0, 999}), nullptr);
    EXPECT_EQ(view.cellForItem({0, 0}), nullptr);
    // The jump to the end replaces the whole screen, so a second screenful may be made at most;
    // more would mean that cells are not reused.
    EXPECT_LE(view.createdViewCount(), 2 * onScreen);

    // Brings item 5 back on screen, because cellForItem gives null for an item out of view and the
    // tap needs a cell.
    view.setContentOffset(QPoint(0, 0));
    ui::tap(view.cellForItem({0, 5}));
    EXPECT_EQ(grid.tapped, QList<IndexPath>{(IndexPath{0, 5})});
    EXPECT_TRUE(view.cellForItem({0, 5})->isSelected());
}

}  // namespace
