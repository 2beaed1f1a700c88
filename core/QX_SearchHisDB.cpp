/*
 * Stores chooser picks as rows and reads them back, on top of the SQL helpers of QX_StoreDB. One
 * column list pairs each column name with its entity field; the table definition, both inserts and
 * the reading of rows go through it, so a field added there reaches them together. Writes bind
 * their values instead of pasting them into the SQL, and both reads build their records with
 * setSearchHistoryEntitysWith.
 */
#include "core/QX_SearchHisDB.h"

namespace {

// In the table's order.
constexpr QX_StoreDB::Column<QX_SearchHistoryEntity> kSearchHistoryColumns[] = {
    {"searchSchoolName", &QX_SearchHistoryEntity::searchSchoolName},
    {"searchPlace", &QX_SearchHistoryEntity::searchPlace},
    {"schoolCorde", &QX_SearchHistoryEntity::schoolCorde},
    {"areaName", &QX_SearchHistoryEntity::areaName},
    {"areaCode", &QX_SearchHistoryEntity::areaCode},
    {"other2", &QX_SearchHistoryEntity::other2},
    {"other3", &QX_SearchHistoryEntity::other3},
    {"other4", &QX_SearchHistoryEntity::other4},
    {"other5", &QX_SearchHistoryEntity::other5},
};

}  // namespace

QX_SearchHisDB *QX_SearchHisDB::defaultSearchHistoryDB() {
    return shared<QX_SearchHisDB>();
}

QX_SearchHisDB::QX_SearchHisDB()
    : QX_StoreDB(PerUser{QStringLiteral("SearchHistory"), QStringLiteral("SearchHistoryCenters.db")},
                 definitionsOf(namesOf(kSearchHistoryColumns))) {}

// Adds a row without looking for an older one with the same name and place;
// putSearchHistoryEntityLast is the write that replaces.
bool QX_SearchHisDB::insertSearchHistoryEntity(const QX_SearchHistoryEntity &entity) {
    return insertRecord(entity, kSearchHistoryColumns);
}

bool QX_SearchHisDB::deleteObjectWithsearchSchoolName(const QString &name, const QString &place) {
    return run({"DELETE FROM {T} WHERE searchSchoolName =? and searchPlace =?"}, {bound(name), bound(place)});
}

bool QX_SearchHisDB::deleteSearchHistoryAllObjectWithDeleteType(const QString &place) {
    return run({"DELETE FROM {T} WHERE searchPlace =?"}, {bound(place)});
}

// The delete has to come first: run after the insert, it would match the new row too and leave no
// row of that name and place.
bool QX_SearchHisDB::putSearchHistoryEntityLast(const QX_SearchHistoryEntity &entity) {
    return runSteps({{QStringLiteral("DELETE FROM {T} WHERE searchSchoolName =? and searchPlace =?"),
                      {bound(entity.searchSchoolName), bound(entity.searchPlace)}},
                     {insertOf(namesOf(kSearchHistoryColumns)), valuesOf(entity, kSearchHistoryColumns)}});
}

// Reads the whole table and picks the place here, so rows of other choosers are read and dropped.
// QString's == treats null and empty as equal, so an empty place also matches rows without one.
QList<QX_SearchHistoryEntity> QX_SearchHisDB::getAllSearchHistoryEntityToArrayWithTypeString(const QString &place) {
    QList<QX_SearchHistoryEntity> rows;
    query("SELECT * FROM {T}", {}, [&](const SqliteStatement &row) {
        QX_SearchHistoryEntity entity = setSearchHistoryEntitysWith(row);
        if (entity.searchPlace == place) {
            rows.append(entity);
        }
    });
    return rows;
}

// Each matching row overwrites the last, so the final one visited is returned; with no match the
// default record stays.
QX_SearchHistoryEntity QX_SearchHisDB::getOneSearchHistoryEntityWithString(const QString &code) {
    QX_SearchHistoryEntity newest;
    query("SELECT * FROM {T} where schoolCorde = ?", {bound(code)},
          [&](const SqliteStatement &row) { newest = setSearchHistoryEntitysWith(row); });
    return newest;
}

QX_SearchHistoryEntity QX_SearchHisDB::setSearchHistoryEntitysWith(const SqliteStatement &row) {
    return recordFrom<QX_SearchHistoryEntity>(row, kSearchHistoryColumns);
}
