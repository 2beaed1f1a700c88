#include "platform/foundation/Sqlite.h"

#include <sqlite3.h>
#include <cerrno>
#include <sys/stat.h>

#include <QFile>

#include <algorithm>
#include <utility>

namespace {

const char *const kNotOpen = "database is not open";
// More than any one store or the messaging client's store uses.
constexpr size_t kKeptStatements = 96;

QString messageOf(sqlite3 *db) {
    if (!db || sqlite3_errcode(db) == SQLITE_OK) {
        return {};
    }
    return QString::fromUtf8(sqlite3_errmsg(db));
}

}  // namespace

// ---- SqliteStatement

SqliteStatement::SqliteStatement(SqliteStatement &&other) noexcept
    : stmt_(std::exchange(other.stmt_, nullptr)),
      error_(std::exchange(other.error_, false)),
      errorMessage_(std::move(other.errorMessage_)),
      columnsByName_(std::exchange(other.columnsByName_, {})) {}

SqliteStatement &SqliteStatement::operator=(SqliteStatement &&other) noexcept {
    if (this != &other) {
        sqlite3_finalize(stmt_);
        stmt_ = std::exchange(other.stmt_, nullptr);
        error_ = std::exchange(other.error_, false);
        errorMessage_ = std::move(other.errorMessage_);
        columnsByName_ = std::exchange(other.columnsByName_, {});
    }
    return *this;
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(stmt_);
}

bool SqliteStatement::checked(int rc) {
    if (rc == SQLITE_OK) {
        return true;
    }
    error_ = true;
    errorMessage_ = QString::fromUtf8(sqlite3_errstr(rc));
    if (stmt_) {
        const QString detail = messageOf(sqlite3_db_handle(stmt_));
        if (!detail.isEmpty()) {
            errorMessage_ = detail;
        }
    }
    return false;
}

bool SqliteStatement::bind(int index, const QVariant &value) {
    if (!stmt_) {
        return false;
    }
    if (!value.isValid() || value.isNull()) {
        return checked(sqlite3_bind_null(stmt_, index));
    }
    switch (value.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return bindInt(index, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return checked(sqlite3_bind_double(stmt_, index, value.toDouble()));
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return checked(sqlite3_bind_blob64(stmt_, index, bytes.constData(),
                                           static_cast<sqlite3_uint64>(bytes.size()), SQLITE_TRANSIENT));
    }
    default:
        return bindText(index, value.toString());
    }
}

bool SqliteStatement::bindText(int index, const QString &value) {
    if (!stmt_) {
        return false;
    }
    const QByteArray utf8 = value.toUtf8();
    // constData() of an empty array is "", so an empty text binds as '' and not as NULL.
    return checked(sqlite3_bind_text64(stmt_, index, utf8.constData(),
                                       static_cast<sqlite3_uint64>(utf8.size()), SQLITE_TRANSIENT,
                                       SQLITE_UTF8));
}

bool SqliteStatement::bindInt(int index, qint64 value) {
    if (!stmt_) {
        return false;
    }
    return checked(sqlite3_bind_int64(stmt_, index, value));
}

bool SqliteStatement::step() {
    if (!stmt_) {
        error_ = true;
        errorMessage_ = QStringLiteral("invalid statement");
        return false;
    }
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
        return true;
    }
    columnsByName_.clear();
    if (rc != SQLITE_DONE) {
        checked(rc);
    }
    return false;
}

QString SqliteStatement::errorMessage() const {
    return errorMessage_;
}

bool SqliteStatement::reset() {
    if (!stmt_) {
        return false;
    }
    // sqlite3_reset repeats the failure of the last step, which is already reported.
    sqlite3_reset(stmt_);
    columnsByName_.clear();
    error_ = false;
    errorMessage_.clear();
    return true;
}

bool SqliteStatement::clearBindings() {
    return stmt_ && checked(sqlite3_clear_bindings(stmt_));
}

int SqliteStatement::parameterCount() const {
    return stmt_ ? sqlite3_bind_parameter_count(stmt_) : 0;
}

int SqliteStatement::columnCount() const {
    return stmt_ ? sqlite3_column_count(stmt_) : 0;
}

QString SqliteStatement::columnName(int column) const {
    if (!stmt_ || column < 0 || column >= sqlite3_column_count(stmt_)) {
        return {};
    }
    return QString::fromUtf8(sqlite3_column_name(stmt_, column));
}

int SqliteStatement::columnIndex(const QString &name) const {
    // Called for every column of every row a store reads: a name is looked for among SQLite's
    // (ASCII, compared without case) once per pass over the rows, later rows find it here.
    for (const auto &[known, index] : std::as_const(columnsByName_)) {
        if (known == name) {
            return index;
        }
    }
    const QByteArray wanted = name.toUtf8();
    const int count = columnCount();
    int found = -1;
    for (int i = 0; i < count && found < 0; ++i) {
        const char *column = sqlite3_column_name(stmt_, i);
        if (column && sqlite3_stricmp(column, wanted.constData()) == 0) {
            found = i;
        }
    }
    columnsByName_.append({name, found});
    return found;
}

bool SqliteStatement::hasColumn(int column) const {
    // Values exist only while the statement sits on a row.
    return stmt_ && column >= 0 && column < sqlite3_data_count(stmt_);
}

QString SqliteStatement::columnText(int column) const {
    if (!hasColumn(column)) {
        return {};
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt_, column));
    if (!text) {
        return QStringLiteral("");
    }
    return QString::fromUtf8(text, sqlite3_column_bytes(stmt_, column));
}

qint64 SqliteStatement::columnInt(int column) const {
    return hasColumn(column) ? sqlite3_column_int64(stmt_, column) : 0;
}

double SqliteStatement::columnDouble(int column) const {
    return hasColumn(column) ? sqlite3_column_double(stmt_, column) : 0.0;
}

QByteArray SqliteStatement::columnBlob(int column) const {
    if (!hasColumn(column)) {
        return {};
    }
    const void *blob = sqlite3_column_blob(stmt_, column);
    const int size = sqlite3_column_bytes(stmt_, column);
    return blob ? QByteArray(static_cast<const char *>(blob), size) : QByteArray();
}

bool SqliteStatement::columnIsNull(int column) const {
    return !hasColumn(column) || sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

// ---- SqliteCachedStatement

SqliteCachedStatement::SqliteCachedStatement(SqliteDatabase *home, QString sql, SqliteStatement statement)
    : home_(home), sql_(std::move(sql)), statement_(std::move(statement)) {}

SqliteCachedStatement::SqliteCachedStatement(SqliteCachedStatement &&other) noexcept
    : home_(std::exchange(other.home_, nullptr)), sql_(std::move(other.sql_)),
      statement_(std::move(other.statement_)) {}

SqliteCachedStatement::~SqliteCachedStatement() {
    if (home_ && statement_.isValid()) {
        home_->giveBack(sql_, std::move(statement_));
    }
}

// ---- SqliteDatabase

SqliteDatabase::SqliteDatabase(SqliteDatabase &&other) noexcept
    : db_(std::exchange(other.db_, nullptr)), openError_(std::move(other.openError_)),
      transactions_(std::move(other.transactions_)), lost_(std::exchange(other.lost_, false)),
      statements_(std::move(other.statements_)), identity_(other.identity_) {}

SqliteDatabase &SqliteDatabase::operator=(SqliteDatabase &&other) noexcept {
    if (this != &other) {
        close();
        db_ = std::exchange(other.db_, nullptr);
        openError_ = std::move(other.openError_);
        transactions_ = std::move(other.transactions_);
        lost_ = std::exchange(other.lost_, false);
        statements_ = std::move(other.statements_);
        identity_ = other.identity_;
    }
    return *this;
}

SqliteDatabase::~SqliteDatabase() {
    close();
}

bool SqliteDatabase::open(const QString &path, Mode mode) {
    close();
    openError_.clear();
    const int flags = mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY
                                             : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        openError_ = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        return false;
    }
    db_ = db;
    // A database with no file behind it (in memory) has no identity: a kept connection to it is
    // never taken for the same file again.
    if (!identityOf(path, &identity_)) {
        identity_ = {};
    }
    return true;
}

void SqliteDatabase::close() {
    statements_.clear();
    transactions_.clear();
    lost_ = false;
    if (db_) {
        // Deferred until the last statement is finalized, so open statements stay safe.
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

SqliteStatement SqliteDatabase::prepare(const QString &sql) {
    if (!db_) {
        openError_ = QString::fromUtf8(kNotOpen);
        return {};
    }
    holdLostTransaction();
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    const int rc = sqlite3_prepare_v2(db_, utf8.constData(), static_cast<int>(utf8.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return {};
    }
    return SqliteStatement(stmt);
}

bool SqliteDatabase::exec(const QString &sql) {
    if (!db_) {
        openError_ = QString::fromUtf8(kNotOpen);
        return false;
    }
    holdLostTransaction();
    char *message = nullptr;
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &message);
    sqlite3_free(message);
    return rc == SQLITE_OK;
}

SqliteCachedStatement SqliteDatabase::cached(const QString &sql) {
    holdLostTransaction();
    const auto kept = statements_.find(sql);
    if (kept != statements_.end()) {
        SqliteStatement statement = std::move(kept->second);
        statements_.erase(kept);
        return SqliteCachedStatement(this, sql, std::move(statement));
    }
    return SqliteCachedStatement(this, sql, prepare(sql));
}

void SqliteDatabase::giveBack(const QString &sql, SqliteStatement statement) {
    // A statement of a connection closed in the meantime is not kept.
    if (!db_ || sqlite3_db_handle(statement.stmt_) != db_) {
        return;
    }
    statement.reset();
    statement.clearBindings();
    // SQL made from changing parts (a list of a given length) must not grow the cache forever.
    if (statements_.size() >= kKeptStatements) {
        statements_.clear();
    }
    statements_.try_emplace(sql, std::move(statement));
}

bool SqliteDatabase::run(SqliteStatement &statement, const QVariantList &values) {
    if (!statement.isValid()) {
        return false;
    }
    for (int i = 0; i < values.size(); ++i) {
        if (!statement.bind(i + 1, values.at(i))) {
            return false;
        }
    }
    while (statement.step()) {
    }
    return !statement.hasError();
}

bool SqliteDatabase::execute(const QString &sql, const QVariantList &values) {
    SqliteCachedStatement statement = cached(sql);
    return run(*statement, values);
}

bool SqliteDatabase::identityOf(const QString &path, FileIdentity *identity) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        return false;
    }
    *identity = {quint64(info.st_dev), quint64(info.st_ino)};
    return true;
}

namespace {

using SharedConnections = std::unordered_map<QString, std::shared_ptr<SqliteDatabase>>;

SharedConnections &sharedConnections() {
    // Per thread: a SQLite connection is used by one thread at a time.
    thread_local SharedConnections connections;
    return connections;
}

// The batch open on this thread: its depth and the connections that joined it, each in the
// transaction it began on joining.
struct SharedBatchState {
    int depth = 0;
    std::vector<std::shared_ptr<SqliteDatabase>> joined;
};

SharedBatchState &sharedBatch() {
    thread_local SharedBatchState batch;
    return batch;
}

// A connection handed out while a batch is open joins it.
const std::shared_ptr<SqliteDatabase> &joinedToBatch(const std::shared_ptr<SqliteDatabase> &database) {
    SharedBatchState &batch = sharedBatch();
    if (batch.depth > 0 && database &&
        std::find(batch.joined.begin(), batch.joined.end(), database) == batch.joined.end() &&
        database->beginTransaction()) {
        batch.joined.push_back(database);
    }
    return database;
}

}  // namespace

std::shared_ptr<SqliteDatabase> SqliteDatabase::shared(const QString &path) {
    SharedConnections &connections = sharedConnections();
    FileIdentity now;
    const bool exists = identityOf(path, &now);
    const auto kept = connections.find(path);
    if (kept != connections.end()) {
        if (exists && kept->second->isOpen() && kept->second->identity_ == now) {
            return joinedToBatch(kept->second);
        }
        // Removed or replaced: the old handle would read and write a file nobody else sees.
        connections.erase(kept);
    }
    // Connections to files that went away meanwhile (a test's or a signed-out user's folder) are
    // closed when another one opens, so their handles do not pile up.
    for (auto it = connections.begin(); it != connections.end();) {
        FileIdentity identity;
        const bool still = identityOf(it->first, &identity) && identity == it->second->identity_;
        it = still ? std::next(it) : connections.erase(it);
    }
    auto database = std::make_shared<SqliteDatabase>();
    if (path.isEmpty() || !database->open(path)) {
        return nullptr;
    }
    connections.emplace(path, database);
    return joinedToBatch(database);
}

void SqliteDatabase::closeShared(const QString &path) {
    sharedConnections().erase(path);
}

bool SqliteDatabase::isDamagedFile(const QString &path) {
    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    bool damaged = false;
    if (rc == SQLITE_OK) {
        sqlite3_stmt *check = nullptr;
        rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(check);
            if (rc == SQLITE_ROW) {
                const auto *answer = reinterpret_cast<const char *>(sqlite3_column_text(check, 0));
                damaged = !answer || qstrcmp(answer, "ok") != 0;
                rc = SQLITE_OK;
            }
        }
        sqlite3_finalize(check);
    }
    const int code = (db && rc != SQLITE_OK ? sqlite3_extended_errcode(db) : rc) & 0xff;
    if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) damaged = true;
    sqlite3_close_v2(db);
    return damaged;
}

SqliteDatabase::SharedBatch::SharedBatch() {
    ++sharedBatch().depth;
}

SqliteDatabase::SharedBatch::~SharedBatch() {
    SharedBatchState &batch = sharedBatch();
    if (--batch.depth > 0) {
        return;
    }
    const std::vector<std::shared_ptr<SqliteDatabase>> joined = std::move(batch.joined);
    batch.joined.clear();
    for (const std::shared_ptr<SqliteDatabase> &database : joined) {
        if (!database->commitTransaction()) {
            database->rollbackTransaction();
        }
    }
}

void SqliteDatabase::holdLostTransaction() {
    if (!db_ || transactions_.empty() || sqlite3_get_autocommit(db_) == 0) {
        return;
    }
    // What the transaction wrote is gone; what follows up to its end must not be written alone
    // (a position past messages that were not kept, half of a change that goes whole).
    lost_ = true;
    sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
}

// BEGIN and COMMIT are kept prepared like the other statements: every message taken in runs them.
bool SqliteDatabase::beginTransaction() {
    if (!db_) {
        return false;
    }
    holdLostTransaction();
    const bool inside = !transactions_.empty() || sqlite3_get_autocommit(db_) == 0;
    const bool begun = inside ? execute(QStringLiteral("SAVEPOINT nested_%1").arg(transactions_.size()))
                              : execute(QStringLiteral("BEGIN"));
    if (begun) {
        transactions_.push_back(inside);
    }
    return begun;
}

bool SqliteDatabase::commitTransaction() {
    if (!db_ || transactions_.empty()) {
        return false;
    }
    holdLostTransaction();
    if (lost_) {
        return false;
    }
    const bool savepoint = transactions_.back();
    const bool committed = savepoint ? execute(QStringLiteral("RELEASE nested_%1").arg(transactions_.size() - 1))
                                     : execute(QStringLiteral("COMMIT"));
    if (committed) {
        transactions_.pop_back();
    }
    return committed;
}

void SqliteDatabase::rollbackTransaction() {
    if (!db_ || transactions_.empty()) {
        return;
    }
    holdLostTransaction();
    const bool savepoint = transactions_.back();
    transactions_.pop_back();
    if (lost_) {
        // The savepoints went with it: the outermost end rolls back what stood in for it.
        if (transactions_.empty()) {
            lost_ = false;
            execute(QStringLiteral("ROLLBACK"));
        }
        return;
    }
    if (savepoint) {
        const QString name = QStringLiteral("nested_%1").arg(transactions_.size());
        exec(QStringLiteral("ROLLBACK TO ") + name + QStringLiteral("; RELEASE ") + name);
    } else if (sqlite3_get_autocommit(db_) == 0) {
        execute(QStringLiteral("ROLLBACK"));
    }
}

qint64 SqliteDatabase::lastInsertRowId() const {
    return db_ ? sqlite3_last_insert_rowid(db_) : 0;
}

int SqliteDatabase::changes() const {
    return db_ ? sqlite3_changes(db_) : 0;
}

QString SqliteDatabase::lastError() const {
    return db_ ? messageOf(db_) : openError_;
}

bool SqliteDatabase::failedForLackOfRoom() const {
    if (!db_) {
        return false;
    }
    const int code = sqlite3_extended_errcode(db_);
    if ((code & 0xff) == SQLITE_FULL) {
        return true;
    }
    // SQLite says SQLITE_FULL only where it writes the file itself; growing its companion files
    // (the write-ahead log's index) fails as an I/O error, whose system error tells.
    const int system = sqlite3_system_errno(db_);
    return (code & 0xff) == SQLITE_IOERR && (system == ENOSPC || system == EFBIG || system == EDQUOT);
}
