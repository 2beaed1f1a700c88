#include "me/about/QX_AboutUsView.h"

#include "platform/foundation/DeploymentConfig.h"
#include "platform/web/WebView.h"

const QString QX_AboutUsView::kPagePath = QStringLiteral("lomira-schedule-web/aboutus.html");

QX_AboutUsView::QX_AboutUsView(const QRect &frame, QWidget *parent) : QWidget(parent) {
    setGeometry(frame);
    webView_ = new WebView(this);
    webView_->setObjectName(QStringLiteral("aboutUsWebView"));
    webView_->setGeometry(0, 0, frame.width(), frame.height());
    const QString address = DeploymentConfig::webHostAddress(kPagePath);
    if (!address.isEmpty()) {
        pageUrl_ = QUrl(address);
        webView_->loadUrl(pageUrl_);
    }
}
