/*
 * Lays out the login form from the frame it is given and reports its three buttons to a delegate.
 * Positions are computed once in the constructor, each block from the lower edge of the one above,
 * so a later resize does not move them. The delegate is looked up at each click, so it may be set
 * after construction, and without one the clicks report nothing. The phone field trims itself
 * through its own change signal.
 */
#include "account/QX_LoginView.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "uikit/TextMeasure.h"

#include <QLineEdit>
#include <QPushButton>

namespace {
const QString kLoginFieldStyle = QStringLiteral("QLineEdit { border: none; background: transparent; color: black; }");
// %1 takes the text alignment: left for the registration link, right for the recovery link, so
// each text sits at its outer margin.
const QString kLoginLinkStyle =
    QStringLiteral("QPushButton { border: none; background: transparent; color: rgb(85, 85, 85); text-align: %1; }");
}  // namespace

QX_LoginView::QX_LoginView(const QRect &frame, QWidget *parent) : QWidget(parent) {
    setGeometry(frame);
    const int w = frame.width();
    const int h = frame.height();

    auto *background = new ImageView(Images::named(QStringLiteral("login_bg")), this);
    background->setObjectName(QStringLiteral("login_bg"));
    background->setGeometry(0, 0, w, h);

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("loginPanel"));
    // The height of 101 is two 50 high rows and the 1 high separator between them. The top is 15
    // percent of the height, rounded: 667 gives 100.
    panel->setGeometry(10, qRound(0.15 * h), w - 20, 101);
    panel->setStyleSheet(QStringLiteral("#loginPanel { background: white; border-radius: 5px; }"));
    panel->setAttribute(Qt::WA_StyledBackground);

    auto *separator = new QWidget(panel);
    separator->setGeometry(10, 50, panel->width() - 20, 1);
    separator->setStyleSheet(QStringLiteral("background: rgb(204, 204, 204);"));

    auto *phoneIcon = new ImageView(Images::named(QStringLiteral("uImg.png")), panel);
    phoneIcon->setGeometry(10, 15, 20, 20);
    auto *passwordIcon = new ImageView(Images::named(QStringLiteral("pImg.png")), panel);
    // The second row starts at 51, so 66 keeps the same 15 offset as the icon above.
    passwordIcon->setGeometry(10, 66, 20, 20);

    userNameTextField_ = new QLineEdit(panel);
    userNameTextField_->setObjectName(QStringLiteral("userNameTextField"));
    userNameTextField_->setGeometry(35, 0, w - 45, 50);
    userNameTextField_->setPlaceholderText(QStringLiteral("手机号"));
    // QX_LoginController stores this key at each login attempt.
    userNameTextField_->setText(UserDefaults::standard().stringForKey(QStringLiteral("userName")));
    // A hint for on-screen keyboards; it does not keep other characters out of the field.
    userNameTextField_->setInputMethodHints(Qt::ImhDigitsOnly);
    userNameTextField_->setStyleSheet(kLoginFieldStyle);
    // Connected after the stored number is filled in, so trimming begins with the next change of
    // the text.
    connect(userNameTextField_, &QLineEdit::textChanged, this, [this] { phoneTextEdited(); });

    passwordTextField_ = new QLineEdit(panel);
    passwordTextField_->setObjectName(QStringLiteral("passwordTextField"));
    passwordTextField_->setGeometry(35, 51, w - 45, 50);
    passwordTextField_->setPlaceholderText(QStringLiteral("密码"));
    passwordTextField_->setText(UserDefaults::standard().stringForKey(QStringLiteral("passWord")));
    passwordTextField_->setEchoMode(QLineEdit::Password);
    passwordTextField_->setStyleSheet(kLoginFieldStyle);

    for (QLineEdit *field : {userNameTextField_, passwordTextField_}) {
        connect(field, &QLineEdit::returnPressed, this, [this] { endEditing(); });
    }

    // QRect::bottom() is top + height - 1, hence the + 1. A panel at 100 with height 101 ends at
    // 201, which puts the login button at 231.
    const int panelBottom = panel->geometry().bottom() + 1;
    auto *login = new QPushButton(QStringLiteral("登录"), this);
    login->setObjectName(QStringLiteral("loginButton"));
    login->setGeometry(10, panelBottom + 30, w - 20, 50);
    login->setFont(TextMeasure::systemFont(18));
    login->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; background: rgb(52, 141, 254); border: none; border-radius: 5px; }"));
    connect(login, &QPushButton::clicked, this, [this] {
        // Focus leaves the fields before the delegate starts the login, which may show a loading
        // view or change screens.
        endEditing();
        if (QX_LoginViewDelegate *target = delegate_.get()) {
            target->loginButtonClickWithPhoneNum(userNameTextField_->text(), passwordTextField_->text());
        }
    });

    // Continuing the example, the button spans 231 to 281 and both links start at 296.
    const int loginBottom = login->geometry().bottom() + 1;
    auto *regist = new QPushButton(QStringLiteral("立即注册"), this);
    regist->setObjectName(QStringLiteral("registButton"));
    regist->setGeometry(10, loginBottom + 15, 60, 20);
    regist->setFont(TextMeasure::systemFont(14));
    regist->setStyleSheet(kLoginLinkStyle.arg(QStringLiteral("left")));
    connect(regist, &QPushButton::clicked, this, [this] {
        if (QX_LoginViewDelegate *target = delegate_.get()) {
            target->registButtonClick();
        }
    });

    auto *forget = new QPushButton(QStringLiteral("忘记密码"), this);
    forget->setObjectName(QStringLiteral("forgetButton"));
    // 60 wide from w - 70 leaves a margin of 10 on the right, mirroring the registration link on
    // the left.
    forget->setGeometry(w - 70, loginBottom + 15, 60, 20);
    forget->setFont(TextMeasure::systemFont(14));
    forget->setStyleSheet(kLoginLinkStyle.arg(QStringLiteral("right")));
    connect(forget, &QPushButton::clicked, this, [this] {
        if (QX_LoginViewDelegate *target = delegate_.get()) {
            target->forgetPasswordClick();
        }
    });
}

// Clears both fields, as the caller need not know which one has the focus.
void QX_LoginView::endEditing() {
    userNameTextField_->clearFocus();
    passwordTextField_->clearFocus();
}

// Cuts pasted or typed text to the limit: 13 characters become the first 11. setText() emits
// textChanged and enters this method again, but the text is then 11 long and the recursion stops.
void QX_LoginView::phoneTextEdited() {
    const QString text = userNameTextField_->text();
    if (text.size() > kPhoneLimit) {
        userNameTextField_->setText(text.left(kPhoneLimit));
    }
}
