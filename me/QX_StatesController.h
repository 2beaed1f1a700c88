#pragma once

#include "core/QX_BaseViewController.h"

// The status timeline "我的状态" of the me tab, where the user keeps the study, training and work
// statuses from which the server derives the user's organisations. This screen shows its bar;
// the timeline itself is not part of it yet.
class QX_StatesController final : public QX_BaseViewController {
    Q_OBJECT
public:
    explicit QX_StatesController(QWidget *parent = nullptr);

    void configureNavigation() override;

protected:
    void viewDidLoad() override;
};
