#include "platform/ui/GestureRecognizer.h"

#include <QApplication>
#include <QMouseEvent>

namespace {
// Far outside any window: no widget's rectangle holds it, so nothing treats it as a click.
const QPointF kCancelledPressAt(-100000, -100000);
}  // namespace

GestureRecognizer::GestureRecognizer(QWidget *view, QObject *parent) : QObject(parent), view_(view) {}

bool GestureRecognizer::shouldBegin() {
    if (!enabled_) {
        return false;
    }
    if (auto *d = delegate_.get()) {
        return d->gestureRecognizerShouldBegin(this);
    }
    return true;
}

void GestureRecognizer::cancelPress(QWidget *target) {
    if (!target) {
        return;
    }
    QMouseEvent cancel(QEvent::MouseButtonRelease, kCancelledPressAt, kCancelledPressAt, kCancelledPressAt,
                       Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &cancel);
}

bool GestureRecognizer::isCancelledPress(const QMouseEvent *event) {
    return event && event->type() == QEvent::MouseButtonRelease &&
           event->globalPosition() == kCancelledPressAt;
}

QWidget *GestureRecognizer::pressTargetAt(QWidget *view, const QPoint &point) {
    if (!view) {
        return nullptr;
    }
    QWidget *child = view->childAt(point);
    return child ? child : view;
}
