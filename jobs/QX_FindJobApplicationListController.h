#pragma once

#include "core/QX_BaseViewController.h"

// The jobs the user applied for; the job search home opens it.
class QX_FindJobApplicationListController final : public QX_BaseViewController {
    Q_OBJECT
public:
    explicit QX_FindJobApplicationListController(QWidget *parent = nullptr);

    void configureNavigation() override;
};
