#include "me/QX_StatesController.h"

#include <QLabel>

QX_StatesController::QX_StatesController(QWidget *parent) : QX_BaseViewController(parent) {}

void QX_StatesController::viewDidLoad() {
    QX_BaseViewController::viewDidLoad();
    configureNavigation();
}

void QX_StatesController::configureNavigation() {
    titleLab->setText(QStringLiteral("我的状态"));
}
