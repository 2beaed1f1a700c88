#pragma once

#include "core/QX_BaseViewController.h"

// Root screen of the me tab.
class QX_MineRootController final : public QX_BaseViewController {
    Q_OBJECT
public:
    explicit QX_MineRootController(QWidget *parent = nullptr);

    void configureNavigation() override;
};
