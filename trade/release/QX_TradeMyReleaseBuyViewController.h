#pragma once

#include "core/QX_BaseViewController.h"

#include <QString>

// Releasing an ask-to-buy post: its title for now; the form comes with the release screens.
class QX_TradeMyReleaseBuyViewController final : public QX_BaseViewController {
    Q_OBJECT
public:
    explicit QX_TradeMyReleaseBuyViewController(QWidget *parent = nullptr);

    void configureNavigation() override;
};
