/*
 * Runs the settings screen: it places the QX_SetupView and answers its row taps. Account security
 * and about push a new screen, while cache clearing and logout are passed to a QX_SetupServers
 * object. That service shows its own alerts and replaces the root on logout, so this class only
 * refreshes the cache text and reports a failed logout.
 */
#include "account/QX_SetupController.h"

#include "account/QX_AccountController.h"
#include "account/QX_SetupServers.h"
#include "me/about/QX_AboutController.h"
#include "platform/ui/NavigationController.h"
#include "uikit/QX_FieldButton.h"

#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QPointer>

namespace {
constexpr int kSetupViewTop = 65;
}  // namespace

QX_SetupController::QX_SetupController(QWidget *parent) : QX_BaseViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

QX_SetupController::~QX_SetupController() = default;

QX_SetupServers &QX_SetupController::setupServers() {
    if (!setupServers_) {
        setupServers_ = std::make_unique<QX_SetupServers>();
    }
    return *setupServers_;
}

void QX_SetupController::configureNavigation() {
    titleLab->setText(QStringLiteral("设置"));
    backBgBtn->show();
    cancelBtn->hide();
    buttonDone->hide();
}

void QX_SetupController::layoutSubviews() {
    const QSize screen = screenSize();
    // The height is reduced by the top offset so that the view ends at the bottom of the screen.
    setupView_ = new QX_SetupView(QRect(0, kSetupViewTop, screen.width(), screen.height() - kSetupViewTop), this);
    setupView_->setDelegate(this);
    setupView_->clearCacheBtn()->rightTf()->setText(setupServers().getCacheSize());
}

void QX_SetupController::setupViewAccountSecurityButtonClicked(QX_FieldButton *button) {
    Q_UNUSED(button)
    if (NavigationController *nav = navigationController()) {
        nav->pushViewController(new QX_AccountController, true);
    }
}

void QX_SetupController::setupViewClearCacheButtonClicked(QX_FieldButton *button) {
    Q_UNUSED(button)
    setupServers().cleanCache(this);
    // cleanCache only asks for confirmation; the block stored below runs after the user confirms
    // and the cache is emptied, and then reads the size afresh. Each tap replaces the earlier
    // block. The screen may be gone by then, hence the guard.
    QPointer<QX_SetupController> guard(this);
    setupServers().reloadCacheData([guard] {
        if (guard && guard->setupView_) {
            guard->setupView_->clearCacheBtn()->rightTf()->setText(guard->setupServers().getCacheSize());
        }
    });
}

void QX_SetupController::setupViewAboutBrevantoButtonClicked(QX_FieldButton *button) {
    Q_UNUSED(button)
    if (NavigationController *nav = navigationController()) {
        nav->pushViewController(new QX_AboutController, true);
    }
}

void QX_SetupController::setupViewExitButtonClicked() {
    // The screen is released with the old root when the logout succeeds; the failure block runs
    // before that, while it still exists.
    QPointer<QX_SetupController> guard(this);
    // The success block is empty because the service installs the login screen as root itself.
    // That happens inside this call, so no code after it may use this object.
    setupServers().exitLoginSuceess([] {}, [guard] {
        if (guard) {
            guard->showNoticeView(QStringLiteral("退出失败，请重试！"));
        }
    });
}
