/*
 * Builds the four tabs once the view has loaded, then dresses each tab's bar item with a title,
 * two images and, for messages, an unread badge. The controllers must be set before the dressing,
 * which reads them back and pairs them with the table below by index. Showing and hiding the
 * screen switches the surrounding navigation controller's back-swipe off and on.
 */
#include "app/QX_RootTabBarController.h"

#include "core/AppDelegate.h"
#include "launcher/QX_DirectRootController.h"
#include "me/QX_MineRootController.h"
#include "messages/QX_MessageViewController.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarItem.h"
#include "schedule/calendar/QX_RunningRootController.h"
#include "uikit/QX_TabBarItemBadge.h"

namespace {
struct Tab {
    const char *title;
    const char *image;
};
// The order must match the list in loadViewControllers(): index 2 puts "直通" with images "zhitong"
// and "zhitonganxia" on the QX_DirectRootController tab.
const Tab kTabs[] = {
    {"奔跑", "benpao"},
    {"快信", "kuaixin"},
    {"直通", "zhitong"},
    {"自信", "zixin"},
};
}  // namespace

QX_RootTabBarController::QX_RootTabBarController(QWidget *parent) : TabBarController(parent) {}

void QX_RootTabBarController::viewDidLoad() {
    TabBarController::viewDidLoad();
    loadViewControllers();
}

void QX_RootTabBarController::loadViewControllers() {
    setViewControllers({
        new NavigationController(new QX_RunningRootController),
        new NavigationController(new QX_MessageViewController),
        new NavigationController(new QX_DirectRootController),
        new NavigationController(new QX_MineRootController),
    });
    loadCustomTabBar();
}

void QX_RootTabBarController::loadCustomTabBar() {
    // The items' background image is a plain white bar; the bar takes its colour.
    const QPixmap background = Images::named(QStringLiteral("tabbar_background"));
    // Without the image the bar keeps its own colour; otherwise the centre pixel is sampled, (50,
    // 25) for a 100x50 picture.
    if (!background.isNull()) {
        tabBar()->setBarTintColor(background.toImage().pixelColor(background.width() / 2, background.height() / 2));
    }
    const QList<ViewController *> tabs = viewControllers();
    for (int i = 0; i < tabs.size() && i < 4; ++i) {
        const QString name = QString::fromLatin1(kTabs[i].image);
        TabBarItem *item = tabs[i]->tabBarItem();
        item->setSelectedImage(Images::named(QStringLiteral("%1anxia").arg(name)));
        item->setImage(Images::named(name));
        item->setTitle(QString::fromUtf8(kTabs[i].title));
        // Index 1 is the messages tab. The session is asked to set up its count before the number
        // is read for the badge; with no session the badge is left alone.
        if (i == 1) {
            if (AppDelegate *session = AppDelegate::shared()) {
                session->setupUnreadMessageCount();
                QX_TabBarItemBadge::messageNL(tabBar(), 1)->setUnReadMessageNumberWithNumber(session->unreadMssageNum);
            }
        }
    }
}

void QX_RootTabBarController::viewWillAppear(bool animated) {
    TabBarController::viewWillAppear(animated);
    if (NavigationController *nav = navigationController()) {
        nav->setInteractivePopGestureEnabled(false);
    }
}

// Sets the gesture to on whatever it was before viewWillAppear(), so an earlier off state is not
// restored.
void QX_RootTabBarController::viewWillDisappear(bool animated) {
    TabBarController::viewWillDisappear(animated);
    if (NavigationController *nav = navigationController()) {
        nav->setInteractivePopGestureEnabled(true);
    }
}
