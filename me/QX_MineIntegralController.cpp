#include "me/QX_MineIntegralController.h"

#include <QLabel>

QX_MineIntegralController::QX_MineIntegralController(QWidget *parent) : QX_BaseViewController(parent) {}

void QX_MineIntegralController::configureNavigation() {
    titleLab->setText(QStringLiteral("我的积分"));
}
