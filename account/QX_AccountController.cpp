/*
 * Places the account view below the top bar and pushes the matching change screen when one of its
 * rows is tapped. Taps arrive through the view's delegate, which layoutSubviews sets to this
 * controller; without a navigation controller a tap does nothing.
 */
#include "account/QX_AccountController.h"

#include "account/QX_ModifyNumController.h"
#include "account/QX_ModifyPwdController.h"
#include "platform/ui/NavigationController.h"

#include <QLabel>
#include <QPushButton>

namespace {
constexpr int kAccountViewTop = 65;
}  // namespace

QX_AccountController::QX_AccountController(QWidget *parent) : QX_BaseViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

QX_AccountController::~QX_AccountController() = default;

void QX_AccountController::configureNavigation() {
    titleLab->setText(QStringLiteral("账户安全"));
    backBgBtn->show();
    cancelBtn->hide();
    buttonDone->hide();
}

void QX_AccountController::layoutSubviews() {
    const QSize screen = screenSize();
    // The 65 taken from the top also comes off the height, so the view ends at the screen's lower
    // edge: 667 high gives 602.
    accountView_ = new QX_AccountView(QRect(0, kAccountViewTop, screen.width(), screen.height() - kAccountViewTop), this);
    accountView_->setDelegate(this);
}

void QX_AccountController::accountViewModifyNumberButtonClicked(QX_FieldButton *button) {
    Q_UNUSED(button)
    if (NavigationController *nav = navigationController()) {
        nav->pushViewController(new QX_ModifyNumController, true);
    }
}

void QX_AccountController::accountViewModifyPasswordButtonClicked(QX_FieldButton *button) {
    Q_UNUSED(button)
    if (NavigationController *nav = navigationController()) {
        nav->pushViewController(new QX_ModifyPwdController, true);
    }
}
