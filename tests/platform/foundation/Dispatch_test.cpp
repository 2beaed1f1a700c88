#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "WaitLimit.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QStringList>
#include <QTest>
#include <QThread>
#include <QTimeZone>

#include <atomic>
#include <memory>

namespace {

const QDateTime kStart(QDate(2026, 3, 1), QTime(9, 0), QTimeZone("Asia/Shanghai"));

// Label of a tick with the (virtual) time it ran at, in ms from kStart.
QString at(const QString &what) {
    return QString("%1@%2").arg(what).arg(Clock::nowMs() - kStart.toMSecsSinceEpoch());
}

}  // namespace

TEST(Clock, FixedClockReadsAndAdvances) {
    Clock::setNow(kStart);
    EXPECT_TRUE(Clock::isFixed());
    EXPECT_EQ(Clock::now(), kStart);
    EXPECT_EQ(Clock::nowMs(), kStart.toMSecsSinceEpoch());

    Clock::advance(1500);
    EXPECT_EQ(Clock::nowMs(), kStart.toMSecsSinceEpoch() + 1500);
    EXPECT_DOUBLE_EQ(Clock::timeIntervalSince1970(), (kStart.toMSecsSinceEpoch() + 1500) / 1000.0);

    Clock::useSystemClock();
    EXPECT_FALSE(Clock::isFixed());
    EXPECT_GE(Clock::nowMs(), QDateTime::currentMSecsSinceEpoch() - 1000);
}

TEST(VirtualTime, RepeatingTimerWithFireNowTicksAtOnceThenEveryInterval) {
    Clock::setNow(kStart);
    QObject owner;
    QStringList log;
    RepeatingTimer timer(1000, true, [&] { log << at("tick"); }, &owner);

    timer.start(true);
    EXPECT_EQ(log, QStringList({"tick@0"}));
    Clock::advance(999);
    EXPECT_EQ(log.size(), 1);
    Clock::advance(1);
    Clock::advance(2500);
    EXPECT_EQ(log, QStringList({"tick@0", "tick@1000", "tick@2000", "tick@3000"}));
    EXPECT_TRUE(timer.isActive());

    timer.stop();
    Clock::advance(5000);
    EXPECT_EQ(log.size(), 4);
    EXPECT_FALSE(timer.isActive());
}

TEST(VirtualTime, CountdownStopsItselfAtZero) {
    Clock::setNow(kStart);
    QObject owner;
    int remaining = 3;
    QStringList shown;
    RepeatingTimer *timer = nullptr;
    timer = new RepeatingTimer(1000, true, [&] {
        shown << QString("%1s").arg(remaining);
        if (--remaining < 0) {
            timer->stop();
        }
    }, &owner);

    timer->start(true);
    Clock::advance(10000);
    EXPECT_EQ(shown, QStringList({"3s", "2s", "1s", "0s"}));
    EXPECT_FALSE(timer->isActive());
}

TEST(VirtualTime, OneShotTimerFiresOnce) {
    Clock::setNow(kStart);
    QObject owner;
    int ticks = 0;
    RepeatingTimer timer(2000, false, [&] { ++ticks; }, &owner);
    timer.start();
    Clock::advance(1999);
    EXPECT_EQ(ticks, 0);
    Clock::advance(5000);
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(timer.isActive());
}

TEST(VirtualTime, AdvanceRunsDueWorkInTimeOrder) {
    Clock::setNow(kStart);
    QObject owner;
    QStringList log;
    Dispatch::after(300, [&] { log << at("a"); });
    Dispatch::after(100, [&] {
        log << at("b");
        // Due within this step: runs in the same advance, at its own time.
        Dispatch::after(50, [&] { log << at("b+50"); });
    });
    Dispatch::after(300, [&] { log << at("a2"); });  // same instant: scheduling order
    RepeatingTimer timer(200, true, [&] { log << at("t"); }, &owner);
    timer.start();

    Clock::advance(450);
    EXPECT_EQ(log, QStringList({"b@100", "b+50@150", "t@200", "a@300", "a2@300", "t@400"}));
    EXPECT_EQ(Clock::nowMs(), kStart.toMSecsSinceEpoch() + 450);
}

TEST(VirtualTime, WorkOfADeadContextIsDropped) {
    Clock::setNow(kStart);
    int runs = 0;
    auto context = std::make_unique<QObject>();
    Dispatch::after(10, [&] { ++runs; }, context.get());
    new RepeatingTimer(10, true, [&] { ++runs; }, context.get());
    context->findChild<RepeatingTimer *>()->start();
    context.reset();

    Clock::advance(100);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(Clock::scheduledCount(), 0);
}

TEST(VirtualTime, ReturningToTheSystemClockDropsScheduledWork) {
    Clock::setNow(kStart);
    int runs = 0;
    Dispatch::after(10, [&] { ++runs; });
    Clock::useSystemClock();
    Clock::setNow(kStart);
    Clock::advance(100);
    EXPECT_EQ(runs, 0);
}

TEST(Dispatch, AsyncAndAfterRunOnTheEventLoop) {
    QStringList log;
    Dispatch::async([&] { log << "async"; });
    Dispatch::after(20, [&] { log << "after"; });
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(ui::waitUntil([&] { return log.size() == 2; }, 5000));
    EXPECT_EQ(log, QStringList({"async", "after"}));
}

TEST(Dispatch, WorkIsDroppedWhenItsContextDiesOrOnReset) {
    int runs = 0;
    auto context = std::make_unique<QObject>();
    Dispatch::async([&] { ++runs; }, context.get());
    Dispatch::after(1, [&] { ++runs; }, context.get());
    context.reset();
    Dispatch::async([&] { ++runs; });
    Dispatch::reset();

    bool marker = false;
    Dispatch::after(30, [&] { marker = true; });
    EXPECT_TRUE(ui::waitUntil([&] { return marker; }, 5000));
    EXPECT_EQ(runs, 0);
}

// Asked for by every event of a turn, the work runs once, after the events queued before the
// first ask; asked for again later, again. Run early, its queued run does nothing; reset drops
// the queued run and a new ask runs it; a dead owner runs nothing.
TEST(Dispatch, CoalescedWorkRunsOnceAfterTheEventsAlreadyQueued) {
    QStringList log;
    auto owner = std::make_unique<QObject>();
    auto *work = new CoalescedWork([&] { log << "work"; }, owner.get());
    Dispatch::async([&] { log << "queued before"; });
    for (int i = 0; i < 3; ++i) {
        work->request();
    }
    Dispatch::async([&] { log << "queued after"; });
    EXPECT_TRUE(work->isRequested());
    EXPECT_TRUE(ui::waitUntil([&] { return log.size() == 3; }, 5000));
    EXPECT_EQ(log, QStringList({"queued before", "work", "queued after"}));
    EXPECT_FALSE(work->isRequested());

    log.clear();
    work->request();
    work->runNow();
    work->runNow();
    bool marker = false;
    Dispatch::async([&] { marker = true; });
    EXPECT_TRUE(ui::waitUntil([&] { return marker; }, 5000));
    EXPECT_EQ(log, QStringList{"work"});

    log.clear();
    work->request();
    Dispatch::reset();
    EXPECT_FALSE(work->isRequested());
    work->request();
    EXPECT_TRUE(ui::waitUntil([&] { return !log.isEmpty(); }, 5000));
    EXPECT_EQ(log, QStringList{"work"});

    log.clear();
    work->request();
    owner.reset();
    marker = false;
    Dispatch::async([&] { marker = true; });
    EXPECT_TRUE(ui::waitUntil([&] { return marker; }, 5000));
    EXPECT_TRUE(log.isEmpty());
}

TEST(Dispatch, BackgroundWorksOffTheMainThreadAndFinishesOnIt) {
    std::atomic<bool> workedOffMain = false;
    QThread *doneThread = nullptr;
    QThread *main = QThread::currentThread();
    Dispatch::background([&] { workedOffMain = QThread::currentThread() != main; },
                         [&] { doneThread = QThread::currentThread(); });
    EXPECT_TRUE(ui::waitUntil([&] { return doneThread != nullptr; }, 5000));
    EXPECT_TRUE(workedOffMain);
    EXPECT_EQ(doneThread, main);
}

TEST(Dispatch, RealTimerWithFireNowKeepsTicking) {
    QObject owner;
    int ticks = 0;
    RepeatingTimer timer(5, true, [&] { ++ticks; }, &owner);
    timer.start(true);
    EXPECT_EQ(ticks, 1);
    EXPECT_TRUE(ui::waitUntil([&] { return ticks >= 3; }, 5000));
    timer.stop();
    EXPECT_FALSE(timer.isActive());
}
