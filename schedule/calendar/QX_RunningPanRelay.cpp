#include "schedule/calendar/QX_RunningPanRelay.h"

#include "platform/ui/ScrollView.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QWidget>

namespace {
const char *const kRunPanVerticalProperty = "runPanVertical";
}  // namespace

QX_RunningPanRelay::QX_RunningPanRelay(ScrollView *pager, QObject *parent) : QObject(parent), pager_(pager) {}

void QX_RunningPanRelay::watch(QWidget *view, ScrollView *vertical) {
    if (!view) {
        return;
    }
    view->setProperty(kRunPanVerticalProperty, QVariant::fromValue<QObject *>(vertical));
    view->installEventFilter(this);
}

void QX_RunningPanRelay::reset() {
    pressed_ = nullptr;
    target_ = nullptr;
    decided_ = false;
}

bool QX_RunningPanRelay::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            reset();
            pressed_ = watched;
            pressAt_ = mouse->globalPosition().toPoint();
        }
        return false;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!pressed_ || !(mouse->buttons() & Qt::LeftButton)) {
            return false;
        }
        const QPoint delta = mouse->globalPosition().toPoint() - pressAt_;
        if (!decided_) {
            if (delta.manhattanLength() < kSlop) {
                return false;
            }
            decided_ = true;
            horizontal_ = qAbs(delta.x()) > qAbs(delta.y());
            auto *vertical = qobject_cast<ScrollView *>(
                pressed_->property(kRunPanVerticalProperty).value<QObject *>());
            target_ = horizontal_ ? pager_.data() : vertical;
            if (!target_) {
                return false;
            }
            if (auto *button = qobject_cast<QAbstractButton *>(pressed_.data())) {
                button->setDown(false);
            }
            startOffset_ = target_->contentOffset();
            target_->beginDrag();
        }
        if (!target_) {
            return false;
        }
        const QPoint moved = horizontal_ ? QPoint(delta.x(), 0) : QPoint(0, delta.y());
        target_->dragTo(startOffset_ - moved);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (target_) {
            ScrollView *target = target_;
            reset();
            target->endDrag();
            return true;
        }
        reset();
        return false;
    }
    default:
        return false;
    }
}
