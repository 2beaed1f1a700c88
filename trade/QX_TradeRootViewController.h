#pragma once

#include "core/QX_BaseViewController.h"

// Home of the second-hand trade area; the launcher's first area button opens it.
class QX_TradeRootViewController final : public QX_BaseViewController {
    Q_OBJECT
public:
    explicit QX_TradeRootViewController(QWidget *parent = nullptr);

    void configureNavigation() override;
};
