#pragma once

#include "core/QX_StoreDB.h"
#include "im/QX_LookAlike.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class SqliteStatement;

// What the app's server said of one person outside the user's friends: the answer of a person
// look-up ("searchfriends.json" by account; `chatId` empty) or their row in a circle's member list
// ("groupmemberlist.json"; `chatId` the circle's messaging group id). A row whose name and picture
// are empty still says the server was asked: the person has no name there. Every field may be
// absent (a null text).
struct QX_EMPersonEntity {
    QString userId;
    QString chatId;
    QString name;
    QString image;

    bool operator==(const QX_EMPersonEntity &) const = default;
};

// Of everyone a people store holds, what a one-to-one chat's name and picture are read from.
struct QX_EMPeopleRows {
    QHash<QString, QX_EMPersonEntity> lookedUp;  // by user id: their row of no chat (the person look-up)
    QHash<QString, QX_EMPersonEntity> named;     // by user id: their newest row that names them
};

// The signed-in user's people as the app's server names them: Documents/<id>Data/<id>People.db,
// table '%<id>People%', one row per person and chat. Never written from what a message says.
//
// A per-user store (QX_StoreDB): it follows the signed-in user and refuses ids that are not
// decimal digits.
class QX_EMPeopleDB final : public QX_StoreDB {
public:
    [[nodiscard]] static QX_EMPeopleDB *defaultPeopleDB();

    QX_EMPeopleDB();

    // Stores the row in place of the person's row for that chat, in one write; false when it was
    // not written (the old row stays).
    bool keepPerson(const QX_EMPersonEntity &person);
    // The circle's member rows become these, in one write (members no longer listed go); false
    // when it was not written (the rows stay as they were).
    bool replaceMembers(const QString &chatId, const QList<QX_EMPersonEntity> &members);
    // The user ids of the chat's rows.
    [[nodiscard]] QStringList memberIds(const QString &chatId);
    // The person's row for that chat; a record with every field absent when there is none.
    [[nodiscard]] QX_EMPersonEntity person(const QString &userId, const QString &chatId);
    // The person's newest row that names them, whichever chat it is of; an empty record when none.
    [[nodiscard]] QX_EMPersonEntity anyNamed(const QString &userId);
    // What person() of no chat and anyNamed() give for everyone the store holds, read in one pass:
    // for a list that names hundreds of people at once.
    [[nodiscard]] QX_EMPeopleRows everyone();
    // Whether a row of anybody but `userId` carries a name of that key (QX_LookAlike::nameKey), or
    // a picture of that key (QX_LookAlike::pictureKey).
    [[nodiscard]] bool namesSomebodyElse(const QString &userId, const QString &nameKey);
    [[nodiscard]] bool picturesSomebodyElse(const QString &userId, const QString &pictureKey);

private:
    [[nodiscard]] static QX_EMPersonEntity personWith(const SqliteStatement &row);
    // The keys of every name and picture the store holds, read again after it changed.
    [[nodiscard]] const QX_LookAlikeIndex &lookAlikes();

    QX_LookAlikeIndex lookAlikes_;
    // What person() and anyNamed() read, asked again for every message that arrives.
    QX_KeptRows<QX_EMPersonEntity> rows_;
    QX_KeptRows<QX_EMPersonEntity> named_;
};
