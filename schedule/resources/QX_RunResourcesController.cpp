#include "schedule/resources/QX_RunResourcesController.h"

#include "schedule/resources/QX_RunResourcesMangerView.h"

#include <QLabel>

QX_RunResourcesController::QX_RunResourcesController(QWidget *parent) : QX_BaseViewController(parent) {}

void QX_RunResourcesController::configureNavigation() {
    titleLab->setText(QStringLiteral("资源管理"));
}

void QX_RunResourcesController::layoutSubviews() {
    resourcesView_ = new QX_RunResourcesMangerView(
        contentRect(),
        {QStringLiteral("我的资源"), QStringLiteral("共享资源"), QStringLiteral("本地文件")}, this);
    resourcesView_->show();
}
