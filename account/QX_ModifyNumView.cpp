/*
 * Builds the change-of-number form and runs the state of its code button. Edits of the new-number
 * field turn the button blue or grey by whether the text is a mobile number; a tap hands it over
 * to a one-second countdown. isClicked_ decides between the two: while it is true, edits leave the
 * button alone. The seconds left are kept in second_, apart from the timer object, so stopTimer()
 * and a later resumeTimer() lose no count.
 */
#include "account/QX_ModifyNumView.h"

#include "platform/foundation/Dispatch.h"
#include "platform/ui/AlertController.h"
#include "uikit/NSString_Common.h"
#include "uikit/QX_KitScreen.h"
#include "uikit/QX_ObjectJudge.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
constexpr int kModifyNumPhoneLength = 11;
constexpr int kModifyNumFieldHeight = 40;
const QString kModifyNumFieldStyle = QStringLiteral(
    "QLineEdit { background: white; color: rgb(102, 102, 102); border: 1px solid rgb(200, 200, 200);"
    " border-radius: 5px; padding-left: 4px; }");
// %1 takes the background colour, so one template serves both the enabled and the disabled look.
const QString kModifyNumButtonStyle =
    QStringLiteral("QPushButton { color: white; border: none; border-radius: 5px; background: %1; }");
const QString kModifyNumBlue = QStringLiteral("rgb(52, 141, 254)");
const QString kModifyNumLightGrey = QStringLiteral("rgb(170, 170, 170)");
}  // namespace

QX_ModifyNumView::QX_ModifyNumView(const QRect &frame, const QString &oldPhoneNumber, QWidget *parent)
    : QWidget(parent), oldNumber_(oldPhoneNumber) {
    setGeometry(frame);
    const int w = frame.width();

    oldNumLab_ = new QLabel(QStringLiteral("已绑定的手机号为%1").arg(oldNumber_), this);
    oldNumLab_->setObjectName(QStringLiteral("oldNumLab"));
    oldNumLab_->setGeometry(10, 10, w - 20, 20);
    oldNumLab_->setFont(QX_KitScreen::systemFont(14));
    oldNumLab_->setStyleSheet(QStringLiteral("color: rgb(102, 102, 102); background: transparent;"));

    newnumTf_ = createTextFieldWithFrame(QRect(10, 40, w - 20, kModifyNumFieldHeight), QStringLiteral("新手机号"));
    newnumTf_->setObjectName(QStringLiteral("newnumTf"));
    newnumTf_->setInputMethodHints(Qt::ImhDigitsOnly);
    connect(newnumTf_, &QLineEdit::textChanged, this, [this] { textFieldDidChange(); });

    // The code field takes two thirds of the inner width and the button the rest, less a gap of
    // 10. With w = 320 the field is 200 wide, and the button starts at 220 and is 90 wide, ending
    // at 310 like the other fields.
    const int codeWidth = (w - 20) * 2 / 3;
    verificateTf_ = createTextFieldWithFrame(QRect(10, 90, codeWidth, kModifyNumFieldHeight), QStringLiteral("验证码"));
    verificateTf_->setObjectName(QStringLiteral("verificateTf"));
    verificateTf_->setInputMethodHints(Qt::ImhDigitsOnly);

    getVerificateBtn_ = new QPushButton(QStringLiteral("获取验证码"), this);
    getVerificateBtn_->setObjectName(QStringLiteral("getVerificateBtn"));
    getVerificateBtn_->setGeometry(10 + codeWidth + 10, 90, (w - 20) / 3 - 10, kModifyNumFieldHeight);
    getVerificateBtn_->setFont(QX_KitScreen::systemFont(16));
    // The number field is still empty and has sent no textChanged, so the grey state has to be set
    // by hand.
    setButtonLook(false);
    connect(getVerificateBtn_, &QPushButton::clicked, this, [this] { getVerificateBtnClicked(); });

    passwordTf_ = createTextFieldWithFrame(QRect(10, 140, w - 20, kModifyNumFieldHeight), QStringLiteral("Brevanto登录密码"));
    passwordTf_->setObjectName(QStringLiteral("passwordTf"));
    passwordTf_->setEchoMode(QLineEdit::Password);
}

QX_ModifyNumView::~QX_ModifyNumView() = default;

QLineEdit *QX_ModifyNumView::createTextFieldWithFrame(const QRect &frame, const QString &placeholder) {
    auto *field = new QLineEdit(this);
    field->setGeometry(frame);
    field->setPlaceholderText(placeholder);
    field->setFont(QX_KitScreen::systemFont(18));
    field->setStyleSheet(kModifyNumFieldStyle);
    connect(field, &QLineEdit::returnPressed, this, [this] { resignTextFieldFirstResponder(); });
    return field;
}

// Changes the enabled flag and the colour together, so that the look always matches whether a tap
// works.
void QX_ModifyNumView::setButtonLook(bool enabled) {
    getVerificateBtn_->setEnabled(enabled);
    getVerificateBtn_->setStyleSheet(kModifyNumButtonStyle.arg(enabled ? kModifyNumBlue : kModifyNumLightGrey));
}

void QX_ModifyNumView::textFieldDidChange() {
    const QString text = newnumTf_->text();
    // A pasted text of 13 characters keeps its first 11. The outer pass must then return, because
    // its own copy in text is still the long one.
    if (text.size() > kModifyNumPhoneLength) {
        // Setting the text edits the field again; that pass applies the button rule.
        newnumTf_->setText(text.left(kModifyNumPhoneLength));
        return;
    }
    // Without this check, typing a valid number during the countdown would turn the button blue
    // again before the seconds have run out.
    if (isClicked_) {
        return;
    }
    setButtonLook(QX_ObjectJudge::isExistWithString(QVariant(text)) && NSString_Common::isMobile(text));
}

// The countdown starts before the delegate is told, so a delegate that calls
// resetGetVerificateBtn() straight away finds the timer and stops it. In the other order the count
// would start after the reset.
void QX_ModifyNumView::getVerificateBtnClicked() {
    resignTextFieldFirstResponder();
    isClicked_ = true;
    if (!timer_) {
        startTimer();
    }
    if (QX_ModifyNumViewDelegate *target = delegate_.get()) {
        target->modifyNumViewVertificateButtonClicked(getVerificateBtn_);
    }
}

// Leaves second_ untouched, so the same call begins a new count at 60 or continues a stopped one.
void QX_ModifyNumView::startTimer() {
    timer_ = new RepeatingTimer(1000, true, [this] { timerAction(); }, this);
    timer_->start();
}

// From 60, the first tick shows 59, the 59th shows 1, and the 60th reaches 0 and resets the
// button.
void QX_ModifyNumView::timerAction() {
    --second_;
    if (second_ > 0) {
        getVerificateBtn_->setText(QStringLiteral("(%1)秒后获取").arg(second_));
        setButtonLook(false);
        return;
    }
    resetGetVerificateBtn();
}

void QX_ModifyNumView::stopTimer() {
    if (timer_) {
        timer_->stop();
        // It may be the timer whose tick is running now.
        timer_->deleteLater();
        // deleteLater() only deletes once the event loop runs, and the QPointer would stay set
        // until then. Clearing it now lets resumeTimer() or a new tap start another timer at once.
        timer_ = nullptr;
    }
}

// A count stopped at 37 shows 36 one second after resuming. Does nothing if no tap is pending or a
// timer is already running.
void QX_ModifyNumView::resumeTimer() {
    if (isClicked_ && !timer_) {
        startTimer();
    }
}

void QX_ModifyNumView::resetGetVerificateBtn() {
    stopTimer();
    // Restores the full count for the next tap; otherwise it would go on from the value left here,
    // which is 0 after the last tick.
    second_ = kCountdownSeconds;
    getVerificateBtn_->setText(QStringLiteral("重新获取"));
    setButtonLook(true);
    isClicked_ = false;
}

void QX_ModifyNumView::alertVerificateWithNumber(const QString &text) {
    auto *alert = AlertController::alertControllerWithTitle(QStringLiteral("验证码"), text);
    alert->addAction(QStringLiteral("记住了"), AlertController::ActionStyle::Default);
    alert->presentFrom(this);
}

void QX_ModifyNumView::resignTextFieldFirstResponder() {
    newnumTf_->clearFocus();
    verificateTf_->clearFocus();
    passwordTf_->clearFocus();
}

// Reached by presses that no child widget handles, such as those on the empty background.
void QX_ModifyNumView::mousePressEvent(QMouseEvent *event) {
    resignTextFieldFirstResponder();
    QWidget::mousePressEvent(event);
}
