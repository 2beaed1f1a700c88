#include "core/QX_ModuleTable.h"

#include "core/RecordFill.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/PropertyList.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <cstdio>

QX_ModuleTable::Table QX_ModuleTable::build(const QJsonValue &modules) {
    Table table;
    const QJsonArray list = modules.toArray();
    for (const QJsonValue &entry : list) {
        const QJsonObject module = entry.toObject();
        const QString symbol = fillText(module, QStringLiteral("symbol"));
        if (symbol.isEmpty()) {
            continue;
        }
        const QString apiUrl = fillText(module, QStringLiteral("apiUrl"));
        if (apiUrl.isNull()) {
            table.remove(symbol);
        } else {
            table.insert(symbol, apiUrl);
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
