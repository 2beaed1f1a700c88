#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <functional>

class RepeatingTimer;

// A property animation on the project's clock: the property of `target` moves from its value at
// the start to `endValue` over `durationMs`, easing in and out, one frame about every 16 ms — in
// virtual time while the clock is fixed (see Clock.h), so a test steps through it with
// Clock::advance. int, double, QPoint, QSize, QRect and QColor values are interpolated; a value of
// another type is set at the end. The animation belongs to its target (it ends without calling
// `finished` when the target dies) and deletes itself once it has ended.
class ViewAnimation final : public QObject {
    Q_OBJECT
public:
    static ViewAnimation *animate(QObject *target, const QByteArray &property, const QVariant &endValue,
                                  int durationMs, std::function<void()> finished = {});
    ~ViewAnimation() override;

    // Leaves the property where it is now; `finished` is not called.
    void stop();
    [[nodiscard]] bool isRunning() const { return running_; }

private:
    ViewAnimation(QObject *target, const QByteArray &property, const QVariant &endValue, int durationMs,
                  std::function<void()> finished);
    void step();
    void finish();
    [[nodiscard]] QVariant valueAt(double progress) const;

    static constexpr int kFrameMs = 16;
    QPointer<QObject> target_;
    QByteArray property_;
    QVariant start_;
    QVariant end_;
    int durationMs_ = 0;
    qint64 startMs_ = 0;
    std::function<void()> finished_;
    RepeatingTimer *frames_ = nullptr;
    RepeatingTimer *endTimer_ = nullptr;
    bool running_ = false;
};
