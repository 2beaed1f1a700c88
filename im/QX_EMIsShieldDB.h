#pragma once

#include "core/QX_StoreDB.h"
#include "im/QX_EMIsShieldEntity.h"

#include <QList>
#include <QString>

class SqliteStatement;

// The signed-in user's shield list: Documents/<id>Data/<id>IsShieldEntity.db with the one table
// '%<id>IsShieldBook%'. Writers keep one row per user (insertNewIsShieldEntity).
//
// A per-user store (QX_StoreDB): a change of user re-targets it before the next operation; only
// a decimal id names a file and a table, any other id makes every operation do nothing.
class QX_EMIsShieldDB final : public QX_StoreDB {
public:
    [[nodiscard]] static QX_EMIsShieldDB *defaultEMIsShieldDB();

    QX_EMIsShieldDB();

    // Every write says whether it was written (false: a full disk, a store that refuses; the
    // table stays as it was).
    // Stores the user id, picture, flag and name; the spare texts are left NULL.
    bool insertIsShieldEntity(const QX_EMIsShieldEntity &entity);
    // The last row of that app user id, or a record with every field absent (not shielded).
    [[nodiscard]] QX_EMIsShieldEntity getOneIsShieldModelWithEasemobUserName(const QString &userId);
    bool deleteObjectWithEasemobUserName(const QString &userId);
    // Replaces the user's rows by the record, in one write.
    bool insertNewIsShieldEntity(const QX_EMIsShieldEntity &entity);
    // The whole table becomes these rows (one per user id, the later wins), in one transaction.
    bool replaceAllIsShieldEntities(const QList<QX_EMIsShieldEntity> &entities);

    [[nodiscard]] static QX_EMIsShieldEntity isShieldEntityWith(const SqliteStatement &row);

private:
    // The rows getOneIsShieldModelWithEasemobUserName read.
    QX_KeptRows<QX_EMIsShieldEntity> rows_;
};
