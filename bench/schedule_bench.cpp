// The schedule tab's week: laying out and painting a week of 300 occurrences with overlaps, and
// turning the page to the next week, against a 16 ms frame (goal: under 8 ms each).
#include "schedule/calendar/QX_RunningEventLayout.h"
#include "schedule/calendar/QX_RunningRootEntity.h"
#include "schedule/calendar/QX_RunningRootView.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

namespace {

constexpr int kScheduleBenchCount = 300;

// 300 occurrences of the week of `sunday`: 14 all-day items and timed items from 07:00 to 22:00
// of 20 to 120 minutes, placed at random so that many overlap (reply order: by day, then time).
QList<QX_RunningRootEntity> busyWeek(const QDate &sunday) {
    QRandomGenerator random(20160807);
    const char *const colors[] = {"#FFCB41", "#5ADBEE", "#94D201", "#F67A7A"};
    QList<QX_RunningRootEntity> events;
    for (int i = 0; i < kScheduleBenchCount; ++i) {
        QX_RunningRootEntity e;
        e.eventId = QString::number(1000 + i);
        e.eventTimeId = QString::number(5000 + i);
        e.eventName = QStringLiteral("课程%1").arg(i);
        e.realName = QStringLiteral("王建国");
        e.eventPlace = QStringLiteral("教学楼A%1").arg(100 + i % 50);
        e.eventUnit = i % 3 == 0 ? QStringLiteral("计算机学院") : QString();
        e.color = QString::fromLatin1(colors[i % 4]);
        e.runDate = sunday.addDays(i % 7).toString(QStringLiteral("yyyy-MM-dd"));
        if (i < 14) {
            e.isAllDay = QStringLiteral("1");
            e.beginTime = QStringLiteral("00:00");
            e.endTime = QStringLiteral("23:59");
        } else {
            e.isAllDay = QStringLiteral("0");
            const int begin = 7 * 60 + int(random.bounded(15 * 60));
            const int end = begin + 20 + int(random.bounded(100));
            e.beginTime = QStringLiteral("%1:%2").arg(begin / 60, 2, 10, QLatin1Char('0')).arg(begin % 60, 2, 10, QLatin1Char('0'));
            e.endTime = QStringLiteral("%1:%2").arg(end / 60, 2, 10, QLatin1Char('0')).arg(end % 60, 2, 10, QLatin1Char('0'));
        }
        events.append(e);
    }
    std::stable_sort(events.begin(), events.end(), [](const QX_RunningRootEntity &a, const QX_RunningRootEntity &b) {
        return a.runDate != b.runDate ? a.runDate < b.runDate : a.beginTime < b.beginTime;
    });
    return events;
}

void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The week view as the schedule screen shows it: 375 x 534 under the bar.
struct BenchWeek {
    BenchWeek() : host(), view(new QX_RunningRootView(QRect(0, 0, 375, 534), &host)) {
        host.resize(375, 534);
        host.show();
        QCoreApplication::processEvents();
    }
    QWidget host;
    QX_RunningRootView *view;
};

void BM_WeekOverlapEngine300(benchmark::State &state) {
    const QDate sunday = QDate::currentDate().addDays(-(QDate::currentDate().dayOfWeek() % 7));
    const QList<QX_RunningRootEntity> events = busyWeek(sunday);
    QStringList dates;
    for (int i = 0; i < 7; ++i) {
        dates << sunday.addDays(i).toString(QStringLiteral("yyyy-MM-dd"));
    }
    for (auto _ : state) {
        QX_RunningEventLayout layout(events, dates, 375.0 / 8.0);
        benchmark::DoNotOptimize(layout.placements().size());
    }
}
BENCHMARK(BM_WeekOverlapEngine300)->Unit(benchmark::kMillisecond);

// What the screen does with a week's reply: remove the old buttons, lay out 300 new ones.
void BM_WeekLayout300(benchmark::State &state) {
    BenchWeek week;
    const QList<QX_RunningRootEntity> events = busyWeek(week.view->firstDate());
    week.view->setRunEventArr(events);
    for (auto _ : state) {
        week.view->removeEventBtnFromSuperview();
        flushDeletes();
        week.view->setRunEventArr(events);
    }
    state.counters["buttons"] = double(week.view->eventBtnArr().size());
}
BENCHMARK(BM_WeekLayout300)->Unit(benchmark::kMillisecond);

// One full frame of the shown week with its 300 buttons (the hour area at the current hour).
void BM_WeekPaint300(benchmark::State &state) {
    BenchWeek week;
    week.view->setRunEventArr(busyWeek(week.view->firstDate()));
    QImage frame(week.host.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&frame);
        week.host.render(&painter);
    }
}
BENCHMARK(BM_WeekPaint300)->Unit(benchmark::kMillisecond);

// A swipe to the next week coming to rest: the buttons go, the strip folds, the three pages take
// new dates and lunar names and their grids are drawn again; the offset returns to the middle.
void BM_PageTurn(benchmark::State &state) {
    BenchWeek week;
    week.view->setRunEventArr(busyWeek(week.view->firstDate()));
    ScrollView *pager = week.view->horizontalScrollView();
    for (auto _ : state) {
        pager->setContentOffset(QPoint(2 * 375, 0));
        week.view->scrollViewDidEndDecelerating(pager);
        flushDeletes();
    }
}
BENCHMARK(BM_PageTurn)->Unit(benchmark::kMillisecond);

// The page turn followed by the new week's 300 occurrences and one painted frame.
void BM_PageTurnWithNewWeek300(benchmark::State &state) {
    BenchWeek week;
    const QList<QX_RunningRootEntity> events = busyWeek(week.view->firstDate());
    week.view->setRunEventArr(events);
    ScrollView *pager = week.view->horizontalScrollView();
    QImage frame(week.host.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        pager->setContentOffset(QPoint(2 * 375, 0));
        week.view->scrollViewDidEndDecelerating(pager);
        flushDeletes();
        week.view->setRunEventArr(events);
        QPainter painter(&frame);
        week.host.render(&painter);
    }
}
BENCHMARK(BM_PageTurnWithNewWeek300)->Unit(benchmark::kMillisecond);

}  // namespace
