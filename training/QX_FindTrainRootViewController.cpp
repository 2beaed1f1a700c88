/*
 * Gives a training screen its title, its menu button and the menu behind it. The button runs
 * layoutMyFindTrainView, which makes the menu when there is none and shows it; the menu reports
 * the chosen entry through clickMyApply or clickMyCollect, which push a new screen and then
 * dismiss the menu.
 */
#include "training/QX_FindTrainRootViewController.h"

#include "platform/ui/TabBarController.h"
#include "training/QX_FindTrainMyApplyController.h"
#include "training/QX_FindTrainMyCollectController.h"

#include <QLabel>
#include <QPushButton>

QX_FindTrainRootViewController::QX_FindTrainRootViewController(QWidget *parent) : QX_BaseViewController(parent) {}

void QX_FindTrainRootViewController::configureNavigation() {
    titleLab->setText(QStringLiteral("找培训"));
    showMenuButton([this] { layoutMyFindTrainView(); });
}

void QX_FindTrainRootViewController::viewWillAppear(bool animated) {
    QX_BaseViewController::viewWillAppear(animated);
    if (TabBarController *tabs = tabBarController()) {
        tabs->setTabBarHidden(true);
    }
}

void QX_FindTrainRootViewController::layoutMyFindTrainView() {
    // The QPointer turns null by itself once the menu object is deleted, so the next press builds
    // a new one; a menu still alive is reused.
    if (!rootView_) {
        const QSize screen = screenSize();
        rootView_ = new QX_FindTrainRootView(QRect(0, contentRect().top(), screen.width(), screen.height()), this);
        rootView_->setDelegate(this);
    }
    rootView_->show();
    rootView_->raise();
}

void QX_FindTrainRootViewController::removeMenu() {
    if (rootView_) {
        rootView_->disappear();
    }
}

void QX_FindTrainRootViewController::clickMyApply() {
    pushController(new QX_FindTrainMyApplyController);
    removeMenu();
}

void QX_FindTrainRootViewController::clickMyCollect() {
    pushController(new QX_FindTrainMyCollectController);
    removeMenu();
}
