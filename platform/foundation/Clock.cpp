/*
 * Gives the time from the system or from a frozen value, as g_fixed decides, and keeps a list of
 * delayed work that runs only while advance() moves the frozen value on. schedule() just stores an
 * entry; advance() takes the earliest due one out, moves the time to it and calls it, until none
 * is left within the step. The state is file-level and has no lock, so callers must keep to one
 * thread.
 */
#include "platform/foundation/Clock.h"

#include <QPointer>

#include <algorithm>
#include <ctime>
#include <vector>

namespace {

struct ScheduledWork {
    quint64 id = 0;
    qint64 dueMs = 0;
    std::function<void()> work;
    QPointer<QObject> context;
    // A cleared QPointer looks the same as one never set, so this tells a destroyed context (skip
    // the work) from none given (run it).
    bool hadContext = false;
};

bool g_fixed = false;
qint64 g_fixedMs = 0;
qint64 g_systemOffsetMs = 0;
quint64 g_nextId = 1;
// Kept in scheduling order; the earliest due entry is searched for on each step (the list is short).
std::vector<ScheduledWork> g_scheduled;

std::vector<ScheduledWork>::iterator earliestDue(qint64 untilMs) {
    auto best = g_scheduled.end();
    for (auto it = g_scheduled.begin(); it != g_scheduled.end(); ++it) {
        // Strictly less, so of two entries due at 500 the one scheduled first stays the pick.
        if (it->dueMs <= untilMs && (best == g_scheduled.end() || it->dueMs < best->dueMs)) {
            best = it;
        }
    }
    return best;
}

}  // namespace

QDateTime Clock::now() {
    return g_fixed ? QDateTime::fromMSecsSinceEpoch(g_fixedMs)
                   : QDateTime::currentDateTime().addMSecs(g_systemOffsetMs);
}

qint64 Clock::nowMs() {
    return g_fixed ? g_fixedMs : QDateTime::currentMSecsSinceEpoch() + g_systemOffsetMs;
}

qint64 Clock::monotonicMs() {
    if (g_fixed) {
        return g_fixedMs;
    }
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

double Clock::timeIntervalSince1970() {
    return static_cast<double>(nowMs()) / 1000.0;
}

void Clock::setNow(const QDateTime &fixed) {
    setNowMs(fixed.toMSecsSinceEpoch());
}

void Clock::setNowMs(qint64 msSince1970) {
    g_fixed = true;
    g_fixedMs = msSince1970;
}

void Clock::advance(qint64 ms) {
    if (!g_fixed) {
        qWarning("Clock::advance needs a fixed clock (Clock::setNow)");
        return;
    }
    const qint64 target = g_fixedMs + std::max<qint64>(ms, 0);
    for (;;) {
        auto next = earliestDue(target);
        if (next == g_scheduled.end()) {
            break;
        }
        // Taken out of the list before it runs, because the work may schedule or cancel and so
        // invalidate the iterator.
        ScheduledWork due = std::move(*next);
        g_scheduled.erase(next);
        // Overdue work does not pull the time back: at 1000, an entry due at 700 runs at 1000,
        // while one due at 1200 moves it to 1200.
        g_fixedMs = std::max(g_fixedMs, due.dueMs);
        if (due.hadContext && !due.context) {
            continue;
        }
        if (due.work) {
            due.work();
        }
        if (!g_fixed) {
            return;  // the work went back to the system clock
        }
    }
    // The work may have set the clock past the target, which then stands.
    g_fixedMs = std::max(g_fixedMs, target);
}

void Clock::useSystemClock() {
    g_fixed = false;
    g_systemOffsetMs = 0;
    g_scheduled.clear();
}

void Clock::setSystemOffset(qint64 ms) {
    // Has to come first, as it zeroes the offset.
    useSystemClock();
    g_systemOffsetMs = ms;
}

bool Clock::isFixed() {
    return g_fixed;
}

quint64 Clock::schedule(qint64 dueMs, std::function<void()> work, QObject *context) {
    ScheduledWork entry;
    entry.id = g_nextId++;
    entry.dueMs = dueMs;
    entry.work = std::move(work);
    entry.context = context;
    entry.hadContext = context != nullptr;
    g_scheduled.push_back(std::move(entry));
    return g_scheduled.back().id;
}

void Clock::cancel(quint64 id) {
    const auto it = std::find_if(g_scheduled.begin(), g_scheduled.end(),
                                 [id](const ScheduledWork &w) { return w.id == id; });
    if (it != g_scheduled.end()) {
        g_scheduled.erase(it);
    }
}

bool Clock::isScheduled(quint64 id) {
    return std::any_of(g_scheduled.begin(), g_scheduled.end(),
                       [id](const ScheduledWork &w) { return w.id == id; });
}

int Clock::scheduledCount() {
    // Entries whose context died stay listed until due, so they are dropped before counting.
    g_scheduled.erase(std::remove_if(g_scheduled.begin(), g_scheduled.end(),
                                     [](const ScheduledWork &w) { return w.hadContext && !w.context; }),
                      g_scheduled.end());
    return static_cast<int>(g_scheduled.size());
}
