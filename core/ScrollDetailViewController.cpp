#include "core/ScrollDetailViewController.h"

#include <cctype>

#include "platform/web/WebView.h"

#include <QLabel>

namespace {
const QString kDefaultTitle = QStringLiteral("Brevanto");
}  // namespace

ScrollDetailViewController::ScrollDetailViewController(QWidget *parent) : QX_BaseViewController(parent) {
    // The root tab bar stays hidden while this screen is on the stack.
    setHidesBottomBarWhenPushed(true);
}

ScrollDetailViewController::~ScrollDetailViewController() = default;

QUrl ScrollDetailViewController::escapedUrl(const QString &address) {
    // Escapes what may not stand in an address; reserved characters and escapes already present
    // ("%" and two hex digits) stay as they are, so an escaped address is not escaped twice.
    static const QByteArray kKept = QByteArrayLiteral("!#$&'()*+,/:;=?@[]~-._");
    const QByteArray utf8 = address.toUtf8();
    QByteArray escaped;
    escaped.reserve(utf8.size() * 3);
    for (int i = 0; i < utf8.size(); ++i) {
        const char c = utf8.at(i);
        const bool isEscape = c == '%' && i + 2 < utf8.size() &&
                              isxdigit(static_cast<unsigned char>(utf8.at(i + 1))) &&
                              isxdigit(static_cast<unsigned char>(utf8.at(i + 2)));
        if (isascii(static_cast<unsigned char>(c)) &&
            (isalnum(static_cast<unsigned char>(c)) || kKept.contains(c) || isEscape)) {
            escaped.append(c);
        } else {
            escaped.append('%');
            escaped.append(QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0').toUpper());
        }
    }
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
    webView_ = new WebView(this);
    webView_->setObjectName(QStringLiteral("webView"));
    webView_->setGeometry(contentRect());
    webView_->setPageBackgroundColor(Qt::white);
    webView_->loadUrl(escapedUrl(webViewUrl_));
    webView_->show();
}
