#include "schedule/calendar/QX_RunningRootController.h"

#include "app/AppDelegate.h"
#include "app/QX_TabBarItemBadge.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TabBarController.h"
#include <QLabel>
#include <QPushButton>

QX_RunningRootController::QX_RunningRootController(QWidget *parent) : QX_BaseViewController(parent) {}

void QX_RunningRootController::viewDidLoad() {
    QX_BaseViewController::viewDidLoad();
    if (AppDelegate *session = appDelegate()) {
        session->setupUnreadMessageCount();
    }
    copyUnreadCountToTabItem();
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("unreadMssageNAction"),
                                                    [this](const Notification &) { copyUnreadCountToTabItem(); });
}

void QX_RunningRootController::configureNavigation() {
    titleLab->setText(QStringLiteral("奔跑"));
    // A tab's root has nowhere to go back to.
    backBgBtn->hide();
}

void QX_RunningRootController::copyUnreadCountToTabItem() {
    AppDelegate *session = appDelegate();
    TabBarController *tabs = tabBarController();
    if (!session || !tabs) {
        return;
    }
    if (QX_TabBarItemBadge *badge = QX_TabBarItemBadge::messageNL(tabs->tabBar(), 1)) {
        badge->setUnReadMessageNumberWithNumber(session->unreadMssageNum);
    }
}
