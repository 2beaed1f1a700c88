#include "schedule/detail/QX_RunActivityMsgController.h"

#include "platform/ui/TabBarController.h"

#include <QLabel>

QX_RunActivityMsgController::QX_RunActivityMsgController(QWidget *parent) : QX_BaseViewController(parent) {}

void QX_RunActivityMsgController::configureNavigation() {
    titleLab->setText(QStringLiteral("事件详情"));
}

void QX_RunActivityMsgController::viewWillAppear(bool animated) {
    Q_UNUSED(animated)
    if (TabBarController *tabs = tabBarController()) {
        tabs->setTabBarHidden(true);
    }
}
