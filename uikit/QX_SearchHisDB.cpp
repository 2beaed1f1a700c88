/*
 * Stores search picks in an SQLite file per user and reads them back as entities. An operation
 * first calls followCurrentUser, which runs createTableAction again when the stored setup no
 * longer fits, then opens path_, runs its statement against tableName() and closes the file.
 * userId_, keyString_, path_ and ready_ describe one setup and change together in
 * createTableAction. A failed open ends an operation quietly, readers then returning an empty
 * result.
 */
#include "uikit/QX_SearchHisDB.h"

#include "app/AppDelegate.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/Sqlite.h"

#include <QDir>
#include <QFileInfo>
#include <memory>

namespace {

// Holds the shared store, empty until defaultSearchHistoryDB first fills it.
std::unique_ptr<QX_SearchHisDB> &sharedStore() {
    static std::unique_ptr<QX_SearchHisDB> store;
    return store;
}

// Ids name a folder, a file and a table: decimal digits only.
bool isDecimalId(const QString &id) {
    if (id.isEmpty()) {
        return false;
    }
    for (const QChar c : id) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
    }
    return true;
}

// Passes a null string as an invalid QVariant instead of as text, so null and empty stay apart;
// column() gives a null string back for NULL.
QVariant bound(const QString &value) {
    return value.isNull() ? QVariant() : QVariant(value);
}

QString column(const SqliteStatement &row, const char *name) {
    const int index = row.columnIndex(QLatin1String(name));
    if (index < 0 || row.columnIsNull(index)) {
        return {};
    }
    return row.columnText(index);
}

}  // namespace

QX_SearchHisDB *QX_SearchHisDB::defaultSearchHistoryDB() {
    auto &store = sharedStore();
    if (!store) {
        store = std::make_unique<QX_SearchHisDB>();
    }
    return store.get();
}

// Destroys the store, so a pointer obtained earlier from defaultSearchHistoryDB must not be used
// after this; the next call there builds a new one.
void QX_SearchHisDB::resetDefaultSearchHistoryDB() {
    sharedStore().reset();
}

QX_SearchHisDB::QX_SearchHisDB() {
    createTableAction();
}

QString QX_SearchHisDB::currentUserId() {
    const AppDelegate *session = AppDelegate::shared();
    return session ? session->idUser : QString();
}

// The old setup is cleared first, so each early return leaves the store refusing, with an empty
// key and path. For the id "42" the folder is 42Data, the file 42SearchHistoryCenters.db and the
// key 42SearchHistory.
void QX_SearchHisDB::createTableAction() {
    userId_ = currentUserId();
    ready_ = false;
    keyString_.clear();
    path_.clear();
    if (!isDecimalId(userId_)) {
        return;
    }
    const QString folder = QDir(Container::documents()).filePath(userId_ + QStringLiteral("Data"));
    if (!QDir().mkpath(folder)) {
        return;
    }
    keyString_ = userId_ + QStringLiteral("SearchHistory");
    path_ = QDir(folder).filePath(userId_ + QStringLiteral("SearchHistoryCenters.db"));
    ready_ = createTable();
}

// Can run again on an existing file, because of IF NOT EXISTS. For the same reason a column added
// to this statement would not reach tables that already exist.
bool QX_SearchHisDB::createTable() {
    if (path_.isEmpty()) {
        return false;
    }
    SqliteDatabase db;
    if (!db.open(path_)) {
        return false;
    }
    const bool made = db.exec(
        "CREATE TABLE IF NOT EXISTS " + tableName() +
        " (searchSchoolName Varchar DEFAULT NULL,searchPlace Varchar DEFAULT NULL,schoolCorde Varchar DEFAULT "
        "NULL,areaName Varchar DEFAULT NULL,areaCode Varchar DEFAULT NULL,other2 Varchar DEFAULT NULL,other3 "
        "Varchar DEFAULT NULL,other4 Varchar DEFAULT NULL,other5 Varchar DEFAULT NULL)");
    db.close();
    return made;
}

// A store that refused tries again on the next operation, since ready_ is still false; that is how
// a later sign-in is picked up.
bool QX_SearchHisDB::followCurrentUser() {
    // Set up again for another user, and also when the file went away (a new container, or the
    // user's folder removed), so that writes are never lost into a file without the table.
    if (!ready_ || currentUserId() != userId_ || !QFileInfo::exists(path_)) {
        createTableAction();
    }
    return ready_;
}

// The percent signs are part of the table's name, not wildcards: the key 42SearchHistory gives
// '%42SearchHistory%'.
QString QX_SearchHisDB::tableName() const {
    // The key is made of validated digits and a fixed word, so quoting it is enough.
    return QStringLiteral("'%") + keyString_ + QStringLiteral("%'");
}

// Adds a row without looking for an equal one, so calling it twice with one entity stores two
// rows.
void QX_SearchHisDB::insertSearchHistoryEntity(const QX_SearchHistoryEntity &entity) {
    if (!followCurrentUser()) {
        return;
    }
    SqliteDatabase db;
    if (!db.open(path_)) {
        return;
    }
    db.execute("insert into " + tableName() +
                   " (searchSchoolName,searchPlace,schoolCorde,areaName,areaCode,other2,other3,other4,other5) "
                   "values (?,?,?,?,?,?,?,?,?)",
               {bound(entity.searchSchoolName), bound(entity.searchPlace), bound(entity.schoolCorde),
                bound(entity.areaName), bound(entity.areaCode), bound(entity.other2), bound(entity.other3),
                bound(entity.other4), bound(entity.other5)});
    db.close();
}

void QX_SearchHisDB::deleteObjectWithsearchSchoolName(const QString &name, const QString &place) {
    if (!followCurrentUser()) {
        return;
    }
    SqliteDatabase db;
    if (!db.open(path_)) {
        return;
    }
    db.execute("DELETE FROM " + tableName() + " WHERE searchSchoolName =? and searchPlace =?",
               {bound(name), bound(place)});
    db.close();
}

// Clears the rows of one place; those of other places in the same table stay.
void QX_SearchHisDB::deleteSearchHistoryAllObjectWithDeleteType(const QString &place) {
    if (!followCurrentUser()) {
        return;
    }
    SqliteDatabase db;
    if (!db.open(path_)) {
        return;
    }
    db.execute("DELETE FROM " + tableName() + " WHERE searchPlace =?", {bound(place)});
    db.close();
}

QList<QX_SearchHistoryEntity> QX_SearchHisDB::getAllSearchHistoryEntityToArrayWithTypeString(const QString &place) {
    QList<QX_SearchHistoryEntity> rows;
    if (!followCurrentUser()) {
        return rows;
    }
    SqliteDatabase db;
    if (!db.open(path_)) {
        return rows;
    }
    {
        // The block ends the statement's life before db.close(), as SQLite does not fully close a
        // connection that still has open statements.
        SqliteStatement statement = db.prepare("SELECT * FROM " + tableName());
        while (statement.isValid() && statement.step()) {
            QX_SearchHistoryEntity entity = setSearchHistoryEntitysWith(statement);
            // The filter runs here and not in the SQL. QString compares null and empty as equal,
            // so an empty place also matches rows whose searchPlace is NULL.
            if (entity.searchPlace == place) {
                rows.append(entity);
            }
        }
    }
    db.close();
    return rows;
}

// Each matching row overwrites the one before, so the last row read is returned. No match, or a
// failed open or bind, returns the untouched entity.
QX_SearchHistoryEntity QX_SearchHisDB::getOneSearchHistoryEntityWithString(const QString &code) {
    QX_SearchHistoryEntity newest;
    if (!followCurrentUser()) {
        return newest;
    }
    SqliteDatabase db;
    if (!db.open(path_)) {
        return newest;
    }
    {
        SqliteStatement statement = db.prepare("SELECT * FROM " + tableName() + " where schoolCorde = ?");
        if (statement.isValid() && statement.bind(1, bound(code))) {
            while (statement.step()) {
                newest = setSearchHistoryEntitysWith(statement);
            }
        }
    }
    db.close();
    return newest;
}

// Reads by column name, so the order of columns in SELECT * does not matter. The statement must
// stand on a row, after a successful step().
QX_SearchHistoryEntity QX_SearchHisDB::setSearchHistoryEntitysWith(const SqliteStatement &row) {
    QX_SearchHistoryEntity entity;
    entity.searchSchoolName = column(row, "searchSchoolName");
    entity.searchPlace = column(row, "searchPlace");
    entity.schoolCorde = column(row, "schoolCorde");
    entity.areaName = column(row, "areaName");
    entity.areaCode = column(row, "areaCode");
    entity.other2 = column(row, "other2");
    entity.other3 = column(row, "other3");
    entity.other4 = column(row, "other4");
    entity.other5 = column(row, "other5");
    return entity;
}
