#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// Reading server records by key. Every record of the app is a plain struct of texts filled
// through these helpers, so the rules hold everywhere:
// - a missing key or a JSON null gives a null QString (empty; records that archive their
//   fields tell "absent" from "empty" by isNull());
// - a text is taken unchanged;
// - a number gives its decimal text ("12", "1.5"), a boolean "1" or "0";
// - an array or object gives the empty text;
// - keys the record does not have are simply never read.
[[nodiscard]] QString fillText(const QJsonValue &value);
[[nodiscard]] QString fillText(const QJsonObject &obj, const QString &key);
