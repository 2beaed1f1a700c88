#include "launcher/QX_DirectRootController.h"

#include "core/QX_AppRouteTable.h"
#include "cooperation/QX_CooperListController.h"
#include "jobs/QX_FindJobViewController.h"
#include "launcher/QX_DirectRootServer.h"
#include "launcher/QX_DirectWebViewController.h"
#include "launcher/QX_VellicordController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "trade/home/QX_TradeRootViewController.h"
#include "training/QX_FindTrainMainViewController.h"
#include "uikit/QX_ObjectJudge.h"

#include <QPointer>

QX_DirectRootController::QX_DirectRootController(QWidget *parent) : QX_BaseViewController(parent) {}

QX_DirectRootController::~QX_DirectRootController() = default;

void QX_DirectRootController::viewWillAppear(bool animated) {
    Q_UNUSED(animated)
    if (TabBarController *tabs = tabBarController()) {
        tabs->setTabBarHidden(false);
    }
    if (advertsPending_) {
        advertsPending_ = false;
        directScorllDataRequest();
    }
}

void QX_DirectRootController::configureNavigation() {
    // The carousel stands at the top; the launcher has no title bar.
    navView->hide();
}

void QX_DirectRootController::layoutSubviews() {
    const QSize screen = screenSize();
    directRootView_ = new QX_DirectRootView(QRect(0, 0, screen.width(), screen.height()), this);
    directRootView_->setDirectRootViewWith(0);
    directRootView_->setDirectRootViewWith(1);
    directRootView_->setDelegate(this);
    directRootView_->show();
}

// Once per life of the screen, when the user first sees the tab: a tab loaded out of sight
// (another screen reached into it) neither asks nor shows a failure over another tab.
void QX_DirectRootController::dataRequest() { advertsPending_ = true; }

void QX_DirectRootController::directScorllDataRequest() {
    directRequest_ = std::make_unique<QX_DirectRootServer>();
    const QString url = ipLoginAddress + QStringLiteral("queryadvertisement.json");
    startLoading();
    QPointer<QX_DirectRootController> self(this);
    directRequest_->requestDirectRootDataWithUrl(
        url,
        [self](const QList<QX_DirectRootScrollEntity> &adverts) {
            if (!self) {
                return;
            }
            self->stopLoading();
            self->directRootView_->getValueScrollDataWith(adverts);
        },
        [self] {
            if (!self) {
                return;
            }
            self->stopLoading();
            self->showNoticeView(QStringLiteral("数据请求失败！"));
        });
}

void QX_DirectRootController::directRootViewScrollDidSelect(const QString &linkUrl) {
    if (!QX_ObjectJudge::isExistWithString(linkUrl)) {
        return;
    }
    if (linkUrl.contains(QLatin1String("http"))) {
        auto *web = new QX_DirectWebViewController;
        web->setWebViewUrl(linkUrl);
        pushController(web);
    }
    // Independent of the web page: a link may carry both, and then both screens open. Only a
    // screen the route table knows opens, with only the keys it allows.
    if (linkUrl.contains(QLatin1String("app"))) {
        if (QX_BaseViewController *screen = QX_AppRouteTable::screenForRouteAddress(linkUrl)) {
            pushController(screen);
        }
    }
}

void QX_DirectRootController::directRootViewLeadButtonDidSelect(int tag) {
    ViewController *screen = nullptr;
    switch (tag) {
    case 100: screen = new QX_TradeRootViewController; break;
    case 101: screen = new QX_FindJobViewController; break;
    case 102: screen = new QX_FindTrainMainViewController; break;
    case 103: screen = new QX_CooperListController; break;
    case 104: screen = new QX_VellicordController; break;
    default: return;
    }
    pushController(screen);
}
