/*
 * Builds request URLs with an encoded query, after checking the values if the caller asks for it.
 * checkedUrlWithEndpoint tests each value against its kind and gives the plain pairs to
 * urlWithEndpoint, which does the joining and encoding for both ways in.
 */
#include "core/net/QX_UrlQuery.h"

#include "platform/foundation/TextNumber.h"

#include <QStringList>
#include <QUrl>

QString QX_UrlQuery::urlWithEndpoint(const QString &baseUrl, const QString &endpoint, const Items &items) {
    QString url = baseUrl + endpoint + QLatin1Char('?');
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0) {
            url += QLatin1Char('&');
        }
        // The items ("id", "7") and ("q", "a&b") give "?id=7&q=a%26b". Base URL and endpoint are
        // not encoded, so they must already be valid.
        url += encodeComponent(items[i].first) + QLatin1Char('=') + encodeComponent(items[i].second);
    }
    return url;
}

QString QX_UrlQuery::encodeComponent(const QString &text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

bool QX_UrlQuery::isDecimalId(const QString &text) {
    return TextNumber::isDecimalId(text);
}

bool QX_UrlQuery::isDecimalIdList(const QString &text) {
    // split keeps empty parts, so "1,,2", "1," and an empty text each contain a part that is no id
    // and fail.
    const QStringList ids = text.split(QLatin1Char(','));
    for (const QString &id : ids) {
        if (!isDecimalId(id)) {
            return false;
        }
    }
    return true;
}

QString QX_UrlQuery::checkedUrlWithEndpoint(const QString &baseUrl, const QString &endpoint,
                                            const CheckedItems &items) {
    Items query;
    for (const CheckedItem &item : items) {
        bool fits = true;
        switch (item.kind) {
        case Kind::Id:
            fits = isDecimalId(item.value);
            break;
        case Kind::OptionalId:
            // An empty value passes but is not left out: the query still gets "key=".
            fits = item.value.isEmpty() || isDecimalId(item.value);
            break;
        case Kind::IdList:
            fits = isDecimalIdList(item.value);
            break;
        case Kind::Text:
            break;
        }
        if (!fits) {
            return QString();
        }
        query.append({item.key, item.value.isNull() ? QString(QLatin1String("")) : item.value});
    }
    return urlWithEndpoint(baseUrl, endpoint, query);
}
