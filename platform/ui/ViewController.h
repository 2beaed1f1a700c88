#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class NavigationController;
class TabBarController;
class TabBarItem;

// A screen. The controller is its own view: a QWidget whose content is built in viewDidLoad,
// which runs once, the first time view() or loadViewIfNeeded() is called or the widget is
// about to be shown, whichever comes first.
//
// Appearance events (viewWillAppear, viewDidAppear, viewWillDisappear, viewDidDisappear) come
// from the containers (Window, NavigationController, TabBarController, modal presentation) in
// this order for every transition: old screen will-disappear, new screen will-appear, old
// screen did-disappear, new screen did-appear. Containers forward them to the child that is on
// screen (a navigation stack's top, a tab bar's selected tab); a plain controller forwards them
// to all of its child controllers. Overrides need not call the base.
//
// Ownership: a controller in a navigation stack, a tab bar or presented modally is owned by that
// container; when it leaves it (pop, dismiss, replaced stack) it is deleted with deleteLater(),
// so a pointer returned by popViewController() stays valid until the event loop runs again.
class ViewController : public QWidget {
    Q_OBJECT
public:
    explicit ViewController(QWidget *parent = nullptr);
    ~ViewController() override;

    // The view; loads it (viewDidLoad) on first call.
    QWidget *view();
    void loadViewIfNeeded();
    [[nodiscard]] bool isViewLoaded() const { return viewLoaded_; }

    [[nodiscard]] QString title() const { return title_; }
    void setTitle(const QString &title);

    // Containers found by walking up the parent controllers.
    [[nodiscard]] NavigationController *navigationController() const;
    [[nodiscard]] TabBarController *tabBarController() const;
    [[nodiscard]] ViewController *parentViewController() const { return parentController_; }

    // Created on first use; the tab bar shows it when this controller is one of its tabs.
    [[nodiscard]] TabBarItem *tabBarItem();

    // When set on a controller pushed above a tab's root, the tab bar hides while it is in the stack.
    [[nodiscard]] bool hidesBottomBarWhenPushed() const { return hidesBottomBarWhenPushed_; }
    void setHidesBottomBarWhenPushed(bool hides) { hidesBottomBarWhenPushed_ = hides; }

    // Child controllers. Adding reparents the child's widget into this one unless it already
    // sits somewhere inside it (the caller then places it where it wants). Removing detaches the
    // relation and the widget (parent = none); the caller deletes it.
    void addChildViewController(ViewController *child);
    void removeFromParentViewController();
    [[nodiscard]] QList<ViewController *> childViewControllers() const;

    // Modal presentation over the key window (full window). The presentation is recorded on the
    // root ancestor of this controller (its outermost container), as the platform does:
    // presentedViewController() of any controller inside that container gives the presented one.
    // Presenting while something is already presented presents over the top-most one of the
    // controller's layer of the window (see Window): a screen's presentation lies in the screen's
    // layer, one for the app in the app's, under whatever the call presented.
    //
    // What a screen presents belongs to it, as on the phone, also though it lies over the whole
    // window: it goes (dismissed without a choice, with what was presented over it) when the screen
    // goes. A sheet or alert drawn over the screen goes when the screen leaves the front (popped,
    // its tab left, the window's root replaced, deleted); a full-screen one, which hides the
    // screen itself, when the screen is deleted.
    enum class ModalPresentationStyle {
        FullScreen,      // the screens below disappear
        OverFullScreen,  // drawn over the screens below, which stay appeared (alerts, sheets)
    };
    void setModalPresentationStyle(ModalPresentationStyle style) { modalStyle_ = style; }
    [[nodiscard]] ModalPresentationStyle modalPresentationStyle() const { return modalStyle_; }
    void presentViewController(ViewController *controller, bool animated,
                               std::function<void()> completion = {});
    // Presents `controller` over the top of the key window's controllers for the app rather than
    // for a screen (an alert of the session, of a call): it belongs to no screen and stays until
    // answered. Nothing happens without a key window.
    static void presentOverKeyWindow(ViewController *controller, bool animated);
    // Presents `controller` for the screen that `view` is part of (the nearest controller among
    // its ancestors, `view` itself when it is one), which it then belongs to; over the key window
    // when `view` is part of no screen, in the layer of `view` (the call screen's alert over the
    // call).
    static void presentFromView(QWidget *view, ViewController *controller, bool animated);
    // Called on a presenter: dismisses what it presented (and everything above it in its layer).
    // Called on a presented controller (or a child of one) with nothing of its layer presented
    // above: dismisses itself. The completion runs after the dismissal, before this call returns.
    void dismissViewController(bool animated, std::function<void()> completion = {});
    [[nodiscard]] ViewController *presentedViewController() const;
    [[nodiscard]] ViewController *presentingViewController() const;

    // True between did-appear and will-disappear.
    [[nodiscard]] bool isAppeared() const { return appearance_ == Appearance::Appeared; }
    [[nodiscard]] bool isMovingToParent() const { return movingToParent_; }
    [[nodiscard]] bool isMovingFromParent() const { return movingFromParent_; }
    [[nodiscard]] bool isBeingPresented() const { return beingPresented_; }
    [[nodiscard]] bool isBeingDismissed() const { return beingDismissed_; }

    // Containers drive appearance through these; they call the hooks on this controller and then
    // on the children that childViewControllersForAppearance() gives. A repeated call in the same
    // state does nothing.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

protected:
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { Q_UNUSED(animated) }
    virtual void viewDidAppear(bool animated) { Q_UNUSED(animated) }
    virtual void viewWillDisappear(bool animated) { Q_UNUSED(animated) }
    virtual void viewDidDisappear(bool animated) { Q_UNUSED(animated) }
    // Called when a child is added (parent = this) or removed (parent = null).
    virtual void willMoveToParentViewController(ViewController *parent) { Q_UNUSED(parent) }
    virtual void didMoveToParentViewController(ViewController *parent) { Q_UNUSED(parent) }
    // Which children receive this controller's appearance events (all children by default).
    [[nodiscard]] virtual QList<ViewController *> childViewControllersForAppearance() const;

    void setVisible(bool visible) override;

private:
    friend class NavigationController;
    friend class TabBarController;
    friend class Window;
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
    void attachChild(ViewController *child);
    void present(ViewController *controller, bool animated, const std::function<void()> &completion, bool belongs);
    void detachChild(ViewController *child);
    [[nodiscard]] ViewController *rootAncestor() const;

    QString title_;
    QPointer<ViewController> parentController_;
    QList<QPointer<ViewController>> children_;
    QPointer<ViewController> presented_;
    QPointer<ViewController> presenter_;
    TabBarItem *tabBarItem_ = nullptr;
    ModalPresentationStyle modalStyle_ = ModalPresentationStyle::FullScreen;
    Appearance appearance_ = Appearance::Disappeared;
    bool appearanceAnimated_ = false;
    bool viewLoaded_ = false;
    bool loadingView_ = false;
    bool hidesBottomBarWhenPushed_ = false;
    bool movingToParent_ = false;
    bool movingFromParent_ = false;
    bool beingPresented_ = false;
    bool beingDismissed_ = false;
};
