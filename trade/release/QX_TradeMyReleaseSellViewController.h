#pragma once

#include "core/QX_BaseViewController.h"

#include <QString>

// Releasing a sell post: its title for now; the form comes with the release screens.
class QX_TradeMyReleaseSellViewController final : public QX_BaseViewController {
    Q_OBJECT
public:
    explicit QX_TradeMyReleaseSellViewController(QWidget *parent = nullptr);

    void configureNavigation() override;
};
