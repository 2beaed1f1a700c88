#include "trade/mine/QX_TradeMyBuyViewController.h"

#include <QLabel>

QX_TradeMyBuyViewController::QX_TradeMyBuyViewController(QWidget *parent) : QX_BaseViewController(parent) {}

void QX_TradeMyBuyViewController::configureNavigation() { titleLab->setText(QStringLiteral("我的求购")); }
