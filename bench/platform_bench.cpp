// Start-up to the first painted window (offscreen) and one scroll pass over a 10,000-row table.
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>

namespace {

// Two timings share one list screen, whose table asks a made-up source for its rows and takes
// cells back from the table's reuse queue. The screen makes its table in viewDidLoad and filters
// that table's events, so a paint raises a flag. Start-up spins the event loop on that flag, while
// scrolling shows one window and then steps the table's offset through its content.
class Rows final : public TableViewDataSource, public TableViewDelegate {
public:
    int numberOfRows(TableView *, int) override { return 10000; }
    TableViewCell *cellForRow(TableView *table, const IndexPath &path) override {
        TableViewCell *cell = table->dequeueReusableCell("row");
        if (!cell) {
            cell = new TableViewCell("row", TableViewCell::Style::Subtitle);
        }
        cell->textLabel()->setText(QStringLiteral("第 %1 行").arg(path.row));
        cell->detailTextLabel()->setText(QStringLiteral("详情"));
        return cell;
    }
    // Heights cycle through 44, 54, 64 and 74: row 6 gives 44 + 2 * 10 = 64.
    int heightForRow(TableView *, const IndexPath &path) override { return 44 + (path.row % 4) * 10; }
};

// A screen holding a table, as most list screens of the app are.
class ListScreen final : public ViewController {
public:
    Rows rows;
    TableView *table = nullptr;
    bool painted = false;

protected:
    void viewDidLoad() override {
        table = new TableView(TableView::Style::Plain, this);
        table->setGeometry(0, 64, 375, 667 - 64);
        table->setDataSource(&rows);
        table->setDelegate(&rows);
        table->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == table && event->type() == QEvent::Paint) {
            painted = true;
        }
        // False lets the paint go on to the table; the flag is read after processEvents returns,
        // so that paint is timed too.
        return false;
    }
};

void BM_StartupToFirstPaint(benchmark::State &state) {
    for (auto _ : state) {
        auto *window = new Window(QSize(375, 667));
        auto *screen = new ListScreen;
        window->setRootViewController(new NavigationController(screen));
        window->makeKeyAndVisible();
        while (!screen->painted) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        state.PauseTiming();
        delete window;
        // Flushes deleteLater objects now, so they neither pile up nor cost time in the next
        // iteration.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupToFirstPaint)->Unit(benchmark::kMillisecond);

void BM_TableScrollPass10000(benchmark::State &state) {
    Window window(QSize(375, 667));
    auto *screen = new ListScreen;
    window.setRootViewController(screen);
    window.show();
    QCoreApplication::processEvents();
    // Null until viewDidLoad has run, hence read after showing.
    TableView *table = screen->table;
    for (auto _ : state) {
        const int end = table->maximumContentOffset().y();
        // 200 is less than the table's 603 height, so successive views overlap and skip no row
        // between them.
        for (int y = 0; y <= end; y += 200) {
            table->setContentOffset(QPoint(0, y));
        }
        table->setContentOffset(QPoint(0, 0));
    }
    state.counters["cells"] = table->createdCellCount();
}
BENCHMARK(BM_TableScrollPass10000)->Unit(benchmark::kMillisecond);

}  // namespace
