#pragma once

#include "im/QX_EMGroupEntity.h"

#include <QList>
#include <QString>
#include <QVariantList>

class SqliteStatement;

// The signed-in user's circles: Documents/<id>Data/<id>GroupModelCenters.db with the one table
// '%<id>GroupBook%'. No key: several rows may share a circle id; lookups return the last one.
//
// The store follows the session: before each operation it compares the session's user id with
// the one it was bound to and binds itself again when they differ, so one user never reads or
// writes another's circles. Only a decimal id names a file and a table; with any other id every
// operation does nothing and readers get an empty result.
class QX_EMGroupDB final {
public:
    [[nodiscard]] static QX_EMGroupDB *defaultEMGroupDB();
    static void resetDefaultEMGroupDB();

    QX_EMGroupDB();

    void createTableAction();
    bool createTable();

    void insertGroupModel(const QX_EMGroupEntity &entity);
    // Rows of the user's own list (other5 empty), by ascending circle id as a number.
    [[nodiscard]] QList<QX_EMGroupEntity> getAllgroupListModelToArray();
    [[nodiscard]] QX_EMGroupEntity getOnegroupListModelWithGroupId(const QString &groupId);
    [[nodiscard]] QX_EMGroupEntity getOnegroupListModelWithEasemobGroupId(const QString &easemobGroupId);
    // Rows whose name contains the text taken literally, in table order.
    [[nodiscard]] QList<QX_EMGroupEntity> selectgroupListModelWithLikeString(const QString &text);
    void deleteObjectWithGroupId(const QString &groupId);
    void deleteGroupModelAllObject();
    void updataGroupNameWithGroupIMId(const QString &name, const QString &easemobGroupId);
    void updataGroupNameWithGroupId(const QString &name, const QString &groupId);
    void updataGroupImage(const QString &url, const QString &easemobGroupId);
    // Replaces the circle's rows by the record, only when the record has an IM group id.
    void updataGroupId(const QString &groupId, const QX_EMGroupEntity &entity);

    [[nodiscard]] static QX_EMGroupEntity groupEntityWith(const SqliteStatement &row);

    [[nodiscard]] QString keyString() const { return keyString_; }
    [[nodiscard]] QString databasePath() const { return path_; }

private:
    bool followCurrentUser();
    [[nodiscard]] QString tableName() const;
    [[nodiscard]] QString named(const QString &sql) const;
    void run(const QStringList &statements, const QVariantList &values);
    [[nodiscard]] QList<QX_EMGroupEntity> rows(const QString &sql, const QVariantList &values);
    [[nodiscard]] QString insertStatement() const;

    QString userId_;
    bool ready_ = false;
    QString keyString_;
    QString path_;
};
