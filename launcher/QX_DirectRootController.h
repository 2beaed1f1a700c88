#pragma once

#include "core/QX_BaseViewController.h"

// Root screen of the launcher tab.
class QX_DirectRootController final : public QX_BaseViewController {
    Q_OBJECT
public:
    explicit QX_DirectRootController(QWidget *parent = nullptr);

    void configureNavigation() override;
};
