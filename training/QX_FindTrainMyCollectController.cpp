#include "training/QX_FindTrainMyCollectController.h"

#include <QLabel>

QX_FindTrainMyCollectController::QX_FindTrainMyCollectController(QWidget *parent) : QX_BaseViewController(parent) {}

void QX_FindTrainMyCollectController::configureNavigation() { titleLab->setText(QStringLiteral("我收藏的课程")); }
