#include "schedule/resources/QX_RunResourcesController.h"

#include "schedule/resources/QX_RunResourcesMangerView.h"

#include <QLabel>

QX_RunResourcesController::QX_RunResourcesController(QWidget *parent) : QX_BaseViewController(parent) {}

void QX_RunResourcesController::configureNavigation() {
    titleLab->setText(QStringLiteral("资源管理"));
}

void QX_RunResourcesController::layoutSubviews() {
    const QSize screen = screenSize();
    resourcesView_ = new QX_RunResourcesMangerView(
        QRect(0, 64, screen.width(), screen.height() - 64),
        {QStringLiteral("我的资源"), QStringLiteral("共享资源"), QStringLiteral("本地文件")}, this);
    resourcesView_->show();
}
