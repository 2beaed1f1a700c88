/*
 * Stores and looks up message extension rows in one table that all users of the phone share, with
 * the owner written into each row. An insert and both look-ups take the same path: read the
 * current user id, stop unless it is a decimal id, make sure the owner column exists, then run SQL
 * that carries the owner. One column table serves both the inserted values and the reading of
 * rows.
 */
#include "im/QX_EMMessageExtDB.h"

#include "platform/foundation/Sqlite.h"
#include "platform/foundation/TextNumber.h"

#include <QFileInfo>

namespace {

// In the table's order.
constexpr QX_StoreDB::Column<QX_EMMessageExtEntity> kMessageExtColumns[] = {
    {"keyString", &QX_EMMessageExtEntity::keyString},
    {"fromId", &QX_EMMessageExtEntity::fromId},
    {"fromName", &QX_EMMessageExtEntity::fromName},
    {"fromImage", &QX_EMMessageExtEntity::fromImage},
    {"fromToId", &QX_EMMessageExtEntity::fromToId},
    {"groupName", &QX_EMMessageExtEntity::groupName},
    {"groupImage", &QX_EMMessageExtEntity::groupImage},
    {"groupRealName", &QX_EMMessageExtEntity::groupRealName},
    {"attribute", &QX_EMMessageExtEntity::attribute},
    {"string1", &QX_EMMessageExtEntity::string1},
    {"string2", &QX_EMMessageExtEntity::string2},
    {"string3", &QX_EMMessageExtEntity::string3},
    {"string4", &QX_EMMessageExtEntity::string4},
    {"string5", &QX_EMMessageExtEntity::string5},
};

// Kept out of kMessageExtColumns because the record has no field for it; whoever writes a row has
// to supply the value separately.
const char *const kMessageExtOwnerColumn = "ownerId";

// The owner comes last, after the fourteen record fields. insertMessageExtEntity appends its value
// in the same place, so changing the order here alone would put values into the wrong columns.
QStringList messageExtColumnNames() {
    QStringList names;
    for (const auto &[name, field] : kMessageExtColumns) {
        names.append(QLatin1String(name));
    }
    names.append(QLatin1String(kMessageExtOwnerColumn));
    return names;
}

}  // namespace

QX_EMMessageExtDB *QX_EMMessageExtDB::defaultEMMessageExtDB() {
    return shared<QX_EMMessageExtDB>();
}

QX_EMMessageExtDB::QX_EMMessageExtDB()
    : QX_StoreDB(WholePhone{QStringLiteral("MessageExtEntity.db"), QStringLiteral("MessageExtCenter")},
                 definitionsOf(messageExtColumnNames())) {
    // The signed-in user's data folder is made here too (the per-user stores share it).
    (void)userDataFolder(currentUserId());
}

void QX_EMMessageExtDB::ensureOwnerColumn() {
    const QString path = databasePath();
    // The set-up is skipped only if this same path was completed before and the file still exists.
    // A file deleted meanwhile is set up again although its path has not changed.
    if (path.isEmpty() || (path == ownerColumnPath_ && QFileInfo::exists(path))) {
        return;
    }
    // A missing table is made with the column; a table without the column gets it added.
    createTable();
    const std::shared_ptr<SqliteDatabase> db = SqliteDatabase::shared(path);
    if (!db) {
        return;
    }
    bool present = false;
    {
        // Column 1 of a table_info row is the column's name. The statement is destroyed at the end
        // of this block, before ALTER TABLE runs on the same connection.
        SqliteStatement columns = db->prepare(QStringLiteral("PRAGMA table_info(MessageExtCenter)"));
        while (columns.isValid() && columns.step()) {
            present = present || columns.columnText(1) == QLatin1String(kMessageExtOwnerColumn);
        }
    }
    bool ready = present;
    if (!present) {
        // Rows already in the table get NULL as owner. NULL equals no bound id, so the look-ups
        // pass over them.
        ready = db->exec(QStringLiteral("ALTER TABLE MessageExtCenter ADD COLUMN ") +
                         QLatin1String(kMessageExtOwnerColumn) + QStringLiteral(" Varchar DEFAULT NULL"));
    }
    // The rows are looked up by sender and chat, and by sender: a look-up costs the same after
    // ten messages or ten thousand.
    if (ready) {
        // The index result does not count towards ready: without an index the look-ups give the
        // same rows, only more slowly. SQLite ends an index entry with the rowid, so the newest
        // row of a key and owner is found without sorting.
        db->exec(QStringLiteral("CREATE INDEX IF NOT EXISTS MessageExtCenter_by_key ON MessageExtCenter(keyString, ownerId);"
                                "CREATE INDEX IF NOT EXISTS MessageExtCenter_by_sender ON MessageExtCenter(fromId, ownerId)"));
    }
    if (ready) {
        // Remembered only on success. After a failed ALTER TABLE the path stays unset, and the
        // next insert or look-up tries again.
        ownerColumnPath_ = path;
    }
}

void QX_EMMessageExtDB::insertNewMessageExtEntityWithEntity(const QX_EMMessageExtEntity &entity) {
    insertMessageExtEntity(entity);
}

void QX_EMMessageExtDB::insertMessageExtEntity(const QX_EMMessageExtEntity &entity) {
    const QString owner = currentUserId();
    if (!TextNumber::isDecimalId(owner)) {
        return;
    }
    // Must come before the insert, which names ownerId and would fail on a table that lacks it.
    ensureOwnerColumn();
    QVariantList values = valuesOf(entity, kMessageExtColumns);
    values.append(owner);
    run({insertOf(messageExtColumnNames())}, values);
}

QX_EMMessageExtEntity QX_EMMessageExtDB::getOneMessageExtEntitylWithKeyString(const QString &key) {
    const QString owner = currentUserId();
    if (!TextNumber::isDecimalId(owner)) {
        return {};
    }
    ensureOwnerColumn();
    QX_EMMessageExtEntity last;
    // Every message adds a row: the newest is the one, found along the index, not by reading
    // every row the sender left.
    query("SELECT * FROM {T} where keyString = ? and ownerId = ? ORDER BY rowid DESC LIMIT 1", {bound(key), owner},
          [&](const SqliteStatement &row) { last = recordFrom<QX_EMMessageExtEntity>(row, kMessageExtColumns); });
    return last;
}

QX_EMMessageExtEntity QX_EMMessageExtDB::getLatestNamedMessageExtEntityWithFromId(const QString &fromId) {
    const QString owner = currentUserId();
    if (!TextNumber::isDecimalId(owner)) {
        return {};
    }
    ensureOwnerColumn();
    QX_EMMessageExtEntity last;
    // The test on fromName drops NULL names as well as empty ones, since a comparison with NULL is
    // not true. If row 5 has a name and the newer row 9 has none, row 5 is returned.
    query("SELECT * FROM {T} where fromId = ? and ownerId = ? and fromName <> '' ORDER BY rowid DESC LIMIT 1",
          {bound(fromId), owner},
          [&](const SqliteStatement &row) { last = recordFrom<QX_EMMessageExtEntity>(row, kMessageExtColumns); });
    return last;
}
