// Inserting 30 rows at the top of a 10,000-row table with variable row heights, as a list that
// receives a page of new entries does. Goal: under one frame (16 ms), painting included.
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QLabel>

#include <numeric>
#include <vector>

namespace {

constexpr int kTableBenchRows = 10000;
constexpr int kTableBenchInserted = 30;

// Items with heights from 44 to 124 points, spread so neighbouring rows differ.
class TableBenchItems final : public TableViewDataSource, public TableViewDelegate {
public:
    TableBenchItems() : items(kTableBenchRows) { std::iota(items.begin(), items.end(), 0); }
    std::vector<int> items;

    int numberOfRows(TableView *, int) override { return int(items.size()); }
    TableViewCell *cellForRow(TableView *table, const IndexPath &path) override {
        TableViewCell *cell = table->dequeueReusableCell(QStringLiteral("item"));
        if (!cell) {
            cell = new TableViewCell(QStringLiteral("item"), TableViewCell::Style::Subtitle);
        }
        const int item = items[size_t(path.row)];
        cell->textLabel()->setText(QStringLiteral("第 %1 条消息").arg(item));
        cell->detailTextLabel()->setText(QStringLiteral("来自 %1 号同学").arg(item % 97));
        return cell;
    }
    int heightForRow(TableView *, const IndexPath &path) override {
        return 44 + (items[size_t(path.row)] * 37) % 81;
    }
};

struct TableBenchFixture {
    TableBenchFixture() {
        table.resize(375, 667 - 64);
        table.show();
        table.setDataSource(&items);
        table.setDelegate(&items);
        QCoreApplication::processEvents();
        for (int r = 0; r < kTableBenchInserted; ++r) {
            paths.append({0, r});
        }
    }
    void insert(int firstItem) {
        items.items.insert(items.items.begin(), size_t(kTableBenchInserted), 0);
        std::iota(items.items.begin(), items.items.begin() + kTableBenchInserted, firstItem);
        table.insertRows(paths);
    }
    void removeInserted() {
        items.items.erase(items.items.begin(), items.items.begin() + kTableBenchInserted);
        table.deleteRows(paths);
    }
    TableBenchItems items;
    TableView table;
    QList<IndexPath> paths;
};

// Offset 0: the new rows fill the screen. Offset in the middle: the rows under the viewport all
// change (the offset stays, the content moves down by the new rows' heights).
void runTableBenchInsert(benchmark::State &state, bool paint) {
    TableBenchFixture bench;
    bench.table.setContentOffset(QPoint(0, int(state.range(0))));
    int firstItem = 100000;
    qint64 heights = 0;
    qint64 cells = 0;
    for (auto _ : state) {
        const int heightsBefore = bench.table.heightQueryCount();
        const int cellsBefore = bench.table.cellRequestCount();
        bench.insert(firstItem);
        if (paint) {
            bench.table.repaint();
        }
        heights += bench.table.heightQueryCount() - heightsBefore;
        cells += bench.table.cellRequestCount() - cellsBefore;
        state.PauseTiming();
        bench.removeInserted();
        firstItem += kTableBenchInserted;
        state.ResumeTiming();
    }
    // What one insertion asks of the delegate and the data source, and the cell widgets made in all.
    state.counters["heights"] = double(heights) / double(state.iterations());
    state.counters["cells"] = double(cells) / double(state.iterations());
    state.counters["created"] = bench.table.createdCellCount();
}

void BM_TableInsert30AtTop(benchmark::State &state) {
    runTableBenchInsert(state, false);
}
BENCHMARK(BM_TableInsert30AtTop)->Arg(0)->Arg(400000)->Unit(benchmark::kMicrosecond);

void BM_TableInsert30AtTopAndPaint(benchmark::State &state) {
    runTableBenchInsert(state, true);
}
BENCHMARK(BM_TableInsert30AtTopAndPaint)->Arg(0)->Arg(400000)->Unit(benchmark::kMicrosecond);

// For comparison: the same change by reloading the whole table (every height asked again).
void BM_TableReloadAfter30AtTop(benchmark::State &state) {
    TableBenchFixture bench;
    int firstItem = 100000;
    for (auto _ : state) {
        bench.items.items.insert(bench.items.items.begin(), size_t(kTableBenchInserted), 0);
        std::iota(bench.items.items.begin(), bench.items.items.begin() + kTableBenchInserted, firstItem);
        bench.table.reloadData();
        state.PauseTiming();
        bench.items.items.erase(bench.items.items.begin(), bench.items.items.begin() + kTableBenchInserted);
        bench.table.reloadData();
        firstItem += kTableBenchInserted;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TableReloadAfter30AtTop)->Unit(benchmark::kMicrosecond);

}  // namespace
