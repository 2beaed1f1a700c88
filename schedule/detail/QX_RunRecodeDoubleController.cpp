#include "schedule/detail/QX_RunRecodeDoubleController.h"

#include <QLabel>
#include <QPushButton>

QX_RunRecodeDoubleController::QX_RunRecodeDoubleController(QWidget *parent) : QX_BaseViewController(parent) {}

void QX_RunRecodeDoubleController::configureNavigation() {
    titleLab->setText(QStringLiteral("点名记录"));
    buttonDone->hide();
}
