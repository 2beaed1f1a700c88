#include "training/QX_FindTrainMyApplyController.h"

#include <QLabel>

QX_FindTrainMyApplyController::QX_FindTrainMyApplyController(QWidget *parent) : QX_BaseViewController(parent) {}

void QX_FindTrainMyApplyController::configureNavigation() { titleLab->setText(QStringLiteral("我预约的课程")); }
