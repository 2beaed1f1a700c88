/*
 * Hosts the password form and turns its submit into server requests. Registration creates the
 * account and then logs in with the same phone number and password, ending at the signed-in root;
 * recovery resets the password and returns to the first screen of the navigation stack. All
 * requests go through one service object created on first use. Each request shows the loading
 * state until its reply, and failures are shown as a notice while the screen stays open.
 */
#include "account/QX_SetPwdAndNameViewController.h"

#include "account/QX_LoginController.h"
#include "account/QX_LoginUserServers.h"
#include "core/AppDelegate.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "uikit/QX_FormScrollView.h"

#include <QLabel>

QX_SetPwdAndNameViewController::QX_SetPwdAndNameViewController(QWidget *parent) : QX_BaseViewController(parent) {}

QX_SetPwdAndNameViewController::~QX_SetPwdAndNameViewController() = default;

QX_LoginUserServers &QX_SetPwdAndNameViewController::loginserverse() {
    if (!loginserverse_) {
        loginserverse_ = std::make_unique<QX_LoginUserServers>();
    }
    return *loginserverse_;
}

void QX_SetPwdAndNameViewController::configureNavigation() {
    titleLab->setText(isFindPassWord_ ? QStringLiteral("重置密码") : QStringLiteral("注册"));
}

// The mode, phone number and cert are copied into the form here, so the setters have to be called
// before layout; later changes do not reach the form.
void QX_SetPwdAndNameViewController::layoutSubviews() {
    formView_ = new QX_SetPwdAndNameView(contentRect(), isFindPassWord_, this);
    formView_->setDelegate(this);
    formView_->setPhoneNum(phoneNum_);
    formView_->setCert(cert_);
    QX_FormScrollView::wrap(formView_);
}

void QX_SetPwdAndNameViewController::registWithPhoneNum(const QString &phoneNum, const QString &password,
                                                        const QString &realName) {
    startLoading();
    // The reply can arrive after this screen has been destroyed. The callbacks hold this QPointer
    // instead of a bare pointer and return without touching anything once it is null.
    QPointer<QX_SetPwdAndNameViewController> guard(this);
    loginserverse().registWithUrl(
        ipLoginAddress + QStringLiteral("appreg.json"),
        {{QStringLiteral("phoneNumber"), phoneNum},
         {QStringLiteral("password"), password},
         {QStringLiteral("realName"), realName},
         {QStringLiteral("areaCode"), QStringLiteral("860661")}},
        [guard, phoneNum, password] {
            if (!guard) {
                return;
            }
            // Ends the loading state of the registration request; login() starts its own for the
            // second request.
            guard->stopLoading();
            guard->login(phoneNum, password);
        },
        [guard](const QString &text) {
            if (!guard) {
                return;
            }
            guard->stopLoading();
            guard->showNoticeView(text);
        });
}

void QX_SetPwdAndNameViewController::login(const QString &phoneNum, const QString &password) {
    // The user name is stored before the request goes out, so it remains saved even when the login
    // fails.
    UserDefaults::standard().setString(QStringLiteral("userName"), phoneNum);
    UserDefaults::standard().synchronize();
    startLoading();
    QPointer<QX_SetPwdAndNameViewController> guard(this);
    loginserverse().loginWithipAddress(
        ipLoginAddress, phoneNum, password,
        [guard](const QJsonValue &, const QX_UserLoginEntity &record) {
            if (!guard) {
                return;
            }
            guard->stopLoading();
            // The order matters: the session takes the user record first, then messaging is handed
            // its address, and the root is switched last, when the sign-in state is in place.
            if (AppDelegate *session = guard->appDelegate()) {
                session->signInWithRecord(record);
                session->sendPointToSurvice();
            }
            QX_LoginController::handOffToMessaging(guard->ipChatAddress);
            if (AppDelegate *session = guard->appDelegate()) {
                session->showRootAfterSignIn();
            }
        },
        [guard](const QString &text) {
            if (!guard) {
                return;
            }
            guard->stopLoading();
            guard->showNoticeView(text);
        });
}

// The account is named by userId_ and cert_, which the owner must have set; the phone number from
// the form is not sent.
void QX_SetPwdAndNameViewController::changePasswordWithPhoneNum(const QString &phoneNum, const QString &password) {
    Q_UNUSED(phoneNum)
    startLoading();
    QPointer<QX_SetPwdAndNameViewController> guard(this);
    loginserverse().resetPassword(
        ipLoginAddress + QStringLiteral("appresetpwd.json"),
        {{QStringLiteral("userId"), userId_}, {QStringLiteral("password"), password}, {QStringLiteral("cert"), cert_}},
        [guard] {
            if (!guard) {
                return;
            }
            guard->stopLoading();
            if (NavigationController *nav = guard->navigationController()) {
                nav->popToRootViewController(true);
            }
        },
        [guard](const QString &text) {
            if (!guard) {
                return;
            }
            guard->stopLoading();
            guard->showNoticeView(text);
        });
}

// Input errors found by the form appear in the same kind of notice as server failures.
void QX_SetPwdAndNameViewController::errRemind(const QString &text) {
    showNoticeView(text);
}
