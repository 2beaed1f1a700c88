#include "im/QX_EMMessageExtDB.h"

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

}  // namespace

QX_EMMessageExtDB *QX_EMMessageExtDB::defaultEMMessageExtDB() {
    return shared<QX_EMMessageExtDB>();
}

void QX_EMMessageExtDB::resetDefaultEMMessageExtDB() {
    resetShared<QX_EMMessageExtDB>();
}

QX_EMMessageExtDB::QX_EMMessageExtDB()
    : QX_StoreDB(WholePhone{QStringLiteral("MessageExtEntity.db"), QStringLiteral("MessageExtCenter")},
                 definitionsOf(namesOf(kMessageExtColumns))) {
    // The signed-in user's data folder is made here too (the per-user stores share it).
    (void)userDataFolder(currentUserId());
}

void QX_EMMessageExtDB::insertNewMessageExtEntityWithEntity(const QX_EMMessageExtEntity &entity) {
    insertMessageExtEntity(entity);
}

void QX_EMMessageExtDB::insertMessageExtEntity(const QX_EMMessageExtEntity &entity) {
    insertRecord(entity, kMessageExtColumns);
}

QX_EMMessageExtEntity QX_EMMessageExtDB::getOneMessageExtEntitylWithKeyString(const QString &key) {
    QX_EMMessageExtEntity last;
    query("SELECT * FROM {T} where keyString = ?", {bound(key)},
          [&](const SqliteStatement &row) { last = recordFrom<QX_EMMessageExtEntity>(row, kMessageExtColumns); });
    return last;
}
