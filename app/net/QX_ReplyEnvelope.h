#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// The reply envelope every endpoint of every module answers with: {"status", "msg", "data"}.
// Every service class reads replies through this one type, so "status" is judged alike
// everywhere: read as an integer from a number or from decimal text, 1 meaning success.
class QX_ReplyEnvelope final {
public:
    explicit QX_ReplyEnvelope(const QJsonValue &reply);

    // "status" as an integer: a number is truncated, a text gives its leading decimal integer
    // (after leading spaces), true gives 1; anything else, or a reply that is not an object, 0.
    [[nodiscard]] qint64 status() const;
    [[nodiscard]] bool isSuccess() const { return status() == 1; }
    // "msg" as text (a number as its decimal text); absent gives a null text.
    [[nodiscard]] QString msg() const;
    // "data" as it came: object, list, text or undefined.
    [[nodiscard]] QJsonValue data() const;
    // Shortcuts for the common shapes; a payload of another shape gives an empty one.
    [[nodiscard]] QJsonObject dataObject() const { return data().toObject(); }
    [[nodiscard]] QJsonArray dataArray() const { return data().toArray(); }

private:
    QJsonObject reply_;
};
