#pragma once

#include <QWidget>

class QLineEdit;
class QX_KitButton;

// The change-of-password form: the current and the new password, both hidden; the eye button
// inside the new-password field shows it in clear and hides it again.
class QX_ModifyPwdView final : public QWidget {
    Q_OBJECT
public:
    explicit QX_ModifyPwdView(const QRect &frame, QWidget *parent = nullptr);

    // Secure entry of the new password := the button's selected state; then the state flips.
    void eyesBtnClicked();
    void resignTextFieldFirstResponder();

    [[nodiscard]] QLineEdit *oldPwdTf() const { return oldPwdTf_; }
    [[nodiscard]] QLineEdit *newpwdTf() const { return newpwdTf_; }
    [[nodiscard]] QX_KitButton *eyesBtn() const { return eyesBtn_; }

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QLineEdit *createTextFieldWithFrame(const QRect &frame, const QString &placeholder);
    QX_KitButton *textFieldRightView(QLineEdit *field);

    QLineEdit *oldPwdTf_ = nullptr;
    QLineEdit *newpwdTf_ = nullptr;
    QX_KitButton *eyesBtn_ = nullptr;
};
