#include "trade/release/QX_TradeMyReleaseSellViewController.h"

#include <QLabel>

QX_TradeMyReleaseSellViewController::QX_TradeMyReleaseSellViewController(QWidget *parent) : QX_BaseViewController(parent) {}

void QX_TradeMyReleaseSellViewController::configureNavigation() { titleLab->setText(QStringLiteral("出售")); }
