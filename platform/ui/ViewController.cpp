/*
 * Keeps the links between controllers and drives their life on screen. Controllers form a tree of
 * parents and children, while modal presentations form a chain running both ways through
 * presented_ and presenter_, entered at the outermost ancestor. A presentation is spliced into
 * that chain here and then handed to Window, which shows and hides the views and deletes what is
 * dismissed. Appearance is a state machine driven in two steps, begin then end, each passed from a
 * controller to its children. Both ends of a link must change together.
 */
#include "platform/ui/ViewController.h"

#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Window.h"

#include <QEvent>
#include <QPalette>
#include <QTimer>

namespace {

// Dismisses a presented controller (and what lies over it) when the screen it belongs to goes.
// A child of the presented controller, so it goes with it.
class PresentationOwner final : public QObject {
public:
    // The style is read once, here, so it has to be set before the controller is presented.
    PresentationOwner(ViewController *presented, ViewController *screen)
        : QObject(presented), presented_(presented), screen_(screen),
          leavesWithFront_(presented->modalPresentationStyle() == ViewController::ModalPresentationStyle::OverFullScreen) {
        // A full-screen presentation hides the screen itself, so watching for Hide would dismiss
        // it as soon as it appeared.
        if (leavesWithFront_) {
            screen->installEventFilter(this);
        }
        // The screen's last moments (its window may be going too): the dismissal waits for the
        // event loop, and goes with the presented controller if that goes first.
        connect(screen, &QObject::destroyed, this, [this] {
            QTimer::singleShot(0, presented_.data(), [presented = presented_] { dismiss(presented); });
        });
    }
    ~PresentationOwner() override {
        if (screen_ && leavesWithFront_) {
            screen_->removeEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        // A window minimised hides its widgets spontaneously, and a window hidden or closed as a
        // whole takes its screens along: they stay with their screens.
        if (watched == screen_ && event->type() == QEvent::Hide && !event->spontaneous() &&
            !screen_->window()->isHidden()) {
            dismiss(presented_);
        }
        return false;
    }

private:
    static void dismiss(const QPointer<ViewController> &presented) {
        // Window::dismissFrom() flags everything it removes before hiding it. If A presented B and
        // both go, hiding A reaches B's owner, and this check stops a second dismissal of B from
        // inside the first.
        if (!presented || presented->isBeingDismissed()) {
            return;
        }
        Window *win = qobject_cast<Window *>(presented->window());
        if (!win) {
            win = Application::shared().keyWindow();
        }
        if (win) {
            win->dismissFrom(presented, false);
        }
    }

    QPointer<ViewController> presented_;
    // Held as a widget: the screen's own ~QWidget hides it, when it is no longer a ViewController.
    QPointer<QWidget> screen_;
    bool leavesWithFront_;
};

}  // namespace

ViewController::ViewController(QWidget *parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}

// The neighbours in the presentation chain are only unlinked here, not joined to each other;
// joining them is part of Window::dismissFrom().
ViewController::~ViewController() {
    // Child widgets (child controllers, a presented modal) die after this body, inside
    // ~QWidget, when this object's members are already gone: they must not reach back.
    for (const QPointer<ViewController> &child : std::as_const(children_)) {
        // The link is cleared only if it still points here: attachChild() can give a child a new
        // parent without removing it from the old parent's list.
        if (child && child->parentController_ == this) {
            child->parentController_ = nullptr;
        }
    }
    if (presented_ && presented_->presenter_ == this) {
        presented_->presenter_ = nullptr;
    }
    if (parentController_) {
        parentController_->detachChild(this);
    }
    if (presenter_ && presenter_->presented_ == this) {
        presenter_->presented_ = nullptr;
    }
}

QWidget *ViewController::view() {
    loadViewIfNeeded();
    return this;
}

void ViewController::loadViewIfNeeded() {
    if (viewLoaded_ || loadingView_) {
        return;
    }
    loadingView_ = true;
    // Set before the hook runs, so a call to view() or show() inside viewDidLoad() does not start
    // it again. isViewLoaded() is therefore already true during the hook.
    viewLoaded_ = true;
    viewDidLoad();
    loadingView_ = false;
}

void ViewController::setVisible(bool visible) {
    // QWidget::show() arrives through this virtual, so the content is built before the first
    // showing; hiding alone does not build it.
    if (visible) {
        loadViewIfNeeded();
    }
    QWidget::setVisible(visible);
}

void ViewController::setTitle(const QString &title) {
    title_ = title;
    // No item is made just to hold a title: tabBarItem() copies title_ when it first creates one.
    if (tabBarItem_) {
        tabBarItem_->setTitle(title);
    }
    if (auto *nav = navigationController()) {
        nav->updateBar();
    }
}

NavigationController *ViewController::navigationController() const {
    // The walk starts at the parent, so a navigation controller does not find itself, and with
    // nested ones the nearest wins.
    for (ViewController *p = parentController_; p; p = p->parentController_) {
        if (auto *nav = qobject_cast<NavigationController *>(p)) {
            return nav;
        }
    }
    return nullptr;
}

TabBarController *ViewController::tabBarController() const {
    for (ViewController *p = parentController_; p; p = p->parentController_) {
        if (auto *tabs = qobject_cast<TabBarController *>(p)) {
            return tabs;
        }
    }
    return nullptr;
}

TabBarItem *ViewController::tabBarItem() {
    if (!tabBarItem_) {
        tabBarItem_ = new TabBarItem(this);
        tabBarItem_->setTitle(title_);
    }
    return tabBarItem_;
}

// Records the relation only; the widget's parent and the move hooks are left to the caller.
void ViewController::attachChild(ViewController *child) {
    if (!children_.contains(child)) {
        children_.append(child);
    }
    child->parentController_ = this;
}

void ViewController::detachChild(ViewController *child) {
    children_.removeAll(child);
    children_.removeAll(nullptr);
    if (child->parentController_ == this) {
        child->parentController_ = nullptr;
    }
}

void ViewController::addChildViewController(ViewController *child) {
    if (!child || child == this || child->parentController_ == this) {
        return;
    }
    if (child->parentController_) {
        // The old parent is left without a move to null: the child's hooks hear only of the new
        // parent.
        child->parentController_->detachChild(child);
    }
    child->willMoveToParentViewController(this);
    attachChild(child);
    if (!isAncestorOf(child)) {
        // QWidget::setParent() also hides the widget, so a child moved here has to be shown
        // afterwards.
        child->setParent(this);
    }
    child->didMoveToParentViewController(this);
}

void ViewController::removeFromParentViewController() {
    ViewController *parent = parentController_;
    if (!parent) {
        return;
    }
    willMoveToParentViewController(nullptr);
    parent->detachChild(this);
    setParent(nullptr);
    didMoveToParentViewController(nullptr);
}

QList<ViewController *> ViewController::childViewControllers() const {
    QList<ViewController *> out;
    for (const auto &c : children_) {
        if (c) {
            out.append(c);
        }
    }
    return out;
}

QList<ViewController *> ViewController::childViewControllersForAppearance() const {
    return childViewControllers();
}

ViewController *ViewController::rootAncestor() const {
    auto *vc = const_cast<ViewController *>(this);
    // Relies on the parent links never forming a ring.
    while (vc->parentController_) {
        vc = vc->parentController_;
    }
    return vc;
}

void ViewController::presentViewController(ViewController *controller, bool animated,
                                           std::function<void()> completion) {
    present(controller, animated, completion, true);
}

void ViewController::presentOverKeyWindow(ViewController *controller, bool animated) {
    Window *window = Application::shared().keyWindow();
    if (!controller || !window || !window->topPresentedOrRoot()) {
        return;
    }
    window->topPresentedOrRoot()->present(controller, animated, {}, false);
}

void ViewController::presentFromView(QWidget *view, ViewController *controller, bool animated) {
    for (QWidget *w = view; w; w = w->parentWidget()) {
        if (auto *screen = qobject_cast<ViewController *>(w)) {
            screen->presentViewController(controller, animated);
            return;
        }
    }
    // A view of no screen presents in its own layer (the call screen over the call).
    if (controller) {
        // Set here because presentOverKeyWindow() leaves the controller's layer as it finds it.
        Window::setLayer(controller, Window::layerOf(view));
    }
    presentOverKeyWindow(controller, animated);
}

void ViewController::present(ViewController *controller, bool animated, const std::function<void()> &completion,
                             bool belongs) {
    // When nothing can be presented, here or for want of a window below, the completion is not
    // called either.
    if (!controller || controller == this) {
        return;
    }
    Window *win = qobject_cast<Window *>(window());
    if (!win) {
        win = Application::shared().keyWindow();
    }
    if (!win) {
        return;
    }
    // A screen's presentation lies in the screen's layer. It goes over the top of its layer: what
    // a higher layer presented stays above it (the app's alert goes under the call's).
    if (belongs) {
        Window::setLayer(controller, Window::layerOf(this));
    }
    const Window::Layer layer = Window::layerOf(controller);
    ViewController *presenter = rootAncestor();
    // With root, an app sheet and a call alert in the chain, an app controller presented from the
    // root climbs to the sheet and stops below the alert.
    while (presenter->presented_ && Window::layerOf(presenter->presented_) <= layer) {
        presenter = presenter->presented_;
    }
    // Needed when the start is already too high: presentOverKeyWindow() begins at the top, so with
    // the call alert there an app controller steps back down to the sheet.
    while (Window::layerOf(presenter) > layer && presenter->presenter_) {
        presenter = presenter->presenter_;
    }
    // Takes over what the presenter had above it, before the presenter's link is overwritten
    // below.
    controller->presented_ = presenter->presented_;
    if (controller->presented_) {
        controller->presented_->presenter_ = controller;
    }
    controller->presenter_ = presenter;
    presenter->presented_ = controller;
    if (belongs) {
        // The owner watches this controller, not the presenter found above, so a screen deep
        // inside a container takes its own sheet along although the link sits on the container.
        new PresentationOwner(controller, this);
    }
    // True only during presentOver(), so appearance hooks called from there can ask
    // isBeingPresented(); the completion already sees false.
    controller->beingPresented_ = true;
    win->presentOver(presenter, controller, animated);
    controller->beingPresented_ = false;
    if (completion) {
        completion();
    }
}

// If root presents A and A presents B, the first call on A removes B and the next removes A
// itself. With nothing to dismiss, the completion still runs.
void ViewController::dismissViewController(bool animated, std::function<void()> completion) {
    ViewController *root = rootAncestor();
    ViewController *target = presentedViewController();
    if (!target && root->presenter_) {
        target = root;
    }
    if (target) {
        Window *win = qobject_cast<Window *>(target->window());
        if (!win) {
            win = Application::shared().keyWindow();
        }
        target->beingDismissed_ = true;
        if (win) {
            win->dismissFrom(target, animated);
        }
        // The target is still valid here because Window deletes it with deleteLater().
        target->beingDismissed_ = false;
    }
    if (completion) {
        completion();
    }
}

ViewController *ViewController::presentedViewController() const {
    // What lies over it in another layer (the call's alert) is not its presentation.
    ViewController *root = rootAncestor();
    ViewController *presented = root->presented_;
    return presented && Window::layerOf(presented) == Window::layerOf(root) ? presented : nullptr;
}

ViewController *ViewController::presentingViewController() const {
    // Unlike presentedViewController(), this does not compare layers, so the presenter may lie in
    // another one.
    return rootAncestor()->presenter_;
}

// A transition may be reversed before it ends: disappearing while still Appearing goes straight to
// Disappearing, and viewDidAppear() is then skipped. A repeated call returns before reaching the
// children.
void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    if (appearing) {
        if (appearance_ == Appearance::Appeared || appearance_ == Appearance::Appearing) {
            return;
        }
        loadViewIfNeeded();
        // The state changes before the hook, so a repeated call from inside viewWillAppear() does
        // nothing.
        appearance_ = Appearance::Appearing;
        // Kept for endAppearanceTransition(), which takes no argument and passes this value to the
        // did-hooks.
        appearanceAnimated_ = animated;
        viewWillAppear(animated);
    } else {
        if (appearance_ == Appearance::Disappeared || appearance_ == Appearance::Disappearing) {
            return;
        }
        appearance_ = Appearance::Disappearing;
        appearanceAnimated_ = animated;
        viewWillDisappear(animated);
    }
    for (ViewController *child : childViewControllersForAppearance()) {
        child->beginAppearanceTransition(appearing, animated);
    }
}

void ViewController::endAppearanceTransition() {
    if (appearance_ == Appearance::Appearing) {
        appearance_ = Appearance::Appeared;
        viewDidAppear(appearanceAnimated_);
    } else if (appearance_ == Appearance::Disappearing) {
        appearance_ = Appearance::Disappeared;
        viewDidDisappear(appearanceAnimated_);
    } else {
        return;
    }
    // Goes to all children, not just those chosen for appearance: one with no transition under way
    // returns at once, and one that began is finished even if the container's choice has changed
    // since.
    for (ViewController *child : childViewControllers()) {
        child->endAppearanceTransition();
    }
}
