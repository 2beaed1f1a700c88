#include "jobs/QX_FindJobSharedListViewController.h"

#include <QLabel>

QX_FindJobSharedListViewController::QX_FindJobSharedListViewController(QWidget *parent) : QX_BaseViewController(parent) {}

void QX_FindJobSharedListViewController::configureNavigation() { titleLab->setText(QStringLiteral("屏蔽")); }
