/*
 * Shows a web page under a title: viewDidLoad() sets the title, then builds the web view and loads
 * the escaped address. The title and address are read only at that point, so they must be set
 * before the view loads.
 */
#include "uikit/ScrollDetailViewController.h"

#include "platform/web/WebView.h"

#include <QLabel>

namespace {
const QString kDefaultTitle = QStringLiteral("Brevanto");
constexpr int kNavigationBarHeight = 64;
}  // namespace

ScrollDetailViewController::ScrollDetailViewController(QWidget *parent) : QX_BaseViewController(parent) {
    // The root tab bar stays hidden while this screen is on the stack.
    setHidesBottomBarWhenPushed(true);
}

ScrollDetailViewController::~ScrollDetailViewController() = default;

QUrl ScrollDetailViewController::escapedUrl(const QString &address) {
    // "%" is among the characters left alone, so existing escapes are not escaped twice: "a b%20c"
    // becomes "a%20b%20c".
    const QByteArray escaped = QUrl::toPercentEncoding(address, QByteArrayLiteral("!#$%&'()*+,/:;=?@[]~"));
    return QUrl(QString::fromLatin1(escaped), QUrl::StrictMode);
}

QString ScrollDetailViewController::navigationTitle() const {
    return titleLab ? titleLab->text() : QString();
}

void ScrollDetailViewController::viewDidLoad() {
    QX_BaseViewController::viewDidLoad();
    titleLab->setText(webViewtitle_.isEmpty() ? kDefaultTitle : webViewtitle_);
    setupWebview();
}

void ScrollDetailViewController::setupWebview() {
    const QSize screen = screenSize();
    webView_ = new WebView(this);
    webView_->setObjectName(QStringLiteral("webView"));
    // The page takes what the bar leaves: on a 375 x 667 screen it is 603 high, starting at 64.
    webView_->setGeometry(0, kNavigationBarHeight, screen.width(), screen.height() - kNavigationBarHeight);
    webView_->setPageBackgroundColor(Qt::white);
    webView_->loadUrl(escapedUrl(webViewUrl_));
    webView_->show();
}
