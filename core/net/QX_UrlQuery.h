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

    // What a query value must be before it may go into a URL.
    enum class Kind {
        Id,          // a decimal id
        OptionalId,  // a decimal id or empty
        IdList,      // decimal ids joined by ","
        Text,        // anything (it is encoded)
    };
    struct CheckedItem {
        QString key;
        QString value;  // a null text is sent as an empty one
        Kind kind = Kind::Text;
    };
    using CheckedItems = QList<CheckedItem>;

    QX_UrlQuery() = delete;

    // baseUrl + endpoint + "?" + "key=value" items joined by "&", in the order given. With no
    // items the URL ends in "?" (the form posts of the schedule module are sent that way).
    [[nodiscard]] static QString urlWithEndpoint(const QString &baseUrl, const QString &endpoint,
                                                 const Items &items = {});
    // The same for items whose values are checked first: an empty text (no URL) when a value
    // is not of its kind, so that a request with it fails instead of reaching the server.
    [[nodiscard]] static QString checkedUrlWithEndpoint(const QString &baseUrl, const QString &endpoint,
                                                        const CheckedItems &items);
    // UTF-8 percent-encoding of everything but the unreserved characters A-Z a-z 0-9 - . _ ~.
    [[nodiscard]] static QString encodeComponent(const QString &text);
    // An id as the server issues it: one or more ASCII digits and nothing else.
    [[nodiscard]] static bool isDecimalId(const QString &text);
    // Several such ids joined by "," (one id alone passes too).
    [[nodiscard]] static bool isDecimalIdList(const QString &text);
};
