/*
 * Lets the user move the account to another phone number. The verification button requests a code
 * for the new number and keeps the encryptStr of the reply; saving checks the fields and the
 * password locally, then sends old and new number, code and that encryptStr through sendChange of
 * the base class. The view's countdown is stopped and resumed as the screen disappears and
 * appears.
 */
#include "account/QX_ModifyNumController.h"

#include "core/AppDelegate.h"
#include "uikit/QX_FormScrollView.h"
#include "uikit/QX_ObjectJudge.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {
}  // namespace

QX_ModifyNumController::QX_ModifyNumController(QWidget *parent) : QX_AccountChangeController(parent) {}

QX_ModifyNumController::~QX_ModifyNumController() = default;

void QX_ModifyNumController::configureNavigation() {
    configureSaveNavigation(QStringLiteral("修改手机号"), [this] { modifyNumSaveBtnClicked(); });
}

void QX_ModifyNumController::layoutSubviews() {
    // Without an app delegate the view is built with an empty current number.
    const QString phoneNumber = appDelegate() ? appDelegate()->phoneNumber : QString();
    modifyNumView_ =
        new QX_ModifyNumView(contentRect(), phoneNumber, this);
    modifyNumView_->setDelegate(this);
    QX_FormScrollView::wrap(modifyNumView_);
}

void QX_ModifyNumController::viewWillAppear(bool animated) {
    QX_AccountChangeController::viewWillAppear(animated);
    // A countdown stopped while the screen was covered goes on, so the button cannot stay locked.
    if (modifyNumView_) {
        modifyNumView_->resumeTimer();
    }
}

void QX_ModifyNumController::viewWillDisappear(bool animated) {
    QX_AccountChangeController::viewWillDisappear(animated);
    // The view exists once layoutSubviews has run, so it is tested here as in viewWillAppear.
    if (modifyNumView_) {
        modifyNumView_->stopTimer();
    }
}

void QX_ModifyNumController::modifyNumViewVertificateButtonClicked(QPushButton *button) {
    Q_UNUSED(button)
    startLoading();
    // The reply may come after the user has left; both handlers then do nothing.
    QPointer<QX_ModifyNumController> guard(this);
    setupServers().getVertificationCodeWithUrlString(
        ipLoginAddress + QStringLiteral("appgetcode.json"),
        {{QStringLiteral("phoneNumber"), modifyNumView_->newnumTf()->text()},
         {QStringLiteral("isValidate"), QStringLiteral("1")},
         {QStringLiteral("moduleType"), QStringLiteral("1")}},
        [guard](const QString &code, const QString &encryptStr) {
            if (!guard) {
                return;
            }
            guard->stopLoading();
            // Kept for the save, which sends encryptStr_ back as "cert". A later code request
            // replaces both values.
            guard->code_ = code;
            guard->encryptStr_ = encryptStr;
        },
        [guard](const QString &message) {
            if (!guard) {
                return;
            }
            guard->stopLoading();
            guard->showNoticeView(message);
            // A failed request resets the button so the user can ask again; a successful one
            // leaves it as it is.
            guard->modifyNumView_->resetGetVerificateBtn();
        });
}

// Checks new number, code and password in that order; the first that fails shows its notice and
// nothing is sent. The code is tested here just for being present, while the password is compared
// with the stored record.
void QX_ModifyNumController::modifyNumSaveBtnClicked() {
    modifyNumView_->resignTextFieldFirstResponder();
    const QString newNumber = modifyNumView_->newnumTf()->text();
    if (!QX_ObjectJudge::isExistWithString(QVariant(newNumber))) {
        showNoticeView(QStringLiteral("手机号码不能为空！"));
        return;
    }
    const QString checkCode = modifyNumView_->verificateTf()->text();
    if (!QX_ObjectJudge::isExistWithString(QVariant(checkCode))) {
        showNoticeView(QStringLiteral("验证码不能为空！"));
        return;
    }
    // The record keeps only a hash of the password typed at login.
    const auto record = setupServers().selectUserEntity();
    // A missing record is treated like a wrong password, and testing it first keeps the call from
    // going through an empty result.
    if (!record || !record->checkPassword(modifyNumView_->passwordTf()->text())) {
        showNoticeView(QStringLiteral("密码输入错误！"));
        return;
    }
    // A save can come before any code reply; the request carries the "cert" field in that case
    // too.
    if (!QX_ObjectJudge::isExistWithString(QVariant(encryptStr_))) {
        encryptStr_ = QStringLiteral("");
    }

    AppDelegate *session = appDelegate();
    // The old number and user id come from the session, so without one both go out empty.
    const QX_NetworkHandle::Parameters parameters{{QStringLiteral("userId"), session ? session->idUser : QString()},
                                                  {QStringLiteral("oldUserName"), session ? session->phoneNumber : QString()},
                                                  {QStringLiteral("newUserName"), newNumber},
                                                  {QStringLiteral("checkCode"), checkCode},
                                                  {QStringLiteral("cert"), encryptStr_}};
    const QString url = ipLoginAddress + QStringLiteral("updatenoteusername.json");
    // Capturing the locals by reference works because sendChange calls this lambda before it
    // returns. The success handler passed in also schedules the logout.
    sendChange([&](QX_SetupServers &servers, QX_SetupServers::MessageSuccess success, QX_SetupServers::Failed failed) {
        servers.saveNewPhoneNumberWithUrlString(url, parameters, std::move(success), std::move(failed));
    });
}
