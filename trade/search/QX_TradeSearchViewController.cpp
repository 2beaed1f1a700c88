#include "trade/search/QX_TradeSearchViewController.h"

#include <QLabel>

QX_TradeSearchViewController::QX_TradeSearchViewController(QWidget *parent) : QX_BaseViewController(parent) {}

void QX_TradeSearchViewController::configureNavigation() { titleLab->setText(QStringLiteral("搜索")); }
