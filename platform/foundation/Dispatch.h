#pragma once

#include <QObject>
#include <functional>

// Main-queue dispatch. Work runs on the event loop of the main thread; when a context object is
// given and dies first, the work is dropped. While the Clock is fixed, after() is scheduled in
// virtual time and runs from Clock::advance (see Clock.h); async() always uses the event loop.
namespace Dispatch {
void async(std::function<void()> work, QObject *context = nullptr);
void after(int ms, std::function<void()> work, QObject *context = nullptr);
// Runs `work` on a worker thread and `done` back on the main thread (system queues of the app).
void background(std::function<void()> work, std::function<void()> done = {});
// Drops every piece of main-thread work queued so far that has not run yet (tests start clean).
void reset();
}  // namespace Dispatch

// Work that many events of one turn of the main thread ask for, run once after them: a burst of
// messages makes one change of a screen, not one a message. request() queues the work behind
// the events queued so far unless it is queued already; the work runs once however often it was
// asked for meanwhile. It is owned by its parent and dropped with it.
class CoalescedWork final : public QObject {
    Q_OBJECT
public:
    CoalescedWork(std::function<void()> work, QObject *parent);
    void request();
    [[nodiscard]] bool isRequested() const;
    // Runs the requested work now instead of later (nothing when none is requested).
    void runNow();

private:
    std::function<void()> work_;
    bool requested_ = false;
    quint64 generation_ = 0;  // Dispatch::reset() drops queued work: a request of an older one is void
    quint64 serial_ = 0;      // the queued run that is still the one asked for
};

// Repeating or one-shot timer owned by `parent`; stop() or the parent's death ends it.
// start(true) ticks at once, then every interval (a one-shot timer started that way ticks only
// once). While the Clock is fixed at start(), the timer runs in virtual time (see Clock.h).
class RepeatingTimer final : public QObject {
    Q_OBJECT
public:
    RepeatingTimer(int intervalMs, bool repeats, std::function<void()> tick, QObject *parent);
    ~RepeatingTimer() override;
    void start(bool fireNow = false);
    void stop();
    [[nodiscard]] bool isActive() const;
    [[nodiscard]] int interval() const { return intervalMs_; }
private:
    void timerEvent(QTimerEvent *event) override;
    void scheduleVirtual(qint64 dueMs);
    void virtualTick(qint64 dueMs);
    void runTick();
    std::function<void()> tick_;
    int intervalMs_ = 0;
    bool repeats_ = true;
    int timerId_ = 0;
    quint64 virtualId_ = 0;
};
