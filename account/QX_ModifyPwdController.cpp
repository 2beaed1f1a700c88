/*
 * Checks a change of password on the device and, if it passes, sends it to the server. The save
 * action set up in configureNavigation() leads to modifyPwdSaveBtnClicked(), which reads both
 * fields of the form, stops at the first failed check with a notice, and leaves the request's
 * outcome to the inherited sendChange().
 */
#include "account/QX_ModifyPwdController.h"

#include "account/QX_ModifyPwdView.h"
#include "core/AppDelegate.h"
#include "uikit/NSString_Common.h"
#include "uikit/QX_FormScrollView.h"
#include "uikit/QX_ObjectJudge.h"

#include <QLineEdit>

namespace {
}  // namespace

QX_ModifyPwdController::QX_ModifyPwdController(QWidget *parent) : QX_AccountChangeController(parent) {}

QX_ModifyPwdController::~QX_ModifyPwdController() = default;

void QX_ModifyPwdController::configureNavigation() {
    configureSaveNavigation(QStringLiteral("修改密码"), [this] { modifyPwdSaveBtnClicked(); });
}

void QX_ModifyPwdController::layoutSubviews() {
    modifyPwdView_ = new QX_ModifyPwdView(contentRect(), this);
    QX_FormScrollView::wrap(modifyPwdView_);
}

// The checks run from cheap to specific: both fields filled, the old password right, then the new
// one well formed. One notice is shown per tap, so a wrong old password is reported before a badly
// formed new one.
void QX_ModifyPwdController::modifyPwdSaveBtnClicked() {
    modifyPwdView_->resignTextFieldFirstResponder();
    const QString oldPassword = modifyPwdView_->oldPwdTf()->text();
    const QString newPassword = modifyPwdView_->newpwdTf()->text();
    if (!QX_ObjectJudge::isExistWithString(QVariant(oldPassword))) {
        showNoticeView(QStringLiteral("旧密码不能为空！"));
        return;
    }
    if (!QX_ObjectJudge::isExistWithString(QVariant(newPassword))) {
        showNoticeView(QStringLiteral("新密码不能为空！"));
        return;
    }
    // The record keeps only a hash of the password typed at login.
    const auto record = setupServers().selectUserEntity();
    // A missing record counts as a wrong password, and must be tested first because
    // checkPassword() is called through it.
    if (!record || !record->checkPassword(oldPassword)) {
        showNoticeView(QStringLiteral("旧密码输入错误！"));
        return;
    }
    if (!NSString_Common::isPassWord(newPassword)) {
        showNoticeView(QStringLiteral("请输入由6-18位数字和字母组合的新密码"));
        return;
    }

    AppDelegate *session = appDelegate();
    // Without a session the user id is sent as an empty string.
    const QX_NetworkHandle::Parameters parameters{{QStringLiteral("userId"), session ? session->idUser : QString()},
                                                  {QStringLiteral("pwd"), oldPassword},
                                                  {QStringLiteral("newPwd"), newPassword}};
    const QString url = ipLoginAddress + QStringLiteral("updatenotepwd.json");
    // The lambda captures url and parameters by reference, so it must run before this method
    // returns and must not be stored.
    sendChange([&](QX_SetupServers &servers, QX_SetupServers::MessageSuccess success, QX_SetupServers::Failed failed) {
        servers.saveNewPasswordWithUrlString(url, parameters, std::move(success), std::move(failed));
    });
}
