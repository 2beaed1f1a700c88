#include "trade/search/QX_TradeSearchBuyViewController.h"

#include <QLabel>

QX_TradeSearchBuyViewController::QX_TradeSearchBuyViewController(QWidget *parent) : QX_BaseViewController(parent) {}

void QX_TradeSearchBuyViewController::configureNavigation() { titleLab->setText(QStringLiteral("求购")); }
