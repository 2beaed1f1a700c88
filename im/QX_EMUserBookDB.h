#pragma once

#include "core/QX_StoreDB.h"
#include "im/QX_LookAlike.h"
#include "im/QX_UserBookEntity.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantList>

class SqliteStatement;

// The signed-in user's user book: Documents/<id>Data/<id>userBookCenters.db with the one table
// '%<id>userBook%', one row per person (userId is UNIQUE).
//
// A per-user store (QX_StoreDB): it follows the signed-in user, so nothing is read from or
// written into an earlier user's book, and refuses ids that are not decimal digits.
//
// Writers save an entry as delete-then-insert: an insert of an existing userId fails and keeps
// the old row.
class QX_EMUserBookDB final : public QX_StoreDB {
public:
    // Group key ("A".."Z" or "#") to the records under it, in the order the rows were read.
    using GroupedBook = QMap<QString, QList<QX_UserBookEntity>>;

    [[nodiscard]] static QX_EMUserBookDB *defaultUserBookDB();

    QX_EMUserBookDB();

    // Every write says whether it was written (false: a full disk, a store that refuses; the book
    // stays as it was).
    bool insertUserBookEntity(const QX_UserBookEntity &entity);
    // Stores each person in place of any row with the same user id, all in one write; false when
    // it could not be written (the book stays as it was).
    bool replaceUserBookEntities(const QList<QX_UserBookEntity> &entities);
    // Friends ("isFriends" "1") whose user id is not in the list become non-friends ("0"); their
    // rows stay, with every other field, for the names of earlier chats.
    bool markFriendsNotIn(const QStringList &userIds);
    // The last matching row, or a record with every field absent. A row read since the book last
    // changed is given again without reading the file: a message's road asks for its sender's
    // row at each step (the show filter, the names, the notice, the list).
    [[nodiscard]] QX_UserBookEntity getOneUserBookModelWithUserId(const QString &userId);
    // How many times getOneUserBookModelWithUserId read the file.
    [[nodiscard]] quint64 rowReadCount() const { return rowReads_; }
    // Every row by user id in one read (the last row of an id, as getOneUserBookModelWithUserId
    // gives it), for a list that would otherwise look each person up.
    [[nodiscard]] QHash<QString, QX_UserBookEntity> getAllUserBookModelsByUserId();
    // Whether a row of anybody but `userId` is called by a name of that key (remark, nickname,
    // name or real name; QX_LookAlike::nameKey), or shows a picture of that key
    // (QX_LookAlike::pictureKey). An empty key matches no name or picture.
    [[nodiscard]] bool namesSomebodyElse(const QString &userId, const QString &nameKey);
    [[nodiscard]] bool picturesSomebodyElse(const QString &userId, const QString &pictureKey);
    bool deleteObjectWithUserId(const QString &userId);
    bool deleteObjectAndUpdataIsFriend(const QString &isFriends, const QString &userId);
    bool deleteUserBookAllObject();
    bool updataUserId(const QString &oldId, const QString &newId);
    bool updataUserName(const QString &name, const QString &userId);
    bool updataUserIconImage(const QString &image, const QString &userId);
    bool updateUserIdWithStickString(const QString &userId, const QString &value);
    bool updateUserIdWithDisturbListString(const QString &userId, const QString &value);
    bool updateUserIdWithBlackListString(const QString &userId, const QString &value);
    bool updateUserIdWithFriendremarkNameString(const QString &userId, const QString &value);

    [[nodiscard]] GroupedBook getAllUserBookModelToDictionary();
    // People (not black-listed: blacklist exactly "0") whose remark, real, nick or name contains
    // the text, each listed once. The text is matched literally ("%" and "_" are no wildcards).
    [[nodiscard]] GroupedBook selectUserBookModelWithLikeString(const QString &text);
    [[nodiscard]] GroupedBook selectFriendOrBlackUserBookModelWithFriendMark(const QString &mark);
    // Rows whose isFriends contains the mark, black-listed ones ("1") left out.
    [[nodiscard]] GroupedBook selectFriendWithUserBookModelWithAndIsFriendMark(const QString &mark);

    // "A".."Z" (numeric-aware order) with "#" moved to the end.
    [[nodiscard]] static QStringList sortAllKeysWithKeysArray(const QStringList &keys);
    // The group key of a record's display name: upper-case ASCII letter, pinyin initial, or "#".
    [[nodiscard]] static QString groupKeyOf(const QX_UserBookEntity &entity);
    // Adds the record under its key unless a record with the same userId is already there.
    static void addModel(const QX_UserBookEntity &entity, GroupedBook &dict);
    [[nodiscard]] static QX_UserBookEntity userBookEntityWith(const SqliteStatement &row);

private:
    // Runs a query and hands each row's record to the visitor.
    void records(const QString &sql, const QVariantList &values,
                 const std::function<void(const QX_UserBookEntity &)> &visit);
    [[nodiscard]] GroupedBook likeQuery(const QString &column, const QString &text,
                                        bool (*keep)(const QX_UserBookEntity &));
    // The keys of every name and picture the book holds, read again after it changed.
    [[nodiscard]] const QX_LookAlikeIndex &lookAlikes();

    QX_LookAlikeIndex lookAlikes_;
    // The rows getOneUserBookModelWithUserId read.
    QX_KeptRows<QX_UserBookEntity> rows_;
    quint64 rowReads_ = 0;
};
