/*
 * Shows the upload list under its title; layoutSubviews creates the table as a child of this
 * screen, so Qt's parent ownership deletes it.
 */
#include "schedule/resources/QX_RunResourcesListController.h"

#include "schedule/resources/QX_RunResPlaceholderTable.h"

#include <QLabel>

QX_RunResourcesListController::QX_RunResourcesListController(QWidget *parent) : QX_BaseViewController(parent) {}

void QX_RunResourcesListController::configureNavigation() {
    titleLab->setText(QStringLiteral("上传列表"));
}

void QX_RunResourcesListController::layoutSubviews() {
    uploadTab_ = new QX_RunResourcesUploadView(contentRect(), this);
    uploadTab_->show();
}
