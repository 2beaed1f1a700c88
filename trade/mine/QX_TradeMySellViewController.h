#pragma once

#include "core/QX_BaseViewController.h"

#include <QString>

// The user's own sell posts: its title for now; the list comes with the own-post screens.
class QX_TradeMySellViewController final : public QX_BaseViewController {
    Q_OBJECT
public:
    explicit QX_TradeMySellViewController(QWidget *parent = nullptr);

    void configureNavigation() override;
};
