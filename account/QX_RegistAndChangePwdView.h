#pragma once

#include "platform/ui/WeakDelegate.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class RepeatingTimer;

class QX_RegistAndChangePwdViewDelegate {
public:
    virtual ~QX_RegistAndChangePwdViewDelegate() = default;
    virtual void nextClicks(const QString &phone) { Q_UNUSED(phone) }
    virtual void protocolClick() {}
    virtual void getCodeClick(const QString &phone, const QString &isValidate, const QString &moduleType) {
        Q_UNUSED(phone) Q_UNUSED(isValidate) Q_UNUSED(moduleType)
    }
    virtual void errRemind(const QString &text) { Q_UNUSED(text) }
};

// Step 1 of registration and recovery: phone number, SMS code with its 60-second countdown,
// "下一步", and for registration the agreement link.
class QX_RegistAndChangePwdView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCountdownSeconds = 60;

    QX_RegistAndChangePwdView(const QRect &frame, bool ifChangePassWord, QWidget *parent = nullptr);
    ~QX_RegistAndChangePwdView() override;

    void setDelegate(QX_RegistAndChangePwdViewDelegate *delegate) { delegate_ = delegate; }

    // The code of the last code reply, compared with the typed code.
    void setCodeStr(const QString &code) { codeStr_ = code; }
    [[nodiscard]] QString codeStr() const { return codeStr_; }

    // Starts the countdown after a code reply: first tick at once.
    void startCountdown();
    // Leaving the screen pauses the countdown; coming back resumes it by the clock, or resets
    // the button when the time is over, so the button never stays frozen.
    void pauseCountdown();
    void resumeCountdown();

    void endEditing();

    [[nodiscard]] QLineEdit *phoneTf() const { return phoneTf_; }
    [[nodiscard]] QLineEdit *codeTf() const { return codeTf_; }
    [[nodiscard]] QPushButton *codeBt() const { return codeBt_; }
    [[nodiscard]] QLabel *timeShowLab() const { return timeShowLab_; }
    [[nodiscard]] int codeTime() const { return codeTime_; }
    [[nodiscard]] bool isCanGetCode() const { return isCanGetCode_; }
    [[nodiscard]] QString phoneNum() const { return phoneNum_; }
    [[nodiscard]] QString moduleType() const { return moduleType_; }

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void phoneEdited();
    void codeButtonClicked();
    void nextClicked();
    void tick();
    void setCodeButtonUsable(bool usable);

    WeakDelegate<QX_RegistAndChangePwdViewDelegate> delegate_;
    QLineEdit *phoneTf_ = nullptr;
    QLineEdit *codeTf_ = nullptr;
    QPushButton *codeBt_ = nullptr;
    QLabel *timeShowLab_ = nullptr;
    RepeatingTimer *timer_ = nullptr;
    QString phoneNum_;
    QString moduleType_;
    QString codeStr_;
    qint64 countdownStartMs_ = 0;
    int codeTime_ = kCountdownSeconds;
    bool isCanGetCode_ = true;
    bool ifChangePassWord_ = false;
    bool countingDown_ = false;
};
