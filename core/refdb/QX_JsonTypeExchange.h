#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

// Dictionaries and lists to JSON text and back (the event wire format, the college web app).
class QX_JsonTypeExchange final {
public:
    QX_JsonTypeExchange() = delete;

    // Pretty-printed JSON of a dictionary or list; the empty text for anything else.
    [[nodiscard]] static QString dictionaryToJson(const QVariant &object);
    [[nodiscard]] static QString ArrayToJson(const QVariantList &list);
    // The parsed object or list; an invalid QVariant for an absent text or text that is not JSON.
    [[nodiscard]] static QVariant dictionaryWithJsonString(const QString &json);
};
