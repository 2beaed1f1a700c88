#pragma once

#include "platform/foundation/Container.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class SqliteDatabase;
class SqliteStatement;

// The base of the app's small SQLite stores: one file holding one table, a shared instance per
// kind of store, and statements that always bind their values. Statements name the table "{T}".
//
// A per-user store keeps the signed-in user's data in Documents/<id>Data/<id><file suffix>, table
// '%<id><key suffix>%'. It follows the user the work acts for (QX_SessionMark::actingUserId):
// while a reply is handled, the user who asked for it, else the user signed in now. Before each
// operation it compares that user id with the one it was set up for and sets itself up again
// when they differ, or when its file went away (a new container, the user's folder removed), so
// one user never reads or writes another's data and writes never go into a file without the
// table. The id becomes part of a path and a table name, so only a decimal id is accepted; with
// any other id (or nobody signed in) every operation does nothing and readers get an empty result.
//
// A store of the whole phone keeps one file in Documents and a fixed table for every user.
//
// The file's connection stays open for the thread (SqliteDatabase::shared), with the store's
// statements prepared once; a file removed or replaced between two operations is opened afresh.
// A write first makes the table again if the file lost it.
class QX_StoreDB {
public:
    // A column of a record: its name in the table and the field it fills.
    template <class Record>
    using Column = std::pair<const char *, QString Record::*>;

    QX_StoreDB(const QX_StoreDB &) = delete;
    QX_StoreDB &operator=(const QX_StoreDB &) = delete;

    // The one shared store of a kind, made on first use.
    template <class Store>
    [[nodiscard]] static Store *shared() {
        std::unique_ptr<Store> &store = instance<Store>();
        if (!store) {
            store = std::make_unique<Store>();
        }
        return store.get();
    }
    // Forgets every shared store made so far, of every kind: the next use of one makes it anew.
    // Only a process that runs many sessions one after the other needs it (a test program starts
    // each case from new stores).
    static void resetAllShared();

    // Sets the store up: for a per-user store, for the user the work acts for (folder, key, file
    // and table).
    void createTableAction();
    // Creates the table when absent; false when the file cannot be opened or written. A file
    // SQLite calls damaged is set aside ("<file>.damaged-<ms>", with its journal) and the store
    // starts empty in its place.
    bool createTable();

    // "<id><key suffix>" of the user a per-user store is set up for; empty while it refuses, and
    // for a store of the whole phone.
    [[nodiscard]] QString keyString() const { return keyString_; }
    // The database file; empty while a per-user store refuses.
    [[nodiscard]] QString databasePath() const { return path_; }

    // The user the work acts for: while a reply is handled the user who asked for it, else the
    // user signed in now (empty when nobody is).
    [[nodiscard]] static QString currentUserId();
    // Documents/<id>Data, made when absent; empty when the id is not decimal digits or the folder
    // cannot be made.
    [[nodiscard]] static QString userDataFolder(const QString &userId);
    // What the per-user stores keep for the user, without making anything: Documents/<id>Data,
    // and in it every store file of the user ("<id>…", each with its journal), which are files.
    // Nothing for an id that is not decimal digits.
    [[nodiscard]] static QList<Container::KeptPath> keptPathsOf(const QString &userId);

protected:
    struct PerUser {
        QString keySuffix;
        QString fileSuffix;
    };
    struct WholePhone {
        QString fileName;
        QString tableName;
    };
    // `columnDefinitions` is the inside of the table's CREATE TABLE statement.
    QX_StoreDB(PerUser location, QString columnDefinitions);
    QX_StoreDB(WholePhone location, QString columnDefinitions);
    ~QX_StoreDB() = default;

    // Runs the statements, each with the same values, one after the other in one transaction;
    // false when the store refuses or one of them failed (a full disk: what they would have
    // changed stays as it was, all of it).
    bool run(const QStringList &statements, const QVariantList &values = {});
    // Runs each statement with its own values, in one transaction: a row replaced by deleting it
    // and inserting it again is never left deleted. False as run() is.
    bool runSteps(const QList<std::pair<QString, QVariantList>> &steps);
    // Deletes every row; false when that could not be written. A store that refuses (nobody it
    // keeps data for) holds nothing to readers, which is what emptying it asks: true.
    bool emptyTable();
    // Runs the statements once for each of `rowCount` rows, with the values `valuesOf(row,
    // statement)`, all in one transaction: thousands of records are written with one sync
    // instead of one each. A failure rolls the whole batch back, and is false.
    bool runBatch(const QStringList &statements, qsizetype rowCount,
                  const std::function<QVariantList(qsizetype row, qsizetype statement)> &valuesOf);
    // How many times the store has written or been set up again (for the current user, whom it
    // follows first): what a reader keeps of the table is current while the count stays the same.
    [[nodiscard]] quint64 writeCount();
    // Runs a query and hands each row to the visitor.
    void query(const QString &sql, const QVariantList &values,
               const std::function<void(const SqliteStatement &row)> &visit);

    // A record field as a bound value: an absent (null) text binds NULL.
    [[nodiscard]] static QVariant bound(const QString &value);
    // A column of the current row by name; NULL and a missing column give an absent (null) text.
    [[nodiscard]] static QString column(const SqliteStatement &row, const char *name);
    // The "contains" pattern of a LIKE search with the text taken literally: "%", "_" and the
    // escape character are escaped, to be used with ESCAPE '\'.
    [[nodiscard]] static QString containsPattern(const QString &text);

    // Column tables of records: {name, field} pairs, every column a "Varchar DEFAULT NULL" text.
    template <class Columns>
    [[nodiscard]] static QStringList namesOf(const Columns &columns) {
        QStringList names;
        for (const auto &[name, field] : columns) {
            names.append(QLatin1String(name));
        }
        return names;
    }
    // The inside of CREATE TABLE for these columns; `uniqueColumn`, when given, is UNIQUE.
    [[nodiscard]] static QString definitionsOf(const QStringList &names, const char *uniqueColumn = nullptr);
    // "insert into {T} (names) values (?,...)".
    [[nodiscard]] static QString insertOf(const QStringList &names);
    // Appends the record as a new row; false when it was not written.
    template <class Record, class Columns>
    bool insertRecord(const Record &record, const Columns &columns) {
        return run({insertOf(namesOf(columns))}, valuesOf(record, columns));
    }
    template <class Record, class Columns>
    [[nodiscard]] static QVariantList valuesOf(const Record &record, const Columns &columns) {
        QVariantList values;
        for (const auto &[name, field] : columns) {
            values.append(bound(record.*field));
        }
        return values;
    }
    template <class Record, class Columns>
    [[nodiscard]] static Record recordFrom(const SqliteStatement &row, const Columns &columns) {
        Record record;
        for (const auto &[name, field] : columns) {
            record.*field = column(row, name);
        }
        return record;
    }

private:
    template <class Store>
    static std::unique_ptr<Store> &instance() {
        static std::unique_ptr<Store> store;
        static const bool listed = (sharedResets().push_back([] { instance<Store>().reset(); }), true);
        (void)listed;
        return store;
    }
    // How to forget each kind of shared store used so far.
    static std::vector<void (*)()> &sharedResets();

    // Sets the store up again when it must (see above); false when it refuses.
    bool followCurrentUser();
    [[nodiscard]] QString named(const QString &sql) const;
    [[nodiscard]] QString createStatement() const;
    // Makes the table when the file lacks it; false when that fails (a damaged file).
    bool hasTable(SqliteDatabase &db) const;

    const bool perUser_;
    const QString fileSuffixOrName_;   // per user: the file suffix; whole phone: the file name
    const QString keySuffixOrTable_;   // per user: the key suffix; whole phone: the table name
    const QString columnDefinitions_;
    QString userId_;      // the session id a per-user store was last set up for
    quint64 writes_ = 0;  // writes and set-ups so far (writeCount)
    bool ready_ = false;  // set up successfully
    QString keyString_;
    QString tableName_;
    QString path_;
};

// The records a store's reader looked up by one key (an absent one as the empty record the
// look-up gives), kept while the store's write count (QX_StoreDB::writeCount) stays the same:
// the same key asked again reads no file. At most 5,000 are kept (about a user book's size); an
// empty key is never kept.
template <class Record>
class QX_KeptRows {
public:

    // The record of `key` as `read()` gives it, or as it gave it before at this write count.
    template <class Read>
    Record get(quint64 writeCount, const QString &key, Read &&read) {
        if (writeCount != writeCount_ || rows_.size() >= kLimit) {
            rows_.clear();
            writeCount_ = writeCount;
        }
        if (key.isEmpty()) {
            return read();
        }
        if (const auto kept = rows_.constFind(key); kept != rows_.cend()) {
            return *kept;
        }
        Record record = read();
        rows_.insert(key, record);
        return record;
    }

private:
    static constexpr qsizetype kLimit = 5000;
    QHash<QString, Record> rows_;
    quint64 writeCount_ = 0;
};
