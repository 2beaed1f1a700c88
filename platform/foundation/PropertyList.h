#pragma once

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QPair>
#include <QString>
#include <QVariant>
#include <optional>

// A UID node: the object reference of keyed archives, carried in a QVariant.
struct PlistUid {
    quint64 value = 0;
    friend bool operator==(const PlistUid &, const PlistUid &) = default;
};
Q_DECLARE_METATYPE(PlistUid)

// Property lists on libplist. Values map to QVariant: dictionary <-> QVariantMap,
// array <-> QVariantList, string <-> QString, integer <-> qint64, real <-> double,
// boolean <-> bool, data <-> QByteArray, date <-> QDateTime, UID <-> PlistUid.
// Other integer types, float, QStringList, QVariantHash and QUrl are written as their nearest
// property-list type; invalid values and types with no text form are left out. XML dates keep
// whole seconds, binary ones milliseconds.
class PropertyList final {
public:
    enum class Format { Xml, Binary };
    // nullopt when the file is missing or not a property list (XML or binary).
    [[nodiscard]] static std::optional<QVariant> readFile(const QString &path);
    [[nodiscard]] static std::optional<QVariant> fromData(const QByteArray &data);
    [[nodiscard]] static QByteArray toData(const QVariant &value, Format format = Format::Xml);
    // Writes through AtomicFile: a failed write leaves the old file and returns false.
    static bool writeFile(const QString &path, const QVariant &value, Format format = Format::Xml);
};

// A keyed archive in the platform's shape ("$archiver", "$objects", "$top" with "root"),
// written as a binary property list. It holds one record of named text fields, or a
// dictionary of text to text. An archive whose root is nothing reads back as nothing. Each write
// goes through AtomicFile: false, and the old file as it was, when it failed.
class KeyedArchive final {
public:
    // Record of text fields, written under its class name.
    static bool archiveRecord(const QString &path, const QString &className,
                              const QList<QPair<QString, QString>> &fields);
    // nullopt when the file is missing, damaged, or holds an empty root.
    [[nodiscard]] static std::optional<QList<QPair<QString, QString>>> unarchiveRecord(
        const QString &path, QString *className = nullptr);

    static bool archiveDictionary(const QString &path, const QMap<QString, QString> &dict);
    [[nodiscard]] static std::optional<QMap<QString, QString>> unarchiveDictionary(const QString &path);

    // An archive whose root object is nothing (what a logout writes).
    static bool archiveEmptyRoot(const QString &path);
};
