/*
 * Builds request URLs from a base, an endpoint and percent-encoded pairs, and checks ids for being
 * purely decimal.
 */
#include "app/net/QX_UrlQuery.h"

#include <QUrl>

QString QX_UrlQuery::urlWithEndpoint(const QString &baseUrl, const QString &endpoint, const Items &items) {
    QString url = baseUrl + endpoint + QLatin1Char('?');
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0) {
            url += QLatin1Char('&');
        }
        url += encodeComponent(items[i].first) + QLatin1Char('=') + encodeComponent(items[i].second);
    }
    return url;
}

QString QX_UrlQuery::encodeComponent(const QString &text) {
    // For example, "a&b" becomes "a%26b"; the encoded bytes are ASCII, so Latin-1 loses nothing.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

bool QX_UrlQuery::isDecimalId(const QString &text) {
    if (text.isEmpty()) {
        return false;
    }
    // A plain range test, because QChar::isDigit also accepts digits of other scripts.
    for (const QChar ch : text) {
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) {
            return false;
        }
    }
    return true;
}
