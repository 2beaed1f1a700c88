#pragma once

#include "core/QX_StoreDB.h"
#include "im/QX_EMGroupEntity.h"
#include "im/QX_LookAlike.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>

class SqliteStatement;

// The signed-in user's circles: Documents/<id>Data/<id>GroupModelCenters.db with the one table
// '%<id>GroupBook%'. No key: several rows may share a circle id; lookups return the last one.
//
// A per-user store (QX_StoreDB): it follows the signed-in user and refuses ids that are not
// decimal digits.
class QX_EMGroupDB final : public QX_StoreDB {
public:
    [[nodiscard]] static QX_EMGroupDB *defaultEMGroupDB();

    QX_EMGroupDB();

    // Every write says whether it was written (false: a full disk, a store that refuses; the
    // table stays as it was).
    bool insertGroupModel(const QX_EMGroupEntity &entity);
    // The whole table becomes these circles, each replacing the rows of its circle id (the later
    // of two with one id wins), in one transaction: a failure leaves the table as it was.
    bool replaceAllGroupModels(const QList<QX_EMGroupEntity> &circles);
    // Rows of the user's own list (other5 empty), by ascending circle id as a number.
    [[nodiscard]] QList<QX_EMGroupEntity> getAllgroupListModelToArray();
    // Every row, those learned from messages too, by messaging group id in one read (the last
    // row of an id, as getOnegroupListModelWithEasemobGroupId gives it).
    [[nodiscard]] QHash<QString, QX_EMGroupEntity> getAllgroupListModelsByEasemobGroupId();
    [[nodiscard]] QX_EMGroupEntity getOnegroupListModelWithGroupId(const QString &groupId);
    [[nodiscard]] QX_EMGroupEntity getOnegroupListModelWithEasemobGroupId(const QString &easemobGroupId);
    // Rows whose name contains the text taken literally, in table order.
    [[nodiscard]] QList<QX_EMGroupEntity> selectgroupListModelWithLikeString(const QString &text);
    bool deleteObjectWithGroupId(const QString &groupId);
    bool deleteGroupModelAllObject();
    bool updataGroupNameWithGroupIMId(const QString &name, const QString &easemobGroupId);
    bool updataGroupNameWithGroupId(const QString &name, const QString &groupId);
    bool updataGroupImage(const QString &url, const QString &easemobGroupId);
    // Replaces the circle's rows by the record in one write, only when the record has an IM group
    // id (true without one: nothing was to be written).
    bool updataGroupId(const QString &groupId, const QX_EMGroupEntity &entity);

    [[nodiscard]] static QX_EMGroupEntity groupEntityWith(const SqliteStatement &row);

    // Whether a name of that key (QX_LookAlike::nameKey) is the user's card in one of the circles
    // of her list (groupRemarkNameString), a name the app shows for her, and `userId` is not the
    // user. An empty key is nobody's.
    [[nodiscard]] bool namesSomebodyElse(const QString &userId, const QString &nameKey);

private:
    [[nodiscard]] QList<QX_EMGroupEntity> rows(const QString &sql, const QVariantList &values);

    QX_LookAlikeIndex userCards_;  // the user's card names, read again after the store changed
};
