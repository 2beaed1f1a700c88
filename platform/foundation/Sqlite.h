#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// A thin RAII wrapper of the SQLite C API. Nothing throws: each call reports success, and
// lastError() holds SQLite's message. Statements may outlive close(): the connection is released
// when its last statement is finalized.
class SqliteStatement final {
public:
    SqliteStatement() = default;
    SqliteStatement(SqliteStatement &&other) noexcept;
    SqliteStatement &operator=(SqliteStatement &&other) noexcept;
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;
    ~SqliteStatement();

    [[nodiscard]] bool isValid() const { return stmt_ != nullptr; }
    // Binds by 1-based index. A null QVariant binds NULL; text, integers, doubles and bytes by type.
    bool bind(int index, const QVariant &value);
    bool bindText(int index, const QString &value);
    bool bindInt(int index, qint64 value);
    // Returns true while a row is available; false at the end or on error (see hasError()).
    bool step();
    [[nodiscard]] bool hasError() const { return error_; }
    // SQLite's message for the statement's most recent failure ("" when none).
    [[nodiscard]] QString errorMessage() const;
    bool reset();           // back to the first step; bound values stay
    bool clearBindings();   // every parameter back to NULL
    [[nodiscard]] int parameterCount() const;

    [[nodiscard]] int columnCount() const;
    [[nodiscard]] QString columnName(int column) const;
    [[nodiscard]] int columnIndex(const QString &name) const;  // -1 when absent
    [[nodiscard]] QString columnText(int column) const;        // "" for NULL
    [[nodiscard]] qint64 columnInt(int column) const;
    [[nodiscard]] double columnDouble(int column) const;
    [[nodiscard]] QByteArray columnBlob(int column) const;
    [[nodiscard]] bool columnIsNull(int column) const;

private:
    friend class SqliteDatabase;
    explicit SqliteStatement(sqlite3_stmt *stmt) : stmt_(stmt) {}
    [[nodiscard]] bool hasColumn(int column) const;
    bool checked(int rc);
    sqlite3_stmt *stmt_ = nullptr;
    bool error_ = false;
    QString errorMessage_;
    // The columns looked up by name during the current pass over the rows (a pass ends at its
    // last row or a reset; a new pass may follow a schema change that moved them).
    mutable QList<std::pair<QString, int>> columnsByName_;
};

class SqliteDatabase;

// A statement of a database's cache, lent for one use: bound values and the last step are cleared
// when it goes back, so it holds no read lock between uses. The database must outlive it.
class SqliteCachedStatement final {
public:
    SqliteCachedStatement(SqliteCachedStatement &&other) noexcept;
    SqliteCachedStatement(const SqliteCachedStatement &) = delete;
    SqliteCachedStatement &operator=(const SqliteCachedStatement &) = delete;
    SqliteCachedStatement &operator=(SqliteCachedStatement &&) = delete;
    ~SqliteCachedStatement();

    [[nodiscard]] SqliteStatement &operator*() { return statement_; }
    [[nodiscard]] SqliteStatement *operator->() { return &statement_; }

private:
    friend class SqliteDatabase;
    SqliteCachedStatement(SqliteDatabase *home, QString sql, SqliteStatement statement);
    SqliteDatabase *home_ = nullptr;
    QString sql_;
    SqliteStatement statement_;
};

class SqliteDatabase final {
public:
    SqliteDatabase() = default;
    SqliteDatabase(const SqliteDatabase &) = delete;
    SqliteDatabase &operator=(const SqliteDatabase &) = delete;
    SqliteDatabase(SqliteDatabase &&other) noexcept;
    SqliteDatabase &operator=(SqliteDatabase &&other) noexcept;
    ~SqliteDatabase();

    enum class Mode { ReadWriteCreate, ReadOnly };
    bool open(const QString &path, Mode mode = Mode::ReadWriteCreate);
    void close();
    [[nodiscard]] bool isOpen() const { return db_ != nullptr; }

    // Prepares one statement; an invalid statement when it fails (lastError() says why).
    [[nodiscard]] SqliteStatement prepare(const QString &sql);
    // The statement prepared once and kept for the next call with the same SQL (SQLite prepares
    // it again by itself when the schema changed). A statement still lent out when the same SQL
    // is asked for again (a reader's visitor that reads again) gives a fresh one.
    [[nodiscard]] SqliteCachedStatement cached(const QString &sql);
    // Runs statements without results (may hold several separated by ';'). No values are bound:
    // use it for fixed SQL only.
    bool exec(const QString &sql);
    // Prepares (once, see cached()), binds the values in order and steps to completion.
    bool execute(const QString &sql, const QVariantList &values = {});
    // Binds the values in order (from the first parameter) and steps to completion.
    static bool run(SqliteStatement &statement, const QVariantList &values);
    // Transactions that nest: the outermost is BEGIN ... COMMIT, one begun inside a transaction
    // (a batch below) a savepoint, so a write of several statements stays whole, or is undone
    // whole, inside a longer transaction. Each begin that succeeded ends with one commit or
    // rollback. A transaction SQLite rolled back by itself (a statement failed on a full disk or
    // an I/O error) is lost whole: up to its end what is written goes into a transaction of its
    // own, never into the file statement by statement, every commit of it fails, and its
    // rollback ends it.
    bool beginTransaction();
    bool commitTransaction();
    void rollbackTransaction();
    [[nodiscard]] qint64 lastInsertRowId() const;
    [[nodiscard]] int changes() const;
    // The message of the most recent failure of this database or one of its statements.
    [[nodiscard]] QString lastError() const;
    // Whether that failure was the disk's lack of room (full, or a file size or quota limit
    // reached), as against a refusal, damage or a lock held too long.
    [[nodiscard]] bool failedForLackOfRoom() const;

    // The connection to the file kept open for this thread, opened (creating the file) on first
    // use. Before each use it makes sure the file at `path` is still the one it opened: a file
    // removed or replaced since (sign-out, another account, an emptied container) gets a new
    // connection, so nothing is ever written into a file no longer there. Null when the file
    // cannot be opened. Callers hold the pointer for one operation only: a later call may give a
    // new connection.
    [[nodiscard]] static std::shared_ptr<SqliteDatabase> shared(const QString &path);
    // Closes this thread's kept connection to the file.
    static void closeShared(const QString &path);

    // Whether SQLite itself calls the file damaged (corrupt, or not a database), asked on a
    // connection of its own: the one answer on which a store may set its file aside. A lock held
    // too long, no space or no permission is no damage.
    [[nodiscard]] static bool isDamagedFile(const QString &path);

    // While a batch is open on this thread, each kept connection handed out (shared()) holds what
    // is written through it in one transaction, committed when the outermost batch ends: the
    // writes of a burst of messages cost each file one commit, not one a write. Meant for work
    // that runs to its end on this thread (a burst handed over from the network), not across
    // turns of the event loop.
    class SharedBatch final {
    public:
        SharedBatch();
        ~SharedBatch();
        SharedBatch(const SharedBatch &) = delete;
        SharedBatch &operator=(const SharedBatch &) = delete;
    };

private:
    friend class SqliteCachedStatement;
    struct FileIdentity {
        quint64 device = 0;
        quint64 inode = 0;
        bool operator==(const FileIdentity &) const = default;
    };
    [[nodiscard]] static bool identityOf(const QString &path, FileIdentity *identity);
    void giveBack(const QString &sql, SqliteStatement statement);
    // Before a statement runs: a transaction of ours that SQLite rolled back by itself is lost,
    // and one stands in for it until its end.
    void holdLostTransaction();

    sqlite3 *db_ = nullptr;
    QString openError_;
    // Per begun transaction, innermost last: whether it is a savepoint.
    std::vector<bool> transactions_;
    bool lost_ = false;  // the outermost transaction was rolled back by SQLite (see beginTransaction)
    std::unordered_map<QString, SqliteStatement> statements_;
    FileIdentity identity_;
};
