#include "core/QX_ModuleTable.h"

#include "platform/foundation/Container.h"
#include "platform/foundation/PropertyList.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <cstdio>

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
        if (apiUrl.isString()) {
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

bool QX_ModuleTable::write(const Table &table, const QString &path) {
    const QString temporary = path + QStringLiteral(".writing");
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
    return KeyedArchive::unarchiveDictionary(path);
}

QString QX_ModuleTable::baseUrl(const QString &moduleKey) {
    const std::optional<Table> table = read();
    return table ? table->value(moduleKey) : QString();
}
