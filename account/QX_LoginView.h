#pragma once

#include "platform/ui/WeakDelegate.h"

#include <QWidget>

class QLineEdit;
class QPushButton;

class QX_LoginViewDelegate {
public:
    virtual ~QX_LoginViewDelegate() = default;
    virtual void loginButtonClickWithPhoneNum(const QString &phoneNum, const QString &password) {
        Q_UNUSED(phoneNum) Q_UNUSED(password)
    }
    virtual void registButtonClick() {}
    virtual void forgetPasswordClick() {}
};

// The login form: background, a white panel with the phone and password fields, the login
// button and the links to registration and recovery. The phone field keeps at most 11
// characters; the return key of either field ends editing and submits nothing.
class QX_LoginView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPhoneLimit = 11;

    explicit QX_LoginView(const QRect &frame, QWidget *parent = nullptr);

    void setDelegate(QX_LoginViewDelegate *delegate) { delegate_ = delegate; }
    [[nodiscard]] QX_LoginViewDelegate *delegate() const { return delegate_.get(); }

    [[nodiscard]] QLineEdit *userNameTextField() const { return userNameTextField_; }
    [[nodiscard]] QLineEdit *passwordTextField() const { return passwordTextField_; }

    void endEditing();

private:
    void phoneTextEdited();

    WeakDelegate<QX_LoginViewDelegate> delegate_;
    QLineEdit *userNameTextField_ = nullptr;
    QLineEdit *passwordTextField_ = nullptr;
};
