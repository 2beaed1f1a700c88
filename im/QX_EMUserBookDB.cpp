#include "im/QX_EMUserBookDB.h"

#include "im/QX_IMStoreSupport.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/Sqlite.h"
#include "uikit/ChineseFirstLetter.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <memory>

using namespace QX_IMStoreSupport;

namespace {

std::unique_ptr<QX_EMUserBookDB> &sharedUserBookDB() {
    static std::unique_ptr<QX_EMUserBookDB> store;
    return store;
}

QString columnList() {
    QStringList names;
    for (const auto &[name, field] : QX_UserBookEntity::columns()) {
        names.append(QLatin1String(name));
    }
    return names.join(QLatin1Char(','));
}

}  // namespace

QX_EMUserBookDB *QX_EMUserBookDB::defaultUserBookDB() {
    auto &store = sharedUserBookDB();
    if (!store) {
        store = std::make_unique<QX_EMUserBookDB>();
    }
    return store.get();
}

void QX_EMUserBookDB::resetDefaultUserBookDB() {
    sharedUserBookDB().reset();
}

QX_EMUserBookDB::QX_EMUserBookDB() {
    createTableAction();
}

void QX_EMUserBookDB::createTableAction() {
    userId_ = currentUserId();
    ready_ = perUserStoreLocation(userId_, QStringLiteral("userBook"), QStringLiteral("userBookCenters.db"), &keyString_,
                                  &path_) &&
             createTable();
}

bool QX_EMUserBookDB::createTable() {
    if (path_.isEmpty()) {
        return false;
    }
    SqliteDatabase db;
    if (!db.open(path_)) {
        return false;
    }
    const bool made = db.exec(
        "CREATE TABLE IF NOT EXISTS " + tableName() +
        " (userId Varchar UNIQUE DEFAULT NULL,isVerify Varchar DEFAULT NULL,userName Varchar DEFAULT NULL,name "
        "Varchar DEFAULT NULL,imager Varchar DEFAULT NULL,isFriends Varchar DEFAULT NULL,signature Varchar "
        "DEFAULT NULL,remarkName Varchar DEFAULT NULL,school Varchar DEFAULT NULL,realName Varchar DEFAULT "
        "NULL,stickTime Varchar DEFAULT NULL,queryNum Varchar DEFAULT NULL,shield Varchar DEFAULT NULL,blacklist "
        "Varchar DEFAULT NULL,sex Varchar DEFAULT NULL,disturb Varchar DEFAULT NULL,stick Varchar DEFAULT "
        "NULL,image Varchar DEFAULT NULL,string5 Varchar DEFAULT NULL,string4 Varchar DEFAULT NULL,string3 "
        "Varchar DEFAULT NULL,string2 Varchar DEFAULT NULL,string1 Varchar DEFAULT NULL,string0 Varchar DEFAULT "
        "NULL,isShield Varchar DEFAULT NULL,headPortrait Varchar DEFAULT NULL,easemobUserName Varchar DEFAULT "
        "NULL,nickName Varchar DEFAULT NULL)");
    db.close();
    return made;
}

bool QX_EMUserBookDB::followCurrentUser() {
    if (!ready_ || currentUserId() != userId_ || !QFileInfo::exists(path_)) {
        createTableAction();
    }
    return ready_;
}

QString QX_EMUserBookDB::named(const QString &sql) const {
    // Statements name the table once the store follows the current user.
    return QString(sql).replace(QStringLiteral("{T}"), tableName());
}

QString QX_EMUserBookDB::tableName() const {
    // The key is validated digits and a fixed word, so quoting it is enough.
    return QStringLiteral("'%") + keyString_ + QStringLiteral("%'");
}

void QX_EMUserBookDB::run(const QString &sql, const QVariantList &values) {
    if (!followCurrentUser()) {
        return;
    }
    SqliteDatabase db;
    if (!db.open(path_)) {
        return;
    }
    db.execute(named(sql), values);
    db.close();
}

template <typename Visit>
void QX_EMUserBookDB::query(const QString &sql, const QVariantList &values, Visit &&visit) {
    if (!followCurrentUser()) {
        return;
    }
    SqliteDatabase db;
    if (!db.open(path_)) {
        return;
    }
    {
        SqliteStatement statement = db.prepare(named(sql));
        bool boundAll = statement.isValid();
        for (int i = 0; boundAll && i < values.size(); ++i) {
            boundAll = statement.bind(i + 1, values.at(i));
        }
        while (boundAll && statement.step()) {
            visit(userBookEntityWith(statement));
        }
    }
    db.close();
}

void QX_EMUserBookDB::insertUserBookEntity(const QX_UserBookEntity &entity) {
    QVariantList values;
    QStringList marks;
    for (const auto &[name, field] : QX_UserBookEntity::columns()) {
        values.append(bound(entity.*field));
        marks.append(QStringLiteral("?"));
    }
    run("insert into {T} (" + columnList() + ") values (" + marks.join(QLatin1Char(',')) + ")",
        values);
}

QX_UserBookEntity QX_EMUserBookDB::getOneUserBookModelWithUserId(const QString &userId) {
    QX_UserBookEntity last;
    query("SELECT * FROM {T} where userId = ?", {bound(userId)},
          [&](const QX_UserBookEntity &row) { last = row; });
    return last;
}

void QX_EMUserBookDB::deleteObjectWithUserId(const QString &userId) {
    run("DELETE FROM {T} WHERE userId = ?", {bound(userId)});
}

void QX_EMUserBookDB::deleteObjectAndUpdataIsFriend(const QString &isFriends, const QString &userId) {
    run("update {T} set isFriends = ? where userId = ?", {bound(isFriends), bound(userId)});
}

void QX_EMUserBookDB::deleteUserBookAllObject() {
    run("DELETE FROM {T}", {});
}

void QX_EMUserBookDB::updataUserId(const QString &oldId, const QString &newId) {
    run("update {T} set userId = ? where userId = ?", {bound(newId), bound(oldId)});
}

void QX_EMUserBookDB::updataUserName(const QString &name, const QString &userId) {
    run("update {T} set name = ? where userId = ?", {bound(name), bound(userId)});
}

void QX_EMUserBookDB::updataUserIconImage(const QString &image, const QString &userId) {
    run("update {T} set image = ? where userId = ?", {bound(image), bound(userId)});
}

void QX_EMUserBookDB::updateUserIdWithStickString(const QString &userId, const QString &value) {
    run("update {T} set stick = ? where userId = ?", {bound(value), bound(userId)});
}

void QX_EMUserBookDB::updateUserIdWithDisturbListString(const QString &userId, const QString &value) {
    run("update {T} set disturb = ? where userId = ?", {bound(value), bound(userId)});
}

void QX_EMUserBookDB::updateUserIdWithBlackListString(const QString &userId, const QString &value) {
    run("update {T} set blacklist = ? where userId = ?", {bound(value), bound(userId)});
}

void QX_EMUserBookDB::updateUserIdWithFriendremarkNameString(const QString &userId, const QString &value) {
    run("update {T} set remarkName = ? where userId = ?", {bound(value), bound(userId)});
}

QX_EMUserBookDB::GroupedBook QX_EMUserBookDB::getAllUserBookModelToDictionary() {
    GroupedBook book;
    query("SELECT * FROM {T}", {}, [&](const QX_UserBookEntity &row) { addModel(row, book); });
    return book;
}

QX_EMUserBookDB::GroupedBook QX_EMUserBookDB::likeQuery(const QString &column, const QString &text,
                                                        bool (*keep)(const QX_UserBookEntity &)) {
    GroupedBook book;
    query("SELECT * FROM {T} where " + column + " like ? ESCAPE '\\'", {containsPattern(text)},
          [&](const QX_UserBookEntity &row) {
              if (keep(row)) {
                  addModel(row, book);
              }
          });
    return book;
}

QX_EMUserBookDB::GroupedBook QX_EMUserBookDB::selectUserBookModelWithLikeString(const QString &text) {
    GroupedBook book;
    const auto notBlackListed = [](const QX_UserBookEntity &row) { return row.blacklist == QLatin1String("0"); };
    for (const char *column : {"remarkName", "realName", "nickName", "name"}) {
        const GroupedBook found = likeQuery(QLatin1String(column), text, notBlackListed);
        for (auto it = found.cbegin(); it != found.cend(); ++it) {
            for (const QX_UserBookEntity &row : it.value()) {
                addModel(row, book);
            }
        }
    }
    return book;
}

QX_EMUserBookDB::GroupedBook QX_EMUserBookDB::selectFriendOrBlackUserBookModelWithFriendMark(const QString &mark) {
    return likeQuery(QStringLiteral("blacklist"), mark, [](const QX_UserBookEntity &) { return true; });
}

QX_EMUserBookDB::GroupedBook QX_EMUserBookDB::selectFriendWithUserBookModelWithAndIsFriendMark(const QString &mark) {
    return likeQuery(QStringLiteral("isFriends"), mark,
                     [](const QX_UserBookEntity &row) { return row.blacklist != QLatin1String("1"); });
}

QStringList QX_EMUserBookDB::sortAllKeysWithKeysArray(const QStringList &keys) {
    QCollator collator(QLocale::c());
    collator.setNumericMode(true);
    QStringList sorted = keys;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    const qsizetype hashes = sorted.removeAll(QStringLiteral("#"));
    for (qsizetype i = 0; i < hashes; ++i) {
        sorted.append(QStringLiteral("#"));
    }
    return sorted;
}

QString QX_EMUserBookDB::groupKeyOf(const QX_UserBookEntity &entity) {
    const QString name = entity.userNameString();
    if (name.isEmpty()) {
        return QStringLiteral("#");
    }
    const QChar first = name.at(0);
    if ((first >= QLatin1Char('a') && first <= QLatin1Char('z')) ||
        (first >= QLatin1Char('A') && first <= QLatin1Char('Z'))) {
        return QString(first.toUpper());
    }
    return QString(QLatin1Char(chineseFirstLetter(first))).toUpper();
}

void QX_EMUserBookDB::addModel(const QX_UserBookEntity &entity, GroupedBook &dict) {
    QList<QX_UserBookEntity> &group = dict[groupKeyOf(entity)];
    for (const QX_UserBookEntity &existing : group) {
        if (existing.userId == entity.userId) {
            return;
        }
    }
    group.append(entity);
}

QX_UserBookEntity QX_EMUserBookDB::userBookEntityWith(const SqliteStatement &row) {
    QX_UserBookEntity entity;
    for (const auto &[name, field] : QX_UserBookEntity::columns()) {
        entity.*field = column(row, name);
    }
    return entity;
}
