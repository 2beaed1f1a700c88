#pragma once

#include "core/QX_BaseViewController.h"

// Project list of the cooperation area; the launcher's fourth area button opens it.
class QX_CooperListController final : public QX_BaseViewController {
    Q_OBJECT
public:
    explicit QX_CooperListController(QWidget *parent = nullptr);

    void configureNavigation() override;
};
