#include "trade/release/QX_TradeMyReleaseBuyViewController.h"

#include <QLabel>

QX_TradeMyReleaseBuyViewController::QX_TradeMyReleaseBuyViewController(QWidget *parent) : QX_BaseViewController(parent) {}

void QX_TradeMyReleaseBuyViewController::configureNavigation() { titleLab->setText(QStringLiteral("求购")); }
