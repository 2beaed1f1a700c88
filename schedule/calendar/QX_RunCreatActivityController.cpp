#include "schedule/calendar/QX_RunCreatActivityController.h"

#include "platform/ui/TabBarController.h"

#include <QLabel>

QX_RunCreatActivityController::QX_RunCreatActivityController(QWidget *parent) : QX_BaseViewController(parent) {}

void QX_RunCreatActivityController::configureNavigation() {
    titleLab->setText(isModify_ ? QStringLiteral("修改事件") : QStringLiteral("新事件"));
}

void QX_RunCreatActivityController::viewWillAppear(bool animated) {
    Q_UNUSED(animated)
    if (TabBarController *tabs = tabBarController()) {
        tabs->setTabBarHidden(true);
    }
}
