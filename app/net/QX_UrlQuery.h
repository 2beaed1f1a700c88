#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The one way the app writes a query into a request URL. Outside values (ids, dates, search
// words) never become part of the URL's syntax: every key and value is percent-encoded as a URL
// component, so "&", "=", "#", "%", "+", spaces and non-ASCII text arrive at the server as
// the text they were.
class QX_UrlQuery final {
public:
    using Items = QList<QPair<QString, QString>>;

    QX_UrlQuery() = delete;

    // baseUrl + endpoint + "?" + "key=value" items joined by "&", in the order given. With no
    // items the URL ends in "?" (the form posts of the schedule module are sent that way).
    [[nodiscard]] static QString urlWithEndpoint(const QString &baseUrl, const QString &endpoint,
                                                 const Items &items = {});
    // UTF-8 percent-encoding of everything but the unreserved characters A-Z a-z 0-9 - . _ ~.
    [[nodiscard]] static QString encodeComponent(const QString &text);
    // An id as the server issues it: one or more ASCII digits and nothing else.
    [[nodiscard]] static bool isDecimalId(const QString &text);
};
