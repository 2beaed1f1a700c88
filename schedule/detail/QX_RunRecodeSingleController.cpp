#include "schedule/detail/QX_RunRecodeSingleController.h"

#include <QLabel>
#include <QPushButton>

QX_RunRecodeSingleController::QX_RunRecodeSingleController(QWidget *parent) : QX_BaseViewController(parent) {}

void QX_RunRecodeSingleController::configureNavigation() {
    titleLab->setText(QStringLiteral("点名记录"));
    buttonDone->hide();
}
