#include "circles/QX_GroupListController.h"

#include <QLabel>
#include <QPushButton>

QX_GroupListController::QX_GroupListController(int type, QWidget *parent) : QX_BaseViewController(parent), type_(type) {}

void QX_GroupListController::configureNavigation() {
    titleLab->setText(QStringLiteral("圈子"));
    buttonDone->hide();
}
