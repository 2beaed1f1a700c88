#pragma once

#include "platform/ui/TabBarController.h"

// The four-tab root: schedule "奔跑", quick messages "快信" (with the unread badge), launcher
// "直通" and me "自信", each a navigation controller around a new root screen. Made anew each
// time a path reaches it.
class QX_RootTabBarController final : public TabBarController {
    Q_OBJECT
public:
    explicit QX_RootTabBarController(QWidget *parent = nullptr);

    void loadViewControllers();
    void loadCustomTabBar();

protected:
    void viewDidLoad() override;
    // While shown, the back-swipe of the navigation controller holding it (if any) is off, so the
    // user cannot swipe back to the welcome, login or guide screen.
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
};
