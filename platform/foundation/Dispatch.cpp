/*
 * Puts work on the main event loop, on the Clock's virtual schedule or on a pool thread, and
 * builds a coalesced request and a timer beside it. Main-thread callbacks of Dispatch pass through
 * guarded(), which ties them to g_generation, so one increment in reset() voids those still
 * waiting. RepeatingTimer stands outside that counter and holds either a Qt timer id or a Clock
 * id, not both.
 */
#include "platform/foundation/Dispatch.h"

#include "platform/foundation/Clock.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QTimerEvent>

#include <algorithm>

namespace {

// Bumped by Dispatch::reset(); work queued under an older generation is dropped when it comes up.
quint64 g_generation = 0;

std::function<void()> guarded(std::function<void()> work) {
    return [generation = g_generation, work = std::move(work)] {
        if (generation == g_generation && work) {
            work();
        }
    };
}

}  // namespace

void Dispatch::async(std::function<void()> work, QObject *context) {
    QObject *receiver = context ? context : QCoreApplication::instance();
    if (!receiver || !work) {
        return;
    }
    QMetaObject::invokeMethod(receiver, guarded(std::move(work)), Qt::QueuedConnection);
}

void Dispatch::after(int ms, std::function<void()> work, QObject *context) {
    if (!work) {
        return;
    }
    ms = std::max(ms, 0);
    if (Clock::isFixed()) {
        Clock::schedule(Clock::nowMs() + ms, guarded(std::move(work)), context);
        return;
    }
    QObject *receiver = context ? context : QCoreApplication::instance();
    if (!receiver) {
        return;
    }
    QTimer::singleShot(ms, Qt::PreciseTimer, receiver, guarded(std::move(work)));
}

void Dispatch::background(std::function<void()> work, std::function<void()> done) {
    // Wrapped here, not on the worker, so it carries the generation of the call and a reset()
    // while the work runs drops `done`.
    auto finish = guarded(std::move(done));
    QThreadPool::globalInstance()->start([work = std::move(work), finish = std::move(finish)] {
        if (work) {
            work();
        }
        if (QCoreApplication *app = QCoreApplication::instance()) {
            QMetaObject::invokeMethod(app, finish, Qt::QueuedConnection);
        }
    });
}

void Dispatch::reset() {
    ++g_generation;
}

CoalescedWork::CoalescedWork(std::function<void()> work, QObject *parent)
    : QObject(parent), work_(std::move(work)) {}

bool CoalescedWork::isRequested() const {
    // A request from before a reset() no longer counts, so request() can queue anew though
    // requested_ is still true.
    return requested_ && generation_ == g_generation;
}

void CoalescedWork::request() {
    if (isRequested()) {
        return;
    }
    requested_ = true;
    generation_ = g_generation;
    const quint64 serial = ++serial_;
    Dispatch::async(
        [this, serial] {
            // After request(), runNow(), request(), two runs are queued; the first carries serial
            // 1 against 2 and leaves the work to the second.
            if (serial == serial_) {
                runNow();
            }
        },
        this);
}

void CoalescedWork::runNow() {
    if (!isRequested()) {
        return;
    }
    requested_ = false;
    // The work may ask for itself again (a new run is queued) or end its owner.
    if (auto work = work_) {
        work();
    }
}

// At an interval of 0 a repeating virtual timer would fall due at the same instant forever and
// advance() would not return, hence the minimum of 1.
RepeatingTimer::RepeatingTimer(int intervalMs, bool repeats, std::function<void()> tick,
                               QObject *parent)
    : QObject(parent), tick_(std::move(tick)), intervalMs_(std::max(intervalMs, 1)), repeats_(repeats) {}

RepeatingTimer::~RepeatingTimer() {
    stop();
}

void RepeatingTimer::start(bool fireNow) {
    stop();
    if (fireNow && !repeats_) {
        runTick();
        return;
    }
    if (Clock::isFixed()) {
        scheduleVirtual(Clock::nowMs() + intervalMs_);
    } else {
        timerId_ = startTimer(intervalMs_, Qt::PreciseTimer);
    }
    // The timer is armed before this tick, so a stop() inside the tick also cancels the next one.
    if (fireNow) {
        runTick();
    }
}

void RepeatingTimer::stop() {
    if (timerId_ != 0) {
        killTimer(timerId_);
        timerId_ = 0;
    }
    if (virtualId_ != 0) {
        Clock::cancel(virtualId_);
        virtualId_ = 0;
    }
}

bool RepeatingTimer::isActive() const {
    // Clock::useSystemClock() empties the schedule without telling the timer, so a leftover id
    // alone proves nothing.
    return timerId_ != 0 || (virtualId_ != 0 && Clock::isScheduled(virtualId_));
}

void RepeatingTimer::timerEvent(QTimerEvent *event) {
    if (event->timerId() != timerId_) {
        QObject::timerEvent(event);
        return;
    }
    // Ended before the tick, so a start() made inside it is not undone.
    if (!repeats_) {
        stop();
    }
    runTick();
}

void RepeatingTimer::scheduleVirtual(qint64 dueMs) {
    virtualId_ = Clock::schedule(dueMs, [this, dueMs] { virtualTick(dueMs); }, this);
}

void RepeatingTimer::virtualTick(qint64 dueMs) {
    virtualId_ = 0;
    if (repeats_) {
        // From the due instant, not from now, so ticks keep their rhythm.
        scheduleVirtual(dueMs + intervalMs_);
    }
    // With an interval of 100 started at 0, advance(250) ticks at 100 and 200 and leaves 300
    // scheduled.
    runTick();
}

void RepeatingTimer::runTick() {
    // The tick may stop, restart or even destroy this timer; copy what it needs first.
    if (auto tick = tick_) {
        tick();
    }
}
