#include "cooperation/QX_CooperListController.h"

#include <QLabel>

QX_CooperListController::QX_CooperListController(QWidget *parent) : QX_BaseViewController(parent) {}

void QX_CooperListController::configureNavigation() { titleLab->setText(QStringLiteral("找合作")); }
