#include "platform/ui/ViewAnimation.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"

#include <QColor>
#include <QEasingCurve>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace {
int mixInt(int from, int to, double t) {
    return from + qRound((to - from) * t);
}
}  // namespace

ViewAnimation *ViewAnimation::animate(QObject *target, const QByteArray &property, const QVariant &endValue,
                                      int durationMs, std::function<void()> finished) {
    if (!target) {
        return nullptr;
    }
    auto *animation = new ViewAnimation(target, property, endValue, durationMs, std::move(finished));
    if (durationMs <= 0) {
        animation->finish();
    }
    return animation;
}

ViewAnimation::ViewAnimation(QObject *target, const QByteArray &property, const QVariant &endValue,
                             int durationMs, std::function<void()> finished)
    : QObject(target),
      target_(target),
      property_(property),
      start_(target->property(property.constData())),
      end_(endValue),
      durationMs_(qMax(0, durationMs)),
      startMs_(Clock::nowMs()),
      finished_(std::move(finished)),
      running_(true) {
    frames_ = new RepeatingTimer(kFrameMs, true, [this] { step(); }, this);
    endTimer_ = new RepeatingTimer(qMax(1, durationMs_), false, [this] { finish(); }, this);
    frames_->start();
    endTimer_->start();
}

ViewAnimation::~ViewAnimation() = default;

void ViewAnimation::stop() {
    if (!running_) {
        return;
    }
    running_ = false;
    frames_->stop();
    endTimer_->stop();
    deleteLater();
}

void ViewAnimation::step() {
    if (!running_ || !target_) {
        return;
    }
    const qint64 elapsed = Clock::nowMs() - startMs_;
    const double progress = qBound(0.0, double(elapsed) / qMax(1, durationMs_), 1.0);
    if (progress < 1.0) {
        target_->setProperty(property_.constData(), valueAt(progress));
    }
}

void ViewAnimation::finish() {
    if (!running_ || !target_) {
        return;
    }
    running_ = false;
    frames_->stop();
    endTimer_->stop();
    target_->setProperty(property_.constData(), end_);
    deleteLater();
    if (auto finished = std::move(finished_)) {
        finished();
    }
}

QVariant ViewAnimation::valueAt(double progress) const {
    if (progress >= 1.0) {
        return end_;
    }
    const double t = QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(progress);
    const int type = end_.typeId();
    if (start_.typeId() != type) {
        return start_;
    }
    switch (type) {
    case QMetaType::Int:
        return mixInt(start_.toInt(), end_.toInt(), t);
    case QMetaType::Double:
        return start_.toDouble() + (end_.toDouble() - start_.toDouble()) * t;
    case QMetaType::QPoint: {
        const QPoint a = start_.toPoint();
        const QPoint b = end_.toPoint();
        return QPoint(mixInt(a.x(), b.x(), t), mixInt(a.y(), b.y(), t));
    }
    case QMetaType::QSize: {
        const QSize a = start_.toSize();
        const QSize b = end_.toSize();
        return QSize(mixInt(a.width(), b.width(), t), mixInt(a.height(), b.height(), t));
    }
    case QMetaType::QRect: {
        const QRect a = start_.toRect();
        const QRect b = end_.toRect();
        return QRect(mixInt(a.x(), b.x(), t), mixInt(a.y(), b.y(), t), mixInt(a.width(), b.width(), t),
                     mixInt(a.height(), b.height(), t));
    }
    case QMetaType::QColor: {
        const QColor a = start_.value<QColor>();
        const QColor b = end_.value<QColor>();
        return QColor(mixInt(a.red(), b.red(), t), mixInt(a.green(), b.green(), t), mixInt(a.blue(), b.blue(), t),
                      mixInt(a.alpha(), b.alpha(), t));
    }
    default:
        return start_;
    }
}
