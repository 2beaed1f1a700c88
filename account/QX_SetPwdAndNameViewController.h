#pragma once

#include "account/QX_SetPwdAndNameView.h"
#include "core/QX_BaseViewController.h"

#include <memory>

class QX_LoginUserServers;

// Step 2: registration ("注册": password and name, then the account is created and the user
// logged in at once) or recovery ("重置密码": the new password, then back to the login screen).
class QX_SetPwdAndNameViewController final : public QX_BaseViewController, public QX_SetPwdAndNameViewDelegate {
    Q_OBJECT
public:
    explicit QX_SetPwdAndNameViewController(QWidget *parent = nullptr);
    ~QX_SetPwdAndNameViewController() override;

    void setIsFindPassWord(bool isFindPassWord) { isFindPassWord_ = isFindPassWord; }
    void setPhoneNum(const QString &phoneNum) { phoneNum_ = phoneNum; }
    void setCert(const QString &cert) { cert_ = cert; }
    void setUserId(const QString &userId) { userId_ = userId; }
    [[nodiscard]] bool isFindPassWord() const { return isFindPassWord_; }
    [[nodiscard]] QString phoneNum() const { return phoneNum_; }
    [[nodiscard]] QString cert() const { return cert_; }
    [[nodiscard]] QString userId() const { return userId_; }
    [[nodiscard]] QX_SetPwdAndNameView *formView() const { return formView_; }

    void configureNavigation() override;
    void layoutSubviews() override;

    void registWithPhoneNum(const QString &phoneNum, const QString &password, const QString &realName) override;
    void changePasswordWithPhoneNum(const QString &phoneNum, const QString &password) override;
    void errRemind(const QString &text) override;
    // The automatic login after a registration.
    void login(const QString &phoneNum, const QString &password);

    [[nodiscard]] QX_LoginUserServers &loginserverse();

private:
    QX_SetPwdAndNameView *formView_ = nullptr;
    QString phoneNum_;
    QString cert_;
    QString userId_;
    std::unique_ptr<QX_LoginUserServers> loginserverse_;
    bool isFindPassWord_ = false;
};
