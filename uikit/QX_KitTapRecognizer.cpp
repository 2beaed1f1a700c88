/*
 * Follows a left press on the view through an event filter and reports a tap at its release. The
 * press sets tracking_ if the recognizer is enabled; a long move, a hide or the release clears it.
 * A release that finds it set must still pass the checks on its end point and shouldBegin() before
 * recognized is emitted and the action runs.
 */
#include "uikit/QX_KitTapRecognizer.h"

#include <QMouseEvent>
#include <QPointer>

QX_KitTapRecognizer::QX_KitTapRecognizer(QWidget *view, Action action)
    : GestureRecognizer(view, view), action_(std::move(action)) {
    if (view) {
        view->installEventFilter(this);
    }
}

bool QX_KitTapRecognizer::eventFilter(QObject *watched, QEvent *event) {
    if (watched != view()) {
        return GestureRecognizer::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {  // a quick second press arrives as a double click
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            tracking_ = isEnabled();
            pressAt_ = mouse->position().toPoint();
        }
        break;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (tracking_ && (mouse->position().toPoint() - pressAt_).manhattanLength() > kSlop) {
            // Moving back to the start does not revive the tap.
            tracking_ = false;
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!tracking_ || mouse->button() != Qt::LeftButton) {
            break;
        }
        tracking_ = false;
        const QPoint at = mouse->position().toPoint();
        // shouldBegin() stands last, so it is asked only about a tap that passes the other tests.
        if (isCancelledPress(mouse) || (at - pressAt_).manhattanLength() > kSlop ||
            !view()->rect().contains(at) || !shouldBegin()) {
            break;
        }
        location_ = at;
        // The action may delete the view (and this recognizer with it).
        QPointer<QX_KitTapRecognizer> self(this);
        emit recognized(this);
        if (self && action_) {
            auto action = action_;
            action(this);
        }
        // True stops the event from going on to a deleted view; otherwise the view still gets its
        // release.
        return self.isNull();
    }
    case QEvent::Hide:
        tracking_ = false;
        break;
    default:
        break;
    }
    return GestureRecognizer::eventFilter(watched, event);
}
