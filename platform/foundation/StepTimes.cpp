/*
 * Prints timestamped lines to standard error when an environment variable is set, either at once
 * or after a window's next repaint. For the latter, a short-lived event filter waits for the
 * window's update request and marks from a zero-delay timer. The marks share one clock, which the
 * first of them starts.
 */
#include "platform/foundation/StepTimes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtGlobal>
#include <cstdio>

namespace {
// Watches one window for its next repaint, then marks and goes.
class StepPaintWatch final : public QObject {
public:
    StepPaintWatch(QObject *window, QString what) : QObject(window), window_(window), what_(std::move(what)) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == window_ && event->type() == QEvent::UpdateRequest) {
            // Taken off at the first update request, so another one before the timer fires cannot
            // queue a second mark.
            window_->removeEventFilter(this);
            // The repaint runs when the filter returns; the mark after it.
            QTimer::singleShot(0, this, [this] {
                StepTimes::mark(what_);
                deleteLater();
            });
        }
        return false;
    }

private:
    QPointer<QObject> window_;
    QString what_;
};
}  // namespace

bool StepTimes::enabled() {
    static const bool on = qEnvironmentVariableIsSet("BREVANTO_STEP_TIMES");
    return on;
}

void StepTimes::mark(const QString &what) {
    if (!enabled()) {
        return;
    }
    static QElapsedTimer since;
    if (!since.isValid()) {
        since.start();
    }
    const double ms = double(since.nsecsElapsed()) / 1e6;
    std::fprintf(stderr, "step %.3f %s\n", ms, what.toUtf8().constData());
    std::fflush(stderr);
}

void StepTimes::markAfterNextPaint(QObject *window, const QString &what) {
    if (!enabled() || !window) {
        return;
    }
    // The window is the watch's parent, so a window destroyed before its repaint takes the watch
    // along and no mark is printed.
    new StepPaintWatch(window, what);
}
