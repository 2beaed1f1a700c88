#pragma once

#include <QDateTime>
#include <QObject>
#include <QtGlobal>
#include <functional>

// "Now" for the whole app. Tests may fix it and move it on; otherwise it is the system clock.
//
// Virtual time: while the clock is fixed, Dispatch::after and RepeatingTimer do not start real
// timers. They schedule their work on the clock instead, and advance(ms) runs every piece of work
// that falls due within the step, in time order (equal times in scheduling order), synchronously on
// the calling (main) thread, with now() reading the instant each piece was due. Work scheduled while
// advancing runs in the same call when it falls due before the step's end. setNow() runs nothing;
// scheduled work keeps its due instant and the clock never moves backwards while advancing.
// useSystemClock() drops all scheduled work. Timers pick their mode when they start: one started on
// the system clock stays a real timer after the clock is fixed, and the other way round.
class Clock final {
public:
    [[nodiscard]] static QDateTime now();
    [[nodiscard]] static qint64 nowMs();              // milliseconds since 1970
    [[nodiscard]] static double timeIntervalSince1970();  // seconds, with fraction
    // A clock that only runs on, in milliseconds from an arbitrary start: the system's, counting
    // the time the machine slept, which no setting of the wall clock (its owner's, the network's)
    // moves, nor setSystemOffset(). A fixed clock's time while it is fixed (advance() moves both).
    // Only differences of its readings mean anything.
    [[nodiscard]] static qint64 monotonicMs();

    static void setNow(const QDateTime &fixed);        // freezes the clock at this time
    static void setNowMs(qint64 msSince1970);          // the same, in milliseconds since 1970
    static void advance(qint64 ms);                     // moves a frozen clock on, running due work
    static void useSystemClock();
    // The system clock, running, but set wrong by `ms` (negative: behind): a phone whose owner set
    // its clock so, before the app started or while it runs (the wall clock steps, the monotonic
    // one does not). Timers stay real; useSystemClock() sets it right again.
    static void setSystemOffset(qint64 ms);
    [[nodiscard]] static bool isFixed();

    // Virtual-time scheduling for the dispatch and timer code (see above). `work` runs at `dueMs`
    // unless cancelled first or `context` (when given) is destroyed. Returns an id, never 0.
    static quint64 schedule(qint64 dueMs, std::function<void()> work, QObject *context = nullptr);
    static void cancel(quint64 id);
    [[nodiscard]] static bool isScheduled(quint64 id);
    [[nodiscard]] static int scheduledCount();
};
