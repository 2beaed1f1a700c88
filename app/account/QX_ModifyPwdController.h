#pragma once

#include "app/QX_BaseViewController.h"

#include <memory>

class QX_ModifyPwdView;
class QX_SetupServers;

// The change of password "修改密码": the current password (checked on the device against the
// stored record) and a new one of 6 to 18 letters and digits; once the server accepts the
// change, the user is signed out 2 seconds later.
class QX_ModifyPwdController final : public QX_BaseViewController {
    Q_OBJECT
public:
    static constexpr int kLogoutDelayMs = 2000;

    explicit QX_ModifyPwdController(QWidget *parent = nullptr);
    ~QX_ModifyPwdController() override;

    void configureNavigation() override;
    void layoutSubviews() override;

    void modifyPwdSaveBtnClicked();

    [[nodiscard]] QX_ModifyPwdView *modifyPwdView() const { return modifyPwdView_; }
    // Created on first use; lives as long as the screen.
    [[nodiscard]] QX_SetupServers &setupServers();

private:
    QX_ModifyPwdView *modifyPwdView_ = nullptr;
    std::unique_ptr<QX_SetupServers> setupServers_;
};
