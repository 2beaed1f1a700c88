#include "trade/QX_TradeRootViewController.h"

#include <QLabel>

QX_TradeRootViewController::QX_TradeRootViewController(QWidget *parent) : QX_BaseViewController(parent) {}

void QX_TradeRootViewController::configureNavigation() { titleLab->setText(QStringLiteral("自贸区")); }
