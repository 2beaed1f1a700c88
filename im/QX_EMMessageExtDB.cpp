#include "im/QX_EMMessageExtDB.h"

#include "im/QX_IMStoreSupport.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/Sqlite.h"

#include <QDir>
#include <memory>

using namespace QX_IMStoreSupport;

namespace {

std::unique_ptr<QX_EMMessageExtDB> &sharedMessageExtDB() {
    static std::unique_ptr<QX_EMMessageExtDB> store;
    return store;
}

}  // namespace

QX_EMMessageExtDB *QX_EMMessageExtDB::defaultEMMessageExtDB() {
    auto &store = sharedMessageExtDB();
    if (!store) {
        store = std::make_unique<QX_EMMessageExtDB>();
    }
    return store.get();
}

void QX_EMMessageExtDB::resetDefaultEMMessageExtDB() {
    sharedMessageExtDB().reset();
}

QX_EMMessageExtDB::QX_EMMessageExtDB() {
    // The signed-in user's data folder is made here too (other stores share it); only a decimal
    // id names a folder.
    const QString userId = currentUserId();
    if (isDecimalId(userId)) {
        QDir().mkpath(QDir(Container::documents()).filePath(userId + QStringLiteral("Data")));
    }
    QDir().mkpath(Container::documents());
    path_ = QDir(Container::documents()).filePath(QStringLiteral("MessageExtEntity.db"));
    createTable();
}

bool QX_EMMessageExtDB::createTable() {
    SqliteDatabase db;
    if (!db.open(path_)) {
        return false;
    }
    const bool made = db.exec(
        "CREATE TABLE IF NOT EXISTS MessageExtCenter (keyString Varchar DEFAULT NULL,fromId Varchar DEFAULT "
        "NULL,fromName Varchar DEFAULT NULL,fromImage Varchar DEFAULT NULL,fromToId Varchar DEFAULT NULL,groupName "
        "Varchar DEFAULT NULL,groupImage Varchar DEFAULT NULL,groupRealName Varchar DEFAULT NULL,attribute Varchar "
        "DEFAULT NULL,string1 Varchar DEFAULT NULL,string2 Varchar DEFAULT NULL,string3 Varchar DEFAULT "
        "NULL,string4 Varchar DEFAULT NULL,string5 Varchar DEFAULT NULL)");
    db.close();
    return made;
}

void QX_EMMessageExtDB::insertNewMessageExtEntityWithEntity(const QX_EMMessageExtEntity &entity) {
    insertMessageExtEntity(entity);
}

void QX_EMMessageExtDB::insertMessageExtEntity(const QX_EMMessageExtEntity &e) {
    SqliteDatabase db;
    if (!db.open(path_)) {
        return;
    }
    // A file replaced or emptied since start-up gets its table back before the append.
    createTable();
    db.execute(
        "insert into MessageExtCenter "
        "(keyString,fromId,fromName,fromImage,fromToId,groupName,groupImage,groupRealName,string5,string4,string3,"
        "string2,string1,attribute) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
        {bound(e.keyString), bound(e.fromId), bound(e.fromName), bound(e.fromImage), bound(e.fromToId),
         bound(e.groupName), bound(e.groupImage), bound(e.groupRealName), bound(e.string5), bound(e.string4),
         bound(e.string3), bound(e.string2), bound(e.string1), bound(e.attribute)});
    db.close();
}

QX_EMMessageExtEntity QX_EMMessageExtDB::getOneMessageExtEntitylWithKeyString(const QString &key) {
    QX_EMMessageExtEntity last;
    SqliteDatabase db;
    if (!db.open(path_, SqliteDatabase::Mode::ReadOnly)) {
        return last;
    }
    {
        SqliteStatement row = db.prepare(QStringLiteral("SELECT * FROM MessageExtCenter where keyString = ?"));
        if (row.isValid() && row.bind(1, bound(key))) {
            while (row.step()) {
                last.keyString = column(row, "keyString");
                last.fromId = column(row, "fromId");
                last.fromName = column(row, "fromName");
                last.fromImage = column(row, "fromImage");
                last.fromToId = column(row, "fromToId");
                last.groupName = column(row, "groupName");
                last.groupImage = column(row, "groupImage");
                last.groupRealName = column(row, "groupRealName");
                last.attribute = column(row, "attribute");
                last.string1 = column(row, "string1");
                last.string2 = column(row, "string2");
                last.string3 = column(row, "string3");
                last.string4 = column(row, "string4");
                last.string5 = column(row, "string5");
            }
        }
    }
    db.close();
    return last;
}
