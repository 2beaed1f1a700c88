/*
 * Hosts the guide pages over the whole screen, without the navigation bar, and passes the guide's
 * request to leave on to the application's session.
 */
#include "account/QX_NewGuideController.h"

#include "core/AppDelegate.h"
#include "platform/foundation/UserDefaults.h"

QX_NewGuideController::QX_NewGuideController(QWidget *parent) : QX_BaseViewController(parent) {}

void QX_NewGuideController::configureNavigation() {
    navView->hide();
}

void QX_NewGuideController::layoutSubviews() {
    auto *guide = new QX_NewGuideView(QRect(QPoint(0, 0), screenSize()), this);
    guide->setDelegate(this);
}

void QX_NewGuideController::jumpToRoot() {
    if (AppDelegate *session = AppDelegate::shared()) {
        session->showRootAfterSignIn();
    }
}

// The mark is written here and not in jumpToRoot(), so it is set whichever way the screen is left.
void QX_NewGuideController::viewWillDisappear(bool animated) {
    QX_BaseViewController::viewWillDisappear(animated);
    UserDefaults::standard().setString(QStringLiteral("Newguide"), QStringLiteral("guide"));
    UserDefaults::standard().synchronize();
}
