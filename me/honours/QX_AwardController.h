#pragma once

#include "core/QX_BaseViewController.h"

// The honours list "我的收获" of the me tab. This screen shows its bar; the list itself is not
// part of it yet.
class QX_AwardController final : public QX_BaseViewController {
    Q_OBJECT
public:
    explicit QX_AwardController(QWidget *parent = nullptr);

    void configureNavigation() override;
};
