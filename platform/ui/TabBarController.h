#pragma once

#include "platform/ui/ViewController.h"
#include "platform/ui/WeakDelegate.h"

#include <QList>
#include <QPointer>

class TabBar;
class TabBarController;

class TabBarControllerDelegate {
public:
    virtual ~TabBarControllerDelegate() = default;
    // Asked when the user taps a tab; false keeps the current one.
    [[nodiscard]] virtual bool tabBarControllerShouldSelect(TabBarController *tabBarController,
                                                           ViewController *controller) {
        Q_UNUSED(tabBarController) Q_UNUSED(controller)
        return true;
    }
    // After the user tapped a tab (also the current one).
    virtual void tabBarControllerDidSelect(TabBarController *tabBarController,
                                           ViewController *controller) {
        Q_UNUSED(tabBarController) Q_UNUSED(controller)
    }
};

// Tabs of screens with a 49-point bar at the bottom. Each tab's screen fills the whole
// controller (the bar is drawn over its bottom), so screens lay out in window coordinates. The
// bar hides while the selected tab is a navigation controller whose stack holds, above its
// root, a screen with hidesBottomBarWhenPushed.
class TabBarController : public ViewController {
    Q_OBJECT
public:
    explicit TabBarController(QWidget *parent = nullptr);
    ~TabBarController() override;

    // Takes ownership; the items of the bar are the controllers' tabBarItem()s.
    void setViewControllers(const QList<ViewController *> &controllers);
    [[nodiscard]] QList<ViewController *> viewControllers() const;

    [[nodiscard]] int selectedIndex() const { return selected_; }
    // Programmatic selection: no delegate calls.
    void setSelectedIndex(int index);
    [[nodiscard]] ViewController *selectedViewController() const;
    void setSelectedViewController(ViewController *controller);

    [[nodiscard]] TabBar *tabBar() const { return tabBar_; }
    [[nodiscard]] bool isTabBarHidden() const;
    void setTabBarHidden(bool hidden);  // explicit hiding on top of the pushed-screen rule

    void setDelegate(TabBarControllerDelegate *delegate) { delegate_ = delegate; }
    [[nodiscard]] TabBarControllerDelegate *delegate() const { return delegate_.get(); }

    // Re-applies the hiding rule; navigation controllers call it when their stack changes.
    void updateTabBarVisibility();

signals:
    void selectedIndexChanged(int index);

protected:
    [[nodiscard]] QList<ViewController *> childViewControllersForAppearance() const override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void userTapped(int index);
    void select(int index, bool animated);
    void layoutChildren();

    QList<QPointer<ViewController>> tabs_;
    TabBar *tabBar_ = nullptr;
    WeakDelegate<TabBarControllerDelegate> delegate_;
    int selected_ = -1;
    bool forcedHidden_ = false;
};
