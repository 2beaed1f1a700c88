/*
 * Keeps settings as typed variants in one in-memory map, read from a property list on first access
 * and written back whole after a change. standard() hands out the single instance and loads it if
 * needed; reset() empties it, so the next standard() works out the path and reads again. The
 * readers convert between numbers, booleans and text, and give a zero or empty value for types
 * they do not take. The setters all go through setObject().
 */
#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/Container.h"
#include "platform/foundation/DamagedFile.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/TextNumber.h"

#include <QFileInfo>
#include <QStringList>

namespace {

// Booleans count as numbers here, so integerForKey() gives 1 for a stored true. stringForKey()
// tests for them first, to give "1" and not "true".
bool isNumber(const QVariant &value) {
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

}  // namespace

UserDefaults::UserDefaults() = default;

UserDefaults &UserDefaults::storage() {
    static UserDefaults defaults;
    return defaults;
}

UserDefaults &UserDefaults::standard() {
    UserDefaults &defaults = storage();
    if (!defaults.loaded_) {
        defaults.load();
    }
    return defaults;
}

void UserDefaults::reset() {
    UserDefaults &defaults = storage();
    defaults.values_.clear();
    defaults.path_.clear();
    defaults.loaded_ = false;
}

void UserDefaults::load() {
    // Set before the read, so a missing or unreadable file is not tried again on every access;
    // only reset() clears it.
    loaded_ = true;
    path_ = Container::preferences() + QStringLiteral("/settings.plist");
    const auto stored = PropertyList::readFile(path_);
    if (stored && stored->metaType().id() == QMetaType::QVariantMap) {
        values_ = stored->toMap();
        return;
    }
    values_.clear();
    // What could not be read may still hold the certificate and the other keys: the next write
    // must not replace it.
    if (QFileInfo(path_).size() > 0) {
        // Reached only with content on disk: QFileInfo gives size 0 for a missing file as for an
        // empty one.
        DamagedFile::setAside(path_);
    }
}

QVariant UserDefaults::objectForKey(const QString &key) const {
    return values_.value(key);
}

QString UserDefaults::stringForKey(const QString &key) const {
    const QVariant value = values_.value(key);
    if (value.metaType().id() == QMetaType::QString) {
        return value.toString();
    }
    if (value.metaType().id() == QMetaType::Bool) {
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    }
    if (isNumber(value)) {
        return value.toString();
    }
    return {};
}

qint64 UserDefaults::integerForKey(const QString &key) const {
    const QVariant value = values_.value(key);
    if (isNumber(value)) {
        // Reals are cut, not rounded: 2.9 gives 2, where QVariant's own toLongLong() would give 3.
        return value.metaType().id() == QMetaType::Double || value.metaType().id() == QMetaType::Float
                   ? TextNumber::truncatedValue(value.toDouble())
                   : value.toLongLong();
    }
    if (value.metaType().id() == QMetaType::QString) {
        // Takes the leading digits, so "42px" gives 42 here, while doubleForKey() gives 0 for the
        // same text.
        return TextNumber::integerValue(value.toString());
    }
    return 0;
}

bool UserDefaults::boolForKey(const QString &key) const {
    const QVariant value = values_.value(key);
    if (isNumber(value)) {
        // Compared as a real, so 0.5 is true although integerForKey() gives 0 for it.
        return value.toDouble() != 0;
    }
    if (value.metaType().id() == QMetaType::QString) {
        const QString text = value.toString().trimmed().toLower();
        return text == QLatin1String("yes") || text == QLatin1String("true") || text.toDouble() != 0;
    }
    return false;
}

double UserDefaults::doubleForKey(const QString &key) const {
    const QVariant value = values_.value(key);
    if (isNumber(value) || value.metaType().id() == QMetaType::QString) {
        return value.toDouble();
    }
    return 0;
}

QByteArray UserDefaults::dataForKey(const QString &key) const {
    const QVariant value = values_.value(key);
    // The type is tested first because toByteArray() would also turn stored text into bytes.
    return value.metaType().id() == QMetaType::QByteArray ? value.toByteArray() : QByteArray();
}

QVariantList UserDefaults::arrayForKey(const QString &key) const {
    const QVariant value = values_.value(key);
    const int type = value.metaType().id();
    return type == QMetaType::QVariantList || type == QMetaType::QStringList ? value.toList()
                                                                              : QVariantList();
}

QVariantMap UserDefaults::dictionaryForKey(const QString &key) const {
    const QVariant value = values_.value(key);
    const int type = value.metaType().id();
    return type == QMetaType::QVariantMap || type == QMetaType::QVariantHash ? value.toMap()
                                                                              : QVariantMap();
}

bool UserDefaults::contains(const QString &key) const {
    return values_.contains(key);
}

void UserDefaults::setObject(const QString &key, const QVariant &value) {
    if (!value.isValid()) {
        removeObjectForKey(key);
        return;
    }
    values_.insert(key, value);
    synchronize();
}

void UserDefaults::setString(const QString &key, const QString &value) {
    setObject(key, value);
}

void UserDefaults::setInteger(const QString &key, qint64 value) {
    setObject(key, value);
}

void UserDefaults::setBool(const QString &key, bool value) {
    setObject(key, value);
}

void UserDefaults::removeObjectForKey(const QString &key) {
    // remove() returns how many entries went, so an absent key causes no write.
    if (values_.remove(key) > 0) {
        synchronize();
    }
}

bool UserDefaults::synchronize() {
    // path_ comes from load() and is emptied by reset(), so after a reset the store must be
    // fetched through standard() again before anything is written.
    return PropertyList::writeFile(path_, values_, PropertyList::Format::Binary);
}
