/*
 * Keeps names and pictures of people for the signed-in user, in rows found by person and chat; an
 * empty chat id marks a person who was looked up outside any chat. Reads of one person are kept in
 * memory against writeCount(), so they are read anew after a write, while memberIds and everyone
 * query the table on each call. The look-alike questions are answered by an index that follows the
 * same count.
 */
#include "im/QX_EMPeopleDB.h"

#include "im/QX_LookAlike.h"

#include <QStringList>

namespace {

// In the table's order.
constexpr QX_StoreDB::Column<QX_EMPersonEntity> kPeopleColumns[] = {
    {"userId", &QX_EMPersonEntity::userId},
    {"chatId", &QX_EMPersonEntity::chatId},
    {"name", &QX_EMPersonEntity::name},
    {"image", &QX_EMPersonEntity::image},
};

// A person's row of no chat (a look-up) keeps an empty chat id, so one comparison finds it.
QString peopleChat(const QString &chatId) {
    // In SQL a NULL equals nothing, not even another NULL, so the id has to be made an empty text
    // both when a row is written and when it is searched.
    return chatId.isNull() ? QString(QLatin1String("")) : chatId;
}

}  // namespace

QX_EMPeopleDB *QX_EMPeopleDB::defaultPeopleDB() {
    return shared<QX_EMPeopleDB>();
}

QX_EMPeopleDB::QX_EMPeopleDB()
    : QX_StoreDB(PerUser{QStringLiteral("People"), QStringLiteral("People.db")},
                 definitionsOf(namesOf(kPeopleColumns))) {}

bool QX_EMPeopleDB::keepPerson(const QX_EMPersonEntity &person) {
    QX_EMPersonEntity kept = person;
    kept.chatId = peopleChat(person.chatId);
    // Deleting and inserting, rather than updating, gives the row a new rowid at the end of the
    // table. anyNamed and everyone take a higher rowid as newer, so an update in place would leave
    // a changed name behind older ones.
    return runSteps({{QStringLiteral("DELETE FROM {T} WHERE userId = ? AND chatId = ?"), {bound(kept.userId), kept.chatId}},
                     {insertOf(namesOf(kPeopleColumns)), valuesOf(kept, kPeopleColumns)}});
}

bool QX_EMPeopleDB::replaceMembers(const QString &chatId, const QList<QX_EMPersonEntity> &members) {
    const QString chat = peopleChat(chatId);
    // An empty list needs its own delete, since in the batch below the delete travels with the
    // first member.
    if (members.isEmpty()) {
        return run({"DELETE FROM {T} WHERE chatId = ?"}, {chat});
    }
    // The first statement empties the circle's rows once, before the first member goes in.
    return runBatch({"DELETE FROM {T} WHERE chatId = ? AND ? = 1", insertOf(namesOf(kPeopleColumns))}, members.size(),
             [&](qsizetype row, qsizetype statement) {
                 // Both statements run for each member, and the bound number switches the delete.
                 // For three members it is 1, 0, 0, so the rows of members already inserted are
                 // not wiped by the next one.
                 if (statement == 0) {
                     return QVariantList{chat, row == 0 ? 1 : 0};
                 }
                 QX_EMPersonEntity member = members.at(row);
                 // The chat given to the call wins over the one in the record; otherwise the next
                 // replacement might not find the row to delete.
                 member.chatId = chat;
                 return valuesOf(member, kPeopleColumns);
             });
}

QStringList QX_EMPeopleDB::memberIds(const QString &chatId) {
    QStringList ids;
    // No order is requested, so callers must not rely on one.
    query("SELECT userId FROM {T} WHERE chatId = ?", {peopleChat(chatId)},
          [&](const SqliteStatement &row) { ids.append(row.columnText(0)); });
    return ids;
}

QX_EMPersonEntity QX_EMPeopleDB::person(const QString &userId, const QString &chatId) {
    // Any write, and a set-up for another user or a new file, changes the count. An empty id and
    // an absent one bind differently, and name nobody worth keeping.
    const QString key = userId.isEmpty() ? QString() : userId + QChar(0) + peopleChat(chatId);
    // The zero character inside the key keeps pairs apart: without it, user 1 in chat 23 and user
    // 12 in chat 3 would both give "123".
    return rows_.get(writeCount(), key, [&] {
        QX_EMPersonEntity found;
        query("SELECT * FROM {T} WHERE userId = ? AND chatId = ?", {bound(userId), peopleChat(chatId)},
              [&](const SqliteStatement &row) { found = personWith(row); });
        return found;
    });
}

QX_EMPersonEntity QX_EMPeopleDB::anyNamed(const QString &userId) {
    // Kept apart from rows_ because its key is the user id alone: the answer may come from
    // whichever chat named the person last.
    return named_.get(writeCount(), userId, [&] {
        QX_EMPersonEntity found;
        query("SELECT * FROM {T} WHERE userId = ? AND name <> '' ORDER BY rowid DESC LIMIT 1", {bound(userId)},
              [&](const SqliteStatement &row) { found = personWith(row); });
        return found;
    });
}

QX_EMPeopleRows QX_EMPeopleDB::everyone() {
    QX_EMPeopleRows all;
    // Oldest first, so each person's newest named row is the one kept.
    query("SELECT * FROM {T} WHERE chatId = '' OR name <> '' ORDER BY rowid", {}, [&](const SqliteStatement &row) {
        const QX_EMPersonEntity person = personWith(row);
        // One row can go into both maps. A looked-up row "Ann" followed by a row "Anna" from chat
        // 7 leaves "Ann" in lookedUp and "Anna" in named.
        if (person.chatId.isEmpty()) {
            all.lookedUp.insert(person.userId, person);
        }
        if (!person.name.isEmpty()) {
            all.named.insert(person.userId, person);
        }
    });
    return all;
}

bool QX_EMPeopleDB::namesSomebodyElse(const QString &userId, const QString &nameKey) {
    return lookAlikes().namesSomebodyElse(userId, nameKey);
}

bool QX_EMPeopleDB::picturesSomebodyElse(const QString &userId, const QString &pictureKey) {
    return lookAlikes().picturesSomebodyElse(userId, pictureKey);
}

const QX_LookAlikeIndex &QX_EMPeopleDB::lookAlikes() {
    // Both look-alike questions come through here, so the index is matched with the current write
    // count before it answers. The query is handed over as a callback, which keeps the index free
    // of any knowledge of the store.
    lookAlikes_.follow(writeCount(), QStringLiteral("SELECT userId, name, image FROM {T}"), 1,
                       [this](const QString &sql, const auto &visit) { query(sql, {}, visit); });
    return lookAlikes_;
}

// Reads the row by the full column table, so a query that uses it has to select all columns, as
// the ones above do with SELECT *.
QX_EMPersonEntity QX_EMPeopleDB::personWith(const SqliteStatement &row) {
    return recordFrom<QX_EMPersonEntity>(row, kPeopleColumns);
}
