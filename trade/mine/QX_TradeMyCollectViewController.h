#pragma once

#include "core/QX_BaseViewController.h"

#include <QString>

// The trade posts the user collected: its title for now; the two lists come with the own-post screens.
class QX_TradeMyCollectViewController final : public QX_BaseViewController {
    Q_OBJECT
public:
    explicit QX_TradeMyCollectViewController(QWidget *parent = nullptr);

    void configureNavigation() override;
};
