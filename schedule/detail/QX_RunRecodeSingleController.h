#pragma once

#include "core/QX_BaseViewController.h"

// "点名记录" of one roll call; it shows only its title and requests nothing. No screen opens it.
class QX_RunRecodeSingleController final : public QX_BaseViewController {
    Q_OBJECT
public:
    explicit QX_RunRecodeSingleController(QWidget *parent = nullptr);
    void configureNavigation() override;
};
