#include "launcher/QX_VellicordController.h"

#include <QLabel>

QX_VellicordController::QX_VellicordController(QWidget *parent) : QX_BaseViewController(parent) {}

void QX_VellicordController::configureNavigation() { titleLab->setText(QStringLiteral("Vellicord")); }
