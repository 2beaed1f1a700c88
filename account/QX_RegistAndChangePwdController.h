/*
 * Declares the screen that hosts a QX_RegistAndChangePwdView and receives its events through the
 * delegate interface: a code request, the agreement link, the next step and error texts. A flag
 * passed at construction tells registration from recovery.
 */
#pragma once

#include "account/QX_RegistAndChangePwdView.h"
#include "core/QX_BaseViewController.h"

#include <memory>

class QX_LoginUserServers;

// Step 1 of registration ("注册") and password recovery ("找回密码"): phone number and SMS code.
// The code reply carries the code itself and the device compares it with the typed one.
class QX_RegistAndChangePwdController final : public QX_BaseViewController,
                                              public QX_RegistAndChangePwdViewDelegate {
    Q_OBJECT
public:
    explicit QX_RegistAndChangePwdController(bool ifChangePassWord, QWidget *parent = nullptr);
    // Defined out of line because loginServerse_ is a unique_ptr to a class that is only declared
    // here, and destroying it needs the complete type.
    ~QX_RegistAndChangePwdController() override;

    void configureNavigation() override;
    void layoutSubviews() override;

    void nextClicks(const QString &phone) override;
    void protocolClick() override;
    // The view passes moduleType as "1" for registration and "2" for recovery.
    void getCodeClick(const QString &phone, const QString &isValidate, const QString &moduleType) override;
    void errRemind(const QString &text) override;

    [[nodiscard]] bool ifChangePassWord() const { return ifChangePassWord_; }
    [[nodiscard]] QX_RegistAndChangePwdView *registOrChangeView() const { return registOrChangeView_; }
    [[nodiscard]] QString encryptStr() const { return encryptStr_; }
    [[nodiscard]] QString code() const { return code_; }
    [[nodiscard]] QX_LoginUserServers &loginServerse();

protected:
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    QX_RegistAndChangePwdView *registOrChangeView_ = nullptr;
    QString encryptStr_;
    QString code_;
    std::unique_ptr<QX_LoginUserServers> loginServerse_;
    bool ifChangePassWord_ = false;
};
