/*
 * Runs the first step of two flows, registration and password recovery, chosen by
 * ifChangePassWord_ at construction. The form reports to this class as its delegate:
 * getCodeClick() asks the server for an SMS code and keeps the reply in code_ and encryptStr_, and
 * nextClicks() opens the screen for password and name. Recovery first has the server validate the
 * account with those two kept values, so a code reply has to come before it. Replies may arrive
 * after the screen has gone, so the callbacks hold a QPointer and do nothing once it is null.
 */
#include "account/QX_RegistAndChangePwdController.h"

#include "account/QX_LoginUserServers.h"
#include "account/QX_ProtocolViewController.h"
#include "account/QX_SetPwdAndNameViewController.h"
#include "core/RecordFill.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "uikit/QX_FormScrollView.h"

#include <QJsonObject>
#include <QLabel>

QX_RegistAndChangePwdController::QX_RegistAndChangePwdController(bool ifChangePassWord, QWidget *parent)
    : QX_BaseViewController(parent), ifChangePassWord_(ifChangePassWord) {}

QX_RegistAndChangePwdController::~QX_RegistAndChangePwdController() = default;

// Creates the server object on first use and keeps it for later requests.
QX_LoginUserServers &QX_RegistAndChangePwdController::loginServerse() {
    if (!loginServerse_) {
        loginServerse_ = std::make_unique<QX_LoginUserServers>();
    }
    return *loginServerse_;
}

void QX_RegistAndChangePwdController::configureNavigation() {
    titleLab->setText(ifChangePassWord_ ? QStringLiteral("找回密码") : QStringLiteral("注册"));
}

void QX_RegistAndChangePwdController::layoutSubviews() {
    registOrChangeView_ =
        new QX_RegistAndChangePwdView(contentRect(), ifChangePassWord_, this);
    registOrChangeView_->setDelegate(this);
    QX_FormScrollView::wrap(registOrChangeView_);
}

void QX_RegistAndChangePwdController::viewWillAppear(bool animated) {
    QX_BaseViewController::viewWillAppear(animated);
    // The form does not exist before layoutSubviews() has run.
    if (registOrChangeView_) {
        registOrChangeView_->resumeCountdown();
    }
}

void QX_RegistAndChangePwdController::viewWillDisappear(bool animated) {
    QX_BaseViewController::viewWillDisappear(animated);
    if (registOrChangeView_) {
        // Pairs with resumeCountdown() in viewWillAppear(), for instance when the agreement is
        // opened on top and closed again.
        registOrChangeView_->pauseCountdown();
    }
}

void QX_RegistAndChangePwdController::getCodeClick(const QString &phone, const QString &isValidate,
                                                   const QString &moduleType) {
    // Saved before the request is sent, so the number is kept under "userName" even if the request
    // fails.
    UserDefaults::standard().setString(QStringLiteral("userName"), phone);
    UserDefaults::standard().synchronize();
    startLoading();
    // Capturing this would leave the callbacks with a dangling pointer if the screen were deleted
    // during the request.
    QPointer<QX_RegistAndChangePwdController> guard(this);
    loginServerse().getCodeWithUrl(
        ipLoginAddress + QStringLiteral("appgetcode.json"),
        {{QStringLiteral("phoneNumber"), phone},
         {QStringLiteral("isValidate"), isValidate},
         {QStringLiteral("moduleType"), moduleType}},
        [guard](const QJsonValue &data) {
            if (!guard) {
                return;
            }
            // Each outcome has to end the loading state begun above, or it would stay on after the
            // reply.
            guard->stopLoading();
            const QJsonObject reply = data.toObject();
            guard->encryptStr_ = fillText(reply, QStringLiteral("encryptStr"));
            guard->code_ = fillText(reply, QStringLiteral("code"));
            // The form gets the code before its countdown starts. The countdown begins only on
            // success, so after a failure the user can read the notice without a wait having been
            // started.
            guard->registOrChangeView_->setCodeStr(guard->code_);
            guard->registOrChangeView_->startCountdown();
        },
        [guard](const QString &text) {
            if (!guard) {
                return;
            }
            guard->stopLoading();
            guard->showNoticeView(text);
        });
}

// Registration moves on at once with just the phone number. Recovery waits for the server, whose
// reply supplies the cert and user id that the next screen needs.
void QX_RegistAndChangePwdController::nextClicks(const QString &phone) {
    NavigationController *nav = navigationController();
    if (!ifChangePassWord_) {
        if (nav) {
            auto *next = new QX_SetPwdAndNameViewController;
            next->setPhoneNum(phone);
            next->setIsFindPassWord(false);
            nav->pushViewController(next, true);
        }
        return;
    }
    QPointer<QX_RegistAndChangePwdController> guard(this);
    loginServerse().validateAccount(
        ipLoginAddress + QStringLiteral("appinfovalidate.json"),
        {{QStringLiteral("phoneNumber"), phone},
         {QStringLiteral("checkCode"), code_},
         {QStringLiteral("cert"), encryptStr_},
         {QStringLiteral("isValidate"), QStringLiteral("1")}},
        [guard, phone](const QJsonValue &data) {
            // The controller may still exist but have left its navigation stack during the
            // request. The stack is therefore looked up again here instead of using nav from
            // before the call.
            if (!guard || !guard->navigationController()) {
                return;
            }
            const QJsonObject reply = data.toObject();
            auto *next = new QX_SetPwdAndNameViewController;
            next->setPhoneNum(phone);
            next->setIsFindPassWord(true);
            // This encryptStr comes from the validation reply; it is handed on and does not
            // replace the encryptStr_ kept from the code request.
            next->setCert(fillText(reply, QStringLiteral("encryptStr")));
            next->setUserId(fillText(reply, QStringLiteral("userId")));
            guard->navigationController()->pushViewController(next, true);
        },
        [guard](const QString &text) {
            if (guard) {
                guard->showNoticeView(text);
            }
        });
}

void QX_RegistAndChangePwdController::protocolClick() {
    if (NavigationController *nav = navigationController()) {
        nav->pushViewController(new QX_ProtocolViewController, true);
    }
}

// Lets the form show its own input errors in the same notice as the server's messages.
void QX_RegistAndChangePwdController::errRemind(const QString &text) {
    showNoticeView(text);
}
