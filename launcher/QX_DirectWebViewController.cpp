#include "launcher/QX_DirectWebViewController.h"

#include "core/AppDelegate.h"
#include "core/net/SecurityUtil.h"
#include "core/refdb/QX_JsonTypeExchange.h"
#include "platform/foundation/DeploymentConfig.h"
#include "platform/ui/TabBarController.h"
#include "platform/web/WebView.h"

#include <QLabel>
#include <QVariantMap>

namespace {
bool sameOrigin(const QUrl &a, const QUrl &b) {
    return a.isValid() && b.isValid() && !a.host().isEmpty() &&
           a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(a.scheme() == QLatin1String("https") ? 443 : 80) ==
               b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}
}  // namespace

QX_DirectWebViewController::QX_DirectWebViewController(QWidget *parent)
    : QX_BaseViewController(parent) {}

QX_DirectWebViewController::~QX_DirectWebViewController() = default;

void QX_DirectWebViewController::viewWillAppear(bool animated) {
    Q_UNUSED(animated)
    if (TabBarController *tabs = tabBarController()) {
        tabs->setTabBarHidden(true);
    }
}

void QX_DirectWebViewController::configureNavigation() {
    titleLab->setText(webTitle_.isEmpty() ? QStringLiteral("Brevanto") : webTitle_);
}

void QX_DirectWebViewController::layoutSubviews() {
    webView_ = new WebView(this);
    webView_->setGeometry(contentRect());
    webView_->setPageBackgroundColor(Qt::white);
    connect(webView_, &WebView::loadFinished, this, [this](bool) { webViewDidFinishLoad(); });
    webView_->show();
    // The text is taken as the address it is; one that is no valid address loads nothing.
    const QUrl url(webViewUrl_, QUrl::StrictMode);
    if (url.isValid() && !url.isRelative()) {
        webView_->loadUrl(url);
    }
    const AppDelegate *session = appDelegate();
    jsonDic_ = userInfoJson(session ? session->idUser : QString());
}

void QX_DirectWebViewController::webViewDidFinishLoad() {
    // The enciphered id goes only to the app's own web pages; a page of another origin that an
    // advert opens, or that the page navigated to, gets nothing.
    if (!isConfiguredHost(webView_->url())) {
        return;
    }
    webView_->evaluateJavaScript(scriptCallWithText(QStringLiteral("userInfoFromNative"), jsonDic_));
}

QString QX_DirectWebViewController::userInfoJson(const QString &userId) {
    QVariantMap object;
    object.insert(QStringLiteral("userId"), SecurityUtil::encryptAESData(userId).isNull()
                                                ? QString(QLatin1String(""))
                                                : SecurityUtil::encryptAESData(userId));
    return QX_JsonTypeExchange::dictionaryToJson(object).remove(QLatin1Char('\n'));
}

QString QX_DirectWebViewController::scriptCallWithText(const QString &function, const QString &text) {
    QString literal;
    literal.reserve(text.size() + 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\': literal += QLatin1String("\\\\"); break;
        case '\'': literal += QLatin1String("\\'"); break;
        case '\n': literal += QLatin1String("\\n"); break;
        case '\r': literal += QLatin1String("\\r"); break;
        case 0x2028: literal += QLatin1String("\\u2028"); break;
        case 0x2029: literal += QLatin1String("\\u2029"); break;
        default: literal += c;
        }
    }
    return function + QLatin1String("('") + literal + QLatin1String("')");
}

bool QX_DirectWebViewController::isConfiguredHost(const QUrl &url) {
    for (const char *key : {DeploymentConfig::kWebHost, DeploymentConfig::kEntryBaseUrl}) {
        const QString host = DeploymentConfig::value(QString::fromLatin1(key));
        if (!host.isEmpty() && sameOrigin(url, QUrl(host))) {
            return true;
        }
    }
    return false;
}
