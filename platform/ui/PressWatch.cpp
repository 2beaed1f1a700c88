#include "platform/ui/PressWatch.h"

#include "platform/foundation/Dispatch.h"
#include "platform/ui/DragFollower.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ScrollView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

ScrollView *innermostScrollViewAround(QWidget *widget) {
    for (QWidget *w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto *view = qobject_cast<ScrollView *>(w)) {
            return view;
        }
    }
    return nullptr;
}

bool takesClickFocus(const QWidget *widget) {
    const QWidget *proxy = widget;
    while (proxy->focusProxy()) {
        proxy = proxy->focusProxy();
    }
    return (widget->focusPolicy() & Qt::ClickFocus) && (proxy->focusPolicy() & Qt::ClickFocus);
}

bool isTextBox(const QWidget *widget) {
    return qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget);
}

}  // namespace

void PressWatch::ensure() {
    static QPointer<PressWatch> watch;
    if (!watch && qApp) {
        watch = new PressWatch;
    }
}

PressWatch::PressWatch() : QObject(qApp) {
    longPress_ = new RepeatingTimer(kLongPressMs, false, [this] { longPressed(); }, this);
    qApp->installEventFilter(this);
}

QAbstractScrollArea *PressWatch::textBoxOf(QWidget *widget) {
    auto *box = widget ? qobject_cast<QAbstractScrollArea *>(widget->parentWidget()) : nullptr;
    return box && isTextBox(box) && box->viewport() == widget ? box : nullptr;
}

bool PressWatch::holdsPressesOf(QWidget *widget) {
    if (!widget || !widget->isEnabled()) {
        return false;
    }
    return qobject_cast<QLineEdit *>(widget) || textBoxOf(widget) || DragFollower::around(widget);
}

QWidget *PressWatch::buttonPressed(QObject *watched) {
    return qobject_cast<QAbstractButton *>(watched);
}

bool PressWatch::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {  // a quick second press arrives as a press, then a double click
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (auto *window = qobject_cast<QWindow *>(watched)) {
            if (event->spontaneous() && mouse->button() == Qt::LeftButton) {
                if (event->type() == QEvent::MouseButtonPress) {
                    forgetHeldPress();  // a new press: whatever the last one left is over
                }
                holdFocusOfPressIn(window, mouse->position().toPoint());
            }
            return false;
        }
        if (delivering_ || mouse->button() != Qt::LeftButton) {
            return false;
        }
        auto *widget = qobject_cast<QWidget *>(watched);
        if (held_ && widget == held_->target && held_->phase == HeldPress::Phase::Deciding) {
            // The double click of a held press: it goes with the press, or nowhere.
            held_->events.emplace_back(mouse->clone());
            return true;
        }
        if (event->spontaneous() && !QApplication::activePopupWidget() && holdsPressesOf(widget)) {
            hold(widget, mouse);
            return true;
        }
        QWidget *button = buttonPressed(watched);
        if (!button) {
            return false;
        }
        button_ = nullptr;
        // A greyed-out button takes a tap as nothing, but a drag from it still moves the list or
        // form it lies in.
        if (innermostScrollViewAround(button)) {
            button_ = button;
            buttonPressAt_ = mouse->globalPosition().toPoint();
        }
        return false;
    }
    case QEvent::MouseMove:
        if (held_ && watched == held_->target.data()) {
            return heldMoved(static_cast<QMouseEvent *>(event));
        }
        if (button_ && watched == button_.data()) {
            return buttonMoved(static_cast<QMouseEvent *>(event));
        }
        return passOnFromDisabledButton(watched, static_cast<QMouseEvent *>(event));
    case QEvent::MouseButtonRelease:
        if (held_ && watched == held_->target.data() && !delivering_) {
            return heldReleased(static_cast<QMouseEvent *>(event));
        }
        if (watched == button_.data()) {
            button_ = nullptr;
        }
        if (heldFocus_ && watched == heldFocus_->pressed) {
            // A tap gives the focus now, before the widget handles its release (a button's
            // click comes after it, as it did after a focusing press).
            releaseHeldFocus(!GestureRecognizer::isCancelledPress(static_cast<QMouseEvent *>(event)));
        }
        return passOnFromDisabledButton(watched, static_cast<QMouseEvent *>(event));
    case QEvent::Hide:
        if (watched == button_.data()) {
            button_ = nullptr;
        }
        if (held_ && watched == held_->target.data()) {
            forgetHeldPress();
        }
        if (heldFocus_ && (watched == heldFocus_->pressed || watched == heldFocus_->focus)) {
            releaseHeldFocus(false);
        }
        return false;
    default:
        return false;
    }
}

// A left press at `pos` of `window` is on its way to the widget under it. When Qt would give that
// press's focus to a text input or a page, or to a button inside a scroll view, the widget refuses
// the focus until its release; the focus stays where it was if no other widget would take it.
void PressWatch::holdFocusOfPressIn(QWindow *window, QPoint pos) {
    releaseHeldFocus(false);
    if (QApplication::activePopupWidget()) {
        return;
    }
    QWidget *top = nullptr;
    for (QWidget *candidate : QApplication::topLevelWidgets()) {
        if (candidate->windowHandle() == window) {
            top = candidate;
            break;
        }
    }
    if (!top || !top->isEnabled()) {
        return;
    }
    QWidget *target = top->childAt(pos);
    if (!target) {
        return;
    }
    // Qt's way up from the widget under the press: the first enabled widget holding the point
    // that takes focus on a click, unless a focused widget comes first.
    QPoint local = target->mapFrom(top, pos);
    QWidget *focus = nullptr;
    for (QWidget *w = target; w; w = w->parentWidget()) {
        if (w->isEnabled() && w->rect().contains(local) && takesClickFocus(w)) {
            focus = w;
            break;
        }
        if (w->isWindow()) {
            return;
        }
        const QWidget *proxy = w->focusProxy() ? w->focusProxy() : w;
        if (proxy->hasFocus()) {
            return;
        }
        local += w->pos();
    }
    if (!focus || focus->hasFocus()) {
        return;
    }
    QWidget *pressed = nullptr;
    if (isTextBox(focus)) {
        pressed = static_cast<QAbstractScrollArea *>(focus)->viewport();
    } else if (holdsPressesOf(focus) || (buttonPressed(focus) && innermostScrollViewAround(focus))) {
        pressed = focus;
    }
    if (!pressed || (pressed != target && !pressed->isAncestorOf(target))) {
        return;
    }
    // Past the widget, Qt goes on looking: nothing above it may take the focus instead.
    for (QWidget *w = focus->parentWidget(); w && !w->isWindow(); w = w->parentWidget()) {
        const QWidget *proxy = w->focusProxy() ? w->focusProxy() : w;
        if (proxy->hasFocus()) {
            break;
        }
        if (w->isEnabled() && takesClickFocus(w)) {
            return;
        }
    }
    heldFocus_ = HeldFocus{focus, pressed, focus->focusPolicy()};
    focus->setFocusPolicy(Qt::NoFocus);
}

// Gives the held widget its policy back, and the focus when its press ended as a tap.
void PressWatch::releaseHeldFocus(bool focus) {
    if (!heldFocus_) {
        return;
    }
    const HeldFocus held = *heldFocus_;
    heldFocus_.reset();
    if (!held.focus) {
        return;
    }
    held.focus->setFocusPolicy(held.policy);
    if (focus && held.focus->isVisible() && held.focus->isEnabled()) {
        held.focus->setFocus(Qt::MouseFocusReason);
    }
}

void PressWatch::hold(QWidget *target, const QMouseEvent *press) {
    forgetHeldPress();
    held_ = HeldPress{};
    held_->target = target;
    held_->pressAt = press->globalPosition().toPoint();
    held_->events.emplace_back(press->clone());
    longPress_->start();
}

bool PressWatch::heldMoved(const QMouseEvent *mouse) {
    using Phase = HeldPress::Phase;
    const QPoint delta = mouse->globalPosition().toPoint() - held_->pressAt;
    switch (held_->phase) {
    case Phase::Selecting:
        return false;  // the long press's: the widget selects
    case Phase::Deciding:
        if (!(mouse->buttons() & Qt::LeftButton) || delta.manhattanLength() < kDragSlop) {
            return true;
        }
        beginHeldDrag(delta);
        return true;
    case Phase::Scrolling:
        scrollBox(delta);
        return true;
    case Phase::Following:
        if (held_->follower) {
            held_->follower->follow(delta);
        }
        return true;
    case Phase::Handed:
    case Phase::Still:
        return true;
    }
    return true;
}

// The finger moved past the slop: a drag, which no text input sees. The innermost of the text
// box, the content's follower and the scroll views around that can follow it takes it.
void PressWatch::beginHeldDrag(const QPoint &delta) {
    using Phase = HeldPress::Phase;
    longPress_->stop();
    releaseHeldFocus(false);
    QWidget *target = held_->target;
    if (QAbstractScrollArea *box = textBoxOf(target)) {
        const QScrollBar *across = box->horizontalScrollBar();
        const QScrollBar *down = box->verticalScrollBar();
        const bool sideways = qAbs(delta.x()) >= qAbs(delta.y());
        const QScrollBar *along = sideways ? across : down;
        if (along->maximum() > along->minimum()) {
            held_->phase = Phase::Scrolling;
            held_->boxStart = QPoint(across->value(), down->value());
            scrollBox(delta);
            return;
        }
    }
    if (DragFollower *follower = DragFollower::around(target); follower && follower->canFollow(delta)) {
        held_->phase = Phase::Following;
        held_->follower = follower;
        follower->beginFollowing();
        if (held_ && held_->follower) {
            held_->follower->follow(delta);
        }
        return;
    }
    for (ScrollView *view = innermostScrollViewAround(target); view; view = view->enclosingScrollView()) {
        if (view->isVisible() && view->canDragAlong(delta)) {
            held_->phase = Phase::Handed;
            // The view ends the press on the widget (a cancel, which goes nowhere) and drags from
            // where the finger went down.
            view->takeOverPress(held_->pressAt, target, delta);
            return;
        }
    }
    held_->phase = Phase::Still;
}

void PressWatch::scrollBox(const QPoint &delta) {
    QAbstractScrollArea *box = textBoxOf(held_->target);
    if (!box) {
        return;
    }
    QScrollBar *across = box->horizontalScrollBar();
    QScrollBar *down = box->verticalScrollBar();
    if (across->maximum() > across->minimum()) {
        across->setValue(held_->boxStart.x() - delta.x());
    }
    if (down->maximum() > down->minimum()) {
        // A plain text box scrolls by whole lines, any other by points.
        const int unit = qobject_cast<QPlainTextEdit *>(box) ? std::max(1, box->fontMetrics().lineSpacing()) : 1;
        down->setValue(held_->boxStart.y() - int(std::lround(double(delta.y()) / unit)));
    }
}

bool PressWatch::heldReleased(const QMouseEvent *mouse) {
    using Phase = HeldPress::Phase;
    const Phase phase = held_->phase;
    if (phase == Phase::Selecting) {
        held_.reset();
        return false;
    }
    if (phase == Phase::Deciding && !GestureRecognizer::isCancelledPress(mouse)) {
        // A tap: the widget gets the focus and the press, then this release.
        deliverHeldPress();
        held_.reset();
        return false;
    }
    if (phase == Phase::Following && held_->follower) {
        held_->follower->endFollowing();
    }
    // A drag, or a press another gesture took: the widget saw none of it.
    forgetHeldPress();
    releaseHeldFocus(false);
    return true;
}

void PressWatch::deliverHeldPress() {
    longPress_->stop();
    QPointer<QWidget> target = held_->target;
    std::vector<std::unique_ptr<QMouseEvent>> events = std::move(held_->events);
    held_->events.clear();
    if (heldFocus_ && heldFocus_->pressed == target) {
        releaseHeldFocus(true);
    }
    delivering_ = true;
    for (const std::unique_ptr<QMouseEvent> &event : events) {
        if (!target || !target->isVisible()) {
            break;
        }
        QApplication::sendEvent(target, event.get());
    }
    delivering_ = false;
}

void PressWatch::longPressed() {
    if (!held_ || held_->phase != HeldPress::Phase::Deciding) {
        return;
    }
    held_->phase = HeldPress::Phase::Selecting;
    deliverHeldPress();
}

void PressWatch::forgetHeldPress() {
    longPress_->stop();
    if (held_ && held_->phase == HeldPress::Phase::Following && held_->follower) {
        QPointer<DragFollower> follower = held_->follower;
        held_.reset();
        follower->endFollowing();
        return;
    }
    held_.reset();
}

// A disabled button keeps every mouse event from its parents (Qt's guard against a click going
// through it). Once a scroll view around it has taken over its press, the moves and the release
// that still come to the button (the finger's implicit grab) go on to its parent, and from there
// to that scroll view; the press itself stays with the button, so a tap on it does nothing.
bool PressWatch::passOnFromDisabledButton(QObject *watched, const QMouseEvent *mouse) {
    auto *button = qobject_cast<QAbstractButton *>(watched);
    QWidget *parent = button ? button->parentWidget() : nullptr;
    if (!parent || button->isEnabled() || GestureRecognizer::isCancelledPress(mouse) ||
        !innermostScrollViewAround(button)) {
        return false;
    }
    if (mouse->type() == QEvent::MouseMove && !(mouse->buttons() & Qt::LeftButton)) {
        return false;
    }
    QMouseEvent passed(mouse->type(), parent->mapFromGlobal(mouse->globalPosition()), mouse->scenePosition(),
                       mouse->globalPosition(), mouse->button(), mouse->buttons(), mouse->modifiers(),
                       mouse->pointingDevice());
    passed.setTimestamp(mouse->timestamp());
    QApplication::sendEvent(parent, &passed);
    return true;
}

bool PressWatch::buttonMoved(const QMouseEvent *mouse) {
    if (!(mouse->buttons() & Qt::LeftButton)) {
        return false;
    }
    const QPoint delta = mouse->globalPosition().toPoint() - buttonPressAt_;
    if (delta.manhattanLength() < kDragSlop) {
        return false;
    }
    QPointer<QWidget> button = button_;
    button_ = nullptr;
    for (ScrollView *view = innermostScrollViewAround(button); view; view = view->enclosingScrollView()) {
        if (view->isVisible() && view->canDragAlong(delta)) {
            // A drag: the press gives no focus.
            releaseHeldFocus(false);
            view->takeOverPress(buttonPressAt_, button, delta);
            return true;
        }
    }
    return false;  // nothing scrolls that way: the button keeps the touch
}
