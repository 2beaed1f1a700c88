/*
 * Builds the form for the new password, plus a name field in registration, and checks the input on
 * submit. A valid form goes to the delegate together with the phone number the owner set earlier;
 * an invalid one goes out as an error text. The mode is fixed at construction and decides the
 * layout, the checks and which delegate method is called.
 */
#include "account/QX_SetPwdAndNameView.h"

#include "platform/ui/Images.h"
#include "uikit/NSString_Common.h"
#include "uikit/QX_ObjectJudge.h"

#include <QLineEdit>
#include <QPushButton>

namespace {
const QString kSetPwdBoxedField = QStringLiteral(
    "QLineEdit { background: white; border: 1px solid rgb(200, 200, 200); border-radius: 5px; padding-left: 6px; }");
}  // namespace

QX_SetPwdAndNameView::QX_SetPwdAndNameView(const QRect &frame, bool isFindPassWord, QWidget *parent)
    : QWidget(parent), isFindPassWord_(isFindPassWord) {
    setGeometry(frame);
    const int w = frame.width();

    // In recovery nameTf_ stays null, so code shared by both modes has to test it before use.
    if (!isFindPassWord_) {
        nameTf_ = new QLineEdit(this);
        nameTf_->setObjectName(QStringLiteral("nameTf"));
        nameTf_->setGeometry(15, 16, w - 30, 50);
        nameTf_->setPlaceholderText(QStringLiteral("姓名"));
        nameTf_->setStyleSheet(kSetPwdBoxedField);
        // Text still being composed by an input method is not part of text() yet, so it is never cut.
        connect(nameTf_, &QLineEdit::textChanged, this, [this] { nameEdited(); });
    }

    pwdTf_ = new QLineEdit(this);
    pwdTf_->setObjectName(QStringLiteral("pwdTf"));
    // Without the name field everything moves up by 65: the password field from 81 to 16, the
    // submit button from 146 to 81.
    pwdTf_->setGeometry(15, isFindPassWord_ ? 16 : 81, w - 30, 50);
    pwdTf_->setPlaceholderText(QStringLiteral("输入6-18位数字和字母组合"));
    pwdTf_->setEchoMode(QLineEdit::Password);
    pwdTf_->setStyleSheet(kSetPwdBoxedField);

    // Created after the password field and therefore stacked above it, which lets the eye receive
    // clicks inside the field's right end.
    swBt_ = new QPushButton(this);
    swBt_->setObjectName(QStringLiteral("swBt"));
    swBt_->setGeometry(w - 50, isFindPassWord_ ? 26 : 86, 30, 30);
    swBt_->setIcon(QIcon(Images::named(QStringLiteral("closeEye.png"))));
    swBt_->setIconSize(QSize(30, 30));
    swBt_->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    connect(swBt_, &QPushButton::clicked, this, [this] { eyeClicked(); });

    auto *submit = new QPushButton(QStringLiteral("提交"), this);
    submit->setObjectName(QStringLiteral("submitButton"));
    submit->setGeometry(15, isFindPassWord_ ? 81 : 146, w - 30, 50);
    submit->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; background: rgb(52, 141, 254); border: none; border-radius: 5px; }"));
    connect(submit, &QPushButton::clicked, this, [this] { submitClicked(); });
}

// The setText here emits textChanged again; the inner call finds exactly kNameLimit characters and
// stops. A pasted name of 20 keeps its first 15.
void QX_SetPwdAndNameView::nameEdited() {
    const QString text = nameTf_->text();
    if (text.size() > kNameLimit) {
        nameTf_->setText(text.left(kNameLimit));
    }
}

// The icon shows the current state, not the action: a closed eye means the password is masked.
// Only the echo mode changes, so the typed text is kept.
void QX_SetPwdAndNameView::eyeClicked() {
    if (eyeIsOpen_) {
        swBt_->setIcon(QIcon(Images::named(QStringLiteral("closeEye.png"))));
        pwdTf_->setEchoMode(QLineEdit::Password);
    } else {
        swBt_->setIcon(QIcon(Images::named(QStringLiteral("openEye.png"))));
        pwdTf_->setEchoMode(QLineEdit::Normal);
    }
    eyeIsOpen_ = !eyeIsOpen_;
}

void QX_SetPwdAndNameView::submitClicked() {
    pwdTf_->clearFocus();
    if (nameTf_) {
        nameTf_->clearFocus();
    }
    auto *target = delegate_.get();
    if (!target) {
        return;
    }
    // The password is judged before the name, so with both wrong only the password message
    // appears. Each submit leads to exactly one delegate call.
    const QString password = pwdTf_->text();
    const bool valid = NSString_Common::isPassWord(password);
    if (isFindPassWord_) {
        if (valid) {
            target->changePasswordWithPhoneNum(phoneNum_, password);
        } else {
            target->errRemind(QStringLiteral("输入密码格式不对"));
        }
        return;
    }
    if (!valid) {
        target->errRemind(QStringLiteral("输入密码格式不对，应为字母与数字的组合"));
    } else if (!QX_ObjectJudge::isExistWithString(QVariant(nameTf_->text()))) {
        target->errRemind(QStringLiteral("姓名不能为空"));
    } else {
        target->registWithPhoneNum(phoneNum_, password, nameTf_->text());
    }
}
