#include "im/QX_EMIsShieldDB.h"

#include "im/QX_IMStoreSupport.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/Sqlite.h"

#include <QDir>
#include <QFileInfo>
#include <memory>

using namespace QX_IMStoreSupport;

namespace {

std::unique_ptr<QX_EMIsShieldDB> &sharedIsShieldDB() {
    static std::unique_ptr<QX_EMIsShieldDB> store;
    return store;
}

}  // namespace

QX_EMIsShieldDB *QX_EMIsShieldDB::defaultEMIsShieldDB() {
    auto &store = sharedIsShieldDB();
    if (!store) {
        store = std::make_unique<QX_EMIsShieldDB>();
    }
    return store.get();
}

void QX_EMIsShieldDB::resetDefaultEMIsShieldDB() {
    sharedIsShieldDB().reset();
}

QX_EMIsShieldDB::QX_EMIsShieldDB() {
    createTableAction();
}

void QX_EMIsShieldDB::createTableAction() {
    userId_ = currentUserId();
    ready_ = perUserStoreLocation(userId_, QStringLiteral("IsShieldBook"), QStringLiteral("IsShieldEntity.db"), &keyString_,
                                  &path_) &&
             createTable();
}

bool QX_EMIsShieldDB::createTable() {
    if (path_.isEmpty()) {
        return false;
    }
    SqliteDatabase db;
    if (!db.open(path_)) {
        return false;
    }
    const bool made = db.exec(named(
        "CREATE TABLE IF NOT EXISTS {T} (easemobUserName Varchar DEFAULT NULL,headPortrait Varchar DEFAULT "
        "NULL,isShield Varchar DEFAULT NULL,realName Varchar DEFAULT NULL,string5 Varchar DEFAULT NULL,string4 "
        "Varchar DEFAULT NULL,string3 Varchar DEFAULT NULL,string2 Varchar DEFAULT NULL,string1 Varchar DEFAULT "
        "NULL,string0 Varchar DEFAULT NULL)"));
    db.close();
    return made;
}

bool QX_EMIsShieldDB::followCurrentUser() {
    if (!ready_ || currentUserId() != userId_ || !QFileInfo::exists(path_)) {
        createTableAction();
    }
    return ready_;
}

QString QX_EMIsShieldDB::named(const QString &sql) const {
    // The key is validated digits and a fixed word, so quoting it is enough.
    return QString(sql).replace(QStringLiteral("{T}"), QStringLiteral("'%") + keyString_ + QStringLiteral("%'"));
}

void QX_EMIsShieldDB::insertIsShieldEntity(const QX_EMIsShieldEntity &e) {
    if (!followCurrentUser()) {
        return;
    }
    SqliteDatabase db;
    if (!db.open(path_)) {
        return;
    }
    db.execute(named("insert into {T} (easemobUserName,headPortrait,isShield,realName,string5,string4,string3,"
                     "string2,string1,string0) values (?,?,?,?,?,?,?,?,?,?)"),
               {bound(e.easemobUserName), bound(e.headPortrait), bound(e.isShield), bound(e.realName), QVariant(),
                QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    db.close();
}

QX_EMIsShieldEntity QX_EMIsShieldDB::getOneIsShieldModelWithEasemobUserName(const QString &userId) {
    QX_EMIsShieldEntity last;
    if (!followCurrentUser()) {
        return last;
    }
    SqliteDatabase db;
    if (!db.open(path_)) {
        return last;
    }
    {
        SqliteStatement row = db.prepare(named("SELECT * FROM {T} where easemobUserName = ?"));
        if (row.isValid() && row.bind(1, bound(userId))) {
            while (row.step()) {
                last = isShieldEntityWith(row);
            }
        }
    }
    db.close();
    return last;
}

void QX_EMIsShieldDB::deleteObjectWithEasemobUserName(const QString &userId) {
    if (!followCurrentUser()) {
        return;
    }
    SqliteDatabase db;
    if (!db.open(path_)) {
        return;
    }
    db.execute(named("DELETE FROM {T} WHERE easemobUserName = ?"), {bound(userId)});
    db.close();
}

void QX_EMIsShieldDB::insertNewIsShieldEntity(const QX_EMIsShieldEntity &entity) {
    deleteObjectWithEasemobUserName(entity.easemobUserName);
    insertIsShieldEntity(entity);
}

QX_EMIsShieldEntity QX_EMIsShieldDB::isShieldEntityWith(const SqliteStatement &row) {
    QX_EMIsShieldEntity entity;
    entity.easemobUserName = column(row, "easemobUserName");
    entity.headPortrait = column(row, "headPortrait");
    entity.isShield = column(row, "isShield");
    entity.realName = column(row, "realName");
    entity.string0 = column(row, "string0");
    entity.string1 = column(row, "string1");
    entity.string2 = column(row, "string2");
    entity.string3 = column(row, "string3");
    entity.string4 = column(row, "string4");
    entity.string5 = column(row, "string5");
    return entity;
}
