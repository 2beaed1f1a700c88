/*
 * Reads and writes the user book through the SQL helpers of QX_StoreDB, with {T} standing for the
 * table. Whole rows pass through records, which turns each into an entity before a visitor sees
 * it. Single-row lookups and the look-alike index are kept in memory and tied to writeCount, so a
 * write makes them reload. The grouped reads end in addModel, which files an entity under its
 * groupKeyOf and drops a userId already in that group.
 */
#include "im/QX_EMUserBookDB.h"

#include "im/QX_LookAlike.h"
#include "uikit/ChineseFirstLetter.h"

#include <QCollator>
#include <QSet>
#include <algorithm>

QX_EMUserBookDB *QX_EMUserBookDB::defaultUserBookDB() {
    return shared<QX_EMUserBookDB>();
}

// The table definition, insertUserBookEntity, replaceUserBookEntities and userBookEntityWith all
// take their columns from QX_UserBookEntity::columns(), so a column added there reaches all of
// them.
QX_EMUserBookDB::QX_EMUserBookDB()
    : QX_StoreDB(PerUser{QStringLiteral("userBook"), QStringLiteral("userBookCenters.db")},
                 definitionsOf(namesOf(QX_UserBookEntity::columns()), "userId")) {}

void QX_EMUserBookDB::records(const QString &sql, const QVariantList &values,
                              const std::function<void(const QX_UserBookEntity &)> &visit) {
    query(sql, values, [&](const SqliteStatement &row) { visit(userBookEntityWith(row)); });
}

bool QX_EMUserBookDB::insertUserBookEntity(const QX_UserBookEntity &entity) {
    return insertRecord(entity, QX_UserBookEntity::columns());
}

bool QX_EMUserBookDB::replaceUserBookEntities(const QList<QX_UserBookEntity> &entities) {
    const auto &columns = QX_UserBookEntity::columns();
    // Each entity runs two statements: number 0 deletes by id and binds only that, number 1
    // inserts and binds all the columns. The delete has to come first, since the insert of a
    // userId still present would fail.
    return runBatch({"DELETE FROM {T} WHERE userId = ?", insertOf(namesOf(columns))}, entities.size(),
             [&](qsizetype row, qsizetype statement) {
                 const QX_UserBookEntity &entity = entities.at(row);
                 return statement == 0 ? QVariantList{bound(entity.userId)} : valuesOf(entity, columns);
             });
}

// An empty list keeps nobody, so each row with isFriends "1" is turned to "0". With friends 1, 2
// and 3 and the list {1, 2}, only 3 is updated.
bool QX_EMUserBookDB::markFriendsNotIn(const QStringList &userIds) {
    const QSet<QString> kept(userIds.cbegin(), userIds.cend());
    QStringList gone;
    // The ids are gathered first and updated after the query has ended, so the table isn't changed
    // while it is being read.
    query("SELECT userId FROM {T} where isFriends = '1'", {}, [&](const SqliteStatement &row) {
        const QString userId = column(row, "userId");
        if (!kept.contains(userId)) {
            gone.append(userId);
        }
    });
    return runBatch({"update {T} set isFriends = '0' where userId = ?"}, gone.size(),
             [&](qsizetype row, qsizetype) { return QVariantList{bound(gone.at(row))}; });
}

QX_UserBookEntity QX_EMUserBookDB::getOneUserBookModelWithUserId(const QString &userId) {
    // Any write, and a set-up for another user or a new file, changes the count. An empty id and
    // an absent one bind differently, and name nobody worth keeping.
    return rows_.get(writeCount(), userId, [&] {
        // Stays a default record when no row matches, and that is what the caller then gets.
        QX_UserBookEntity last;
        // Counted inside the loader, so a lookup answered from the kept rows doesn't raise it.
        ++rowReads_;
        records("SELECT * FROM {T} where userId = ?", {bound(userId)},
                [&](const QX_UserBookEntity &row) { last = row; });
        return last;
    });
}

QHash<QString, QX_UserBookEntity> QX_EMUserBookDB::getAllUserBookModelsByUserId() {
    QHash<QString, QX_UserBookEntity> all;
    // QHash::insert replaces the value of an existing key, which is how the last row of an id
    // wins.
    records("SELECT * FROM {T}", {}, [&](const QX_UserBookEntity &row) { all.insert(row.userId, row); });
    return all;
}

bool QX_EMUserBookDB::namesSomebodyElse(const QString &userId, const QString &nameKey) {
    return lookAlikes().namesSomebodyElse(userId, nameKey);
}

bool QX_EMUserBookDB::picturesSomebodyElse(const QString &userId, const QString &pictureKey) {
    return lookAlikes().picturesSomebodyElse(userId, pictureKey);
}

const QX_LookAlikeIndex &QX_EMUserBookDB::lookAlikes() {
    // The four names a person is called by, then the three pictures a row may show.
    lookAlikes_.follow(writeCount(),
                       QStringLiteral("SELECT userId, remarkName, nickName, name, realName, imager, image, headPortrait "
                                      "FROM {T}"),
                       4, [this](const QString &sql, const auto &visit) { query(sql, {}, visit); });
    return lookAlikes_;
}

bool QX_EMUserBookDB::deleteObjectWithUserId(const QString &userId) {
    return run({"DELETE FROM {T} WHERE userId = ?"}, {bound(userId)});
}

// Removes no row: only isFriends is set to the given text, and the other fields stay.
bool QX_EMUserBookDB::deleteObjectAndUpdataIsFriend(const QString &isFriends, const QString &userId) {
    return run({"update {T} set isFriends = ? where userId = ?"}, {bound(isFriends), bound(userId)});
}

bool QX_EMUserBookDB::deleteUserBookAllObject() {
    return emptyTable();
}

// userId is UNIQUE, so when newId already has a row the update fails and the old row keeps its id.
bool QX_EMUserBookDB::updataUserId(const QString &oldId, const QString &newId) {
    return run({"update {T} set userId = ? where userId = ?"}, {bound(newId), bound(oldId)});
}

bool QX_EMUserBookDB::updataUserName(const QString &name, const QString &userId) {
    return run({"update {T} set name = ? where userId = ?"}, {bound(name), bound(userId)});
}

bool QX_EMUserBookDB::updataUserIconImage(const QString &image, const QString &userId) {
    return run({"update {T} set image = ? where userId = ?"}, {bound(image), bound(userId)});
}

bool QX_EMUserBookDB::updateUserIdWithStickString(const QString &userId, const QString &value) {
    return run({"update {T} set stick = ? where userId = ?"}, {bound(value), bound(userId)});
}

bool QX_EMUserBookDB::updateUserIdWithDisturbListString(const QString &userId, const QString &value) {
    return run({"update {T} set disturb = ? where userId = ?"}, {bound(value), bound(userId)});
}

// The searches compare this text exactly: "0" lets a row into selectUserBookModelWithLikeString,
// and "1" keeps it out of selectFriendWithUserBookModelWithAndIsFriendMark.
bool QX_EMUserBookDB::updateUserIdWithBlackListString(const QString &userId, const QString &value) {
    return run({"update {T} set blacklist = ? where userId = ?"}, {bound(value), bound(userId)});
}

bool QX_EMUserBookDB::updateUserIdWithFriendremarkNameString(const QString &userId, const QString &value) {
    return run({"update {T} set remarkName = ? where userId = ?"}, {bound(value), bound(userId)});
}

QX_EMUserBookDB::GroupedBook QX_EMUserBookDB::getAllUserBookModelToDictionary() {
    GroupedBook book;
    records("SELECT * FROM {T}", {}, [&](const QX_UserBookEntity &row) { addModel(row, book); });
    return book;
}

QX_EMUserBookDB::GroupedBook QX_EMUserBookDB::likeQuery(const QString &column, const QString &text,
                                                        bool (*keep)(const QX_UserBookEntity &)) {
    GroupedBook book;
    // SQL can't bind a column name, so it is joined into the text; the callers pass fixed names,
    // and it must never come from user input. The searched text is bound, and the ESCAPE clause
    // has to match the escape character containsPattern uses.
    records("SELECT * FROM {T} where " + column + " like ? ESCAPE '\\'", {containsPattern(text)},
            [&](const QX_UserBookEntity &row) {
              if (keep(row)) {
                  addModel(row, book);
              }
          });
    return book;
}

QX_EMUserBookDB::GroupedBook QX_EMUserBookDB::selectUserBookModelWithLikeString(const QString &text) {
    GroupedBook book;
    // Stricter than the friend search: a row with an empty or absent blacklist is not "0" and is
    // left out here, while the friend search, which drops only "1", keeps it.
    const auto notBlackListed = [](const QX_UserBookEntity &row) { return row.blacklist == QLatin1String("0"); };
    // One query per column, so a person whose remark and nickname both match is found twice. The
    // group key depends on the record and not on the matching column, so both finds land in the
    // same group and addModel drops the second. Within a group, remark matches come first.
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

// No row is filtered out afterwards, because here the blacklist column is itself what is searched.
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
    // Takes out every "#" and puts the same number back at the end, so the list keeps its length:
    // {"#", "B", "A"} becomes {"A", "B", "#"}.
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
    // ASCII letters are settled here, so "bob" and "Bob" both give "B"; any other first character,
    // a digit included, goes to chineseFirstLetter.
    if ((first >= QLatin1Char('a') && first <= QLatin1Char('z')) ||
        (first >= QLatin1Char('A') && first <= QLatin1Char('Z'))) {
        return QString(first.toUpper());
    }
    return QString(QLatin1Char(chineseFirstLetter(first))).toUpper();
}

void QX_EMUserBookDB::addModel(const QX_UserBookEntity &entity, GroupedBook &dict) {
    // The [] creates a missing group, which is then filled at once, so no empty group is left
    // behind. Only this group is searched for the userId, and the record added first stays.
    QList<QX_UserBookEntity> &group = dict[groupKeyOf(entity)];
    for (const QX_UserBookEntity &existing : group) {
        if (existing.userId == entity.userId) {
            return;
        }
    }
    group.append(entity);
}

QX_UserBookEntity QX_EMUserBookDB::userBookEntityWith(const SqliteStatement &row) {
    return recordFrom<QX_UserBookEntity>(row, QX_UserBookEntity::columns());
}
