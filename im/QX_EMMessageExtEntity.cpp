/*
 * Turns the loose key and value map of a message into a record. Plain keys are copied first, then
 * keyString is derived, and last a non-empty attribute text is split and laid over the fields, so
 * its parts win over the plain keys.
 */
#include "im/QX_EMMessageExtEntity.h"

#include "im/QX_IMStoreSupport.h"
#include "im/QX_MessageFormat.h"

#include <QStringList>

namespace {

// A missing, null or unconvertible value gives a null text, which stays distinct from a text that
// was sent empty.
QString text(const QVariantMap &ext, const char *key) {
    const QVariant value = ext.value(QLatin1String(key));
    if (!value.isValid() || value.isNull() || !value.canConvert<QString>()) {
        return {};
    }
    return value.toString();
}

}  // namespace

void QX_EMMessageExtEntity::setValuesForKeysWithDictionary(const QVariantMap &ext) {
    const struct {
        const char *key;
        QString QX_EMMessageExtEntity::*field;
    } keys[] = {
        {"keyString", &QX_EMMessageExtEntity::keyString},   {"fromId", &QX_EMMessageExtEntity::fromId},
        {"fromName", &QX_EMMessageExtEntity::fromName},     {"fromImage", &QX_EMMessageExtEntity::fromImage},
        {"fromToId", &QX_EMMessageExtEntity::fromToId},     {"groupName", &QX_EMMessageExtEntity::groupName},
        {"groupImage", &QX_EMMessageExtEntity::groupImage}, {"groupRealName", &QX_EMMessageExtEntity::groupRealName},
        {"attribute", &QX_EMMessageExtEntity::attribute},   {"string1", &QX_EMMessageExtEntity::string1},
        {"string2", &QX_EMMessageExtEntity::string2},       {"string3", &QX_EMMessageExtEntity::string3},
        {"string4", &QX_EMMessageExtEntity::string4},       {"string5", &QX_EMMessageExtEntity::string5},
    };
    for (const auto &[key, field] : keys) {
        // A key that is present with a null value clears the field, while a missing key leaves
        // whatever the record held before.
        if (ext.contains(QLatin1String(key))) {
            this->*field = text(ext, key);
        }
    }
    // Replaces any keyString sent in the map. It uses the map's own ids, so the attribute parts
    // below do not change it: "12" and "34" give "1234".
    keyString = text(ext, "fromId") + text(ext, "fromToId");
    if (keyString.isNull()) {
        keyString = QString(QLatin1String(""));
    }

    if (!QX_IMStoreSupport::hasText(attribute)) {
        return;
    }
    const QStringList parts = attribute.split(QLatin1Char(';'));
    // A short attribute yields empty texts for its missing parts instead of an index out of range.
    const auto part = [&](int i) { return i < parts.size() ? parts.at(i) : QString(QLatin1String("")); };
    fromId = part(0);
    fromImage = part(1);
    // An empty account keeps the fromToId taken from the map.
    if (!part(3).isEmpty()) {
        fromToId = QX_MessageFormat::userIdForAccount(part(3));
    }
    groupRealName = part(4);
    groupImage = part(5);
    groupName = parts.size() >= 7 ? part(6) : QString(QLatin1String(""));
    // Without a circle picture, part 4 is the sender's name: "7;p;;100012;Ann;;" sets fromName to
    // "Ann" and empties groupRealName. With a picture, part 4 stays the circle's text and fromName
    // is left alone.
    if (groupImage.isEmpty()) {
        groupRealName = QString(QLatin1String(""));
        fromName = part(4);
    }
}

QX_EMMessageExtEntity QX_EMMessageExtEntity::fromExt(const QVariantMap &ext) {
    QX_EMMessageExtEntity entity;
    entity.setValuesForKeysWithDictionary(ext);
    return entity;
}
