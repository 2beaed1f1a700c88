#pragma once

#include "platform/ui/ViewController.h"

#include <QList>
#include <QPoint>
#include <QPointer>

class GestureRecognizer;
class QLabel;
class QPushButton;

// A stack of screens; only the top one is shown, filling this controller. Transitions are
// immediate (the animated flag is accepted and passed to the appearance events); completions
// run before the call returns.
//
// The interactive back gesture: a horizontal drag that starts within kEdgeWidth points of the
// left edge pops the top screen when released more than a third of the width to the right. It
// begins only with more than one screen on the stack and when interactivePopGestureRecognizer()
// is enabled and its delegate (if any) agrees.
//
// The platform's own navigation bar is hidden by default: screens draw their own 64-point bar.
// When shown it is a plain 64-point bar with the top screen's title and a back button; the
// screens still fill the whole controller beneath it.
class NavigationController : public ViewController {
    Q_OBJECT
public:
    static constexpr int kEdgeWidth = 20;
    static constexpr int kBarHeight = 64;

    explicit NavigationController(ViewController *root = nullptr, QWidget *parent = nullptr);
    ~NavigationController() override;

    void pushViewController(ViewController *controller, bool animated);
    // Returns the popped screen (deleted later), or null when only the root is left.
    ViewController *popViewController(bool animated);
    // Pops until `controller` is on top; returns the popped screens (deleted later).
    QList<ViewController *> popToViewController(ViewController *controller, bool animated);
    QList<ViewController *> popToRootViewController(bool animated);
    // Replaces the stack; screens not in the new list are deleted later.
    void setViewControllers(const QList<ViewController *> &controllers, bool animated = false);

    [[nodiscard]] QList<ViewController *> viewControllers() const;
    [[nodiscard]] ViewController *topViewController() const;
    // The top screen, or what it presents modally.
    [[nodiscard]] ViewController *visibleViewController() const;

    [[nodiscard]] bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated = false);

    [[nodiscard]] GestureRecognizer *interactivePopGestureRecognizer() const { return popGesture_; }
    void setInteractivePopGestureEnabled(bool enabled);

signals:
    // After every change of the stack (push, pop, replace).
    void stackChanged();

protected:
    void viewDidLoad() override;
    [[nodiscard]] QList<ViewController *> childViewControllersForAppearance() const override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class ViewController;
    void transition(const QList<ViewController *> &newStack, bool animated, bool isPush);
    void layoutTop();
    void updateBar();
    void notifyTabBar();

    QList<QPointer<ViewController>> stack_;
    GestureRecognizer *popGesture_ = nullptr;
    QWidget *bar_ = nullptr;
    QLabel *barTitle_ = nullptr;
    QPushButton *barBack_ = nullptr;
    bool barHidden_ = true;
    // Back gesture tracking.
    enum class Edge { Idle, Candidate, Active, Refused };
    Edge edge_ = Edge::Idle;
    QPoint edgeStart_;
    QPointer<QWidget> pressTarget_;
};
