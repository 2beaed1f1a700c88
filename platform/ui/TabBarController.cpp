/*
 * Holds several child controllers that all fill the same rectangle, shows the selected one and
 * hides the rest, with the tab bar on top at the bottom. A tap comes from the bar into
 * userTapped(), which asks the delegate and then calls select(); a selection made by code goes to
 * select() directly, without the delegate. The bar has its own copy of the selected index, which
 * is updated after each change here. Children and the bar are sibling widgets, so the bar is
 * raised again after layout or selection changes.
 */
#include "platform/ui/TabBarController.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarItem.h"

TabBarController::TabBarController(QWidget *parent) : ViewController(parent) {
    tabBar_ = new TabBar(this);
    connect(tabBar_, &TabBar::itemTapped, this, &TabBarController::userTapped);
}

TabBarController::~TabBarController() = default;

// Replaces the set of tabs. Nulls and repeats are dropped, controllers already present are kept as
// they are, and those left out are deleted. The selection follows the controller, not its
// position: with A, B, C and B selected, setting B, C gives index 0 and no appearance calls.
// selectedIndexChanged is not emitted from here.
void TabBarController::setViewControllers(const QList<ViewController *> &controllers) {
    const QList<ViewController *> old = viewControllers();
    ViewController *oldSelected = selectedViewController();
    const bool appeared = isAppeared();
    QList<ViewController *> next;
    for (ViewController *vc : controllers) {
        if (vc && !next.contains(vc)) {
            next.append(vc);
        }
    }
    for (ViewController *vc : next) {
        if (old.contains(vc)) {
            continue;
        }
        // Leaves the former container first, so that a controller has one parent controller at a
        // time.
        if (vc->parentController_ && vc->parentController_ != this) {
            vc->parentController_->detachChild(vc);
        }
        attachChild(vc);
        if (vc->parentWidget() != this) {
            vc->setParent(this);
        }
        // New children start hidden; the selected one is shown further down.
        vc->hide();
    }
    tabs_.clear();
    // Items are collected in the order of tabs_, so an index from the bar can be used in tabs_
    // directly.
    QList<TabBarItem *> items;
    for (ViewController *vc : next) {
        tabs_.append(vc);
        items.append(vc->tabBarItem());
    }
    tabBar_->setItems(items);
    int index = next.indexOf(oldSelected);
    if (index < 0) {
        // The selected controller is gone: keep the position as far as possible. Index 3 with
        // three tabs left becomes 2, and -1 becomes 0.
        index = next.isEmpty() ? -1 : qBound(0, selected_, int(next.size()) - 1);
    }
    ViewController *newSelected = index >= 0 ? next[index] : nullptr;
    selected_ = index;
    if (oldSelected != newSelected) {
        // Both controllers begin before visibility changes and end after it. A container that has
        // not appeared only switches visibility.
        if (appeared) {
            if (oldSelected) {
                oldSelected->beginAppearanceTransition(false, false);
            }
            if (newSelected) {
                newSelected->beginAppearanceTransition(true, false);
            }
        }
        if (newSelected) {
            newSelected->show();
        }
        if (oldSelected) {
            oldSelected->hide();
        }
        if (appeared) {
            if (oldSelected) {
                oldSelected->endAppearanceTransition();
            }
            if (newSelected) {
                newSelected->endAppearanceTransition();
            }
        }
    }
    for (ViewController *vc : old) {
        if (!next.contains(vc)) {
            detachChild(vc);
            vc->hide();
            // Deletion waits for the event loop, and comes after the old selection has finished
            // its appearance calls above.
            vc->deleteLater();
        }
    }
    // The bar may still hold the old position after setItems(), so it is given the final index.
    tabBar_->setSelectedIndex(selected_);
    layoutChildren();
    updateTabBarVisibility();
}

QList<ViewController *> TabBarController::viewControllers() const {
    QList<ViewController *> out;
    for (const auto &vc : tabs_) {
        if (vc) {
            out.append(vc);
        }
    }
    return out;
}

ViewController *TabBarController::selectedViewController() const {
    return selected_ >= 0 && selected_ < tabs_.size() ? tabs_[selected_].data() : nullptr;
}

void TabBarController::setSelectedViewController(ViewController *controller) {
    // A null or unknown controller is not found and leaves the selection alone.
    const int index = viewControllers().indexOf(controller);
    if (index >= 0) {
        setSelectedIndex(index);
    }
}

void TabBarController::setSelectedIndex(int index) {
    select(index, false);
}

void TabBarController::select(int index, bool animated) {
    // Selecting the current tab again ends here, without appearance calls or a signal.
    if (index < 0 || index >= tabs_.size() || index == selected_) {
        return;
    }
    ViewController *oldVc = selectedViewController();
    ViewController *newVc = tabs_[index];
    const bool appeared = isAppeared();
    // Set before the controllers are called, so code they run already sees the new selection.
    selected_ = index;
    newVc->loadViewIfNeeded();
    if (appeared) {
        if (oldVc) {
            oldVc->beginAppearanceTransition(false, animated);
        }
        newVc->beginAppearanceTransition(true, animated);
    }
    newVc->setGeometry(rect());
    newVc->show();
    if (oldVc) {
        oldVc->hide();
    }
    tabBar_->setSelectedIndex(index);
    tabBar_->raise();
    // Reads the stack of the selected controller, so it has to follow the change of selected_.
    updateTabBarVisibility();
    if (appeared) {
        if (oldVc) {
            oldVc->endAppearanceTransition();
        }
        newVc->endAppearanceTransition();
    }
    emit selectedIndexChanged(index);
}

void TabBarController::userTapped(int index) {
    if (index < 0 || index >= tabs_.size()) {
        return;
    }
    ViewController *vc = tabs_[index];
    // The delegate can refuse a tap before anything changes.
    if (auto *d = delegate_.get(); d && !d->tabBarControllerShouldSelect(this, vc)) {
        return;
    }
    select(index, false);
    // Fetched anew, since handlers run by select() may have changed the delegate. This call also
    // follows a tap on the tab already selected, where select() does nothing.
    if (auto *d = delegate_.get()) {
        d->tabBarControllerDidSelect(this, vc);
    }
}

bool TabBarController::isTabBarHidden() const {
    return tabBar_->isHidden();
}

void TabBarController::setTabBarHidden(bool hidden) {
    // Remembered separately from the bar's visibility: passing false does not show the bar while a
    // pushed controller asks to hide it.
    forcedHidden_ = hidden;
    updateTabBarVisibility();
}

void TabBarController::updateTabBarVisibility() {
    bool hide = forcedHidden_;
    if (auto *nav = qobject_cast<NavigationController *>(selectedViewController())) {
        const QList<ViewController *> stack = nav->viewControllers();
        // Starts at 1 because the root was not pushed. One pushed controller with the flag is
        // enough, so the bar also stays hidden for controllers further up the same stack.
        for (int i = 1; i < stack.size(); ++i) {
            if (stack[i]->hidesBottomBarWhenPushed()) {
                hide = true;
            }
        }
    }
    tabBar_->setHidden(hide);
    tabBar_->raise();
}

QList<ViewController *> TabBarController::childViewControllersForAppearance() const {
    if (ViewController *vc = selectedViewController()) {
        return {vc};
    }
    return {};
}

void TabBarController::resizeEvent(QResizeEvent *event) {
    ViewController::resizeEvent(event);
    layoutChildren();
}

void TabBarController::layoutChildren() {
    for (ViewController *vc : viewControllers()) {
        // Hidden tabs are sized too, and each gets the full rectangle, so content extends beneath
        // the bar's 49 points.
        vc->setGeometry(rect());
    }
    tabBar_->setGeometry(0, height() - TabBar::kHeight, width(), TabBar::kHeight);
    tabBar_->raise();
}
