#include "core/QX_ModuleTable.h"

#include "core/QX_SessionCheck.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/PropertyList.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <cstdio>
#include <mutex>

#include <sys/stat.h>

std::optional<QX_ModuleTable::Table> QX_ModuleTable::build(const QJsonValue &modules) {
    if (!modules.isArray()) {
        return std::nullopt;
    }
    Table table;
    for (const QJsonValue &entry : modules.toArray()) {
        const QJsonObject module = entry.toObject();
        const QJsonValue symbol = module.value(QStringLiteral("symbol"));
        const QJsonValue apiUrl = module.value(QStringLiteral("apiUrl"));
        if (!entry.isObject() || !symbol.isString() || symbol.toString().trimmed().isEmpty() ||
            !(apiUrl.isString() || apiUrl.isUndefined() || apiUrl.isNull())) {
            return std::nullopt;
        }
        // A module the server has not deployed may come with an address no request can go to
        // (""): it is left out as one without an address, and only a module a start needs
        // missing keeps the table from use (QX_SessionCheck).
        if (apiUrl.isString() && QX_SessionCheck::isModuleAddress(apiUrl.toString())) {
            table.insert(symbol.toString(), apiUrl.toString());
        } else {
            table.remove(symbol.toString());
        }
    }
    return table;
}

QString QX_ModuleTable::path() {
    return Container::documentsFile(QStringLiteral("modulesFile.plist"));
}

QString QX_ModuleTable::writingPath(const QString &path) {
    return path + QStringLiteral(".writing");
}

bool QX_ModuleTable::write(const Table &table, const QString &path) {
    const QString temporary = writingPath(path);
    QFile::remove(temporary);
    if (!KeyedArchive::archiveDictionary(temporary, table)) {
        QFile::remove(temporary);
        return false;
    }
    // rename(2) replaces the old file in one step, so readers see the old or the new table.
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(temporary);
        return false;
    }
    return true;
}

std::optional<QX_ModuleTable::Table> QX_ModuleTable::read(const QString &path) {
    // Read for the address of every request: what the file says is kept while it is the same
    // file unchanged (device, inode, size, times of change), so a request costs a stat, not a
    // parse. A file replaced or written in place is read again.
    struct Kept {
        QString path;
        struct stat info {};
        std::optional<Table> table;
    };
    static std::mutex lock;
    static Kept kept;
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        return KeyedArchive::unarchiveDictionary(path);
    }
    auto same = [&info](const struct stat &other) {
        return info.st_dev == other.st_dev && info.st_ino == other.st_ino && info.st_size == other.st_size &&
               info.st_mtim.tv_sec == other.st_mtim.tv_sec && info.st_mtim.tv_nsec == other.st_mtim.tv_nsec &&
               info.st_ctim.tv_sec == other.st_ctim.tv_sec && info.st_ctim.tv_nsec == other.st_ctim.tv_nsec;
    };
    {
        const std::lock_guard<std::mutex> guard(lock);
        if (kept.path == path && same(kept.info)) {
            return kept.table;
        }
    }
    std::optional<Table> table = KeyedArchive::unarchiveDictionary(path);
    const std::lock_guard<std::mutex> guard(lock);
    kept = {path, info, table};
    return table;
}

QString QX_ModuleTable::baseUrl(const QString &moduleKey) {
    const std::optional<Table> table = read();
    return table ? table->value(moduleKey) : QString();
}
