#include "trade/search/QX_TradeSearchSellViewController.h"

#include <QLabel>

QX_TradeSearchSellViewController::QX_TradeSearchSellViewController(QWidget *parent) : QX_BaseViewController(parent) {}

void QX_TradeSearchSellViewController::configureNavigation() { titleLab->setText(QStringLiteral("出售")); }
