#include "me/honours/QX_AwardController.h"

#include <QLabel>

QX_AwardController::QX_AwardController(QWidget *parent) : QX_BaseViewController(parent) {}

void QX_AwardController::configureNavigation() {
    titleLab->setText(QStringLiteral("我的收获"));
}
