#include "trade/mine/QX_TradeMySellViewController.h"

#include <QLabel>

QX_TradeMySellViewController::QX_TradeMySellViewController(QWidget *parent) : QX_BaseViewController(parent) {}

void QX_TradeMySellViewController::configureNavigation() { titleLab->setText(QStringLiteral("我的出售")); }
