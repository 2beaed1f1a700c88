#include "jobs/QX_FindJobJACDatailController.h"

#include <QLabel>

QX_FindJobJACDatailController::QX_FindJobJACDatailController(QWidget *parent) : QX_BaseViewController(parent) {}

void QX_FindJobJACDatailController::configureNavigation() { titleLab->setText(QStringLiteral("职位详情")); }
