#pragma once

#include "core/QX_BaseViewController.h"

// Host of the college web app; the launcher's fifth area button opens it.
class QX_VellicordController final : public QX_BaseViewController {
    Q_OBJECT
public:
    explicit QX_VellicordController(QWidget *parent = nullptr);

    void configureNavigation() override;
};
