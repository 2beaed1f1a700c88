#pragma once

#include "core/net/QX_NetworkHandle.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <functional>

// The reply envelope every endpoint of every module answers with: {"status", "msg", "data"}.
// Every service class reads replies through this one type, so "status" is judged alike
// everywhere: read as an integer from a number or from decimal text, 1 meaning success.
class QX_ReplyEnvelope final {
public:
    using Accepted = std::function<void(const QX_ReplyEnvelope &envelope)>;
    using Refused = std::function<void(const QString &text)>;
    // The handlers a service hands to its HTTP wrapper for one request.
    struct Handlers {
        QX_NetworkHandle::Success success;
        QX_NetworkHandle::Fail fail;
    };

    explicit QX_ReplyEnvelope(const QJsonValue &reply);

    // How every service turns the outcome of a request into its own callbacks. `accepted` gets
    // the envelope of a reply whose "status" is 1; `refused` gets the reply's "msg" for any other
    // status (`requestFailure` when that says nothing), and `requestFailure` (the service's fixed
    // text) when the request failed or its reply was no envelope at all (not a JSON object).
    // Exactly one of the two runs; either may be unset.
    [[nodiscard]] static Handlers handlers(const QString &requestFailure, Accepted accepted, Refused refused);

    // "status" as an integer: a number is truncated, a text gives its integer value (the rule of
    // TextNumber), true gives 1; anything else, or a reply that is not an object, 0.
    [[nodiscard]] qint64 status() const;
    [[nodiscard]] bool isSuccess() const { return isSuccessStatus(status()); }
    // The same judgement of a status a service passed on (as status() gives it, or as its decimal
    // text, QString::number(status())): 1 is success, anything else is not.
    [[nodiscard]] static bool isSuccessStatus(qint64 status) { return status == 1; }
    [[nodiscard]] static bool isSuccessStatus(const QString &status);
    // "msg" as text (a number as its decimal text); absent gives a null text.
    [[nodiscard]] QString msg() const;
    // The text a refusal shows: "msg", or `fallback` (the screen's failure text) when "msg" is
    // absent or only blanks, so a refusal never shows an empty notice.
    [[nodiscard]] QString msgOr(const QString &fallback) const { return textOr(msg(), fallback); }
    // The same rule for a "msg" a service handed on: a screen that shows the server's words on
    // success or refusal shows its own (`fallback`) when the reply said nothing.
    [[nodiscard]] static QString textOr(const QString &msg, const QString &fallback);
    // "data" as it came: object, list, text or undefined.
    [[nodiscard]] QJsonValue data() const;
    // Shortcuts for the common shapes; a payload of another shape gives an empty one.
    [[nodiscard]] QJsonObject dataObject() const { return data().toObject(); }
    [[nodiscard]] QJsonArray dataArray() const { return data().toArray(); }

    // One record per element of a list, in list order, each filled by Record::fromReply (an
    // element that is no object gives a blank record); anything but a list gives none.
    template <class Record>
    [[nodiscard]] static QList<Record> records(const QJsonValue &list) {
        QList<Record> out;
        const QJsonArray array = list.toArray();
        out.reserve(array.size());
        for (const QJsonValue &element : array) {
            out.append(Record::fromReply(element.toObject()));
        }
        return out;
    }

private:
    QJsonObject reply_;
};
