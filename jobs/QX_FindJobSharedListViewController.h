#pragma once

#include "core/QX_BaseViewController.h"

// The companies the user shielded; the job search home opens it.
class QX_FindJobSharedListViewController final : public QX_BaseViewController {
    Q_OBJECT
public:
    explicit QX_FindJobSharedListViewController(QWidget *parent = nullptr);

    void configureNavigation() override;
};
