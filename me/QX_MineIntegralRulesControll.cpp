#include "me/QX_MineIntegralRulesControll.h"

#include "platform/foundation/DeploymentConfig.h"
#include "platform/ui/TabBarController.h"
#include "platform/web/WebView.h"

#include <QLabel>
#include <QUrl>

QX_MineIntegralRulesControll::QX_MineIntegralRulesControll(QWidget *parent) : QX_BaseViewController(parent) {}

QX_MineIntegralRulesControll::~QX_MineIntegralRulesControll() = default;

void QX_MineIntegralRulesControll::viewWillAppear(bool animated) {
    Q_UNUSED(animated)
    if (TabBarController *tabs = tabBarController()) {
        tabs->setTabBarHidden(true);
    }
}

void QX_MineIntegralRulesControll::configureNavigation() {
    titleLab->setText(titleStr_);
}

void QX_MineIntegralRulesControll::layoutSubviews() {
    webView_ = new WebView(this);
    webView_->setGeometry(contentRect());
    webView_->show();
    // Without a usable web host there is no page to show: the screen stays blank.
    const QString address = DeploymentConfig::webHostAddress(QString::fromLatin1(kRulesPath));
    if (!address.isEmpty()) {
        webView_->loadUrl(QUrl(address));
    }
}
