/*
 * Watches a view's mouse events through an event filter and turns a left press held long enough
 * into one recognition. The press starts a timer, which a move beyond kSlop, a release, a hide or
 * a new duration stops. If it runs out and shouldBegin() agrees, fire() cancels the press, emits
 * recognized and runs the action; began_ then makes the filter swallow the moves and the release
 * that follow.
 */
#include "uikit/QX_KitLongPressRecognizer.h"

#include "platform/foundation/Dispatch.h"

#include <QMouseEvent>

QX_KitLongPressRecognizer::QX_KitLongPressRecognizer(QWidget *view, Action action)
    : GestureRecognizer(view, view), action_(std::move(action)) {
    if (view) {
        view->installEventFilter(this);
    }
}

QX_KitLongPressRecognizer::~QX_KitLongPressRecognizer() = default;

void QX_KitLongPressRecognizer::setMinimumPressDuration(int ms) {
    durationMs_ = qMax(1, ms);
    // A press already waiting is dropped, not retimed; the new duration counts from the next
    // press.
    stopTimer();
}

void QX_KitLongPressRecognizer::stopTimer() {
    if (timer_) {
        timer_->stop();
        // fire() runs inside this timer's own callback, so deleting it at once would destroy it
        // during its call.
        timer_->deleteLater();
        timer_ = nullptr;
    }
}

void QX_KitLongPressRecognizer::fire() {
    stopTimer();
    if (!shouldBegin()) {
        return;
    }
    began_ = true;
    // Cancelling the press or emitting may delete this recognizer, so the guard is tested before
    // members are touched again.
    QPointer<QX_KitLongPressRecognizer> self(this);
    cancelPress(pressTarget_ ? pressTarget_.data() : view());
    if (!self) {
        return;
    }
    emit recognized(this);
    if (self && action_) {
        // The copy stays alive if the action calls setAction or deletes the recognizer.
        auto action = action_;
        action(this);
    }
}

bool QX_KitLongPressRecognizer::eventFilter(QObject *watched, QEvent *event) {
    if (watched != view()) {
        return GestureRecognizer::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {  // a quick second press arrives as a double click
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton) {
            break;
        }
        began_ = false;
        stopTimer();
        if (!isEnabled()) {
            break;
        }
        pressAt_ = mouse->position().toPoint();
        pressTarget_ = pressTargetAt(view(), pressAt_);
        timer_ = new RepeatingTimer(durationMs_, false, [this] { fire(); }, this);
        timer_->start();
        break;
    }
    case QEvent::MouseMove: {
        if (began_) {
            return true;  // the long press owns the rest of the press
        }
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Distances add up: 6 across and 4 down still holds, 6 and 5 ends the wait.
        if ((mouse->position().toPoint() - pressAt_).manhattanLength() > kSlop) {
            stopTimer();
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (isCancelledPress(mouse)) {
            // This recognizer's own cancel passes through; another gesture's ends the wait.
            if (!began_) {
                stopTimer();
            }
            // began_ stays set here, because the real release is still to come and must be
            // swallowed.
            break;
        }
        stopTimer();
        if (std::exchange(began_, false)) {
            return true;
        }
        break;
    }
    case QEvent::Hide:
        stopTimer();
        began_ = false;
        break;
    default:
        break;
    }
    return GestureRecognizer::eventFilter(watched, event);
}
