#include "TextFit.h"
#include "Ui.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSet>

#include <functional>

namespace {

// Rows of varying height (40, 60, 80, repeating), labelled "row <n>".
class Rows final : public TableViewDataSource, public TableViewDelegate {
public:
    explicit Rows(int count) : count(count) {}
    int count;
    bool editable = false;
    QList<IndexPath> selectedLog;
    QList<IndexPath> deleted;
    int cellRequests = 0;

    static int heightOf(int row) { return 40 + (row % 3) * 20; }

    int numberOfRows(TableView *, int) override { return count; }
    TableViewCell *cellForRow(TableView *table, const IndexPath &path) override {
        ++cellRequests;
        TableViewCell *cell = table->dequeueReusableCell("row");
        if (!cell) {
            cell = new TableViewCell("row");
        }
        cell->textLabel()->setText(QString("row %1").arg(path.row));
        return cell;
    }
    int heightForRow(TableView *, const IndexPath &path) override { return heightOf(path.row); }
    void didSelectRow(TableView *, const IndexPath &path) override { selectedLog.append(path); }
    bool canEditRow(TableView *, const IndexPath &) override { return editable; }
    void commitEditingStyle(TableView *table, const IndexPath &path) override {
        deleted.append(path);
        --count;
        table->deleteRows({path});
    }
};

int expectedTop(int row) {
    int y = 0;
    for (int r = 0; r < row; ++r) {
        y += Rows::heightOf(r);
    }
    return y;
}

class TableViewTest : public ::testing::Test {
protected:
    TableViewTest() : table(TableView::Style::Plain) {
        table.resize(375, 600);
        table.show();
    }
    template <class Data>
    void attach(Data &rows) {
        table.setDataSource(&rows);
        table.setDelegate(&rows);
    }
    // Every visible cell sits where its row is and shows its row's text.
    void expectCellsMatchRows() {
        for (TableViewCell *cell : table.visibleCells()) {
            const IndexPath path = table.indexPathForCell(cell);
            ASSERT_TRUE(path.isValid());
            EXPECT_EQ(cell->y() + table.contentOffset().y(), expectedTop(path.row)) << path.row;
            EXPECT_EQ(cell->height(), Rows::heightOf(path.row)) << path.row;
            EXPECT_EQ(cell->textLabel()->text(), QString("row %1").arg(path.row));
        }
    }
    TableView table;
};

TEST_F(TableViewTest, TenThousandRowsCreateOnlyTheCellsThatFit) {
    Rows rows(10000);
    attach(rows);
    const int allHeights = expectedTop(10000);
    EXPECT_EQ(table.contentSize().height(), allHeights);

    // 600 points of rows 40..80 high: at most 600/40 + 1 cells at a time.
    const int maxOnScreen = 600 / 40 + 2;
    EXPECT_LE(table.visibleCells().size(), maxOnScreen);
    EXPECT_EQ(table.indexPathsForVisibleRows().first(), (IndexPath{0, 0}));
    expectCellsMatchRows();

    // Scroll through the whole table in screen-sized steps, checking positions on the way.
    for (int y = 0; y < allHeights; y += 577) {
        table.setContentOffset(QPoint(0, qMin(y, table.maximumContentOffset().y())));
        expectCellsMatchRows();
        if (HasFailure()) {
            return;
        }
    }
    EXPECT_LE(table.createdCellCount(), 2 * maxOnScreen) << "cells are reused, not created per row";
    EXPECT_EQ(table.indexPathsForVisibleRows().last(), (IndexPath{0, 9999}));
    EXPECT_EQ(table.contentOffset().y(), allHeights - 600);

    // A row out of view has no cell; scrolling to it brings one at the asked position.
    EXPECT_EQ(table.cellForRow({0, 5000}), nullptr);
    table.scrollToRow({0, 5000}, TableView::ScrollPosition::Top, false);
    ASSERT_NE(table.cellForRow({0, 5000}), nullptr);
    EXPECT_EQ(table.cellForRow({0, 5000})->y(), 0);
    table.scrollToRow({0, 5000}, TableView::ScrollPosition::Bottom, false);
    EXPECT_EQ(table.cellForRow({0, 5000})->geometry().bottom() + 1, 600);
    table.scrollToRow({0, 5000}, TableView::ScrollPosition::Middle, false);
    EXPECT_NEAR(table.cellForRow({0, 5000})->geometry().center().y(), 300, 1);

    // Back at the top, rows sit at the sums of the heights above them.
    table.setContentOffset(QPoint(0, 0));
    EXPECT_EQ(table.cellForRow({0, 2})->y(), 100);
}

TEST_F(TableViewTest, WheelAndDragScrollAndTapSelects) {
    Rows rows(200);
    attach(rows);
    Clock::setNowMs(1'700'000'000'000);
    ui::wheel(&table, QPoint(0, -240), QPoint(100, 100));
    EXPECT_EQ(table.contentOffset().y(), 120);
    expectCellsMatchRows();
    Clock::advance(150);  // the wheel stream has stopped
    EXPECT_FALSE(table.isDragging());
    EXPECT_EQ(table.contentOffset().y(), 120);
    Clock::useSystemClock();

    ui::dragScrollView(&table, QPoint(0, 500));
    EXPECT_EQ(table.contentOffset().y(), 500);
    expectCellsMatchRows();

    TableViewCell *cell = table.cellForRow(table.indexPathForRowAt(QPoint(10, 500 + 300)));
    ASSERT_NE(cell, nullptr);
    const IndexPath path = table.indexPathForCell(cell);
    ui::tap(cell->textLabel());
    EXPECT_EQ(rows.selectedLog, QList<IndexPath>{path});
    EXPECT_EQ(table.indexPathForSelectedRow(), path);
    EXPECT_TRUE(cell->isSelected());
}

TEST_F(TableViewTest, SwipeDeleteAndCustomActions) {
    Rows rows(20);
    rows.editable = true;
    attach(rows);

    // Swipe row 1 to the left with the mouse.
    TableViewCell *cell = table.cellForRow({0, 1});
    ASSERT_NE(cell, nullptr);
    const QPoint start = cell->geometry().center();
    auto send = [&](QEvent::Type type, QPoint pos, Qt::MouseButton b, Qt::MouseButtons bs) {
        QMouseEvent e(type, QPointF(pos), QPointF(table.mapToGlobal(pos)), b, bs, Qt::NoModifier);
        QApplication::sendEvent(&table, &e);
    };
    send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, start - QPoint(40, 0), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, start - QPoint(120, 2), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, start - QPoint(120, 2), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(table.swipedRow(), (IndexPath{0, 1}));
    EXPECT_EQ(table.swipeActionTitles(), QStringList{"删除"});
    EXPECT_EQ(table.contentOffset().y(), 0) << "a horizontal swipe does not scroll";
    EXPECT_TRUE(rows.selectedLog.isEmpty());

    ASSERT_TRUE(ui::tap(ui::find<QWidget>("删除")));
    EXPECT_EQ(rows.deleted, QList<IndexPath>{(IndexPath{0, 1})});
    EXPECT_EQ(table.numberOfRows(0), 19);
    EXPECT_EQ(table.cellForRow({0, 1})->textLabel()->text(), "row 2")
        << "the next row moved up with its cell, not asked again";

    // Custom actions: first one right-most, handlers get the row.
    struct Custom : TableViewDelegate {
        QStringList ran;
        QList<TableSwipeAction> trailingSwipeActions(TableView *, const IndexPath &path) override {
            return {{"删除", QColor(Qt::red), [this](const IndexPath &p) { ran << QString("delete %1").arg(p.row); }},
                    {"置顶", QColor(Qt::gray), [this](const IndexPath &p) { ran << QString("top %1").arg(p.row); }}};
            Q_UNUSED(path)
        }
    } custom;
    table.setDelegate(&custom);
    table.showSwipeActions({0, 3});
    EXPECT_EQ(table.swipeActionTitles(), QStringList({"删除", "置顶"}));
    QWidget *top = ui::find<QWidget>("置顶");
    QWidget *del = ui::find<QWidget>("删除");
    ASSERT_TRUE(top && del);
    EXPECT_GT(del->mapTo(&table, QPoint()).x(), top->mapTo(&table, QPoint()).x());
    ui::tap(top);
    EXPECT_EQ(custom.ran, QStringList{"top 3"});
    EXPECT_FALSE(table.swipedRow().isValid());
}

// Named rows of 60 points that the test inserts, deletes, moves and redraws as a list would; a row's
// "删除" deletes it, a tap on it is logged by name.
class Names final : public TableViewDataSource, public TableViewDelegate {
public:
    QStringList names;
    QStringList tapped;
    QStringList deleted;

    int numberOfRows(TableView *, int) override { return int(names.size()); }
    TableViewCell *cellForRow(TableView *table, const IndexPath &path) override {
        TableViewCell *cell = table->dequeueReusableCell("name");
        if (!cell) {
            cell = new TableViewCell("name");
        }
        cell->textLabel()->setText(names.value(path.row));
        return cell;
    }
    int heightForRow(TableView *, const IndexPath &) override { return 60; }
    void didSelectRow(TableView *, const IndexPath &path) override { tapped.append(names.value(path.row)); }
    bool canEditRow(TableView *, const IndexPath &) override { return true; }
    void commitEditingStyle(TableView *table, const IndexPath &path) override {
        deleted.append(names.takeAt(path.row));
        table->deleteRows({path});
    }
};

// How far each row's content is slid to the left, by the name it shows ("" for a row with no cell).
QStringList slidRows(TableView &table, const Names &data) {
    QStringList out;
    for (int row = 0; row < data.names.size(); ++row) {
        TableViewCell *cell = table.cellForRow({0, row});
        out << (cell ? QString("%1 %2").arg(cell->textLabel()->text()).arg(cell->contentView()->x()) : QString());
    }
    return out;
}

// Rows inserted, deleted, moved or redrawn while a finger swipes a row, and while a row's "删除"
// is open: the swipe stays on the row it began on, the "删除" on the row it was opened on, no other
// row is left slid aside, and the "删除" deletes its own row without selecting any.
TEST_F(TableViewTest, ASwipeStaysOnItsRowWhileRowsMoveAround) {
    struct Change {
        const char *what;
        std::function<void(TableView &, Names &)> apply;
        QStringList after;
    };
    const QList<Change> changes{
        {"a row inserted above",
         [](TableView &t, Names &d) {
             d.names.insert(0, "new");
             t.insertRows({{0, 0}});
         },
         {"new", "a", "b", "c", "d", "e"}},
        {"a row above deleted",
         [](TableView &t, Names &d) {
             d.names.removeAt(0);
             t.deleteRows({{0, 0}});
         },
         {"b", "c", "d", "e"}},
        {"a row from below moved to the top",
         [](TableView &t, Names &d) {
             d.names.move(3, 0);
             t.deleteAndInsertRows({{0, 3}}, {{0, 0}});
         },
         {"d", "a", "b", "c", "e"}},
        {"the row itself redrawn",
         [](TableView &t, Names &) { t.reloadRows({{0, 2}}); },
         {"a", "b", "c", "d", "e"}},
        {"the row itself moved to the top",
         [](TableView &t, Names &d) {
             d.names.move(2, 0);
             t.moveRow({0, 2}, {0, 0});
         },
         {"c", "a", "b", "d", "e"}},
        {"the row itself moved down and drawn again there",
         [](TableView &t, Names &d) {
             d.names.move(2, 4);
             t.changeRows({.moved = {{{0, 2}, {0, 4}}}, .redrawn = {{0, 4}}});
         },
         {"a", "b", "d", "e", "c"}},
        {"a row from below moved above it",
         [](TableView &t, Names &d) {
             d.names.move(4, 1);
             t.moveRow({0, 4}, {0, 1});
         },
         {"a", "e", "b", "c", "d"}},
    };
    for (const Change &change : changes) {
        SCOPED_TRACE(change.what);
        for (const bool open : {false, true}) {
            SCOPED_TRACE(open ? "open" : "under way");
            Names data;
            data.names = QStringList{"a", "b", "c", "d", "e"};
            attach(data);
            const int row = 2;  // "c"
            QWidget *cell = table.cellForRow({0, row});
            ASSERT_NE(cell, nullptr);
            // The finger presses "c" and slides it 50 points to the left (or opens its "删除").
            ASSERT_TRUE(ui::drag(cell, QPoint(300, 30), QPoint(250, 30), 5, open));
            change.apply(table, data);
            ui::processEvents();
            ASSERT_EQ(data.names, change.after);
            const int now = int(data.names.indexOf("c"));
            if (!open) {
                QStringList slid;
                for (const QString &name : data.names) {
                    slid << QString("%1 %2").arg(name).arg(name == "c" ? -50 : 0);
                }
                EXPECT_EQ(slidRows(table, data), slid) << "the pressed row moves on under the finger";
                ui::moveFingerBy(QPoint(-100, 0));
                ui::release();
                ui::processEvents();
            }
            EXPECT_EQ(table.swipedRow(), (IndexPath{0, now}));
            QPushButton *del = ui::find<QPushButton>("删除");
            ASSERT_NE(del, nullptr);
            EXPECT_EQ(table.indexPathForCell(qobject_cast<TableViewCell *>(del->parentWidget()->parentWidget())),
                      (IndexPath{0, now}));
            for (int r = 0; r < data.names.size(); ++r) {
                if (r != now) {
                    EXPECT_EQ(table.cellForRow({0, r})->contentView()->x(), 0) << data.names.at(r).toStdString();
                }
            }
            ASSERT_TRUE(ui::tap(del));
            ui::processEvents();
            EXPECT_EQ(data.deleted, QStringList{"c"});
            EXPECT_TRUE(data.tapped.isEmpty());
            EXPECT_FALSE(table.swipedRow().isValid());
            table.setDataSource(nullptr);
            table.setDelegate(nullptr);
        }
    }
}

// Where the finger lands at `at` (table coordinates): the widget a press there reaches.
QWidget *widgetAt(TableView &table, QPoint at) {
    QWidget *hit = table.childAt(at);
    return hit ? hit : &table;
}

// A press taps only the row it went down on, and only while that row is still under the finger as
// it lifts: rows that move, come or go under a finger held on "c" never get the tap meant for it.
TEST_F(TableViewTest, APressTapsOnlyItsOwnRowStillUnderTheFinger) {
    struct Change {
        const char *what;
        std::function<void(TableView &, Names &)> apply;
        QStringList tapped;
    };
    const QList<Change> changes{
        {"nothing", [](TableView &, Names &) {}, {"c"}},
        {"the row redrawn", [](TableView &t, Names &) { t.reloadRows({{0, 2}}); }, {"c"}},
        {"a row inserted below it",
         [](TableView &t, Names &d) {
             d.names.insert(4, "new");
             t.insertRows({{0, 4}});
         },
         {"c"}},
        {"a row below it moved to the end",
         [](TableView &t, Names &d) {
             d.names.move(3, 4);
             t.moveRow({0, 3}, {0, 4});
         },
         {"c"}},
        {"the row moved to the top",
         [](TableView &t, Names &d) {
             d.names.move(2, 0);
             t.moveRow({0, 2}, {0, 0});
         },
         {}},
        {"a row from below moved above it",
         [](TableView &t, Names &d) {
             d.names.move(4, 0);
             t.moveRow({0, 4}, {0, 0});
         },
         {}},
        {"the row moved by a deletion and an insertion",
         [](TableView &t, Names &d) {
             d.names.move(2, 0);
             t.deleteAndInsertRows({{0, 2}}, {{0, 0}});
         },
         {}},
        {"a row above deleted",
         [](TableView &t, Names &d) {
             d.names.removeAt(0);
             t.deleteRows({{0, 0}});
         },
         {}},
        {"the row deleted",
         [](TableView &t, Names &d) {
             d.names.removeAt(2);
             t.deleteRows({{0, 2}});
         },
         {}},
        {"the table reloaded",
         [](TableView &t, Names &d) {
             d.names.move(2, 0);
             t.reloadData();
         },
         {}},
    };
    for (const Change &change : changes) {
        SCOPED_TRACE(change.what);
        Names data;
        data.names = QStringList{"a", "b", "c", "d", "e"};
        attach(data);
        ASSERT_TRUE(ui::press(table.cellForRow({0, 2})));
        change.apply(table, data);
        ui::release();
        ui::processEvents();
        EXPECT_EQ(data.tapped, change.tapped);
        EXPECT_EQ(table.indexPathForSelectedRow().isValid(), !change.tapped.isEmpty());
        // The next tap, on whatever row is there now, is that row's.
        const QString under = data.names.value(table.indexPathForRowAt(QPoint(10, 150)).row);
        data.tapped.clear();
        ASSERT_TRUE(ui::tap(widgetAt(table, QPoint(10, 150)), QPoint(-1, -1)));
        EXPECT_EQ(data.tapped, QStringList{under});
        table.setDataSource(nullptr);
        table.setDelegate(nullptr);
    }
}

// "删除" is open on "c" and a tap is on its way to it: whatever happens to the row meanwhile, the
// tap never lands on a row. The row moved before the tap: its "删除" went with it, and the tap at
// the old place closes it. The row moved, or its "删除" closed, while the finger was down on it:
// the release does nothing, and a "删除" still open deletes its own row when tapped.
TEST_F(TableViewTest, ATapMeantForDeleteNeverOpensARow) {
    struct Case {
        const char *what;
        bool pressFirst;    // the finger is down on the place of "删除" when the change comes
        int rowY;           // the finger is down on the rows at this height, not on "删除" (0)
        std::function<void(TableView &, Names &)> apply;
        QString swipedAfter;  // the row whose "删除" is open after the release ("" none)
    };
    const QList<Case> cases{
        {"the row moved to the top, then the tap", false, 0,
         [](TableView &t, Names &d) {
             d.names.move(2, 0);
             t.moveRow({0, 2}, {0, 0});
         },
         ""},
        {"the row moved far below the screen, then the tap", false, 0,
         [](TableView &t, Names &d) {
             d.names.move(2, 11);
             t.moveRow({0, 2}, {0, 11});
         },
         ""},
        {"the row moved to the top under the finger", true, 0,
         [](TableView &t, Names &d) {
             d.names.move(2, 0);
             t.changeRows({.moved = {{{0, 2}, {0, 0}}}, .redrawn = {{0, 0}}});
         },
         "c"},
        {"the row deleted under the finger", true, 0,
         [](TableView &t, Names &d) {
             d.names.removeAt(2);
             t.deleteRows({{0, 2}});
         },
         ""},
        {"the table reloaded under the finger", true, 0, [](TableView &t, Names &) { t.reloadData(); }, ""},
        {"the row deleted under a finger on the row", true, 150,
         [](TableView &t, Names &d) {
             d.names.removeAt(2);
             t.deleteRows({{0, 2}});
         },
         ""},
        {"the row moved to the top under a finger on the row", true, 150,
         [](TableView &t, Names &d) {
             d.names.move(2, 0);
             t.moveRow({0, 2}, {0, 0});
         },
         ""},
        {"the row deleted under a finger on the row above", true, 90,
         [](TableView &t, Names &d) {
             d.names.removeAt(2);
             t.deleteRows({{0, 2}});
         },
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Names data;
        data.names = QStringList{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"};
        attach(data);
        ASSERT_TRUE(ui::drag(table.cellForRow({0, 2}), QPoint(300, 30), QPoint(200, 30)));
        ASSERT_EQ(table.swipedRow(), (IndexPath{0, 2}));
        QPushButton *del = ui::find<QPushButton>("删除");
        ASSERT_NE(del, nullptr);
        const QPoint place = c.rowY > 0 ? QPoint(40, c.rowY) : del->mapTo(&table, del->rect().center());
        if (c.pressFirst) {
            ASSERT_TRUE(ui::press(widgetAt(table, place), widgetAt(table, place)->mapFrom(&table, place)));
            c.apply(table, data);
            ui::release();
        } else {
            c.apply(table, data);
            if (QString(c.what).startsWith("the row moved to the top")) {
                ASSERT_EQ(table.swipedRow(), (IndexPath{0, 0})) << "the open 删除 went with its row";
                QPushButton *moved = ui::find<QPushButton>("删除");
                ASSERT_NE(moved, nullptr);
                EXPECT_EQ(qobject_cast<TableViewCell *>(moved->parentWidget()->parentWidget()), table.cellForRow({0, 0}));
            } else {
                ASSERT_EQ(table.swipedRow(), (IndexPath{0, 11})) << "the open 删除 went with its row, off screen";
                EXPECT_EQ(ui::find<QPushButton>("删除"), nullptr);
            }
            ASSERT_TRUE(ui::tap(widgetAt(table, place), widgetAt(table, place)->mapFrom(&table, place)));
        }
        ui::processEvents();
        EXPECT_TRUE(data.tapped.isEmpty());
        EXPECT_TRUE(data.deleted.isEmpty());
        EXPECT_FALSE(table.indexPathForSelectedRow().isValid());
        EXPECT_EQ(table.swipedRow().isValid() ? data.names.value(table.swipedRow().row) : QString(), c.swipedAfter);
        for (TableViewCell *cell : table.visibleCells()) {
            if (table.indexPathForCell(cell) != table.swipedRow()) {
                EXPECT_EQ(cell->contentView()->x(), 0) << cell->textLabel()->text().toStdString();
            }
        }
        if (!c.swipedAfter.isEmpty()) {
            ASSERT_TRUE(ui::tap(ui::find<QPushButton>("删除")));
            ui::processEvents();
            EXPECT_EQ(data.deleted, QStringList{c.swipedAfter});
            EXPECT_TRUE(data.tapped.isEmpty());
        }
        table.setDataSource(nullptr);
        table.setDelegate(nullptr);
    }
}

// An open "删除" whose row moved off the screen shows again, open, when the row is brought back
// without a drag, and deletes its own row.
TEST_F(TableViewTest, AnOpenSwipeComesBackWithItsRow) {
    Names data;
    for (char name = 'a'; name <= 'l'; ++name) {
        data.names << QString(QChar(name));
    }
    attach(data);
    table.showSwipeActions({0, 1});
    data.names.move(1, 11);
    table.moveRow({0, 1}, {0, 11});
    EXPECT_EQ(table.swipedRow(), (IndexPath{0, 11}));
    EXPECT_EQ(table.cellForRow({0, 11}), nullptr);
    table.scrollToRow({0, 11}, TableView::ScrollPosition::Bottom, false);
    TableViewCell *cell = table.cellForRow({0, 11});
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->textLabel()->text(), "b");
    EXPECT_LT(cell->contentView()->x(), 0);
    QPushButton *del = ui::find<QPushButton>("删除");
    ASSERT_NE(del, nullptr);
    EXPECT_TRUE(cell->isAncestorOf(del));
    ASSERT_TRUE(ui::tap(del));
    ui::processEvents();
    EXPECT_EQ(data.deleted, QStringList{"b"});
    EXPECT_TRUE(data.tapped.isEmpty());
    table.setDataSource(nullptr);
    table.setDelegate(nullptr);
}

// The row a swipe is on is deleted: an open "删除" goes with it and one under way ends; the finger's
// last moves neither open another row's "删除" nor select one, and no row stays slid aside. A
// table reloaded whole ends a swipe under way as well.
TEST_F(TableViewTest, ASwipeEndsWithItsRow) {
    for (const bool reload : {false, true}) {
        SCOPED_TRACE(reload ? "reloaded" : "deleted");
        Names data;
        data.names = QStringList{"a", "b", "c", "d"};
        attach(data);
        // "d" has its "删除" open; the finger then swipes "b".
        table.showSwipeActions({0, 3});
        ASSERT_TRUE(ui::drag(table.cellForRow({0, 1}), QPoint(300, 30), QPoint(250, 30), 5, false));
        EXPECT_FALSE(table.swipedRow().isValid()) << "swiping another row closes the open one";
        data.names.removeAt(1);
        if (reload) {
            table.reloadData();
        } else {
            table.deleteRows({{0, 1}});
        }
        ui::moveFingerBy(QPoint(-100, 0));
        ui::release();
        ui::processEvents();
        EXPECT_FALSE(table.swipedRow().isValid());
        EXPECT_EQ(ui::find<QPushButton>("删除"), nullptr);
        EXPECT_EQ(slidRows(table, data), (QStringList{"a 0", "c 0", "d 0"}));
        EXPECT_TRUE(data.tapped.isEmpty());

        // An open "删除" whose row is deleted goes with it; the next row slides up unshifted.
        table.showSwipeActions({0, 1});
        data.names.removeAt(1);
        table.deleteRows({{0, 1}});
        ui::processEvents();
        EXPECT_FALSE(table.swipedRow().isValid());
        EXPECT_TRUE(table.swipeActionTitles().isEmpty());
        EXPECT_EQ(ui::find<QPushButton>("删除"), nullptr);
        EXPECT_EQ(slidRows(table, data), (QStringList{"a 0", "d 0"}));
        table.setDataSource(nullptr);
        table.setDelegate(nullptr);
    }
}

TEST_F(TableViewTest, EditingModeSelectsSeveralRows) {
    Rows rows(30);
    attach(rows);
    table.setAllowsMultipleSelectionDuringEditing(true);
    table.setEditing(true);
    for (int row : {4, 1, 2}) {
        ui::tap(table.cellForRow({0, row}));
    }
    ui::tap(table.cellForRow({0, 2}));  // a second tap deselects
    EXPECT_EQ(table.indexPathsForSelectedRows(), (QList<IndexPath>{{0, 1}, {0, 4}}));
    EXPECT_TRUE(table.cellForRow({0, 1})->isSelected());
    EXPECT_TRUE(table.cellForRow({0, 1})->isEditing());

    // Selection survives cell reuse.
    table.setContentOffset(QPoint(0, 1000));
    table.setContentOffset(QPoint(0, 0));
    EXPECT_TRUE(table.cellForRow({0, 4})->isSelected());
    EXPECT_FALSE(table.cellForRow({0, 3})->isSelected());

    table.setEditing(false);
    EXPECT_TRUE(table.indexPathsForSelectedRows().isEmpty());
    EXPECT_FALSE(table.cellForRow({0, 1})->isEditing());
}

TEST_F(TableViewTest, SectionsHeadersAndPinnedHeader) {
    struct Sections : TableViewDataSource, TableViewDelegate {
        int numberOfSections(TableView *) override { return 3; }
        int numberOfRows(TableView *, int) override { return 10; }
        TableViewCell *cellForRow(TableView *t, const IndexPath &p) override {
            auto *c = t->dequeueReusableCell("c", p);
            c->textLabel()->setText(QString("%1-%2").arg(p.section).arg(p.row));
            return c;
        }
        double heightForHeader(TableView *, int) override { return 30; }
        QWidget *viewForHeader(TableView *, int section) override {
            return new QLabel(QString("header %1").arg(section));
        }
    } data;
    table.registerCell("c", [] { return new TableViewCell; });
    table.setDataSource(&data);
    table.setDelegate(&data);
    EXPECT_EQ(table.contentSize().height(), 3 * (30 + 10 * 44));
    EXPECT_EQ(table.rectForRow({1, 0}).y(), 30 + 440 + 30);
    ASSERT_NE(table.headerView(0), nullptr);
    EXPECT_EQ(table.headerView(0)->y(), 0);

    // Scrolled into section 0's rows, its header stays pinned at the top (plain style).
    table.setContentOffset(QPoint(0, 200));
    ASSERT_NE(table.headerView(0), nullptr);
    EXPECT_EQ(table.headerView(0)->y(), 0);
    EXPECT_EQ(qobject_cast<QLabel *>(table.headerView(0))->text(), "header 0");
    // Section 1's header pushes it out as it arrives.
    table.setContentOffset(QPoint(0, 460));
    EXPECT_EQ(table.headerView(1)->y(), 470 - 460);
    EXPECT_EQ(table.headerView(0)->y(), 470 - 30 - 460);
    EXPECT_EQ(table.indexPathForRowAt(QPoint(5, 505)), (IndexPath{1, 0}));
}

TEST_F(TableViewTest, PullToRefreshAndLoadMore) {
    Rows rows(30);
    attach(rows);
    int refreshes = 0;
    int loads = 0;
    table.setRefreshHeader(new RefreshHeader([&] { ++refreshes; }));
    table.setLoadMoreFooter(new LoadMoreFooter([&] { ++loads; }));

    ui::dragScrollView(&table, QPoint(0, -30));
    EXPECT_EQ(refreshes, 0) << "not pulled far enough";
    EXPECT_EQ(table.contentOffset().y(), 0);

    ui::dragScrollView(&table, QPoint(0, -80));
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(table.refreshHeader()->isRefreshing());
    EXPECT_EQ(table.contentOffset().y(), -RefreshHeader::kHeight) << "the header stays open";
    table.refreshHeader()->endRefreshing();
    EXPECT_EQ(table.contentOffset().y(), 0);

    // Scrolling to the end shows the footer and loads once.
    ui::dragScrollView(&table, QPoint(0, table.maximumContentOffset().y()));
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(table.loadMoreFooter()->isLoading());
    ui::dragScrollView(&table, QPoint(0, table.maximumContentOffset().y() - 10));
    ui::dragScrollView(&table, QPoint(0, table.maximumContentOffset().y()));
    EXPECT_EQ(loads, 1) << "no second load while one runs";
    rows.count = 40;
    table.reloadData();
    table.loadMoreFooter()->endLoadingWithNoMoreData();
    EXPECT_EQ(table.loadMoreFooter()->text(), "没有更多数据了");
    ui::dragScrollView(&table, QPoint(0, table.maximumContentOffset().y()));
    EXPECT_EQ(loads, 1);
    // A list that says whether more may follow after each page.
    table.loadMoreFooter()->setHasMoreData(true);
    EXPECT_EQ(table.loadMoreFooter()->text(), "点击或上拉加载更多");
    ui::dragScrollView(&table, QPoint(0, table.maximumContentOffset().y() - 10));
    ui::dragScrollView(&table, QPoint(0, table.maximumContentOffset().y()));
    EXPECT_EQ(loads, 2);
    table.loadMoreFooter()->setHasMoreData(false);
    EXPECT_EQ(table.loadMoreFooter()->text(), "没有更多数据了");
    table.loadMoreFooter()->beginLoading();
    EXPECT_EQ(loads, 2);
}

// A pull released at the header's height, just short of it or just past it, in windows of the
// three phone sizes: from the height on it refreshes, the header saying so until the list ends
// the refresh, and the next pull refreshes again; short of it nothing is asked. Released exactly
// at the height the content rests where the open header holds it, with nothing left to move.
TEST(TablePullRelease, FromTheHeadersHeightOnItRefreshesAndTheNextPullDoesToo) {
    const QSize windows[] = {{320, 480}, {375, 667}, {414, 736}};
    const int pulls[] = {RefreshHeader::kHeight - 1, RefreshHeader::kHeight, RefreshHeader::kHeight + 1};
    for (const QSize &window : windows) {
        for (const int pull : pulls) {
            SCOPED_TRACE(QStringLiteral("%1x%2, pulled %3").arg(window.width()).arg(window.height()).arg(pull).toStdString());
            TableView table(TableView::Style::Plain);
            table.resize(window);
            table.show();
            Rows rows(30);
            table.setDataSource(&rows);
            table.setDelegate(&rows);
            int refreshes = 0;
            table.setRefreshHeader(new RefreshHeader([&] { ++refreshes; }));
            auto *words = table.refreshHeader()->findChild<QLabel *>();
            ASSERT_NE(words, nullptr);

            ui::dragScrollView(&table, QPoint(0, -pull), false);
            EXPECT_EQ(ui::drawnText(words), pull >= RefreshHeader::kHeight ? "松开立即刷新" : "下拉可以刷新");
            ui::release();
            ui::processEvents();
            if (pull < RefreshHeader::kHeight) {
                EXPECT_EQ(refreshes, 0);
                EXPECT_EQ(table.contentOffset().y(), 0);
                EXPECT_FALSE(table.refreshHeader()->isVisible());
                continue;
            }
            EXPECT_EQ(refreshes, 1);
            EXPECT_EQ(table.contentOffset().y(), -RefreshHeader::kHeight);
            EXPECT_EQ(ui::drawnText(words), "正在刷新数据中...");
            table.refreshHeader()->endRefreshing();
            ui::processEvents();
            EXPECT_EQ(table.contentOffset().y(), 0);
            EXPECT_FALSE(table.refreshHeader()->isVisible());

            ui::dragScrollView(&table, QPoint(0, -pull));
            EXPECT_EQ(refreshes, 2) << "the next pull";
            EXPECT_EQ(ui::drawnText(words), "正在刷新数据中...");
        }
    }
}

// A pull-up that starts on the footer, in windows of the three phone sizes: after a page that
// did not come the footer at the list's end says so, and a finger put down on it and pushed up
// drags the list and asks again, as from a row; a tap on it asks again too.
TEST(TableFooterPress, APullUpStartingOnTheFooterAsksAgainAndATapDoesToo) {
    const QSize windows[] = {{320, 480}, {375, 667}, {414, 736}};
    for (const QSize &window : windows) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(window.width()).arg(window.height()).toStdString());
        TableView table(TableView::Style::Plain);
        table.resize(window);
        table.show();
        Rows rows(30);
        table.setDataSource(&rows);
        table.setDelegate(&rows);
        int loads = 0;
        table.setLoadMoreFooter(new LoadMoreFooter([&] {
            ++loads;
            table.loadMoreFooter()->endLoadingWithFailure();
        }));
        LoadMoreFooter *footer = table.loadMoreFooter();
        ui::dragScrollView(&table, table.maximumContentOffset());
        ASSERT_EQ(loads, 1);
        auto *words = footer->findChild<QLabel *>();
        ASSERT_NE(words, nullptr);
        EXPECT_EQ(ui::drawnText(words), "加载失败，点击或上拉重试");
        EXPECT_EQ(footer->geometry().bottom() + 1, table.height()) << "the footer at the list's end";

        const QPoint start(footer->width() / 2, LoadMoreFooter::kHeight / 2);
        ASSERT_TRUE(ui::drag(footer, start, start - QPoint(0, 120), 12));
        ui::processEvents();
        EXPECT_EQ(loads, 2) << "the pull from the footer";
        EXPECT_EQ(table.contentOffset(), table.maximumContentOffset()) << "the list springs back";
        EXPECT_EQ(table.indexPathsForSelectedRows(), QList<IndexPath>());

        ASSERT_TRUE(ui::tap(footer));
        ui::processEvents();
        EXPECT_EQ(loads, 3) << "a tap on the footer";
        EXPECT_EQ(table.indexPathsForSelectedRows(), QList<IndexPath>());
    }
}

// A page that comes back (or fails) while the finger still pushes the footer up leaves the footer
// ready: the rest of that pull asks for nothing, by finger or by wheel; the next pull asks again.
TEST_F(TableViewTest, OnePullAsksOnceHoweverLongItPushes) {
    Clock::setNowMs(1'700'000'000'000);
    Rows rows(30);
    attach(rows);
    int loads = 0;
    bool appends = false;
    table.setLoadMoreFooter(new LoadMoreFooter([&] {
        ++loads;
        if (appends) {
            rows.count += 2;
            table.reloadData();
        }
        table.loadMoreFooter()->endLoading();
    }));
    const auto pull = [&] {
        table.setContentOffset(table.maximumContentOffset() - QPoint(0, 100));
        ASSERT_TRUE(ui::press(&table, QPoint(187, 500)));
        for (int step = 1; step <= 15; ++step) {
            ui::moveTo(&table, QPoint(187, 500 - 20 * step));
        }
        ui::release();
        ui::processEvents();
    };
    pull();
    EXPECT_EQ(loads, 1) << "three hundred points of one pull";
    pull();
    EXPECT_EQ(loads, 2);

    // A wheel stream is one pull too, even where each page makes room for the wheel to go on.
    appends = true;
    table.setContentOffset(table.maximumContentOffset() - QPoint(0, 100));
    for (int notch = 0; notch < 8; ++notch) {
        ui::wheel(&table, QPoint(0, -120));
        Clock::advance(50);
    }
    EXPECT_EQ(loads, 3);
    EXPECT_EQ(rows.count, 32);
    Clock::advance(ScrollView::kWheelSettleMs);
    ui::processEvents();
    table.setContentOffset(table.maximumContentOffset() - QPoint(0, 100));
    for (int notch = 0; notch < 4; ++notch) {
        ui::wheel(&table, QPoint(0, -120));
        Clock::advance(50);
    }
    EXPECT_EQ(loads, 4);
    Clock::useSystemClock();
}

// A first page loaded again under a list scrolled to its end: the rows shrink, the offset is pulled
// up to the footer, and nothing more is asked until the user scrolls down to it.
TEST_F(TableViewTest, RowsShrinkingUnderTheFooterLoadNothingUntilScrolledDown) {
    Rows rows(30);
    attach(rows);
    int loads = 0;
    table.setLoadMoreFooter(new LoadMoreFooter([&] { ++loads; }));
    ui::dragScrollView(&table, QPoint(0, table.maximumContentOffset().y()));
    ASSERT_EQ(loads, 1);
    rows.count = 40;
    table.reloadData();
    table.loadMoreFooter()->endLoading();

    rows.count = 15;
    table.reloadData();
    EXPECT_EQ(table.contentOffset().y(), 344) << "15 rows of 900 points and the footer, in 600";
    EXPECT_EQ(loads, 1);
    EXPECT_FALSE(table.loadMoreFooter()->isLoading());
    ui::dragScrollView(&table, QPoint(0, 300));
    ui::dragScrollView(&table, QPoint(0, 344));
    EXPECT_EQ(loads, 2);
}

TEST_F(TableViewTest, APlainHeaderOrFooterViewTakesNoRoomUntilGivenASize) {
    Rows rows(2);
    attach(rows);
    const int rowsHeight = expectedTop(2);
    table.setTableFooterView(new QWidget);  // the usual way of hiding the empty rows' lines
    EXPECT_EQ(table.contentSize().height(), rowsHeight);
    table.setTableHeaderView(new QWidget);
    EXPECT_EQ(table.contentSize().height(), rowsHeight);

    auto *sized = new QWidget;
    sized->resize(375, 50);
    table.setTableHeaderView(sized);
    EXPECT_EQ(table.contentSize().height(), rowsHeight + 50);
    auto *fixed = new QWidget;
    fixed->setFixedHeight(30);
    table.setTableFooterView(fixed);
    EXPECT_EQ(table.contentSize().height(), rowsHeight + 50 + 30);
}

TEST(LoadMoreFooterLayout, TheTextStaysCentredWhenTheFooterChangesWidth) {
    LoadMoreFooter footer(std::function<void()>{});
    footer.resize(375, LoadMoreFooter::kHeight);
    footer.show();
    footer.resize(300, LoadMoreFooter::kHeight);
    const auto *label = footer.findChild<QLabel *>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->geometry(), QRect(0, 0, 300, LoadMoreFooter::kHeight));
}

}  // namespace

// A cell the table makes from its factory belongs to the table even when it is asked for outside
// a layout pass and never placed (a screen reading a row's texts through its data source): it
// goes with the table, so making and dropping tables leaves no widget behind. When the table
// lays out later it places such a cell like any other.
TEST(TableViewOwnership, FactoryCellsAskedForOutsideLayoutGoWithTheTable) {
    struct Case {
        const char *name;
        bool shown;
    };
    for (const Case &c : {Case{"never shown", false}, Case{"shown and laid out", true}}) {
        SCOPED_TRACE(c.name);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const qsizetype widgetsBefore = QApplication::allWidgets().size();
        for (int round = 0; round < 20; ++round) {
            TableView table(TableView::Style::Plain);
            table.resize(375, 600);
            table.registerCell("c", [] { return new TableViewCell; });
            QList<TableViewCell *> asked;
            for (int row = 0; row < 3; ++row) {
                asked.append(table.dequeueReusableCell("c", IndexPath{0, row}));
            }
            for (TableViewCell *cell : asked) {
                ASSERT_NE(cell, nullptr);
                EXPECT_EQ(cell->parentWidget(), &table);
                EXPECT_FALSE(cell->isVisible());
                EXPECT_EQ(cell->reuseIdentifier(), "c");
            }
            if (c.shown) {
                struct Three : TableViewDataSource {
                    QList<TableViewCell *> cells;
                    int numberOfRows(TableView *, int) override { return 3; }
                    TableViewCell *cellForRow(TableView *, const IndexPath &p) override { return cells.at(p.row); }
                } data;
                data.cells = asked;
                table.setDataSource(&data);
                table.show();
                ui::processEvents();
                for (int row = 0; row < 3; ++row) {
                    EXPECT_EQ(table.cellForRow(IndexPath{0, row}), asked.at(row));
                    EXPECT_TRUE(asked.at(row)->isVisible()) << row;
                    EXPECT_EQ(asked.at(row)->y(), row * 44) << row;
                }
                table.setDataSource(nullptr);
            }
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(QApplication::allWidgets().size() - widgetsBefore, 0);
    }
}
