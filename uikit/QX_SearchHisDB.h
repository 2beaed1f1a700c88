#pragma once

#include "uikit/QX_SearchHistoryEntity.h"

#include <QList>
#include <QString>

class SqliteStatement;

// The signed-in user's history of chooser picks: Documents/<id>Data/<id>SearchHistoryCenters.db
// with one table '%<id>SearchHistory%' for every chooser, rows in insertion order.
//
// The store follows the session: before each operation it compares the session's user id with
// the one it was set up for and sets itself up again when they differ, so one user never sees
// another's history. The id becomes part of a path and a table name, so only a decimal id is
// accepted; with any other id (or nobody signed in) every operation does nothing and readers get
// an empty result. Each operation opens the file, runs one statement and closes it again.
//
// Writers keep one row per name and place, the newest last: delete the name's rows of that place
// (deleteObjectWithsearchSchoolName), then insert the pick.
class QX_SearchHisDB final {
public:
    [[nodiscard]] static QX_SearchHisDB *defaultSearchHistoryDB();
    // Forgets the shared store (tests start each case from a new one).
    static void resetDefaultSearchHistoryDB();

    QX_SearchHisDB();

    // Sets the store up for the session's current user: folder, key, file and table.
    void createTableAction();
    // Creates the table when absent; false when the file cannot be opened or written.
    bool createTable();

    void insertSearchHistoryEntity(const QX_SearchHistoryEntity &entity);
    void deleteObjectWithsearchSchoolName(const QString &name, const QString &place);
    void deleteSearchHistoryAllObjectWithDeleteType(const QString &place);
    // The rows of one chooser, oldest first.
    [[nodiscard]] QList<QX_SearchHistoryEntity> getAllSearchHistoryEntityToArrayWithTypeString(const QString &place);
    // The newest row with that school code, or a record with every field null.
    [[nodiscard]] QX_SearchHistoryEntity getOneSearchHistoryEntityWithString(const QString &code);
    // A record from the nine columns of the current row, by name.
    [[nodiscard]] static QX_SearchHistoryEntity setSearchHistoryEntitysWith(const SqliteStatement &row);

    // "<id>SearchHistory" of the user the store is set up for; empty while it refuses.
    [[nodiscard]] QString keyString() const { return keyString_; }
    // The database file of that user; empty while the store refuses.
    [[nodiscard]] QString databasePath() const { return path_; }

private:
    // Re-targets to the session's user when it changed; false when the store must refuse.
    bool followCurrentUser();
    [[nodiscard]] QString tableName() const;
    [[nodiscard]] static QString currentUserId();

    QString userId_;     // the session id the store was last set up for
    bool ready_ = false; // set up successfully for userId_
    QString keyString_;
    QString path_;
};
