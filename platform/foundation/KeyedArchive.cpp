/*
 * Writes and reads small keyed archives whose values are text: a record of named strings, a
 * string-to-string dictionary or an empty root. The archiving functions fill an ArchiveWriter's
 * object table first, and its write() then wraps the table in the top dictionary and saves it as a
 * binary property list. The unarchiving functions open an ArchiveReader, take its root object and
 * resolve the references in it into text. Nodes handed out by the reader belong to its parsed
 * tree, so they must not be freed or used after the reader is gone.
 */
#include "platform/foundation/PropertyList.h"

#include "platform/foundation/AtomicFile.h"

#include <QFile>
#include <QStringList>

#include <plist/plist.h>

#include <cstdlib>
#include <memory>
#include "platform/foundation/PlistNode.h"

// The archive layout: a top dictionary {"$version", "$archiver", "$top": {"root": UID},
// "$objects": [...]}. Object 0 is "$null"; every other object is referenced by its index in
// "$objects" through UID nodes. Archives written elsewhere may spell a UID as the XML form
// {"CF$UID": n}; both are read.

namespace {

constexpr uint64_t kArchiveVersion = 100000;
const char *const kArchiverName = "NSKeyedArchiver";

// Collects "$objects" and hands out their indexes.
class ArchiveWriter final {
public:
    // Adding "$null" here fixes it at index 0, so the first object a caller adds gets index 1. UID
    // 0 can therefore stand for "no object" everywhere else.
    ArchiveWriter() : objects_(plist_new_array()) { add(plist_new_string("$null")); }
    // The table is still owned here when write() was not called; after write() the pointer is null
    // and the top dictionary has freed the array.
    ~ArchiveWriter() {
        if (objects_) {
            plist_free(objects_);
        }
    }
    // A copy would hold the same raw array and free it a second time.
    ArchiveWriter(const ArchiveWriter &) = delete;
    ArchiveWriter &operator=(const ArchiveWriter &) = delete;

    // Takes ownership of `node`; the node stays valid and may still be filled in.
    uint64_t add(plist_t node) {
        // The new node is the last item, so its index is the size minus one: with "$null" and one
        // object present, the next add returns 2. Indexes stay valid because nothing is removed
        // from the table.
        plist_array_append_item(objects_, node);
        return plist_array_get_size(objects_) - 1;
    }
    uint64_t addString(const QString &text) { return add(newPlistString(text)); }
    // Builds the class description that an object's "$class" refers to. `classes` is the
    // inheritance chain starting with the class itself, so callers repeat `className` as its first
    // entry. The names are stored inline, not as UID references.
    uint64_t addClass(const QString &className, const QStringList &classes) {
        plist_t cls = plist_new_dict();
        plist_dict_set_item(cls, "$classname", newPlistString(className));
        plist_t chain = plist_new_array();
        for (const QString &name : classes) {
            plist_array_append_item(chain, newPlistString(name));
        }
        plist_dict_set_item(cls, "$classes", chain);
        return add(cls);
    }

    // Must be the last call on the writer and made once, because it gives the object table away.
    // Returns false when serialising yields no bytes or the save fails.
    bool write(const QString &path, uint64_t rootUid) {
        plist_t top = plist_new_dict();
        PlistPtr owner(top);
        plist_dict_set_item(top, "$version", plist_new_uint(kArchiveVersion));
        plist_dict_set_item(top, "$archiver", plist_new_string(kArchiverName));
        plist_t topRef = plist_new_dict();
        plist_dict_set_item(topRef, "root", plist_new_uid(rootUid));
        plist_dict_set_item(top, "$top", topRef);
        plist_dict_set_item(top, "$objects", objects_);
        // The top dictionary owns the array from here on; a pointer left in place would make the
        // destructor free it again.
        objects_ = nullptr;

        char *bytes = nullptr;
        uint32_t length = 0;
        plist_to_bin(top, &bytes, &length);
        if (!bytes) {
            return false;
        }
        // The bytes are copied because libplist's buffer is released on the next line, before the
        // save.
        const QByteArray data(bytes, static_cast<qsizetype>(length));
        plist_to_bin_free(bytes);

        return AtomicFile::save(path, data);
    }

private:
    plist_t objects_ = nullptr;
};

// Reads a reference in either spelling; {"CF$UID": 3} gives 3. The dictionary must hold that
// single key, so an ordinary object that happens to contain a "CF$UID" entry among others is not
// taken for a reference.
std::optional<uint64_t> uidOf(plist_t node) {
    if (!node) {
        return std::nullopt;
    }
    if (plist_get_node_type(node) == PLIST_UID) {
        uint64_t v = 0;
        plist_get_uid_val(node, &v);
        return v;
    }
    if (plist_get_node_type(node) == PLIST_DICT && plist_dict_get_size(node) == 1) {
        plist_t ref = plist_dict_get_item(node, "CF$UID");
        if (ref && plist_get_node_type(ref) == PLIST_UINT) {
            uint64_t v = 0;
            plist_get_uint_val(ref, &v);
            return v;
        }
    }
    return std::nullopt;
}

// Turns an inline scalar into text: true gives "1", false gives "0". Containers, dates, data and
// UID nodes give nothing, which lets callers tell "no text form" from an empty string.
std::optional<QString> scalarText(plist_t node) {
    switch (plist_get_node_type(node)) {
    case PLIST_STRING:
        return plistNodeText(node);
    case PLIST_UINT: {
        uint64_t v = 0;
        plist_get_uint_val(node, &v);
        // Negative integers arrive as their 64-bit two's complement pattern, so the signed cast
        // restores them: 0xFFFFFFFFFFFFFFFF becomes "-1".
        return QString::number(static_cast<qint64>(v));
    }
    case PLIST_REAL: {
        double v = 0;
        plist_get_real_val(node, &v);
        // 17 significant digits are enough to read the same double back; 0.1 becomes
        // "0.10000000000000001".
        return QString::number(v, 'g', 17);
    }
    case PLIST_BOOLEAN: {
        uint8_t v = 0;
        plist_get_bool_val(node, &v);
        return QString::number(v ? 1 : 0);
    }
    default:
        return std::nullopt;
    }
}

// A parsed archive: the file's top dictionary and its object table.
class ArchiveReader final {
public:
    // False when the file is missing, not a property list, or not in the archive layout.
    bool open(const QString &path) {
        QFile file(path);
        // Unbuffered, as PropertyList::readFile: the whole file goes straight into the bytes.
        if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
            return false;
        }
        root_ = plistFromBytes(file.readAll());
        plist_t root = root_.get();
        if (!root) {
            return false;
        }
        if (plist_get_node_type(root) != PLIST_DICT) {
            return false;
        }
        // This is a borrowed pointer into the tree that root_ owns, so it must not be freed
        // separately.
        objects_ = plist_dict_get_item(root, "$objects");
        plist_t top = plist_dict_get_item(root, "$top");
        if (!objects_ || plist_get_node_type(objects_) != PLIST_ARRAY || !top ||
            plist_get_node_type(top) != PLIST_DICT) {
            return false;
        }
        // uidOf() accepts a null node, so a "$top" without a "root" entry also ends in the failure
        // below.
        const auto rootUid = uidOf(plist_dict_get_item(top, "root"));
        if (!rootUid) {
            return false;
        }
        rootUid_ = *rootUid;
        return true;
    }

    // The root object; null for an empty root ("$null") or a reference out of the table.
    [[nodiscard]] plist_t rootObject() const { return rootUid_ == 0 ? nullptr : object(rootUid_); }

    // Looks up a table index; null when it is out of range. Call it after open() has succeeded,
    // since objects_ is set there.
    [[nodiscard]] plist_t object(uint64_t uid) const {
        // The comparison is made on the full 64 bits before the cast below. Otherwise an index
        // such as 2^32 + 1 would be cut down to 1 and return an unrelated object.
        if (uid >= plist_array_get_size(objects_)) {
            return nullptr;
        }
        return plist_array_get_item(objects_, static_cast<uint32_t>(uid));
    }

    // Text of a field value: a reference to a string object (or to "$null", giving a null text),
    // a string object in the mutable-string shape, or an inline scalar.
    [[nodiscard]] std::optional<QString> text(plist_t value) const {
        if (!value) {
            return std::nullopt;
        }
        if (const auto uid = uidOf(value)) {
            // The null text is still a value, so the unarchiving functions keep an entry that
            // refers to "$null" and drop one whose reference is broken.
            if (*uid == 0) {
                return QString();
            }
            plist_t target = object(*uid);
            if (!target) {
                return std::nullopt;
            }
            // A string object can be a dictionary with its characters under "NS.string". That
            // inner value is read as an inline scalar, so a reference there gives nothing.
            if (plist_get_node_type(target) == PLIST_DICT) {
                if (plist_t inner = plist_dict_get_item(target, "NS.string")) {
                    return scalarText(inner);
                }
                return std::nullopt;
            }
            // References are followed for one step: a table entry that is itself a UID gives
            // nothing, so entries pointing at each other cannot cause a loop.
            return scalarText(target);
        }
        return scalarText(value);
    }

    // Follows the object's "$class" reference to the class description and reads "$classname"
    // there. `object` must be a dictionary node. A missing or malformed step gives an empty name
    // instead of failing the whole read.
    [[nodiscard]] QString className(plist_t object) const {
        const auto uid = uidOf(plist_dict_get_item(object, "$class"));
        plist_t cls = uid ? this->object(*uid) : nullptr;
        if (!cls || plist_get_node_type(cls) != PLIST_DICT) {
            return {};
        }
        plist_t name = plist_dict_get_item(cls, "$classname");
        return name ? scalarText(name).value_or(QString()) : QString();
    }

private:
    // Owns the whole parsed tree; objects_ and the nodes returned by object() point into it.
    PlistPtr root_;
    plist_t objects_ = nullptr;
    uint64_t rootUid_ = 0;
};

}  // namespace

// The record is added while still empty so that it has an index before its values do. With two
// fields the table becomes "$null" at 0, the record at 1, the values at 2 and 3, and the class at
// 4.
bool KeyedArchive::archiveRecord(const QString &path, const QString &className,
                                 const QList<QPair<QString, QString>> &fields) {
    ArchiveWriter writer;
    plist_t record = plist_new_dict();
    const uint64_t recordUid = writer.add(record);
    for (const auto &[name, value] : fields) {
        const uint64_t uid = writer.addString(value);
        plist_dict_set_item(record, name.toUtf8().constData(), plist_new_uid(uid));
    }
    const uint64_t classUid = writer.addClass(className, {className, QStringLiteral("NSObject")});
    // Set after the fields, so a field that is itself named "$class" is replaced by the real class
    // reference.
    plist_dict_set_item(record, "$class", plist_new_uid(classUid));
    return writer.write(path, recordUid);
}

// Returns the fields in the order the dictionary iterator gives them. A field with no text form,
// such as a nested container or a reference out of the table, is left out without failing the
// read. `className` may be null and is written on success only.
std::optional<QList<QPair<QString, QString>>> KeyedArchive::unarchiveRecord(const QString &path,
                                                                          QString *className) {
    ArchiveReader reader;
    if (!reader.open(path)) {
        return std::nullopt;
    }
    plist_t record = reader.rootObject();
    if (!record || plist_get_node_type(record) != PLIST_DICT) {
        return std::nullopt;
    }
    QList<QPair<QString, QString>> fields;
    plist_dict_iter iter = nullptr;
    plist_dict_new_iter(record, &iter);
    while (iter) {
        char *key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(record, iter, &key, &value);
        // A null value marks the end of the dictionary. The iterator itself does not become null,
        // so this break is what ends the loop.
        if (!value) {
            std::free(key);
            break;
        }
        const QString name = QString::fromUtf8(key ? key : "");
        // libplist allocates a copy of each key for the caller, so it is freed as soon as the
        // QString exists, before the loop can continue.
        std::free(key);
        if (name == QLatin1String("$class")) {
            continue;
        }
        if (const auto text = reader.text(value)) {
            fields.append({name, *text});
        }
    }
    std::free(iter);
    if (className) {
        *className = reader.className(record);
    }
    return fields;
}

// Keys and values go into two parallel arrays, matched by position. With two entries the root is
// object 1, the keys are 2 and 3, the values 4 and 5, and the class is 6.
bool KeyedArchive::archiveDictionary(const QString &path, const QMap<QString, QString> &dict) {
    ArchiveWriter writer;
    plist_t root = plist_new_dict();
    const uint64_t rootUid = writer.add(root);
    plist_t keys = plist_new_array();
    plist_t values = plist_new_array();
    // The root takes ownership of both arrays while they are empty; the loops below fill them
    // through the same pointers.
    plist_dict_set_item(root, "NS.keys", keys);
    plist_dict_set_item(root, "NS.objects", values);
    for (auto it = dict.cbegin(); it != dict.cend(); ++it) {
        plist_array_append_item(keys, plist_new_uid(writer.addString(it.key())));
    }
    // The second pass walks the unchanged map in the same sorted order, which keeps value i paired
    // with key i.
    for (auto it = dict.cbegin(); it != dict.cend(); ++it) {
        plist_array_append_item(values, plist_new_uid(writer.addString(it.value())));
    }
    const uint64_t classUid = writer.addClass(
        QStringLiteral("NSMutableDictionary"),
        {QStringLiteral("NSMutableDictionary"), QStringLiteral("NSDictionary"), QStringLiteral("NSObject")});
    plist_dict_set_item(root, "$class", plist_new_uid(classUid));
    return writer.write(path, rootUid);
}

// Pairs keys and values by position. A pair is dropped if either side has no text form, and a
// repeated key keeps its last value. Two empty arrays give an empty map, which is distinct from
// the nullopt of a failed read.
std::optional<QMap<QString, QString>> KeyedArchive::unarchiveDictionary(const QString &path) {
    ArchiveReader reader;
    if (!reader.open(path)) {
        return std::nullopt;
    }
    plist_t root = reader.rootObject();
    if (!root || plist_get_node_type(root) != PLIST_DICT) {
        return std::nullopt;
    }
    plist_t keys = plist_dict_get_item(root, "NS.keys");
    plist_t values = plist_dict_get_item(root, "NS.objects");
    // Arrays of different length are refused, because pairing by position would then be
    // unreliable.
    if (!keys || !values || plist_get_node_type(keys) != PLIST_ARRAY ||
        plist_get_node_type(values) != PLIST_ARRAY ||
        plist_array_get_size(keys) != plist_array_get_size(values)) {
        return std::nullopt;
    }
    QMap<QString, QString> dict;
    const uint32_t size = plist_array_get_size(keys);
    for (uint32_t i = 0; i < size; ++i) {
        const auto key = reader.text(plist_array_get_item(keys, i));
        const auto value = reader.text(plist_array_get_item(values, i));
        if (key && value) {
            dict.insert(*key, *value);
        }
    }
    return dict;
}

// The root reference is UID 0, the "$null" entry the writer's constructor added. Reading such a
// file with either unarchiving function gives nullopt, the same result as for a missing file.
bool KeyedArchive::archiveEmptyRoot(const QString &path) {
    ArchiveWriter writer;
    return writer.write(path, 0);
}
