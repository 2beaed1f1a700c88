#include "trade/mine/QX_TradeMyCollectViewController.h"

#include <QLabel>

QX_TradeMyCollectViewController::QX_TradeMyCollectViewController(QWidget *parent) : QX_BaseViewController(parent) {}

void QX_TradeMyCollectViewController::configureNavigation() { titleLab->setText(QStringLiteral("我的收藏")); }
