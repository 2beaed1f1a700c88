#pragma once

#include "platform/ui/WeakDelegate.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class RepeatingTimer;

// What the change-of-number view reports: a tap on the code button (optional).
class QX_ModifyNumViewDelegate {
public:
    virtual ~QX_ModifyNumViewDelegate() = default;
    virtual void modifyNumViewVertificateButtonClicked(QPushButton *button) { Q_UNUSED(button) }
};

// The change-of-number form: the bound number, the new number (at most 11 characters), the SMS
// code with its button and 60-second countdown, and the login password.
//
// Code button: grey and disabled until the new number is a mobile number; a tap locks it
// (`isClicked`) and starts a 1-second timer: "(59)秒后获取" down to "(1)秒后获取", then
// "重新获取", blue and enabled again 60 seconds after the tap (or at once on
// resetGetVerificateBtn()).
class QX_ModifyNumView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCountdownSeconds = 60;

    QX_ModifyNumView(const QRect &frame, const QString &oldPhoneNumber, QWidget *parent = nullptr);
    ~QX_ModifyNumView() override;

    void setDelegate(QX_ModifyNumViewDelegate *delegate) { delegate_ = delegate; }

    void textFieldDidChange();
    void getVerificateBtnClicked();
    void timerAction();
    void resetGetVerificateBtn();
    // Stops the countdown where it stands (the screen is leaving).
    void stopTimer();
    // Goes on counting from where it stood when a countdown was stopped by stopTimer().
    void resumeTimer();
    // An alert "验证码" with the text and the single button "记住了".
    void alertVerificateWithNumber(const QString &text);
    void resignTextFieldFirstResponder();

    [[nodiscard]] int second() const { return second_; }
    [[nodiscard]] bool isClicked() const { return isClicked_; }
    [[nodiscard]] bool hasTimer() const { return !timer_.isNull(); }
    [[nodiscard]] QString oldNumber() const { return oldNumber_; }
    [[nodiscard]] QLabel *oldNumLab() const { return oldNumLab_; }
    [[nodiscard]] QLineEdit *newnumTf() const { return newnumTf_; }
    [[nodiscard]] QLineEdit *verificateTf() const { return verificateTf_; }
    [[nodiscard]] QLineEdit *passwordTf() const { return passwordTf_; }
    [[nodiscard]] QPushButton *getVerificateBtn() const { return getVerificateBtn_; }

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QLineEdit *createTextFieldWithFrame(const QRect &frame, const QString &placeholder);
    void setButtonLook(bool enabled);
    void startTimer();

    WeakDelegate<QX_ModifyNumViewDelegate> delegate_;
    QString oldNumber_;
    QLabel *oldNumLab_ = nullptr;
    QLineEdit *newnumTf_ = nullptr;
    QLineEdit *verificateTf_ = nullptr;
    QLineEdit *passwordTf_ = nullptr;
    QPushButton *getVerificateBtn_ = nullptr;
    QPointer<RepeatingTimer> timer_;
    int second_ = kCountdownSeconds;
    bool isClicked_ = false;
};
