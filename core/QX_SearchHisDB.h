#pragma once

#include "core/QX_SearchHistoryEntity.h"
#include "core/QX_StoreDB.h"

#include <QList>
#include <QString>

class SqliteStatement;

// The signed-in user's history of chooser picks: Documents/<id>Data/<id>SearchHistoryCenters.db
// with one table '%<id>SearchHistory%' for every chooser, rows in insertion order.
//
// A per-user store (QX_StoreDB): it follows the signed-in user, so one user never sees another's
// history, and refuses ids that are not decimal digits.
//
// Writers keep one row per name and place, the newest last: the pick takes the place of the name's
// rows of that place (putSearchHistoryEntityLast).
class QX_SearchHisDB final : public QX_StoreDB {
public:
    [[nodiscard]] static QX_SearchHisDB *defaultSearchHistoryDB();

    QX_SearchHisDB();

    // Every write says whether it was written (false: a full disk, a store that refuses; the
    // history stays as it was).
    bool insertSearchHistoryEntity(const QX_SearchHistoryEntity &entity);
    bool deleteObjectWithsearchSchoolName(const QString &name, const QString &place);
    bool deleteSearchHistoryAllObjectWithDeleteType(const QString &place);
    // The pick as the newest row of its place, in place of the rows of its name there, in one
    // write: a pick the disk refuses leaves the history as it was, its older row too.
    bool putSearchHistoryEntityLast(const QX_SearchHistoryEntity &entity);
    // The rows of one chooser, oldest first.
    [[nodiscard]] QList<QX_SearchHistoryEntity> getAllSearchHistoryEntityToArrayWithTypeString(const QString &place);
    // The newest row with that school code, or a record with every field null.
    [[nodiscard]] QX_SearchHistoryEntity getOneSearchHistoryEntityWithString(const QString &code);
    // A record from the nine columns of the current row, by name.
    [[nodiscard]] static QX_SearchHistoryEntity setSearchHistoryEntitysWith(const SqliteStatement &row);
};
