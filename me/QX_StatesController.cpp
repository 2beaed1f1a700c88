#include "me/QX_StatesController.h"

#include <QLabel>

QX_StatesController::QX_StatesController(QWidget *parent) : QX_BaseViewController(parent) {}

void QX_StatesController::viewDidLoad() {
    // The base screen shows the bar and runs the hooks.
    QX_BaseViewController::viewDidLoad();
}

void QX_StatesController::configureNavigation() {
    titleLab->setText(QStringLiteral("我的状态"));
}
