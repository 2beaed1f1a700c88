#pragma once

#include "app/QX_BaseViewController.h"
#include "app/account/QX_ModifyNumView.h"

#include <memory>

class QX_SetupServers;

// The change of the bound phone number "修改手机号": new number, SMS code, login password;
// "保存" sends the change and, once the server accepts it, signs the user out 2 seconds later
// so that the next login uses the new number.
class QX_ModifyNumController final : public QX_BaseViewController, public QX_ModifyNumViewDelegate {
    Q_OBJECT
public:
    static constexpr int kLogoutDelayMs = 2000;

    explicit QX_ModifyNumController(QWidget *parent = nullptr);
    ~QX_ModifyNumController() override;

    void configureNavigation() override;
    void layoutSubviews() override;

    void modifyNumViewVertificateButtonClicked(QPushButton *button) override;
    void modifyNumSaveBtnClicked();

    [[nodiscard]] QX_ModifyNumView *modifyNumView() const { return modifyNumView_; }
    [[nodiscard]] QString code() const { return code_; }
    [[nodiscard]] QString encryptStr() const { return encryptStr_; }
    // Created on first use; lives as long as the screen.
    [[nodiscard]] QX_SetupServers &setupServers();

protected:
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    QX_ModifyNumView *modifyNumView_ = nullptr;
    std::unique_ptr<QX_SetupServers> setupServers_;
    QString code_;
    QString encryptStr_;
};
