#include "core/QX_StoreDB.h"

#include "core/QX_SessionMark.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/DamagedFile.h"
#include "platform/foundation/Sqlite.h"
#include "platform/foundation/TextNumber.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

std::vector<void (*)()> &QX_StoreDB::sharedResets() {
    static std::vector<void (*)()> resets;
    return resets;
}

void QX_StoreDB::resetAllShared() {
    for (void (*reset)() : sharedResets()) {
        reset();
    }
}

QX_StoreDB::QX_StoreDB(PerUser location, QString columnDefinitions)
    : perUser_(true), fileSuffixOrName_(std::move(location.fileSuffix)),
      keySuffixOrTable_(std::move(location.keySuffix)), columnDefinitions_(std::move(columnDefinitions)) {
    createTableAction();
}

QX_StoreDB::QX_StoreDB(WholePhone location, QString columnDefinitions)
    : perUser_(false), fileSuffixOrName_(std::move(location.fileName)),
      keySuffixOrTable_(std::move(location.tableName)), columnDefinitions_(std::move(columnDefinitions)) {
    createTableAction();
}

QString QX_StoreDB::currentUserId() {
    return QX_SessionMark::actingUserId();
}

QString QX_StoreDB::userDataFolder(const QString &userId) {
    // The id becomes part of a folder, a file and a table name: decimal digits only.
    if (!TextNumber::isDecimalId(userId)) {
        return {};
    }
    const QString folder = QDir(Container::documents()).filePath(userId + QStringLiteral("Data"));
    return QDir().mkpath(folder) ? folder : QString();
}

QList<Container::KeptPath> QX_StoreDB::keptPathsOf(const QString &userId) {
    if (!TextNumber::isDecimalId(userId)) {
        return {};
    }
    const QString folder = QDir(Container::documents()).filePath(userId + QStringLiteral("Data"));
    QList<Container::KeptPath> paths{{folder, true}};
    // The folder holds the stores' files alone: whatever of the user's is in it must be a file.
    const QStringList entries = QDir(folder).entryList(
        {userId + QLatin1Char('*')}, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &entry : entries) {
        paths.append({QDir(folder).filePath(entry), false});
    }
    return paths;
}

void QX_StoreDB::createTableAction() {
    ++writes_;
    ready_ = false;
    keyString_.clear();
    tableName_.clear();
    path_.clear();
    if (perUser_) {
        userId_ = currentUserId();
        const QString folder = userDataFolder(userId_);
        if (folder.isEmpty()) {
            return;
        }
        keyString_ = userId_ + keySuffixOrTable_;
        // The key is validated digits and a fixed word, so quoting it is enough.
        tableName_ = QStringLiteral("'%") + keyString_ + QStringLiteral("%'");
        path_ = QDir(folder).filePath(userId_ + fileSuffixOrName_);
    } else {
        if (!QDir().mkpath(Container::documents())) {
            return;
        }
        tableName_ = keySuffixOrTable_;
        path_ = QDir(Container::documents()).filePath(fileSuffixOrName_);
    }
    ready_ = createTable();
}

QString QX_StoreDB::createStatement() const {
    return QStringLiteral("CREATE TABLE IF NOT EXISTS ") + tableName_ + QStringLiteral(" (") + columnDefinitions_ +
           QLatin1Char(')');
}

bool QX_StoreDB::createTable() {
    if (path_.isEmpty()) {
        return false;
    }
    bool damaged = false;
    {
        const std::shared_ptr<SqliteDatabase> db = SqliteDatabase::shared(path_);
        // A file whose table is there may still be damaged further in (a half-written copy): it
        // is looked at whole once, when the store is set up.
        if (db && hasTable(*db)) {
            damaged = SqliteDatabase::isDamagedFile(path_);
            if (!damaged) {
                return true;
            }
        }
    }
    // Only a file SQLite itself calls damaged is set aside (with its journal) for inspection, and
    // the store starts empty beside it: what it held comes from the server again with the next
    // load of that data. Any other failure (no space, no permission) leaves the file alone.
    if (!damaged && (!QFileInfo::exists(path_) || !SqliteDatabase::isDamagedFile(path_))) {
        return false;
    }
    SqliteDatabase::closeShared(path_);
    const QString aside = DamagedFile::setAside(path_);
    if (aside.isNull()) {
        return false;
    }
    for (const QString &companion : {QStringLiteral("-journal"), QStringLiteral("-wal")}) {
        if (QFileInfo::exists(path_ + companion)) {
            QFile::rename(path_ + companion, aside + companion);
        }
    }
    QFile::remove(path_ + QStringLiteral("-shm"));
    const std::shared_ptr<SqliteDatabase> db = SqliteDatabase::shared(path_);
    return db && hasTable(*db);
}

bool QX_StoreDB::hasTable(SqliteDatabase &db) const {
    // Kept prepared, the statement still checks the schema each time it runs: a file emptied or
    // replaced in place since the store was set up gets its table back.
    SqliteCachedStatement create = db.cached(createStatement());
    return SqliteDatabase::run(*create, {});
}

bool QX_StoreDB::followCurrentUser() {
    if (!ready_ || (perUser_ && currentUserId() != userId_) || !QFileInfo::exists(path_)) {
        createTableAction();
    }
    return ready_;
}

QString QX_StoreDB::named(const QString &sql) const {
    return QString(sql).replace(QStringLiteral("{T}"), tableName_);
}

quint64 QX_StoreDB::writeCount() {
    followCurrentUser();
    return writes_;
}

bool QX_StoreDB::run(const QStringList &statements, const QVariantList &values) {
    if (statements.isEmpty()) {
        return true;
    }
    return runBatch(statements, 1, [&values](qsizetype, qsizetype) { return values; });
}

bool QX_StoreDB::runSteps(const QList<std::pair<QString, QVariantList>> &steps) {
    if (steps.isEmpty()) {
        return true;
    }
    QStringList statements;
    for (const auto &step : steps) {
        statements.append(step.first);
    }
    return runBatch(statements, 1, [&steps](qsizetype, qsizetype step) { return steps.at(step).second; });
}

bool QX_StoreDB::emptyTable() {
    return !followCurrentUser() || run({QStringLiteral("DELETE FROM {T}")});
}

bool QX_StoreDB::runBatch(const QStringList &statements, qsizetype rowCount,
                          const std::function<QVariantList(qsizetype row, qsizetype statement)> &valuesOf) {
    if (rowCount <= 0 || !valuesOf) {
        return true;
    }
    if (!followCurrentUser()) {
        return false;
    }
    ++writes_;
    const std::shared_ptr<SqliteDatabase> db = SqliteDatabase::shared(path_);
    if (!db) {
        return false;
    }
    hasTable(*db);
    std::vector<SqliteCachedStatement> prepared;
    // Whole or not at all, also inside a longer transaction (a burst's batch).
    const bool begun = db->beginTransaction();
    bool ok = begun;
    for (const QString &sql : statements) {
        prepared.push_back(db->cached(named(sql)));
        ok = ok && prepared.back()->isValid();
    }
    for (qsizetype r = 0; ok && r < rowCount; ++r) {
        for (qsizetype s = 0; ok && s < qsizetype(prepared.size()); ++s) {
            SqliteStatement &statement = *prepared[size_t(s)];
            const QVariantList values = valuesOf(r, s);
            statement.reset();
            statement.clearBindings();
            for (int i = 0; ok && i < statement.parameterCount() && i < values.size(); ++i) {
                ok = statement.bind(i + 1, values.at(i));
            }
            ok = ok && (statement.step() || !statement.hasError());
        }
    }
    prepared.clear();
    if (!begun) {
        return false;
    }
    if (ok) {
        ok = db->commitTransaction();
    }
    if (!ok) {
        db->rollbackTransaction();
    }
    return ok;
}

void QX_StoreDB::query(const QString &sql, const QVariantList &values,
                       const std::function<void(const SqliteStatement &row)> &visit) {
    if (!followCurrentUser()) {
        return;
    }
    // Held to the end: a visitor that reaches a store again may make a new connection meanwhile.
    const std::shared_ptr<SqliteDatabase> db = SqliteDatabase::shared(path_);
    if (!db) {
        return;
    }
    SqliteCachedStatement statement = db->cached(named(sql));
    bool boundAll = statement->isValid();
    for (int i = 0; boundAll && i < values.size(); ++i) {
        boundAll = statement->bind(i + 1, values.at(i));
    }
    while (boundAll && statement->step()) {
        visit(*statement);
    }
}

QVariant QX_StoreDB::bound(const QString &value) {
    return value.isNull() ? QVariant() : QVariant(value);
}

QString QX_StoreDB::column(const SqliteStatement &row, const char *name) {
    const int index = row.columnIndex(QLatin1String(name));
    if (index < 0 || row.columnIsNull(index)) {
        return {};
    }
    return row.columnText(index);
}

QString QX_StoreDB::containsPattern(const QString &text) {
    QString pattern = QStringLiteral("%");
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_')) {
            pattern.append(QLatin1Char('\\'));
        }
        pattern.append(c);
    }
    pattern.append(QLatin1Char('%'));
    return pattern;
}

QString QX_StoreDB::definitionsOf(const QStringList &names, const char *uniqueColumn) {
    QStringList definitions;
    for (const QString &name : names) {
        const bool unique = uniqueColumn && name == QLatin1String(uniqueColumn);
        definitions.append(name + (unique ? QStringLiteral(" Varchar UNIQUE DEFAULT NULL")
                                          : QStringLiteral(" Varchar DEFAULT NULL")));
    }
    return definitions.join(QLatin1Char(','));
}

QString QX_StoreDB::insertOf(const QStringList &names) {
    QStringList marks;
    for (qsizetype i = 0; i < names.size(); ++i) {
        marks.append(QStringLiteral("?"));
    }
    return QStringLiteral("insert into {T} (") + names.join(QLatin1Char(',')) + QStringLiteral(") values (") +
           marks.join(QLatin1Char(',')) + QLatin1Char(')');
}
