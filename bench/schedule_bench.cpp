// The schedule tab's week along the app's own path, for a shown week of 300 occurrences with
// overlaps: the reply's bytes made into records and the week's reminders set (goal: 10 ms), the
// buttons laid out (8 ms), one frame painted, and a page turn onto the busy week and away from it
// (8 ms each), against a 16 ms frame.
#include "platform/foundation/Clock.h"
#include "platform/notify/UserNotificationCenter.h"
#include "platform/ui/ScrollView.h"
#include "schedule/calendar/QX_RunActNotificationManager.h"
#include "schedule/calendar/QX_RunningEventLayout.h"
#include "schedule/calendar/QX_RunningRootEntity.h"
#include "schedule/calendar/QX_RunningRootServers.h"
#include "schedule/calendar/QX_RunningRootView.h"
#include "schedule/calendar/QX_RunningView.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRandomGenerator>
#include <QTimeZone>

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
        e.eventType = QString::number(1 + i % 4);
        e.remindWay = i % 3 == 0 ? QStringLiteral("15") : QStringLiteral("0");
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

// The bytes of the server's reply to the week query for those occurrences.
QByteArray weekReplyBytes(const QList<QX_RunningRootEntity> &events) {
    QJsonArray rows;
    for (const QX_RunningRootEntity &e : events) {
        rows.append(QJsonObject{{"eventId", e.eventId},       {"eventTimeId", e.eventTimeId}, {"eventName", e.eventName},
                                {"eventType", e.eventType},   {"color", e.color},             {"runDate", e.runDate},
                                {"beginTime", e.beginTime},   {"endTime", e.endTime},         {"isAllDay", e.isAllDay},
                                {"eventPlace", e.eventPlace}, {"eventUnit", e.eventUnit},     {"realName", e.realName},
                                {"remindWay", e.remindWay}});
    }
    return QJsonDocument(QJsonObject{{"status", 1}, {"msg", "ok"}, {"data", rows}}).toJson(QJsonDocument::Compact);
}

// The week shown on the tab at the start of a Sunday, with the project's clock fixed there so
// the week's reminders lie ahead.
struct ShownWeek : BenchWeek {
    ShownWeek() {
        Clock::setNow(QDateTime(view->firstDate(), QTime(0, 0), QTimeZone::systemTimeZone()));
        UserNotificationCenter::reset();
    }
    ~ShownWeek() {
        UserNotificationCenter::reset();
        Clock::useSystemClock();
    }
    [[nodiscard]] QStringList dates() const { return view->runningView()->topDateArr(); }
    // The reply's handling as the schedule screen does it, without the buttons: bytes to
    // records, then the week's reminders set again.
    QList<QX_RunningRootEntity> handleReply(const QByteArray &bytes) {
        QList<QX_RunningRootEntity> events;
        QX_ReplyEnvelope::Handlers handlers = QX_RunningRootServers::weekReplyHandlers(
            [&events](const QList<QX_RunningRootEntity> &records) { events = records; }, {});
        handlers.success(QJsonDocument::fromJson(bytes).object());
        reminders.addEventRemindWithEventArr(events, dates());
        return events;
    }
    // The buttons, as the screen lays out a week's reply.
    void layOut(const QList<QX_RunningRootEntity> &events) {
        view->removeEventBtnFromSuperview();
        view->runningView()->reloadGrid();
        view->setRunEventArr(events);
    }
    void turn(int direction) {
        ScrollView *pager = view->horizontalScrollView();
        pager->setContentOffset(QPoint(direction > 0 ? 2 * 375 : 0, 0));
        view->scrollViewDidEndDecelerating(pager);
        flushDeletes();
    }
    QX_RunActNotificationManager reminders;
};

// The reply of a busy week handled: parsed, made into records, its reminders set (every reload
// of the week sets them again, so the week's earlier reminders are there already, with those of
// the eight busy weeks after it that the user paged through: some 900 reminders in all).
void BM_WeekReplyHandling300(benchmark::State &state) {
    ShownWeek week;
    for (int later = 1; later <= 8; ++later) {
        const QDate sunday = week.view->firstDate().addDays(7 * later);
        QStringList dates;
        for (int i = 0; i < 7; ++i) {
            dates << sunday.addDays(i).toString(QStringLiteral("yyyy-MM-dd"));
        }
        week.reminders.addEventRemindWithEventArr(busyWeek(sunday), dates);
    }
    const QByteArray bytes = weekReplyBytes(busyWeek(week.view->firstDate()));
    week.handleReply(bytes);
    for (auto _ : state) {
        benchmark::DoNotOptimize(week.handleReply(bytes).size());
    }
    state.counters["reminders"] = double(UserNotificationCenter::current().scheduledLocalNotifications().size());
}
BENCHMARK(BM_WeekReplyHandling300)->Unit(benchmark::kMillisecond);

// From the reply's bytes to the week on screen: handling, layout and one painted frame.
void BM_WeekReplyToScreen300(benchmark::State &state) {
    ShownWeek week;
    const QByteArray bytes = weekReplyBytes(busyWeek(week.view->firstDate()));
    QImage frame(week.host.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        week.layOut(week.handleReply(bytes));
        QPainter painter(&frame);
        week.host.render(&painter);
    }
}
BENCHMARK(BM_WeekReplyToScreen300)->Unit(benchmark::kMillisecond);

// Turning away from the busy week: its 300 buttons go and the next week's empty grid shows
// (the busy week is put back, untimed, before each turn).
void BM_PageTurnAwayFromBusyWeek300(benchmark::State &state) {
    ShownWeek week;
    const QList<QX_RunningRootEntity> events = busyWeek(week.view->firstDate());
    for (auto _ : state) {
        state.PauseTiming();
        week.turn(-1);
        week.layOut(events);
        state.ResumeTiming();
        week.turn(+1);
    }
}
BENCHMARK(BM_PageTurnAwayFromBusyWeek300)->Unit(benchmark::kMillisecond);

// Turning onto the busy week: the turn, then the week's 300 occurrences (dated in it) laid out.
void BM_PageTurnOntoBusyWeek300(benchmark::State &state) {
    ShownWeek week;
    const QDate busySunday = week.view->firstDate().addDays(7);
    const QList<QX_RunningRootEntity> events = busyWeek(busySunday);
    for (auto _ : state) {
        state.PauseTiming();
        if (week.view->firstDate() == busySunday) {
            week.turn(-1);
            week.layOut({});
        }
        state.ResumeTiming();
        week.turn(+1);
        week.layOut(events);
    }
    state.counters["buttons"] = double(week.view->eventBtnArr().size());
}
BENCHMARK(BM_PageTurnOntoBusyWeek300)->Unit(benchmark::kMillisecond);

}  // namespace
