#include "schedule/calendar/QX_RunCreatActivityController.h"

#include "platform/ui/TabBarController.h"

#include <QLabel>

QX_RunCreatActivityController::QX_RunCreatActivityController(QWidget *parent) : QX_BaseViewController(parent) {}

void QX_RunCreatActivityController::viewDidLoad() {
    QX_BaseViewController::viewDidLoad();
    // The base screen may already have run the hook.
    if (!navigationConfigured_) {
        configureNavigation();
    }
}

void QX_RunCreatActivityController::configureNavigation() {
    navigationConfigured_ = true;
    titleLab->setText(isModify_ ? QStringLiteral("修改事件") : QStringLiteral("新事件"));
}

void QX_RunCreatActivityController::viewWillAppear(bool animated) {
    Q_UNUSED(animated)
    if (TabBarController *tabs = tabBarController()) {
        tabs->setTabBarHidden(true);
    }
}
