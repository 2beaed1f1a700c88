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
// Writers keep one row per name and place, the newest last: delete the name's rows of that place
// (deleteObjectWithsearchSchoolName), then insert the pick.
class QX_SearchHisDB final : public QX_StoreDB {
public:
    [[nodiscard]] static QX_SearchHisDB *defaultSearchHistoryDB();

    QX_SearchHisDB();

    void insertSearchHistoryEntity(const QX_SearchHistoryEntity &entity);
    void deleteObjectWithsearchSchoolName(const QString &name, const QString &place);
    void deleteSearchHistoryAllObjectWithDeleteType(const QString &place);
    // The rows of one chooser, oldest first.
    [[nodiscard]] QList<QX_SearchHistoryEntity> getAllSearchHistoryEntityToArrayWithTypeString(const QString &place);
    // The newest row with that school code, or a record with every field null.
    [[nodiscard]] QX_SearchHistoryEntity getOneSearchHistoryEntityWithString(const QString &code);
    // A record from the nine columns of the current row, by name.
    [[nodiscard]] static QX_SearchHistoryEntity setSearchHistoryEntitysWith(const SqliteStatement &row);
};
