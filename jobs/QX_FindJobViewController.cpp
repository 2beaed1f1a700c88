#include "jobs/QX_FindJobViewController.h"

#include <QLabel>

QX_FindJobViewController::QX_FindJobViewController(QWidget *parent) : QX_BaseViewController(parent) {}

void QX_FindJobViewController::configureNavigation() { titleLab->setText(QStringLiteral("找工作")); }
