#include "training/QX_FindTrainMainViewController.h"

#include <QLabel>

QX_FindTrainMainViewController::QX_FindTrainMainViewController(QWidget *parent) : QX_BaseViewController(parent) {}

void QX_FindTrainMainViewController::configureNavigation() { titleLab->setText(QStringLiteral("找培训")); }
