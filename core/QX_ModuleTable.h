#pragma once

#include <QJsonValue>
#include <QMap>
#include <QString>
#include <optional>

// The module table: server module key (its context path, "lomira-schedule-mobile2") to that
// module's base URL, kept in Documents/modulesFile.plist as a keyed archive of a text-to-text
// dictionary. Written whole at every successful login; read by screens and services.
class QX_ModuleTable final {
public:
    using Table = QMap<QString, QString>;
    QX_ModuleTable() = delete;

    // From the login reply's "modules": entries in list order, key "symbol", value "apiUrl".
    // A later entry with the same symbol replaces an earlier one; an entry without "apiUrl", or
    // whose "apiUrl" is no address a request can go to (QX_SessionCheck::isModuleAddress: "",
    // another scheme, no host), removes its symbol. Nothing else is skipped without a word:
    // anything but a list, or an entry that is not an object with a text "symbol" (not blank)
    // and, where present, a text "apiUrl", gives nullopt (the reply carries no table).
    [[nodiscard]] static std::optional<Table> build(const QJsonValue &modules);

    // Documents/modulesFile.plist.
    [[nodiscard]] static QString path();
    // The temporary file write() makes beside the table at `path` before it takes the table's place.
    [[nodiscard]] static QString writingPath(const QString &path = QX_ModuleTable::path());
    // Replaces the file through a temporary file and a rename: on failure the previous table
    // stays as it was.
    static bool write(const Table &table, const QString &path = QX_ModuleTable::path());
    // The stored table; nullopt when the file is missing or damaged.
    [[nodiscard]] static std::optional<Table> read(const QString &path = QX_ModuleTable::path());
    // One module's base URL; empty when the key or the table is absent.
    [[nodiscard]] static QString baseUrl(const QString &moduleKey);
};
