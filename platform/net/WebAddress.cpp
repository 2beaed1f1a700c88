#include "platform/net/WebAddress.h"

bool WebAddress::isWeb(const QUrl &url) {
    if (!url.isValid() || url.host().isEmpty()) {
        return false;
    }
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool WebAddress::isWeb(const QString &text) {
    return isWeb(QUrl(text));
}
