#pragma once

#include "core/QX_BaseViewController.h"

// The jobs the user collected; the job search home opens it.
class QX_FindJobCollectionListController final : public QX_BaseViewController {
    Q_OBJECT
public:
    explicit QX_FindJobCollectionListController(QWidget *parent = nullptr);

    void configureNavigation() override;
};
