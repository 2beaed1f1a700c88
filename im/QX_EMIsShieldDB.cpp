/*
 * Stores shield records by IM user name in a per-user SQLite table and looks them up through a
 * cache. Of the ten columns the writes fill four; the single inserts pass through storedShield(),
 * and the batch names just those four. Any write moves the store's write count, which the cache is
 * checked against, so a lookup after a write reads the table again.
 */
#include "im/QX_EMIsShieldDB.h"

#include <QStringList>

namespace {

// In the table's order.
constexpr QX_StoreDB::Column<QX_EMIsShieldEntity> kShieldColumns[] = {
    {"easemobUserName", &QX_EMIsShieldEntity::easemobUserName},
    {"headPortrait", &QX_EMIsShieldEntity::headPortrait},
    {"isShield", &QX_EMIsShieldEntity::isShield},
    {"realName", &QX_EMIsShieldEntity::realName},
    {"string5", &QX_EMIsShieldEntity::string5},
    {"string4", &QX_EMIsShieldEntity::string4},
    {"string3", &QX_EMIsShieldEntity::string3},
    {"string2", &QX_EMIsShieldEntity::string2},
    {"string1", &QX_EMIsShieldEntity::string1},
    {"string0", &QX_EMIsShieldEntity::string0},
};

// What a row keeps of a record: the spare texts stay NULL.
QX_EMIsShieldEntity storedShield(const QX_EMIsShieldEntity &entity) {
    // Copying field by field keeps whatever a caller left in string0 to string5 out of the table.
    QX_EMIsShieldEntity stored;
    stored.easemobUserName = entity.easemobUserName;
    stored.headPortrait = entity.headPortrait;
    stored.isShield = entity.isShield;
    stored.realName = entity.realName;
    return stored;
}

}  // namespace

QX_EMIsShieldDB *QX_EMIsShieldDB::defaultEMIsShieldDB() {
    return shared<QX_EMIsShieldDB>();
}

QX_EMIsShieldDB::QX_EMIsShieldDB()
    : QX_StoreDB(PerUser{QStringLiteral("IsShieldBook"), QStringLiteral("IsShieldEntity.db")},
                 definitionsOf(namesOf(kShieldColumns))) {}

bool QX_EMIsShieldDB::insertIsShieldEntity(const QX_EMIsShieldEntity &entity) {
    // Nothing is deleted first, so this does not replace an earlier row of the same name;
    // insertNewIsShieldEntity() does.
    return insertRecord(storedShield(entity), kShieldColumns);
}

QX_EMIsShieldEntity QX_EMIsShieldDB::getOneIsShieldModelWithEasemobUserName(const QString &userId) {
    // Asked for every message that arrives; any write, and a set-up for another user or a new
    // file, changes the count.
    return rows_.get(writeCount(), userId, [&] {
        // Each row read overwrites the one before, so the last row counts. For a name without rows
        // the record stays blank, which a caller sees as an isShield without text.
        QX_EMIsShieldEntity last;
        query("SELECT * FROM {T} where easemobUserName = ?", {bound(userId)},
              [&](const SqliteStatement &row) { last = isShieldEntityWith(row); });
        return last;
    });
}

bool QX_EMIsShieldDB::deleteObjectWithEasemobUserName(const QString &userId) {
    return run({"DELETE FROM {T} WHERE easemobUserName = ?"}, {bound(userId)});
}

bool QX_EMIsShieldDB::insertNewIsShieldEntity(const QX_EMIsShieldEntity &entity) {
    // Delete and insert are handed over together as one write, so a refused insert does not cost
    // the user the old row.
    return runSteps({{QStringLiteral("DELETE FROM {T} WHERE easemobUserName = ?"), {bound(entity.easemobUserName)}},
                     {insertOf(namesOf(kShieldColumns)), valuesOf(storedShield(entity), kShieldColumns)}});
}

bool QX_EMIsShieldDB::replaceAllIsShieldEntities(const QList<QX_EMIsShieldEntity> &entities) {
    // An empty list gives the batch no pass in which to clear the table, so clearing is done here.
    if (entities.isEmpty()) {
        return emptyTable();
    }
    // Values are bound by position: this order must match the list built in the default branch
    // below. The six columns left out become NULL.
    static const QStringList names{"easemobUserName", "headPortrait", "isShield", "realName"};
    return runBatch({"DELETE FROM {T} WHERE ? = 1", "DELETE FROM {T} WHERE easemobUserName = ?", insertOf(names)},
             entities.size(), [&](qsizetype row, qsizetype statement) {
                 const QX_EMIsShieldEntity &entity = entities.at(row);
                 switch (statement) {
                 case 0:
                     // With three records the passes bind 1, 0, 0: the table is cleared once, and
                     // later passes keep what earlier ones inserted.
                     return QVariantList{row == 0 ? 1 : 0};
                 case 1:
                     // A name that occurs twice in the list loses its first row here, so the later
                     // record stands.
                     return QVariantList{bound(entity.easemobUserName)};
                 default:
                     return QVariantList{bound(entity.easemobUserName), bound(entity.headPortrait),
                                         bound(entity.isShield), bound(entity.realName)};
                 }
             });
}

QX_EMIsShieldEntity QX_EMIsShieldDB::isShieldEntityWith(const SqliteStatement &row) {
    return recordFrom<QX_EMIsShieldEntity>(row, kShieldColumns);
}
