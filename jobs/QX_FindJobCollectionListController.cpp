#include "jobs/QX_FindJobCollectionListController.h"

#include <QLabel>

QX_FindJobCollectionListController::QX_FindJobCollectionListController(QWidget *parent) : QX_BaseViewController(parent) {}

void QX_FindJobCollectionListController::configureNavigation() { titleLab->setText(QStringLiteral("职位收藏")); }
