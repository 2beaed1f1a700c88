#pragma once

#include "core/QX_BaseViewController.h"

// Entry of the training area; the launcher's third area button opens it.
class QX_FindTrainMainViewController final : public QX_BaseViewController {
    Q_OBJECT
public:
    explicit QX_FindTrainMainViewController(QWidget *parent = nullptr);

    void configureNavigation() override;
};
