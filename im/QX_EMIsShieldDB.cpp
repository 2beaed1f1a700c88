#include "im/QX_EMIsShieldDB.h"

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

}  // namespace

QX_EMIsShieldDB *QX_EMIsShieldDB::defaultEMIsShieldDB() {
    return shared<QX_EMIsShieldDB>();
}

void QX_EMIsShieldDB::resetDefaultEMIsShieldDB() {
    resetShared<QX_EMIsShieldDB>();
}

QX_EMIsShieldDB::QX_EMIsShieldDB()
    : QX_StoreDB(PerUser{QStringLiteral("IsShieldBook"), QStringLiteral("IsShieldEntity.db")},
                 definitionsOf(namesOf(kShieldColumns))) {}

void QX_EMIsShieldDB::insertIsShieldEntity(const QX_EMIsShieldEntity &entity) {
    QX_EMIsShieldEntity stored;
    stored.easemobUserName = entity.easemobUserName;
    stored.headPortrait = entity.headPortrait;
    stored.isShield = entity.isShield;
    stored.realName = entity.realName;
    insertRecord(stored, kShieldColumns);
}

QX_EMIsShieldEntity QX_EMIsShieldDB::getOneIsShieldModelWithEasemobUserName(const QString &userId) {
    QX_EMIsShieldEntity last;
    query("SELECT * FROM {T} where easemobUserName = ?", {bound(userId)},
          [&](const SqliteStatement &row) { last = isShieldEntityWith(row); });
    return last;
}

void QX_EMIsShieldDB::deleteObjectWithEasemobUserName(const QString &userId) {
    run({"DELETE FROM {T} WHERE easemobUserName = ?"}, {bound(userId)});
}

void QX_EMIsShieldDB::insertNewIsShieldEntity(const QX_EMIsShieldEntity &entity) {
    deleteObjectWithEasemobUserName(entity.easemobUserName);
    insertIsShieldEntity(entity);
}

QX_EMIsShieldEntity QX_EMIsShieldDB::isShieldEntityWith(const SqliteStatement &row) {
    return recordFrom<QX_EMIsShieldEntity>(row, kShieldColumns);
}
