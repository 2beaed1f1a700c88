/*
 * Declares the password and name form and the delegate interface through which it reports. The
 * owner sets the delegate and phone number after construction, and the form hands the number back
 * with the entered values on submit.
 */
#pragma once

#include "platform/ui/WeakDelegate.h"

#include <QWidget>

class QLineEdit;
class QPushButton;

class QX_SetPwdAndNameViewDelegate {
public:
    // The methods below have empty bodies, so a delegate overrides just the ones it needs.
    virtual ~QX_SetPwdAndNameViewDelegate() = default;
    virtual void registWithPhoneNum(const QString &phoneNum, const QString &password, const QString &realName) {
        Q_UNUSED(phoneNum) Q_UNUSED(password) Q_UNUSED(realName)
    }
    virtual void changePasswordWithPhoneNum(const QString &phoneNum, const QString &password) {
        Q_UNUSED(phoneNum) Q_UNUSED(password)
    }
    virtual void errRemind(const QString &text) { Q_UNUSED(text) }
};

// Step 2: the password (with the eye button) and, for registration, the person's name.
class QX_SetPwdAndNameView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNameLimit = 15;

    QX_SetPwdAndNameView(const QRect &frame, bool isFindPassWord, QWidget *parent = nullptr);

    void setDelegate(QX_SetPwdAndNameViewDelegate *delegate) { delegate_ = delegate; }
    void setPhoneNum(const QString &phoneNum) { phoneNum_ = phoneNum; }
    void setCert(const QString &cert) { cert_ = cert; }

    [[nodiscard]] QLineEdit *pwdTf() const { return pwdTf_; }
    // Null in recovery, where no name is asked for.
    [[nodiscard]] QLineEdit *nameTf() const { return nameTf_; }
    [[nodiscard]] QPushButton *swBt() const { return swBt_; }
    [[nodiscard]] bool eyeIsOpen() const { return eyeIsOpen_; }

private:
    void eyeClicked();
    void submitClicked();
    void nameEdited();

    WeakDelegate<QX_SetPwdAndNameViewDelegate> delegate_;
    QLineEdit *pwdTf_ = nullptr;
    QLineEdit *nameTf_ = nullptr;
    QPushButton *swBt_ = nullptr;
    QString phoneNum_;
    QString cert_;
    // Must start false, to match the masked echo mode and closed-eye icon set by the constructor.
    bool eyeIsOpen_ = false;
    // Set once by the constructor, which lays out the form for it.
    bool isFindPassWord_ = false;
};
