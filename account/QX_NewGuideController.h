#pragma once

#include "account/QX_NewGuideView.h"
#include "core/QX_BaseViewController.h"

// Shown once per installation, after the first successful login; leaving it writes "guide"
// under "Newguide".
class QX_NewGuideController final : public QX_BaseViewController, public QX_NewGuideViewDelegate {
    Q_OBJECT
public:
    explicit QX_NewGuideController(QWidget *parent = nullptr);

    void configureNavigation() override;
    void layoutSubviews() override;
    void jumpToRoot() override;

protected:
    void viewWillDisappear(bool animated) override;
};
