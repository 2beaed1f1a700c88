/*
 * Converts between QVariant trees and libplist nodes, and between those and bytes or files. On
 * writing, toNode() recurses through toArray() and toDict(), and toData() serialises the finished
 * tree; on reading, plistFromBytes() parses and fromNode() recurses with fromDict() to copy the
 * values out. A round trip does not keep each exact type: integers return as qint64, floats as
 * double, and URLs as strings.
 */
#include "platform/foundation/PropertyList.h"

#include "platform/foundation/AtomicFile.h"

#include <QDateTime>
#include <QFile>
#include <QStringList>
#include <QUrl>

#include <plist/plist.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include "platform/foundation/PlistNode.h"

namespace {

// Seconds from 1970-01-01 to 2001-01-01, the epoch of property-list dates.
constexpr qint64 kPlistEpochOffsetMs = 978307200000LL;

// Splits the time since 2001 into whole seconds and a fraction that is never negative. For 1500 ms
// before that epoch, division gives -1 s and -500 ms, which the adjustment turns into -2 s and
// +500 ms.
plist_t newDate(const QDateTime &date) {
    const qint64 ms = date.toMSecsSinceEpoch() - kPlistEpochOffsetMs;
    qint64 sec = ms / 1000;
    qint64 msRest = ms % 1000;
    if (msRest < 0) {
        --sec;
        msRest += 1000;
    }
    constexpr qint64 lo = std::numeric_limits<int32_t>::min();
    constexpr qint64 hi = std::numeric_limits<int32_t>::max();
    // The node takes 32-bit seconds, about 68 years either side of 2001. Dates beyond that are
    // held at the nearest limit without a fraction, since a plain cast would wrap to an unrelated
    // date.
    if (sec < lo || sec > hi) {
        sec = sec < lo ? lo : hi;
        msRest = 0;
    }
    return plist_new_date(static_cast<int32_t>(sec), static_cast<int32_t>(msRest * 1000));
}

plist_t toNode(const QVariant &value);

// Items with no property-list form are skipped, so later ones move up: a list of three with an
// invalid middle item is written as two. Appending passes ownership of the item's node to the
// array.
plist_t toArray(const QVariantList &list) {
    plist_t array = plist_new_array();
    for (const QVariant &item : list) {
        if (plist_t node = toNode(item)) {
            plist_array_append_item(array, node);
        }
    }
    return array;
}

// A template because QVariantMap and QVariantHash share this iteration. Entries whose value has no
// property-list form are left out along with their key.
template <typename Map>
plist_t toDict(const Map &map) {
    plist_t dict = plist_new_dict();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (plist_t node = toNode(it.value())) {
            plist_dict_set_item(dict, it.key().toUtf8().constData(), node);
        }
    }
    return dict;
}

// Returns a new node that the caller owns, or null when the value has no property-list form.
// Callers must check for null before inserting it.
plist_t toNode(const QVariant &value) {
    if (!value.isValid()) {
        return nullptr;
    }
    const int type = value.metaType().id();
    // PlistUid is registered by the application and has no QMetaType enumerator to use as a case
    // label, so it is tested before the switch.
    if (type == qMetaTypeId<PlistUid>()) {
        return plist_new_uid(value.value<PlistUid>().value);
    }
    switch (type) {
    case QMetaType::Bool:
        return plist_new_bool(value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        // Negative numbers are stored as their two's complement pattern: -1 becomes 2^64 - 1, and
        // the signed cast in fromNode() turns it back into -1.
        return plist_new_uint(static_cast<uint64_t>(value.toLongLong()));
    case QMetaType::ULongLong:
        return plist_new_uint(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return plist_new_real(value.toDouble());
    case QMetaType::QString:
    case QMetaType::QChar:
    case QMetaType::QUrl:
        return newPlistString(value.toString());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return plist_new_data(bytes.constData(), static_cast<uint64_t>(bytes.size()));
    }
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        // An invalid date becomes null, so the containers above drop it rather than store a
        // made-up time.
        return value.toDateTime().isValid() ? newDate(value.toDateTime()) : nullptr;
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return toArray(value.toList());
    case QMetaType::QVariantMap:
        return toDict(value.toMap());
    case QMetaType::QVariantHash:
        return toDict(value.toHash());
    default:
        break;
    }
    // Other types are stored as text if Qt can convert them, and are read back as strings.
    if (value.canConvert<QString>()) {
        return newPlistString(value.toString());
    }
    return nullptr;
}

QVariant fromNode(plist_t node, int depth);

// An empty dictionary, or one without an iterator, gives a valid empty map. `depth` is that of the
// dictionary itself, and its items are read one level deeper.
QVariant fromDict(plist_t node, int depth) {
    QVariantMap map;
    plist_dict_iter iter = nullptr;
    plist_dict_new_iter(node, &iter);
    if (!iter) {
        return map;
    }
    for (;;) {
        char *key = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(node, iter, &key, &item);
        // The null item marks the end; the iterator stays non-null and is freed after the loop.
        if (!item) {
            std::free(key);
            break;
        }
        if (key) {
            map.insert(QString::fromUtf8(key), fromNode(item, depth + 1));
        }
        std::free(key);
    }
    std::free(iter);
    return map;
}

QVariant fromNode(plist_t node, int depth) {
    // A damaged file could nest without end; property lists of this app are shallow.
    if (!node || depth > 512) {
        return {};
    }
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        return bool(b);
    }
    case PLIST_UINT: {
        uint64_t v = 0;
        plist_get_uint_val(node, &v);
        return static_cast<qint64>(v);
    }
    case PLIST_REAL: {
        double v = 0;
        plist_get_real_val(node, &v);
        return v;
    }
    case PLIST_STRING:
    case PLIST_KEY:
        return plistNodeText(node).value_or(QString());
    case PLIST_DATA: {
        char *bytes = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &bytes, &length);
        // The data is copied with its explicit length, so zero bytes inside it survive. Without a
        // buffer the result is empty but not null.
        const QByteArray result(bytes ? bytes : "", bytes ? static_cast<qsizetype>(length) : 0);
        std::free(bytes);
        return result;
    }
    case PLIST_DATE: {
        int32_t sec = 0;
        int32_t usec = 0;
        plist_get_date_val(node, &sec, &usec);
        // The reverse of newDate(): -2 s and 500000 µs give 1500 ms before 2001. Anything finer
        // than a millisecond is cut off.
        return QDateTime::fromMSecsSinceEpoch(kPlistEpochOffsetMs + qint64(sec) * 1000 + usec / 1000);
    }
    case PLIST_UID: {
        uint64_t v = 0;
        plist_get_uid_val(node, &v);
        return QVariant::fromValue(PlistUid{v});
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t size = plist_array_get_size(node);
        list.reserve(static_cast<qsizetype>(size));
        for (uint32_t i = 0; i < size; ++i) {
            list.append(fromNode(plist_array_get_item(node, i), depth + 1));
        }
        return list;
    }
    case PLIST_DICT:
        return fromDict(node, depth);
    case PLIST_NONE:
        break;
    }
    return {};
}

}  // namespace

std::optional<QVariant> PropertyList::readFile(const QString &path) {
    QFile file(path);
    // Unbuffered: the whole file is read at once into the result, without Qt's read buffer (a
    // 16 KB block for each file opened, and settings are read for nearly every screen).
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        return std::nullopt;
    }
    return fromData(file.readAll());
}

// The returned value is a full copy, so the node tree can be freed on return. A root that has no
// QVariant form is reported as nullopt, like bytes that do not parse.
std::optional<QVariant> PropertyList::fromData(const QByteArray &data) {
    const PlistPtr owner = plistFromBytes(data);
    if (!owner) {
        return std::nullopt;
    }
    QVariant value = fromNode(owner.get(), 0);
    if (!value.isValid()) {
        return std::nullopt;
    }
    return value;
}

// An empty result means failure: either the root has no property-list form or libplist produced no
// bytes. An empty map still serialises to a non-empty document.
QByteArray PropertyList::toData(const QVariant &value, Format format) {
    plist_t root = toNode(value);
    if (!root) {
        return {};
    }
    // Frees the whole tree on return, including the child nodes its containers took over.
    PlistPtr owner(root);
    char *bytes = nullptr;
    uint32_t length = 0;
    QByteArray result;
    if (format == Format::Binary) {
        plist_to_bin(root, &bytes, &length);
        if (bytes) {
            result = QByteArray(bytes, static_cast<qsizetype>(length));
            plist_to_bin_free(bytes);
        }
    } else {
        plist_to_xml(root, &bytes, &length);
        if (bytes) {
            result = QByteArray(bytes, static_cast<qsizetype>(length));
            plist_to_xml_free(bytes);
        }
    }
    return result;
}

bool PropertyList::writeFile(const QString &path, const QVariant &value, Format format) {
    const QByteArray bytes = toData(value, format);
    // Returning here leaves an existing file untouched when the value cannot be serialised.
    if (bytes.isEmpty()) {
        return false;
    }
    return AtomicFile::save(path, bytes);
}
