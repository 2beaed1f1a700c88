/*
 * Turns a left-button drag that began on a button inside the pager into a drag of one scroll view.
 * The application-wide event filter drives it: a press records the button and the position, the
 * first move past the slop picks axis and target once, later moves shift that target, and a
 * release or hide ends in finish(). Wheel events take a separate path that leaves this press state
 * alone.
 */
#include "schedule/calendar/QX_RunningPanRelay.h"

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ScrollView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>

QX_RunningPanRelay::QX_RunningPanRelay(ScrollView *pager, QObject *parent) : QObject(parent), pager_(pager) {
    qApp->installEventFilter(this);
}

QX_RunningPanRelay::~QX_RunningPanRelay() {
    if (qApp) {
        qApp->removeEventFilter(this);
    }
}

ScrollView *QX_RunningPanRelay::verticalScrollViewAround(QWidget *widget) const {
    // The walk ends before the pager, and a view whose content fits its height is passed over so
    // that an outer one can be found.
    for (QWidget *w = widget; w && w != pager_; w = w->parentWidget()) {
        auto *view = qobject_cast<ScrollView *>(w);
        if (view && view->isScrollEnabled() && view->maximumContentOffset().y() > view->minimumContentOffset().y()) {
            return view;
        }
    }
    return nullptr;
}

bool QX_RunningPanRelay::isVerticalWheelOverAPage(const QWheelEvent *wheel) const {
    const QPoint delta = wheel->pixelDelta().isNull() ? wheel->angleDelta() : wheel->pixelDelta();
    // Equal amounts on both axes count as not vertical, so such a wheel still reaches the pager.
    if (qAbs(delta.y()) <= qAbs(delta.x())) {
        return false;
    }
    const QPoint at = pager_->mapFromGlobal(wheel->globalPosition().toPoint());
    QWidget *under = GestureRecognizer::pressTargetAt(pager_, at);
    return verticalScrollViewAround(under) != nullptr;
}

void QX_RunningPanRelay::finish() {
    // The state is cleared before endDrag() so that code run by that call finds no press in
    // progress; the local guarded pointer keeps the target at hand.
    QPointer<ScrollView> target = target_;
    pressed_ = nullptr;
    target_ = nullptr;
    decided_ = false;
    if (target && target->isDragging()) {
        target->endDrag();
    }
}

bool QX_RunningPanRelay::eventFilter(QObject *watched, QEvent *event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::Wheel) {
        if (watched == pager_.data() && isVerticalWheelOverAPage(static_cast<QWheelEvent *>(event))) {
            event->accept();
            return true;
        }
        return false;
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease && type != QEvent::Hide) {
        return false;
    }
    if (type == QEvent::Hide) {
        // The button went away under the finger (the week was reloaded): Qt sends it nothing
        // more, so the drag ends here.
        if (watched == pressed_.data()) {
            finish();
        }
        return false;
    }
    auto *mouse = static_cast<QMouseEvent *>(event);
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {  // a quick second press arrives as a double click
        auto *button = qobject_cast<QAbstractButton *>(watched);
        if (!button || mouse->button() != Qt::LeftButton) {
            return false;
        }
        finish();
        // A disabled button leaves the press to the widgets below it, the scroll views among them.
        if (pager_ && pager_->isVisible() && button->isEnabled() && pager_->isAncestorOf(button)) {
            pressed_ = button;
            pressAt_ = mouse->globalPosition().toPoint();
        }
        return false;
    }
    case QEvent::MouseMove: {
        if (!pressed_ || watched != pressed_.data() || !(mouse->buttons() & Qt::LeftButton)) {
            return false;
        }
        const QPoint delta = mouse->globalPosition().toPoint() - pressAt_;
        if (!decided_) {
            // The slop adds both axes: 6 right and 3 down makes 9 and stays with the button, 6 and
            // 4 makes 10 and starts a horizontal drag. A tie between the axes goes vertical.
            if (delta.manhattanLength() < kSlop) {
                return false;
            }
            decided_ = true;
            horizontal_ = qAbs(delta.x()) > qAbs(delta.y());
            ScrollView *target = horizontal_ ? pager_.data() : verticalScrollViewAround(pressed_->parentWidget());
            if (!target) {
                pressed_ = nullptr;  // nothing scrolls that way: the button keeps the touch
                return false;
            }
            target_ = target;
            // Cancelling the press can run other code, so both the relay and the target are
            // checked again before any member is used.
            QPointer<QX_RunningPanRelay> self(this);
            GestureRecognizer::cancelPress(pressed_);
            if (!self || !target_) {
                return true;
            }
            startOffset_ = target_->contentOffset();
            target_->beginDrag();
        }
        if (!target_) {
            return false;
        }
        const QPoint moved = horizontal_ ? QPoint(delta.x(), 0) : QPoint(0, delta.y());
        // The content offset moves against the pointer: from a start of 300, a drag of 40
        // downwards gives 260. Counting from the start offset keeps rounding or limits of single
        // moves from adding up.
        target_->dragTo(startOffset_ - moved);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        // A release marked as a cancelled press passes without finish(), so the drag state lasts
        // until the real release.
        if (!pressed_ || watched != pressed_.data() || GestureRecognizer::isCancelledPress(mouse)) {
            return false;
        }
        // Read before finish() clears the target. Without a relayed drag the button must get its
        // release, or it could not click.
        const bool relayed = !target_.isNull();
        finish();
        return relayed;
    }
    default:
        return false;
    }
}
