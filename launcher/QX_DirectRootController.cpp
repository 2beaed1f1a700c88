#include "launcher/QX_DirectRootController.h"

#include <QLabel>
#include <QPushButton>

QX_DirectRootController::QX_DirectRootController(QWidget *parent) : QX_BaseViewController(parent) {}

void QX_DirectRootController::configureNavigation() {
    titleLab->setText(QStringLiteral("直通"));
    // A tab's root has nowhere to go back to.
    backBgBtn->hide();
}
