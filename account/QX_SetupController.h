#pragma once

#include "account/QX_SetupView.h"
#include "core/QX_BaseViewController.h"

#include <memory>

class QX_SetupServers;

// The settings screen "设置", pushed from the me tab: account security, the image cache's size
// with its clearing, the about screen, and the logout.
class QX_SetupController final : public QX_BaseViewController, public QX_SetupViewDelegate {
    Q_OBJECT
public:
    explicit QX_SetupController(QWidget *parent = nullptr);
    ~QX_SetupController() override;

    void configureNavigation() override;
    void layoutSubviews() override;

    void setupViewAccountSecurityButtonClicked(QX_FieldButton *button) override;
    void setupViewClearCacheButtonClicked(QX_FieldButton *button) override;
    void setupViewAboutBrevantoButtonClicked(QX_FieldButton *button) override;
    void setupViewExitButtonClicked() override;

    [[nodiscard]] QX_SetupView *setupView() const { return setupView_; }
    // Created on first use; lives as long as the screen.
    [[nodiscard]] QX_SetupServers &setupServers();

private:
    QX_SetupView *setupView_ = nullptr;
    std::unique_ptr<QX_SetupServers> setupServers_;
};
