#include "KitTestSupport.h"

#include "platform/foundation/Clock.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "uikit/IndexPathLongPressGestureRecognizer.h"
#include "uikit/QX_IndexLongPressGestureRecognizer.h"
#include "uikit/QX_KitButton.h"
#include "uikit/QX_KitLongPressRecognizer.h"
#include "uikit/QX_TapGestureRecognizer.h"

#include <QLabel>

namespace {

// Rows that carry a long press each, as a screen installs them on its cells.
struct LongPressRows : TableViewDataSource, TableViewDelegate {
    QList<IndexPath> longPressed;
    QList<IndexPath> selected;
    int numberOfRows(TableView *, int) override { return 30; }
    TableViewCell *cellForRow(TableView *table, const IndexPath &path) override {
        TableViewCell *cell = table->dequeueReusableCell("row", path);
        cell->textLabel()->setText(QStringLiteral("行%1").arg(path.row));
        auto *press = cell->findChild<IndexPathLongPressGestureRecognizer *>();
        if (!press) {
            press = new IndexPathLongPressGestureRecognizer(cell, [this](QX_KitLongPressRecognizer *r) {
                longPressed << static_cast<IndexPathLongPressGestureRecognizer *>(r)->indexPath();
            });
        }
        press->setIndexPath(path);
        return cell;
    }
    void didSelectRow(TableView *, const IndexPath &path) override { selected << path; }
};

struct LongPressGrid : CollectionViewDataSource, CollectionViewDelegate {
    QList<IndexPath> longPressed;
    QList<IndexPath> selected;
    int numberOfItems(CollectionView *, int) override { return 12; }
    CollectionViewCell *cellForItem(CollectionView *view, const IndexPath &path) override {
        CollectionViewCell *cell = view->dequeueReusableCell("item", path);
        auto *press = cell->findChild<IndexPathLongPressGestureRecognizer *>();
        if (!press) {
            press = new IndexPathLongPressGestureRecognizer(cell, [this](QX_KitLongPressRecognizer *r) {
                longPressed << static_cast<IndexPathLongPressGestureRecognizer *>(r)->indexPath();
            });
        }
        press->setIndexPath(path);
        return cell;
    }
    void didSelectItem(CollectionView *, const IndexPath &path) override { selected << path; }
};

class KitGesturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Clock::setNowMs(1'700'000'000'000);
        screen_ = kit::makeScreen();
    }
    std::unique_ptr<QWidget> screen_;
};

TEST_F(KitGesturesTest, LongPressOnAControlIsNoClick) {
    auto *button = new QX_KitButton(QRect(20, 100, 150, 44), screen_.get());
    button->setTitle(QStringLiteral("长按"));
    button->show();
    int clicks = 0;
    QObject::connect(button, &QAbstractButton::clicked, [&clicks] { ++clicks; });
    int longPresses = 0;
    new QX_KitLongPressRecognizer(button, [&longPresses](QX_KitLongPressRecognizer *) { ++longPresses; });

    ui::tap(button);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(longPresses, 0) << "a tap is no long press";

    ui::longPress(button, 500);
    EXPECT_EQ(longPresses, 1);
    EXPECT_EQ(clicks, 1) << "a press that became a long press does not click";
    EXPECT_FALSE(button->isDown());

    Clock::advance(100);  // a later tap is a tap again
    ui::tap(button);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(longPresses, 1);
}

// The hold is measured on the project's clock: nothing at 499 ms, the action at 500 ms while the
// finger is still down, once; a finger that slides away first gives no long press.
TEST_F(KitGesturesTest, LongPressIsTimedOnTheClockAndFailsWhenTheFingerMoves) {
    auto *view = new QWidget(screen_.get());
    view->setGeometry(0, 200, 375, 80);
    view->show();
    QList<QPoint> at;
    auto *press = new QX_KitLongPressRecognizer(view, [&at](QX_KitLongPressRecognizer *r) {
        at << r->locationInView();
    });

    ui::press(view, QPoint(40, 30));
    Clock::advance(499);
    EXPECT_TRUE(at.isEmpty());
    Clock::advance(1);
    EXPECT_EQ(at, QList<QPoint>{QPoint(40, 30)});
    Clock::advance(2000);
    ui::release();
    EXPECT_EQ(at.size(), 1) << "recognized once per press";

    at.clear();
    ui::press(view, QPoint(40, 30));
    ui::moveTo(view, QPoint(60, 30));
    Clock::advance(1000);
    ui::release();
    EXPECT_TRUE(at.isEmpty()) << "a finger that moved is no long press";

    // The chat bubbles wait 0.8 s.
    press->setMinimumPressDuration(800);
    ui::press(view, QPoint(10, 10));
    Clock::advance(799);
    EXPECT_TRUE(at.isEmpty());
    Clock::advance(1);
    EXPECT_EQ(at.size(), 1);
    ui::release();
}

TEST_F(KitGesturesTest, LongPressOnATableRowSelectsNothing) {
    LongPressRows rows;
    auto *table = new TableView(TableView::Style::Plain, screen_.get());
    table->setGeometry(0, 0, 375, 600);
    table->registerCell("row", [] { return new TableViewCell("row"); });
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    table->show();
    ui::processEvents();

    TableViewCell *third = table->cellForRow({0, 3});
    ASSERT_NE(third, nullptr);
    ui::longPress(third->textLabel(), 500);
    EXPECT_EQ(rows.longPressed, QList<IndexPath>{(IndexPath{0, 3})});
    EXPECT_TRUE(rows.selected.isEmpty()) << "a long press is no row selection";
    EXPECT_FALSE(third->isSelected());
    EXPECT_FALSE(table->indexPathForSelectedRow().isValid());

    Clock::advance(100);
    ui::tap(third->textLabel());
    EXPECT_EQ(rows.selected, QList<IndexPath>{(IndexPath{0, 3})}) << "a tap still selects";
    EXPECT_EQ(rows.longPressed.size(), 1);
}

TEST_F(KitGesturesTest, LongPressOnACollectionItemSelectsNothing) {
    LongPressGrid grid;
    auto *layout = new CollectionViewFlowLayout;
    layout->itemSize = QSize(100, 100);
    auto *view = new CollectionView(layout, screen_.get());
    view->setGeometry(0, 0, 375, 600);
    view->registerCell("item", [] { return new CollectionViewCell; });
    view->setDataSource(&grid);
    view->setDelegate(&grid);
    view->show();
    ui::processEvents();

    CollectionViewCell *item = view->cellForItem({0, 4});
    ASSERT_NE(item, nullptr);
    ui::longPress(item, 500);
    EXPECT_EQ(grid.longPressed, QList<IndexPath>{(IndexPath{0, 4})});
    EXPECT_TRUE(grid.selected.isEmpty());
    EXPECT_FALSE(item->isSelected());

    Clock::advance(100);
    ui::tap(item);
    EXPECT_EQ(grid.selected, QList<IndexPath>{(IndexPath{0, 4})});
}

// A chat bubble carries a tap and a long press: a short press taps, a held one only presses long.
TEST_F(KitGesturesTest, TapAndLongPressOnOneViewExcludeEachOther) {
    auto *bubble = new QLabel(QStringLiteral("你好"), screen_.get());
    bubble->setGeometry(60, 300, 200, 60);
    bubble->show();
    QStringList seen;
    new QX_TapGestureRecognizer(bubble, [&seen](QX_KitTapRecognizer *) { seen << "tap"; });
    auto *press = new QX_IndexLongPressGestureRecognizer(bubble, [&seen](QX_KitLongPressRecognizer *r) {
        seen << QStringLiteral("long %1").arg(static_cast<QX_IndexLongPressGestureRecognizer *>(r)->msgType());
    });
    press->setMsgType(2);
    press->setIndexPath({0, 7});
    press->setMinimumPressDuration(800);

    ui::tap(bubble);
    EXPECT_EQ(seen, QStringList{"tap"});
    Clock::advance(1000);
    ui::longPress(bubble, 800);
    EXPECT_EQ(seen, QStringList({"tap", "long 2"}));
    EXPECT_EQ(press->indexPath(), (IndexPath{0, 7}));
}

// A tap on the content of a scroll view is a tap; a drag that starts on it is no tap.
TEST_F(KitGesturesTest, ADragOfTheScrollViewIsNoTapOfItsContent) {
    auto *scroll = new ScrollView(screen_.get());
    scroll->setGeometry(0, 0, 375, 400);
    scroll->setContentSize(QSize(375, 2000));
    auto *card = new QWidget(scroll->contentView());
    card->setGeometry(0, 0, 375, 2000);
    int taps = 0;
    new QX_KitTapRecognizer(card, [&taps](QX_KitTapRecognizer *) { ++taps; });
    scroll->show();

    ui::tap(card, QPoint(100, 100));
    EXPECT_EQ(taps, 1);
    // Nine points: past the scroll view's threshold, within a tap's slop.
    ui::drag(card, QPoint(100, 200), QPoint(100, 191), 3);
    EXPECT_EQ(scroll->contentOffset(), QPoint(0, 9));
    EXPECT_EQ(taps, 1) << "the drag took the press";
}

}  // namespace
