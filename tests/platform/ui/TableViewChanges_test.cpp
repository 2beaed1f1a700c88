/*
 * Checks that a table changed row by row ends up as if it had been loaded anew, while asking its
 * data source for no more than the change calls for. The tests alter the data first and then tell
 * the table what changed; a change that does not agree with the data must lead to a full reload.
 * The work is measured by differences in the table's running counts of height queries and cell
 * requests, and by comparing cell pointers before and after. The last tests cover the index strip,
 * where the data source turns a touched title into a section and the table scrolls to it.
 */
#include "Ui.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <gtest/gtest.h>

#include <QLabel>

#include <functional>
#include <map>
#include <numeric>
#include <vector>

namespace {

// Rows that show items: each row knows its item, so a cell that moves with its row is told apart
// from one that was filled again. Heights vary with the item (40, 60, 80).
class ChangingItems final : public TableViewDataSource, public TableViewDelegate {
public:
    // Items start as 0, 1, 2 and so on, so an item equals its row until the first change.
    explicit ChangingItems(int count) : items(size_t(count)) { std::iota(items.begin(), items.end(), 0); }
    std::vector<int> items;

    // Three rows in a row take 40 + 60 + 80 = 180 points, which makes positions easy to work out:
    // row 33 starts at 11 * 180 = 1980. Uneven heights also reveal a row that was given the height
    // of its neighbour.
    static int heightOf(int item) { return 40 + (item % 3) * 20; }
    static QString textOf(int item) { return QStringLiteral("item %1").arg(item); }

    int numberOfRows(TableView *, int) override { return int(items.size()); }
    TableViewCell *cellForRow(TableView *table, const IndexPath &path) override {
        // Gives null while no cell waits for reuse. The new cell carries the same identifier, so
        // that it can be found here once it has left the screen.
        TableViewCell *cell = table->dequeueReusableCell(QStringLiteral("item"));
        if (!cell) {
            cell = new TableViewCell(QStringLiteral("item"));
        }
        // Set on reused cells too, since they still show the item they had before.
        cell->textLabel()->setText(textOf(items[size_t(path.row)]));
        return cell;
    }
    int heightForRow(TableView *, const IndexPath &path) override { return heightOf(items[size_t(path.row)]); }

    // The row may be from 0 up to the number of items, where it appends; remove needs a row that
    // exists. Neither checks, and neither tells the table: the caller does that afterwards.
    void insert(int row, int item) { items.insert(items.begin() + row, item); }
    void remove(int row) { items.erase(items.begin() + row); }
};

// Gives each test a table of 400 rows in a view 600 points high. At offset 0 rows 0 to 10 are on
// screen: row 10 starts at 3 * 180 + 40 = 580. Tests compare visibleItems from before and after a
// change and finish with expectCellsMatchItems, which works out the right layout from the items
// alone.
class TableViewChangesTest : public ::testing::Test {
protected:
    TableViewChangesTest() : table(TableView::Style::Plain), rows(400) {
        table.resize(375, 600);
        table.show();
        table.setDataSource(&rows);
        table.setDelegate(&rows);
    }

    // The items on screen and their cells.
    [[nodiscard]] std::map<int, TableViewCell *> visibleItems() const {
        std::map<int, TableViewCell *> out;
        for (const IndexPath &path : table.indexPathsForVisibleRows()) {
            // Keyed by item and not by row, so the same item can be looked up after its row has
            // moved. This needs items to be unique, which is why inserted ones are numbered from
            // 1000.
            out[rows.items[size_t(path.row)]] = table.cellForRow(path);
        }
        return out;
    }
    // Every cell on screen shows its row's item at the sum of the heights above it, and the rows on
    // screen are exactly the ones the viewport covers.
    void expectCellsMatchItems() {
        // One entry more than there are rows: tops[r] is the top of row r and tops[r + 1] its
        // bottom. Items 0, 1, 2 give 0, 40, 100, 180.
        std::vector<int> tops(rows.items.size() + 1, 0);
        for (size_t r = 0; r < rows.items.size(); ++r) {
            tops[r + 1] = tops[r] + ChangingItems::heightOf(rows.items[r]);
        }
        const int top = table.contentOffset().y();
        QList<IndexPath> expected;
        for (size_t r = 0; r < rows.items.size(); ++r) {
            // Both comparisons are strict, so a row that merely touches an edge of the viewport
            // does not count as visible. At offset 180, row 2, which ends at 180, is out and row 3
            // is in.
            if (tops[r + 1] > top && tops[r] < top + table.height()) {
                expected.append({0, int(r)});
            }
        }
        EXPECT_EQ(table.indexPathsForVisibleRows(), expected);
        for (const IndexPath &path : table.indexPathsForVisibleRows()) {
            TableViewCell *cell = table.cellForRow(path);
            const int item = rows.items[size_t(path.row)];
            EXPECT_EQ(cell->textLabel()->text(), ChangingItems::textOf(item)) << path.row;
            // The cell's y is measured from the top of the viewport, so the offset is added to get
            // its place in the content.
            EXPECT_EQ(cell->y() + top, tops[size_t(path.row)]) << path.row;
            EXPECT_EQ(cell->height(), ChangingItems::heightOf(item)) << path.row;
            // What the cell and everything in it answer as their row when a finger acts on them.
            EXPECT_EQ(cell->indexPath(), path);
            // The fallback {-1, -1} is no row's path, so a match proves that the label's cell was
            // found.
            EXPECT_EQ(TableViewCell::indexPathOfView(cell->textLabel(), IndexPath{-1, -1}), path);
        }
    }

    TableView table;
    ChangingItems rows;
};

// Runs one change per case on a freshly loaded table and checks three things: how many heights
// were asked for, that items which stay on screen keep their very cell, and that cells were
// requested just for the others. The final layout is then compared with the items.
TEST_F(TableViewChangesTest, ChangesKeepTheCellsOfUnchangedRowsAndAskOnlyForNewOnes) {
    struct Case {
        const char *what;
        int offset;
        std::function<void(ChangingItems &, TableView &)> change;
        // Counts rows named as new or changed, on screen or not: a row inserted at 100 costs one
        // query although it is out of view. Plain moves and deletions cost none.
        int heightQueries;
        QList<int> changedItems;  // items whose content the change replaced: asked again
    };
    // Rows are places after the change and must be in ascending order, because each insertion
    // shifts what is below it. {2, 6} puts 1002 at row 2 and then 1006 at row 6, and neither place
    // moves again.
    const auto insertAt = [](QList<int> rowsToInsert) {
        return [rowsToInsert](ChangingItems &data, TableView &t) {
            QList<IndexPath> paths;
            for (int row : rowsToInsert) {
                data.insert(row, 1000 + row);
                paths.append({0, row});
            }
            t.insertRows(paths);
        };
    };
    // Rows are places before the change, in ascending order. They are removed from the last to the
    // first so that the places still to come stay valid: for {2, 5}, removing 2 first would turn
    // old row 5 into row 4.
    const auto deleteAt = [](QList<int> rowsToDelete) {
        return [rowsToDelete](ChangingItems &data, TableView &t) {
            QList<IndexPath> paths;
            for (int i = int(rowsToDelete.size()) - 1; i >= 0; --i) {
                data.remove(rowsToDelete[i]);
                paths.append({0, rowsToDelete[i]});
            }
            t.deleteRows(paths);
        };
    };
    // Rows moved as one change: the items at `from` (places before) taken out, then `to` (places
    // after) filled in ascending order with those items, in order, or new items (1000 + place).
    const auto move = [](QList<int> from, QList<int> to) {
        return [from, to](ChangingItems &data, TableView &t) {
            QList<int> taken;
            QList<IndexPath> deleted;
            for (int i = int(from.size()) - 1; i >= 0; --i) {
                // The loop runs backwards, so prepending brings the taken items back into the
                // order of `from`.
                taken.prepend(data.items[size_t(from[i])]);
                data.remove(from[i]);
                deleted.append({0, from[i]});
            }
            QList<IndexPath> inserted;
            for (int i = 0; i < to.size(); ++i) {
                // Once the taken items are used up, the places left get new ones: {7, 150} to {0,
                // 1, 2} gives 7, 150 and 1002.
                data.insert(to[i], i < taken.size() ? taken[i] : 1000 + to[i]);
                inserted.append({0, to[i]});
            }
            // Told as deletions and insertions, a moved row is new to the table, so its height
            // and, if on screen, its cell are asked for again. moveAsMoves names the same kind of
            // change as moves, and the cell is kept.
            t.deleteAndInsertRows(deleted, inserted);
        };
    };
    // Rows moved as moves: the item at each `from` goes to its `to`; `redraw` draws them again
    // there.
    const auto moveAsMoves = [](QList<std::pair<int, int>> moves, bool redraw) {
        return [moves, redraw](ChangingItems &data, TableView &t) {
            // -1 marks a place not yet filled, which works because items are never negative. The
            // moves fill their targets first, and the other rows then take the gaps in their old
            // order.
            std::vector<int> after(data.items.size(), -1);
            std::vector<char> moving(data.items.size(), 0);
            TableRowChanges changes;
            for (const auto &[from, to] : moves) {
                after[size_t(to)] = data.items[size_t(from)];
                moving[size_t(from)] = 1;
                changes.moved.append(TableRowMove{{0, from}, {0, to}});
                if (redraw) {
                    // A redrawn row is named by its place after the change, not by the place it
                    // came from.
                    changes.redrawn.append({0, to});
                }
            }
            size_t place = 0;
            for (size_t row = 0; row < data.items.size(); ++row) {
                if (moving[row]) {
                    continue;
                }
                // Steps over places taken by moves. It cannot run off the end as long as no `from`
                // and no `to` appears twice, since there are then as many gaps as rows that stay.
                // For 5 to 0, place 0 is taken and rows 0 to 4 land on 1 to 5.
                while (after[place] >= 0) {
                    ++place;
                }
                after[place++] = data.items[row];
            }
            data.items = after;
            t.changeRows(changes);
        };
    };
    QList<int> thirty;
    for (int r = 0; r < 30; ++r) {
        thirty.append(r);
    }
    // A case at offset 2000 starts with rows 33 to 43 on screen, since row 44 starts at 2620. Row
    // 45 starts at 2700, so moving it to 43 brings it in from below and it needs a cell even when
    // it is moved as a move.
    const Case cases[] = {
        {"two rows inserted among the visible ones", 0, insertAt({3, 4}), 2, {}},
        {"rows inserted two apart", 0, insertAt({2, 6}), 2, {}},
        {"thirty rows inserted at the top", 0, insertAt(thirty), 30, {}},
        {"rows inserted above a scrolled view", 2000, insertAt({0, 1, 2}), 3, {}},
        {"a row inserted below the view", 0, insertAt({100}), 1, {}},
        {"visible rows deleted", 0, deleteAt({2, 5}), 0, {}},
        {"rows deleted above a scrolled view", 2000, deleteAt({0, 1, 2, 3, 4}), 0, {}},
        {"a visible row reloaded with a taller item", 0,
         [](ChangingItems &data, TableView &t) {
             data.items[3] = 2003;  // 80 points instead of 40
             // The row keeps its place but has a new item, so one height and one cell are asked
             // for again, and the rows below move down by 40 points.
             t.reloadRows({{0, 3}});
         },
         1, {2003}},
        {"a visible row moved to the top", 0, move({5}, {0}), 1, {5}},
        {"a row below the view moved to the top", 0, move({200}, {0}), 1, {}},
        {"a visible row moved below the view", 0, move({2}, {100}), 1, {2}},
        {"two rows moved to the top and a new one under them", 0, move({7, 150}, {0, 1, 2}), 3, {7}},
        {"a row moved within a scrolled view", 2000, move({45}, {43}), 1, {45}},
        {"a visible row moved to the top keeps its cell", 0, moveAsMoves({{5, 0}}, false), 0, {}},
        {"a visible row moved to the top and drawn again", 0, moveAsMoves({{5, 0}}, true), 1, {5}},
        {"a row below the view moved to the top", 0, moveAsMoves({{200, 0}}, true), 1, {}},
        {"a visible row moved below the view", 0, moveAsMoves({{2, 100}}, false), 0, {}},
        {"two visible rows swapped", 0, moveAsMoves({{1, 4}, {4, 1}}, false), 0, {}},
        {"rows moved to their own places and drawn again", 0, moveAsMoves({{3, 3}, {6, 6}}, true), 2, {3, 6}},
        {"a row moved within a scrolled view, as a move", 2000, moveAsMoves({{45, 43}}, false), 0, {}},
        {"moves, a deletion and an insertion together", 0,
         [](ChangingItems &data, TableView &t) {
             // Before: 0 1 2 3 4 5 6 7 ...; 6 to the top, 2 deleted, a new item under the top.
             const int six = data.items[6];
             // 6 goes before 2 so that both numbers still mean the old places. The items then read
             // 6, 1001, 0, 1, 3, 4, 5, 7.
             data.remove(6);
             data.remove(2);
             data.insert(0, six);
             data.insert(1, 1001);
             // Deleted rows and the start of a move are places before the change; inserted rows
             // and the end of a move are places after it. One height is asked for, that of item
             // 1001: the moved row brings its own.
             t.changeRows({.deleted = {{0, 2}}, .inserted = {{0, 1}}, .moved = {{{0, 6}, {0, 0}}}});
         },
         1, {}},
        {"a row out of view reloaded", 0,
         [](ChangingItems &data, TableView &t) {
             data.items[200] = 2000;
             // The height is asked for because it decides where later rows lie, but no cell is:
             // the row is not on screen.
             t.reloadRows({{0, 200}});
         },
         1, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes the previous case: the count goes back to 400 and iota rewrites every item, so
        // the order of the cases does not matter.
        rows.items.resize(400);
        std::iota(rows.items.begin(), rows.items.end(), 0);
        table.reloadData();
        table.setContentOffset(QPoint(0, c.offset));
        const std::map<int, TableViewCell *> before = visibleItems();
        // Both counters run on over the life of the table, so their values are taken after the
        // reload and the scroll, and just the difference is checked.
        const int heights = table.heightQueryCount();
        const int requests = table.cellRequestCount();

        c.change(rows, table);

        EXPECT_EQ(table.contentOffset().y(), c.offset) << "the offset stays";
        EXPECT_EQ(table.heightQueryCount() - heights, c.heightQueries);
        int newcomers = 0;
        for (const auto &[item, cell] : visibleItems()) {
            auto it = before.find(item);
            // An item counts as a newcomer if it was not on screen before or if its content was
            // replaced. Changed items that end up out of view are not counted, since the loop goes
            // over what is visible now.
            if (it == before.end() || c.changedItems.contains(item)) {
                ++newcomers;
            } else {
                // Compares pointers: a different cell with the right text would pass the layout
                // check but fail here.
                EXPECT_EQ(cell, it->second) << "item " << item << " kept its cell";
            }
        }
        EXPECT_EQ(table.cellRequestCount() - requests, newcomers) << "asked only for rows new on screen";
        expectCellsMatchItems();
    }
}

TEST_F(TableViewChangesTest, SelectionMovesWithItsRow) {
    table.selectRow({0, 5}, false, TableView::ScrollPosition::None);
    rows.insert(0, 1000);
    rows.insert(0, 1001);
    table.insertRows({{0, 0}, {0, 1}});
    EXPECT_EQ(table.indexPathsForSelectedRows(), (QList<IndexPath>{{0, 7}}));
    EXPECT_TRUE(table.cellForRow({0, 7})->isSelected());
    // Row 5 now shows item 3. The selection must belong to the item, not stay behind on the row
    // number.
    EXPECT_FALSE(table.cellForRow({0, 5})->isSelected());

    // After the two insertions item 5 is at row 7. Deleting it must drop the selection and not
    // hand it to the row that moves up.
    rows.remove(7);
    table.deleteRows({{0, 7}});
    EXPECT_TRUE(table.indexPathsForSelectedRows().isEmpty());
    // The deleted row's cell may be used again for another row, so all cells on screen are checked
    // for a leftover selection.
    for (TableViewCell *cell : table.visibleCells()) {
        EXPECT_FALSE(cell->isSelected());
    }
}

TEST_F(TableViewChangesTest, ACountThatDoesNotMatchTheChangeReloadsEverything) {
    const int heights = table.heightQueryCount();
    rows.insert(0, 1000);
    rows.insert(0, 1001);
    // The table had 400 rows and is told of one more, but the source answers 402. The table cannot
    // tell which row is unnamed, so it has to load everything.
    table.insertRows({{0, 0}});  // one of the two new rows left out
    EXPECT_EQ(table.numberOfRows(0), 402);
    EXPECT_GE(table.heightQueryCount() - heights, 402) << "every height asked again";
    expectCellsMatchItems();
}

// A change that does not add up reloads the whole table; one that names a row twice where that is
// harmless (a deletion, an insertion) does not.
TEST_F(TableViewChangesTest, AChangeThatDoesNotAddUpReloadsEverything) {
    struct Case {
        const char *what;
        std::function<void(ChangingItems &, TableView &)> change;
        bool reloaded;
    };
    const Case cases[] = {
        {"a row both deleted and moved",
         [](ChangingItems &data, TableView &t) {
             // With one row gone the count, 399, agrees with the deletion. What gives the change
             // away is that row 3 is also said to move.
             data.remove(3);
             t.changeRows({.deleted = {{0, 3}}, .moved = {{{0, 3}, {0, 0}}}});
         },
         true},
        {"two rows moved to one place",
         [](ChangingItems &data, TableView &t) {
             // A swap leaves the count at 400, so the clash of the two targets is the one thing
             // that can be noticed.
             std::swap(data.items[0], data.items[1]);
             t.changeRows({.moved = {{{0, 1}, {0, 0}}, {{0, 2}, {0, 0}}}});
         },
         true},
        {"a move past the end",
         [](ChangingItems &data, TableView &t) {
             // The first item goes to the end, which is row 399 of 400. The move names 400, one
             // past it.
             std::rotate(data.items.begin(), data.items.begin() + 1, data.items.end());
             t.moveRow({0, 0}, {0, 400});
         },
         true},
        {"a move from a section that is not there",
         [](ChangingItems &, TableView &t) { t.moveRow({1, 0}, {0, 0}); }, true},
        {"a deletion named twice",
         [](ChangingItems &data, TableView &t) {
             // One row is gone although two are named, so the table has to count a repeated path
             // once; counting it twice would expect 398 rows instead of 399.
             data.remove(3);
             t.deleteRows({{0, 3}, {0, 3}});
         },
         false},
        {"an insertion named twice",
         [](ChangingItems &data, TableView &t) {
             data.insert(3, 1003);
             t.insertRows({{0, 3}, {0, 3}});
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        rows.items.resize(400);
        std::iota(rows.items.begin(), rows.items.end(), 0);
        table.reloadData();
        const int heights = table.heightQueryCount();
        c.change(rows, table);
        // The comparison gives a bool that is matched against the expectation. After a reload at
        // least one query per row was made; otherwise there must be fewer, which for the deletion
        // means fewer than 399.
        EXPECT_EQ(table.heightQueryCount() - heights >= int(rows.items.size()), c.reloaded);
        // Holds in both kinds of case: whether it reloaded or not, the table must agree with its
        // source.
        EXPECT_EQ(table.numberOfRows(0), int(rows.items.size()));
        expectCellsMatchItems();
    }
}

// Three sections of 50 rows, 44 points each, with their heights counted per section.
class ChangingSections final : public TableViewDataSource, public TableViewDelegate {
public:
    int rowsIn[3] = {50, 50, 50};
    // Height queries per section since the test last set them to 0, to show which section was
    // asked and not just how often.
    int asked[3] = {0, 0, 0};
    int numberOfSections(TableView *) override { return 3; }
    int numberOfRows(TableView *, int section) override { return rowsIn[section]; }
    TableViewCell *cellForRow(TableView *table, const IndexPath &path) override {
        TableViewCell *cell = table->dequeueReusableCell(QStringLiteral("s"));
        if (!cell) {
            cell = new TableViewCell(QStringLiteral("s"));
        }
        // The text records the place at which the cell was filled. A cell that is kept while its
        // row moves goes on showing the old place, which the last of these tests uses.
        cell->textLabel()->setText(QStringLiteral("%1-%2").arg(path.section).arg(path.row));
        return cell;
    }
    int heightForRow(TableView *, const IndexPath &path) override {
        ++asked[path.section];
        return 44;
    }
};

TEST(TableViewHeights, KeptPerRowAndAskedAgainOnlyForWhatChanged) {
    TableView table;
    table.resize(375, 600);
    table.show();
    ChangingSections data;
    table.setDataSource(&data);
    table.setDelegate(&data);
    const int afterLoad = table.heightQueryCount();
    EXPECT_GE(afterLoad, 150);

    // Scrolling through asks nothing.
    for (int y = 0; y <= table.maximumContentOffset().y(); y += 300) {
        // Steps of half a viewport bring every row on screen. The content is 150 * 44 = 6600
        // points high, so the last step lands exactly on the largest offset, 6000.
        table.setContentOffset(QPoint(0, y));
    }
    table.setContentOffset(QPoint(0, 0));
    EXPECT_EQ(table.heightQueryCount(), afterLoad);

    // A section reloaded with more rows: only its heights, and the sections below move down.
    data.asked[0] = data.asked[1] = data.asked[2] = 0;
    // The source has to answer with the new count before the table is told, since the table reads
    // it during the reload.
    data.rowsIn[1] = 60;
    table.reloadSections({1});
    EXPECT_EQ(data.asked[0], 0);
    EXPECT_EQ(data.asked[1], 60);
    EXPECT_EQ(data.asked[2], 0);
    // Sections 0 and 1 now hold 50 + 60 = 110 rows above this one. The position follows from
    // heights the table kept, as section 2 was not asked.
    EXPECT_EQ(table.rectForRow({2, 0}).y(), 110 * 44);
    EXPECT_EQ(table.contentSize().height(), 160 * 44);
    EXPECT_EQ(table.cellForRow({0, 0})->textLabel()->text(), QStringLiteral("0-0"));

    // reloadData asks all of them again.
    data.asked[0] = data.asked[1] = data.asked[2] = 0;
    table.reloadData();
    EXPECT_EQ(data.asked[0] + data.asked[1] + data.asked[2], 160);
}

// A row moved into another section keeps its cell and its height; the rows after its old place
// move up, those after its new place down, and nothing is asked.
TEST(TableViewHeights, ARowMovedToAnotherSectionKeepsItsCell) {
    // Sections 0 and 1 get three rows each, so rows of both are on screen together and both cells
    // can be held by pointer across the move.
    TableView table;
    table.resize(375, 600);
    table.show();
    ChangingSections data;
    data.rowsIn[0] = 3;
    data.rowsIn[1] = 3;
    table.setDataSource(&data);
    table.setDelegate(&data);
    TableViewCell *moving = table.cellForRow({0, 1});
    TableViewCell *staying = table.cellForRow({1, 0});
    // The pointers are compared and read below, so the test stops here if either row has no cell.
    ASSERT_TRUE(moving && staying);
    const int asked = table.heightQueryCount();
    const int requests = table.cellRequestCount();
    data.rowsIn[0] = 2;
    data.rowsIn[1] = 4;
    // {0, 1} is the place before the move and {1, 0} the place after it. Both counts were changed
    // first, 3 and 3 to 2 and 4, so the numbers agree and no reload is needed.
    table.moveRow({0, 1}, {1, 0});
    EXPECT_EQ(table.heightQueryCount(), asked);
    EXPECT_EQ(table.cellRequestCount(), requests);
    EXPECT_EQ(table.cellForRow({1, 0}), moving);
    EXPECT_EQ(table.cellForRow({1, 1}), staying);
    EXPECT_EQ(moving->indexPath(), (IndexPath{1, 0}));
    // Two rows are left in section 0 above it, so it sits at 88.
    EXPECT_EQ(moving->y(), 2 * 44);
    // The row that moved up kept its cell as well: it was filled as "0-2", and its text would read
    // "0-1" had it been asked for again.
    EXPECT_EQ(table.cellForRow({0, 1})->textLabel()->text(), QStringLiteral("0-2"));
}

// The address book: one section per initial, an A to Z index plus "#".
class IndexedNames final : public TableViewDataSource, public TableViewDelegate {
public:
    // Must stay in ascending order, since the lookup of a title takes the first letter that is not
    // below it.
    QStringList letters{"A", "B", "D", "F", "M", "W", "Z"};
    QStringList touched;

    int numberOfSections(TableView *) override { return int(letters.size()); }
    int numberOfRows(TableView *, int) override { return 6; }
    TableViewCell *cellForRow(TableView *table, const IndexPath &path) override {
        TableViewCell *cell = table->dequeueReusableCell(QStringLiteral("name"));
        if (!cell) {
            cell = new TableViewCell(QStringLiteral("name"));
        }
        cell->textLabel()->setText(QStringLiteral("%1 同学%2").arg(letters[path.section]).arg(path.row + 1));
        return cell;
    }
    int heightForRow(TableView *, const IndexPath &) override { return 60; }
    double heightForHeader(TableView *, int) override { return 28; }
    QWidget *viewForHeader(TableView *, int section) override {
        auto *label = new QLabel(QStringLiteral("  ") + letters[section]);
        label->setStyleSheet(QStringLiteral("background: rgb(237,236,243); color: rgb(102,102,102);"));
        return label;
    }
    QStringList sectionIndexTitles(TableView *) override {
        QStringList titles;
        for (char c = 'A'; c <= 'Z'; ++c) {
            titles.append(QString(QChar(c)));
        }
        titles.append(QStringLiteral("#"));
        return titles;
    }
    // A letter without names goes to the next letter that has some; "#" to none.
    int sectionForSectionIndexTitle(TableView *, const QString &title, int) override {
        // Logged before the search, so titles that lead to no section are recorded too.
        touched.append(title);
        for (int s = 0; s < int(letters.size()); ++s) {
            if (letters[s] >= title) {
                // "#" sorts before "A", so it meets the condition at the very first letter and has
                // to be turned away here. "C" passes over A and B and stops at D, section 2.
                return title == QStringLiteral("#") ? -1 : s;
            }
        }
        return -1;
    }
};

// Each section is 28 + 6 * 60 = 388 points high, so seven make 2716 and the largest offset is 2716
// - 600 = 2116. The helpers turn a title into a point on the strip and a section into the offset
// expected after a jump.
class TableSectionIndexTest : public ::testing::Test {
protected:
    TableSectionIndexTest() {
        table.resize(375, 600);
        table.setSectionIndexColor(QColor(150, 150, 150));
        table.show();
        table.setDataSource(&names);
        table.setDelegate(&names);
    }
    [[nodiscard]] QPoint titleCentre(const QString &title) const {
        // The rectangle is in the strip's own coordinates, so the point can be used directly for
        // taps and drags on the strip. The title must be one of the 27, as indexOf gives -1 for
        // others.
        return table.rectForSectionIndexTitle(int(table.sectionIndexTitles().indexOf(title))).center();
    }
    [[nodiscard]] int sectionTopOffset(int section) const {
        // A section near the end cannot reach the top: Z starts at 6 * 388 = 2328, beyond the
        // largest offset, so 2116 is expected.
        return qMin(table.rectForSection(section).top(), table.maximumContentOffset().y());
    }
    TableView table;
    IndexedNames names;
};

TEST_F(TableSectionIndexTest, TheStripStandsAtTheRightEdgeAndCellsLeaveRoomForIt) {
    QWidget *strip = table.sectionIndexView();
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->isVisible());
    EXPECT_EQ(strip->geometry(), QRect(375 - 16, 0, 16, 600));
    EXPECT_EQ(table.sectionIndexTitles().size(), 27);
    // 27 titles of 16 points, centred.
    EXPECT_EQ(table.rectForSectionIndexTitle(0), QRect(0, (600 - 27 * 16) / 2, 16, 16));
    EXPECT_EQ(table.cellForRow({0, 0})->contentView()->width(), 375 - 16);
    ui::screenshot(QStringLiteral("platform-table-section-index"), &table);

    // Without titles there is no strip and the cells have the full width.
    struct Plain : TableViewDataSource {
        int numberOfRows(TableView *, int) override { return 3; }
        TableViewCell *cellForRow(TableView *, const IndexPath &) override { return new TableViewCell; }
    } plain;
    // Just the data source is replaced; names stays the delegate. The strip disappears because the
    // new source supplies no titles.
    table.setDataSource(&plain);
    EXPECT_EQ(table.sectionIndexView(), nullptr);
    // Reads the strip after the table has let go of it, so the widget has to be hidden at once but
    // not deleted before the event loop runs.
    EXPECT_FALSE(strip->isVisible());
    EXPECT_EQ(table.cellForRow({0, 0})->contentView()->width(), 375);
}

TEST_F(TableSectionIndexTest, TouchingATitleJumpsToItsSection) {
    QWidget *strip = table.sectionIndexView();
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(ui::tap(strip, titleCentre("M")));
    EXPECT_EQ(names.touched, QStringList{"M"});
    EXPECT_EQ(table.contentOffset().y(), sectionTopOffset(4));
    // The next line uses the header, so the test stops here if section 4 has none.
    ASSERT_NE(table.headerView(4), nullptr);
    EXPECT_EQ(table.headerView(4)->y(), 0) << "the section's header at the top";

    // A letter without names goes to the next one with names; "#" goes nowhere.
    ASSERT_TRUE(ui::tap(strip, titleCentre("C")));
    EXPECT_EQ(table.contentOffset().y(), sectionTopOffset(2));
    ASSERT_TRUE(ui::tap(strip, titleCentre("#")));
    // The source answers -1 for "#", and the table must then stay where the last jump left it, at
    // section D.
    EXPECT_EQ(table.contentOffset().y(), sectionTopOffset(2));
    // Near the bottom the table stops at its end.
    ASSERT_TRUE(ui::tap(strip, titleCentre("Z")));
    EXPECT_EQ(table.contentOffset().y(), table.maximumContentOffset().y());
    EXPECT_TRUE(table.indexPathsForSelectedRows().isEmpty()) << "touching the index selects no row";
}

TEST_F(TableSectionIndexTest, DraggingOverTheStripVisitsEveryTitleOnTheWay) {
    QWidget *strip = table.sectionIndexView();
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(ui::drag(strip, titleCentre("A"), titleCentre("F"), 20));
    // The comparison is exact: a letter passed over or asked for twice in a row would fail,
    // although C and E have no names of their own.
    EXPECT_EQ(names.touched, (QStringList{"A", "B", "C", "D", "E", "F"}));
    EXPECT_EQ(table.contentOffset().y(), sectionTopOffset(3));
    // A drag past the end of the titles stays on the last one.
    names.touched.clear();
    // The titles end at 84 + 27 * 16 = 516, so the finger leaves them well before 599. The touch
    // is held to "#", and staying on it must not ask for it again.
    ASSERT_TRUE(ui::drag(strip, titleCentre("Y"), QPoint(8, 599), 10));
    EXPECT_EQ(names.touched, (QStringList{"Y", "Z", "#"}));
}

}  // namespace
