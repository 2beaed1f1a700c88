/*
 * Runs the password change: the form's entries are checked locally, sent to the server, and an
 * accepted change schedules a logout. The checks stop at the first failure with a notice, so no
 * request leaves until they have all passed. Replies may arrive after the screen is gone, so both
 * callbacks test a guarded pointer before touching it.
 */
#include "app/account/QX_ModifyPwdController.h"

#include "app/AppDelegate.h"
#include "app/QX_ObjectJudge.h"
#include "app/account/QX_ModifyPwdView.h"
#include "app/account/QX_SetupServers.h"
#include "uikit/NSString_Common.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {
constexpr int kModifyPwdViewTop = 64;
}  // namespace

QX_ModifyPwdController::QX_ModifyPwdController(QWidget *parent) : QX_BaseViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

QX_ModifyPwdController::~QX_ModifyPwdController() = default;

// Created on first use, then shared by the stored-record check and the request.
QX_SetupServers &QX_ModifyPwdController::setupServers() {
    if (!setupServers_) {
        setupServers_ = std::make_unique<QX_SetupServers>();
    }
    return *setupServers_;
}

void QX_ModifyPwdController::configureNavigation() {
    titleLab->setText(QStringLiteral("修改密码"));
    backBgBtn->show();
    cancelBtn->hide();
    buttonDone->setText(QStringLiteral("保存"));
    buttonDone->show();
    // Each call adds a connection, so running this twice would make one click save twice.
    connect(buttonDone, &QPushButton::clicked, this, [this] { modifyPwdSaveBtnClicked(); });
}

void QX_ModifyPwdController::layoutSubviews() {
    const QSize screen = screenSize();
    // The height gives back what the top offset takes: on a 667-high screen the form spans 64 to
    // 667, 603 high. Saving uses this view without a null check, so it must exist by then.
    modifyPwdView_ = new QX_ModifyPwdView(QRect(0, kModifyPwdViewTop, screen.width(), screen.height() - kModifyPwdViewTop), this);
}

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
    // A missing record gives the same notice as a wrong password. This comes before the format
    // check, so a wrong old password is reported first even when the new one is malformed too.
    if (!record || !record->checkPassword(oldPassword)) {
        showNoticeView(QStringLiteral("旧密码输入错误！"));
        return;
    }
    if (!NSString_Common::isPassWord(newPassword)) {
        showNoticeView(QStringLiteral("请输入由6-18位数字和字母组合的新密码"));
        return;
    }

    AppDelegate *session = appDelegate();
    viewDataLoading()->startAnimation(this);
    QPointer<QX_ModifyPwdController> guard(this);
    setupServers().saveNewPasswordWithUrlString(
        ipLoginAddress + QStringLiteral("updatenotepwd.json"),
        {{QStringLiteral("userId"), session ? session->idUser : QString()},
         {QStringLiteral("pwd"), oldPassword},
         {QStringLiteral("newPwd"), newPassword}},
        [guard](const QString &message) {
            // Placed before the guard test because the password has already changed: the logout
            // must follow even when the user has left this screen.
            QX_SetupServers::scheduleLogoutAfterAccountChange(kLogoutDelayMs);
            if (!guard) {
                return;
            }
            guard->viewDataLoading()->stopAnimation();
            guard->showNoticeView(message);
        },
        [guard](const QString &message) {
            // A failure schedules no logout; if the screen still exists, the loading animation
            // stops and the message is shown.
            if (!guard) {
                return;
            }
            guard->viewDataLoading()->stopAnimation();
            guard->showNoticeView(message);
        });
}
