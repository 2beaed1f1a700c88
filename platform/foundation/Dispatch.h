#pragma once

#include <QObject>
#include <functional>

// Main-queue dispatch. Work runs on the event loop of the main thread; when a context object is
// given and dies first, the work is dropped.
namespace Dispatch {
void async(std::function<void()> work, QObject *context = nullptr);
void after(int ms, std::function<void()> work, QObject *context = nullptr);
// Runs `work` on a worker thread and `done` back on the main thread (system queues of the app).
void background(std::function<void()> work, std::function<void()> done = {});
}  // namespace Dispatch

// Repeating or one-shot timer owned by `parent`; stop() or the parent's death ends it.
class RepeatingTimer final : public QObject {
    Q_OBJECT
public:
    RepeatingTimer(int intervalMs, bool repeats, std::function<void()> tick, QObject *parent);
    void start(bool fireNow = false);
    void stop();
    [[nodiscard]] bool isActive() const;
private:
    void timerEvent(QTimerEvent *event) override;
    std::function<void()> tick_;
    int intervalMs_ = 0;
    bool repeats_ = true;
    int timerId_ = 0;
};
