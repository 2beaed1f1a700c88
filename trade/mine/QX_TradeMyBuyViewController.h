#pragma once

#include "core/QX_BaseViewController.h"

#include <QString>

// The user's own ask-to-buy posts: its title for now; the list comes with the own-post screens.
class QX_TradeMyBuyViewController final : public QX_BaseViewController {
    Q_OBJECT
public:
    explicit QX_TradeMyBuyViewController(QWidget *parent = nullptr);

    void configureNavigation() override;
};
