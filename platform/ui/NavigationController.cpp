/*
 * Keeps a stack of child screens and shows the last one. Push, pop and replace each work out the
 * list they want and hand it to transition(), which compares it with the current one, attaches and
 * detaches screens, sends the appearance events and schedules deletions. The bar is built in
 * viewDidLoad(), possibly after the stack is filled, so code that touches it checks for null
 * first. A separate path, the application-wide event filter, follows mouse presses from the left
 * edge through the Edge states and ends in popViewController().
 */
#include "platform/ui/NavigationController.h"

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Images.h"
#include "platform/ui/TabBarController.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace {
constexpr int kGestureSlop = 10;
}

NavigationController::NavigationController(ViewController *root, QWidget *parent)
    : ViewController(parent) {
    popGesture_ = new GestureRecognizer(this, this);
    // The filter sits on the application because a press near the edge is delivered to whatever
    // widget of the top screen lies there, not to this controller.
    qApp->installEventFilter(this);
    if (root) {
        setViewControllers({root}, false);
    }
}

NavigationController::~NavigationController() {
    qApp->removeEventFilter(this);
}

void NavigationController::viewDidLoad() {
    bar_ = new QWidget(this);
    bar_->setObjectName("navigationBar");
    bar_->setAutoFillBackground(true);
    QPalette pal = bar_->palette();
    pal.setColor(QPalette::Window, QColor(52, 141, 254));
    bar_->setPalette(pal);
    barTitle_ = new QLabel(bar_);
    barTitle_->setTextFormat(Qt::PlainText);
    barTitle_->setAlignment(Qt::AlignCenter);
    barTitle_->setStyleSheet("color: white; font-size: 18px;");
    barBack_ = new QPushButton(bar_);
    barBack_->setObjectName("navigationBack");
    barBack_->setFlat(true);
    const QPixmap back = Images::named("backBt");
    if (!back.isNull()) {
        barBack_->setIcon(back);
    } else {
        barBack_->setText(QStringLiteral("<"));
    }
    connect(barBack_, &QPushButton::clicked, this, [this] { popViewController(true); });
    // The hidden flag and the stack can both be set before the bar exists, so they are applied to
    // it here.
    bar_->setHidden(barHidden_);
    updateBar();
}

QList<ViewController *> NavigationController::viewControllers() const {
    QList<ViewController *> out;
    // Entries are guarded pointers: a screen destroyed elsewhere leaves a null behind, which is
    // left out of the result.
    for (const auto &vc : stack_) {
        if (vc) {
            out.append(vc);
        }
    }
    return out;
}

ViewController *NavigationController::topViewController() const {
    for (int i = stack_.size() - 1; i >= 0; --i) {
        if (stack_[i]) {
            return stack_[i];
        }
    }
    return nullptr;
}

ViewController *NavigationController::visibleViewController() const {
    ViewController *top = topViewController();
    if (ViewController *presented = presentedViewController()) {
        return presented;
    }
    return top;
}

void NavigationController::pushViewController(ViewController *controller, bool animated) {
    if (!controller) {
        return;
    }
    QList<ViewController *> stack = viewControllers();
    // A screen stands in the stack once at most; pushing one that is already there changes
    // nothing.
    if (stack.contains(controller)) {
        return;
    }
    stack.append(controller);
    transition(stack, animated, true);
}

ViewController *NavigationController::popViewController(bool animated) {
    QList<ViewController *> stack = viewControllers();
    if (stack.size() <= 1) {
        return nullptr;
    }
    ViewController *popped = stack.takeLast();
    transition(stack, animated, false);
    // The pointer is still valid here, because transition() deletes with deleteLater(); it must
    // not be kept past the return to the event loop.
    return popped;
}

QList<ViewController *> NavigationController::popToViewController(ViewController *controller,
                                                                  bool animated) {
    QList<ViewController *> stack = viewControllers();
    const int index = stack.indexOf(controller);
    if (index < 0 || index == stack.size() - 1) {
        return {};
    }
    // With [A, B, C, D] and B as the target, index is 1: [C, D] are popped and [A, B] stay. An
    // unknown target, or one already on top, was turned away above.
    QList<ViewController *> popped = stack.mid(index + 1);
    transition(stack.mid(0, index + 1), animated, false);
    return popped;
}

QList<ViewController *> NavigationController::popToRootViewController(bool animated) {
    QList<ViewController *> stack = viewControllers();
    if (stack.isEmpty()) {
        return {};
    }
    return popToViewController(stack.first(), animated);
}

void NavigationController::setViewControllers(const QList<ViewController *> &controllers,
                                              bool animated) {
    QList<ViewController *> stack;
    for (ViewController *vc : controllers) {
        // Nulls are dropped, and of a repeated screen the first place counts.
        if (vc && !stack.contains(vc)) {
            stack.append(vc);
        }
    }
    const bool isPush = stack.size() >= stack_.size();
    transition(stack, animated, isPush);
}

// Brings the stack to newStack, which must hold no nulls or repeats. The order matters: new
// screens are attached first, then the top is exchanged, and removed screens are detached last, so
// that they are still children while their disappearance is reported. Popping B from [A, B] gives
// removed = [B], oldTop = B and newTop = A.
void NavigationController::transition(const QList<ViewController *> &newStack, bool animated,
                                      bool isPush) {
    Q_UNUSED(isPush)
    const QList<ViewController *> oldStack = viewControllers();
    ViewController *oldTop = topViewController();
    ViewController *newTop = newStack.isEmpty() ? nullptr : newStack.last();

    QList<ViewController *> removed;
    for (ViewController *vc : oldStack) {
        if (!newStack.contains(vc)) {
            removed.append(vc);
        }
    }
    for (ViewController *vc : newStack) {
        if (oldStack.contains(vc)) {
            continue;
        }
        // A screen that belongs to another controller is taken out of it first, so that it is not
        // a child of two.
        if (vc->parentController_ && vc->parentController_ != this) {
            vc->parentController_->detachChild(vc);
        }
        vc->willMoveToParentViewController(this);
        attachChild(vc);
        if (vc->parentWidget() != this) {
            vc->setParent(this);
        }
        vc->hide();
    }
    // The stack is replaced before the appearance events go out, so a screen that asks for the top
    // controller in one of them gets the new one.
    stack_.clear();
    for (ViewController *vc : newStack) {
        stack_.append(vc);
    }
    notifyTabBar();

    // Read once, so that each begin call below is matched by its end call even if a callback
    // changes the state in between.
    const bool appeared = isAppeared();
    // When just the screens beneath the top change, the top gets no appearance events.
    if (oldTop != newTop) {
        if (oldTop && removed.contains(oldTop)) {
            oldTop->movingFromParent_ = true;
        }
        if (newTop && !oldStack.contains(newTop)) {
            newTop->movingToParent_ = true;
        }
        if (newTop) {
            // The view has to be loaded before the screen is told that it will appear.
            newTop->loadViewIfNeeded();
        }
        if (appeared) {
            if (oldTop) {
                oldTop->beginAppearanceTransition(false, animated);
            }
            if (newTop) {
                newTop->beginAppearanceTransition(true, animated);
            }
        }
        if (newTop) {
            newTop->setGeometry(rect());
            newTop->show();
            newTop->raise();
        }
        // Raising the new top screen put it over the bar, so the bar is raised again.
        if (bar_) {
            bar_->raise();
        }
        if (oldTop) {
            oldTop->hide();
        }
        if (appeared) {
            if (oldTop) {
                oldTop->endAppearanceTransition();
            }
            if (newTop) {
                newTop->endAppearanceTransition();
            }
        }
        // The moving flags hold for the length of this exchange alone: a screen can read them in
        // its appearance events to tell a push or pop from being covered or uncovered.
        if (oldTop) {
            oldTop->movingFromParent_ = false;
        }
        if (newTop) {
            newTop->movingToParent_ = false;
        }
    }
    for (ViewController *vc : newStack) {
        if (vc != newTop) {
            vc->hide();
        }
        if (!oldStack.contains(vc)) {
            vc->didMoveToParentViewController(this);
        }
    }
    for (ViewController *vc : removed) {
        vc->willMoveToParentViewController(nullptr);
        detachChild(vc);
        vc->hide();
        vc->didMoveToParentViewController(nullptr);
        // Deletion is deferred because the call may come from a signal of the very screen being
        // removed, such as a click on its own back button.
        vc->deleteLater();
    }
    updateBar();
    emit stackChanged();
}

QList<ViewController *> NavigationController::childViewControllersForAppearance() const {
    // Screens beneath the top are hidden, so they take no part when this controller itself appears
    // or disappears.
    if (ViewController *top = topViewController()) {
        return {top};
    }
    return {};
}

void NavigationController::resizeEvent(QResizeEvent *event) {
    ViewController::resizeEvent(event);
    layoutTop();
}

void NavigationController::layoutTop() {
    // Covered screens are resized too, so that they already have the right size when a pop
    // uncovers them.
    for (ViewController *vc : viewControllers()) {
        vc->setGeometry(rect());
    }
    if (bar_) {
        bar_->setGeometry(0, 0, width(), kBarHeight);
        // The title leaves 50 points free on each side: 220 wide in a width of 320. Below a width
        // of 100 it shrinks to 0 instead of going negative.
        barTitle_->setGeometry(50, 30, qMax(0, width() - 100), 20);
        barBack_->setGeometry(0, 20, 44, 44);
    }
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
    Q_UNUSED(animated)
    barHidden_ = hidden;
    if (bar_) {
        bar_->setHidden(hidden);
        bar_->raise();
    }
}

void NavigationController::setInteractivePopGestureEnabled(bool enabled) {
    popGesture_->setEnabled(enabled);
}

void NavigationController::updateBar() {
    if (!bar_) {
        return;
    }
    ViewController *top = topViewController();
    barTitle_->setText(top ? top->title() : QString());
    barBack_->setVisible(stack_.size() > 1);
    layoutTop();
}

void NavigationController::notifyTabBar() {
    if (TabBarController *tabs = tabBarController()) {
        tabs->updateTabBarVisibility();
    }
}

bool NavigationController::eventFilter(QObject *watched, QEvent *event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseMove && type != QEvent::MouseButtonRelease) {
        return false;
    }
    auto *widget = qobject_cast<QWidget *>(watched);
    // Events for other windows, and for widgets outside this controller, are left alone. So is the
    // QWindow that Qt delivers a mouse event to before the widget, since it is no QWidget.
    if (!widget || !isVisible() || (widget != this && !isAncestorOf(widget))) {
        return false;
    }
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (GestureRecognizer::isCancelledPress(mouse)) {
        // Another gesture took the press over (a scroll view that began dragging); the edge
        // swipe, once it begins, still has the last word.
        return false;
    }
    // The event's own position is relative to the watched widget, which differs from press to
    // press, so the global one is mapped here.
    const QPoint pos = mapFromGlobal(mouse->globalPosition().toPoint());
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:  // a quick second press arrives as a double click
        if (edge_ == Edge::Candidate && pressTarget_) {
            return false;  // the same press propagating to a parent
        }
        edge_ = Edge::Idle;
        // The press is noted but not consumed, so a plain tap on a control near the edge still
        // works.
        if (mouse->button() == Qt::LeftButton && pos.x() <= kEdgeWidth && stack_.size() > 1 &&
            popGesture_->isEnabled()) {
            edge_ = Edge::Candidate;
            edgeStart_ = pos;
            pressTarget_ = widget;
        }
        return false;
    case QEvent::MouseMove: {
        if (edge_ == Edge::Active) {
            return true;
        }
        if (edge_ != Edge::Candidate) {
            return false;
        }
        const QPoint d = pos - edgeStart_;
        // Undecided until one axis reaches the slop. A move of (6, 4) waits, (12, 3) may begin the
        // swipe, and (12, 15) or a move to the left refuses it.
        if (qAbs(d.x()) < kGestureSlop && qAbs(d.y()) < kGestureSlop) {
            return false;
        }
        if (d.x() > 0 && qAbs(d.x()) > qAbs(d.y()) && popGesture_->shouldBegin()) {
            edge_ = Edge::Active;
            // The widget under the press must not see a click any more.
            if (pressTarget_) {
                GestureRecognizer::cancelPress(pressTarget_);
            }
            return true;
        }
        // Refused holds until the press ends, so a drag that started vertically cannot turn into a
        // back swipe later on.
        edge_ = Edge::Refused;
        return false;
    }
    case QEvent::MouseButtonRelease:
        if (edge_ == Edge::Active) {
            // The tracking is cleared before the pop, whose callbacks run inside this call and
            // should find no gesture in progress.
            edge_ = Edge::Idle;
            pressTarget_ = nullptr;
            // In a width of 375 the limit is 125: a release 126 points to the right pops, one at
            // 125 leaves the screen where it is. The release is consumed in both cases.
            if (pos.x() - edgeStart_.x() > width() / 3) {
                popViewController(true);
            }
            return true;
        }
        edge_ = Edge::Idle;
        pressTarget_ = nullptr;
        return false;
    default:
        return false;
    }
}
