#pragma once

#include "core/QX_BaseViewController.h"

// Job search home; the launcher's second area button opens it.
class QX_FindJobViewController final : public QX_BaseViewController {
    Q_OBJECT
public:
    explicit QX_FindJobViewController(QWidget *parent = nullptr);

    void configureNavigation() override;
};
