#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <memory>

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
    // Runs statements without results (may hold several separated by ';'). No values are bound:
    // use it for fixed SQL only.
    bool exec(const QString &sql);
    // Prepares, binds the values in order and steps to completion.
    bool execute(const QString &sql, const QVariantList &values = {});
    [[nodiscard]] qint64 lastInsertRowId() const;
    [[nodiscard]] int changes() const;
    // The message of the most recent failure of this database or one of its statements.
    [[nodiscard]] QString lastError() const;

private:
    sqlite3 *db_ = nullptr;
    QString openError_;
};
