/*
 * Builds and drives the form for the phone number and SMS code. The code button reports the number
 * to the delegate; the reply comes back through setCodeStr and startCountdown, and the next button
 * compares both fields with what was stored. The view sends no request itself. While a countdown
 * runs, isCanGetCode_ keeps the code button locked, and the stored start time lets a paused
 * countdown continue at the right second.
 */
#include "account/QX_RegistAndChangePwdView.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "uikit/NSString_Common.h"
#include "uikit/TextMeasure.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
constexpr int kRegistPhoneLength = 11;
const QString kRegistBoxedField = QStringLiteral(
    "QLineEdit { background: white; border: 1px solid rgb(200, 200, 200); border-radius: 5px; padding-left: 6px; }");
const QString kRegistLabelStyle =
    QStringLiteral("QLabel { color: white; background: %1; border-radius: 5px; }");
const QString kRegistBlue = QStringLiteral("rgb(52, 141, 254)");
const QString kRegistLightGrey = QStringLiteral("rgb(211, 211, 211)");
}  // namespace

QX_RegistAndChangePwdView::QX_RegistAndChangePwdView(const QRect &frame, bool ifChangePassWord, QWidget *parent)
    : QWidget(parent), ifChangePassWord_(ifChangePassWord) {
    setGeometry(frame);
    const int w = frame.width();

    phoneTf_ = new QLineEdit(this);
    phoneTf_->setObjectName(QStringLiteral("phoneTf"));
    phoneTf_->setGeometry(15, 16, w - 30, 50);
    phoneTf_->setPlaceholderText(QStringLiteral("手机号"));
    phoneTf_->setInputMethodHints(Qt::ImhDigitsOnly);
    phoneTf_->setStyleSheet(kRegistBoxedField);
    connect(phoneTf_, &QLineEdit::textChanged, this, [this] { phoneEdited(); });

    codeTf_ = new QLineEdit(this);
    codeTf_->setObjectName(QStringLiteral("codeTf"));
    // Field and button share a row: at a width of 375 the field spans 15 to 230 and the button 240
    // to 360.
    codeTf_->setGeometry(15, 76, w - 160, 50);
    codeTf_->setPlaceholderText(QStringLiteral("验证码"));
    codeTf_->setInputMethodHints(Qt::ImhDigitsOnly);
    codeTf_->setStyleSheet(kRegistBoxedField);

    codeBt_ = new QPushButton(this);
    codeBt_->setObjectName(QStringLiteral("codeBt"));
    codeBt_->setGeometry(w - 135, 76, 120, 50);
    codeBt_->setStyleSheet(QStringLiteral("QPushButton { border: none; border-radius: 5px; background: transparent; }"));
    codeBt_->setEnabled(false);
    connect(codeBt_, &QPushButton::clicked, this, [this] { codeButtonClicked(); });

    // Above the button, showing its text and colour; taps pass through to the button.
    timeShowLab_ = new QLabel(QStringLiteral("获取验证码"), this);
    timeShowLab_->setObjectName(QStringLiteral("timeShowLab"));
    timeShowLab_->setGeometry(codeBt_->geometry());
    timeShowLab_->setAlignment(Qt::AlignCenter);
    timeShowLab_->setFont(TextMeasure::systemFont(15));
    timeShowLab_->setStyleSheet(kRegistLabelStyle.arg(kRegistLightGrey));
    timeShowLab_->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto *next = new QPushButton(QStringLiteral("下一步"), this);
    next->setObjectName(QStringLiteral("nextButton"));
    next->setGeometry(15, 166, w - 30, 50);
    next->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; background: rgb(52, 141, 254); border: none; border-radius: 5px; }"));
    connect(next, &QPushButton::clicked, this, [this] { nextClicked(); });

    if (!ifChangePassWord_) {
        auto *link = new QPushButton(QStringLiteral("用户许可协议"), this);
        link->setObjectName(QStringLiteral("protocolButton"));
        link->setGeometry(w - 105, 236, 90, 20);
        QFont font = TextMeasure::systemFont(15);
        font.setUnderline(true);
        link->setFont(font);
        link->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: rgb(52, 141, 254); }"));
        connect(link, &QPushButton::clicked, this, [this] {
            if (auto *target = delegate_.get()) {
                target->protocolClick();
            }
        });
        auto *agree = new QLabel(QStringLiteral("点击下一步代表同意"), this);
        agree->setGeometry(w - 234, 236, 136, 20);
        agree->setFont(TextMeasure::systemFont(14));
        agree->setStyleSheet(QStringLiteral("color: rgb(85, 85, 85);"));
    }

    timer_ = new RepeatingTimer(1000, true, [this] { tick(); }, this);
}

QX_RegistAndChangePwdView::~QX_RegistAndChangePwdView() = default;

// The button itself is transparent, so its enabled state and the label's colour have to change
// together, or the user sees the wrong state.
void QX_RegistAndChangePwdView::setCodeButtonUsable(bool usable) {
    codeBt_->setEnabled(usable);
    timeShowLab_->setStyleSheet(kRegistLabelStyle.arg(usable ? kRegistBlue : kRegistLightGrey));
}

// Runs on every change of the phone text, its own setText included: 13 pasted characters are cut
// to 11, which emits textChanged again, and that inner call finds length 11 and unlocks the
// button. During a countdown, 11 characters leave it locked.
void QX_RegistAndChangePwdView::phoneEdited() {
    const QString text = phoneTf_->text();
    if (text.size() == kRegistPhoneLength && isCanGetCode_) {
        setCodeButtonUsable(true);
    } else if (text.size() > kRegistPhoneLength) {
        phoneTf_->setText(text.left(kRegistPhoneLength));
    } else if (text.size() < kRegistPhoneLength) {
        setCodeButtonUsable(false);
    }
}

void QX_RegistAndChangePwdView::codeButtonClicked() {
    phoneTf_->clearFocus();
    const QString phone = phoneTf_->text();
    auto *target = delegate_.get();
    if (phone.isEmpty()) {
        if (target) {
            target->errRemind(QStringLiteral("手机号码不能为空"));
        }
        return;
    }
    if (!NSString_Common::isMobile(phone)) {
        if (target) {
            target->errRemind(QStringLiteral("手机号码格式不正确"));
        }
        return;
    }
    // Remembered so that nextClicked can turn down the code when the number is edited after the
    // request.
    phoneNum_ = phone;
    moduleType_ = ifChangePassWord_ ? QStringLiteral("2") : QStringLiteral("1");
    if (target) {
        target->getCodeClick(phone, QStringLiteral("1"), moduleType_);
    }
}

// The number's format is tested first, so a malformed number gets its own message even if the code
// is wrong too.
void QX_RegistAndChangePwdView::nextClicked() {
    endEditing();
    auto *target = delegate_.get();
    const QString phone = phoneTf_->text();
    QString error;
    if (!NSString_Common::isMobile(phone)) {
        error = QStringLiteral("手机号码不正确");
    } else if (phone != phoneNum_ || codeStr_.isEmpty() || codeTf_->text() != codeStr_) {
        // No code received (a reply without one) matches nothing typed, not even an empty field.
        error = QStringLiteral("验证码不正确");
    }
    if (!target) {
        return;
    }
    if (!error.isEmpty()) {
        target->errRemind(error);
        return;
    }
    target->nextClicks(phone);
}

// The count and the start time must be set before the timer starts, since the first tick comes at
// once and takes 60 down to 59.
void QX_RegistAndChangePwdView::startCountdown() {
    setCodeButtonUsable(false);
    isCanGetCode_ = false;
    countingDown_ = true;
    codeTime_ = kCountdownSeconds;
    countdownStartMs_ = Clock::nowMs();
    timer_->start(true);
}

// Ticks at seconds 0 to 59 show 59 down to 0; the one at second 60 finds codeTime_ at 0, stops the
// timer and offers the code again. The button is then enabled whatever the phone field holds,
// because codeButtonClicked checks the number.
void QX_RegistAndChangePwdView::tick() {
    if (codeTime_ > 0) {
        --codeTime_;
        timeShowLab_->setText(QStringLiteral("(%1)后重新获取").arg(codeTime_));
        return;
    }
    timer_->stop();
    countingDown_ = false;
    timeShowLab_->setText(QStringLiteral("重新获取"));
    codeTime_ = kCountdownSeconds;
    isCanGetCode_ = true;
    setCodeButtonUsable(true);
}

// countingDown_ and the start time stay untouched, which is how resumeCountdown knows there is a
// run to continue.
void QX_RegistAndChangePwdView::pauseCountdown() {
    timer_->stop();
}

void QX_RegistAndChangePwdView::resumeCountdown() {
    if (!countingDown_ || timer_->isActive()) {
        return;
    }
    // The count the ticks would show by now: the first tick (at the start) shows 59.
    const qint64 elapsed = qMax<qint64>(0, (Clock::nowMs() - countdownStartMs_) / 1000);
    // After 10 seconds this gives 60 - 1 - 10 = 49, just what the tick at second 10 would show;
    // after 75 it is held at 0.
    codeTime_ = static_cast<int>(qMax<qint64>(0, kCountdownSeconds - 1 - elapsed));
    // At 59 elapsed seconds the count is 0 but the last second still has to pass. From 60 on,
    // tick() is called directly and, with codeTime_ at 0, resets the button.
    if (codeTime_ == 0 && elapsed >= kCountdownSeconds) {
        tick();
        return;
    }
    timeShowLab_->setText(QStringLiteral("(%1)后重新获取").arg(codeTime_));
    // Started without an immediate tick, because the label already shows the current second.
    timer_->start(false);
}

void QX_RegistAndChangePwdView::endEditing() {
    phoneTf_->clearFocus();
    codeTf_->clearFocus();
}

void QX_RegistAndChangePwdView::mousePressEvent(QMouseEvent *event) {
    endEditing();
    QWidget::mousePressEvent(event);
}
