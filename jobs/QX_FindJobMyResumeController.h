#pragma once

#include "core/QX_BaseViewController.h"

// The resume hub; the job search home opens it.
class QX_FindJobMyResumeController final : public QX_BaseViewController {
    Q_OBJECT
public:
    explicit QX_FindJobMyResumeController(QWidget *parent = nullptr);

    void configureNavigation() override;
};
