/*
 * Shows the agreement page from the application bundle in a web view below the title.
 */
#include "account/QX_ProtocolViewController.h"

#include "platform/foundation/Container.h"
#include "platform/web/WebView.h"

#include <QLabel>

QX_ProtocolViewController::QX_ProtocolViewController(QWidget *parent) : QX_BaseViewController(parent) {}

void QX_ProtocolViewController::configureNavigation() {
    titleLab->setText(QStringLiteral("注册协议"));
}

void QX_ProtocolViewController::layoutSubviews() {
    webView_ = new WebView(this);
    webView_->setGeometry(contentRect());
    webView_->setPageBackgroundColor(Qt::white);
    // An empty path means there is no page to load; the view then stays white.
    const QString page = Container::bundleFile(QStringLiteral("html_protocol.htm"));
    if (!page.isEmpty()) {
        webView_->loadLocalPage(page);
    }
}
