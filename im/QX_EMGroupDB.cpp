#include "im/QX_EMGroupDB.h"

#include "im/QX_IMStoreSupport.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/Sqlite.h"
#include "platform/foundation/TextNumber.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <memory>

using namespace QX_IMStoreSupport;

namespace {

std::unique_ptr<QX_EMGroupDB> &sharedGroupDB() {
    static std::unique_ptr<QX_EMGroupDB> store;
    return store;
}

QVariantList values(const QX_EMGroupEntity &entity) {
    QVariantList out;
    for (const auto &[name, field] : QX_EMGroupEntity::columns()) {
        out.append(bound(entity.*field));
    }
    return out;
}

}  // namespace

QX_EMGroupDB *QX_EMGroupDB::defaultEMGroupDB() {
    auto &store = sharedGroupDB();
    if (!store) {
        store = std::make_unique<QX_EMGroupDB>();
    }
    return store.get();
}

void QX_EMGroupDB::resetDefaultEMGroupDB() {
    sharedGroupDB().reset();
}

QX_EMGroupDB::QX_EMGroupDB() {
    createTableAction();
}

void QX_EMGroupDB::createTableAction() {
    userId_ = currentUserId();
    ready_ = perUserStoreLocation(userId_, QStringLiteral("GroupBook"), QStringLiteral("GroupModelCenters.db"), &keyString_,
                                  &path_) &&
             createTable();
}

bool QX_EMGroupDB::createTable() {
    if (path_.isEmpty()) {
        return false;
    }
    SqliteDatabase db;
    if (!db.open(path_)) {
        return false;
    }
    QStringList columns;
    for (const auto &[name, field] : QX_EMGroupEntity::columns()) {
        columns.append(QLatin1String(name) + QStringLiteral(" Varchar DEFAULT NULL"));
    }
    const bool made = db.exec(named("CREATE TABLE IF NOT EXISTS {T} (" + columns.join(',') + ")"));
    db.close();
    return made;
}

bool QX_EMGroupDB::followCurrentUser() {
    if (!ready_ || currentUserId() != userId_ || !QFileInfo::exists(path_)) {
        createTableAction();
    }
    return ready_;
}

QString QX_EMGroupDB::named(const QString &sql) const {
    // Statements name the table once the store follows the current user.
    return QString(sql).replace(QStringLiteral("{T}"), tableName());
}

QString QX_EMGroupDB::tableName() const {
    // The key is validated digits and a fixed word, so quoting it is enough.
    return QStringLiteral("'%") + keyString_ + QStringLiteral("%'");
}

QString QX_EMGroupDB::insertStatement() const {
    QStringList names;
    QStringList marks;
    for (const auto &[name, field] : QX_EMGroupEntity::columns()) {
        names.append(QLatin1String(name));
        marks.append(QStringLiteral("?"));
    }
    return "insert into {T} (" + names.join(',') + ") values (" + marks.join(',') + ")";
}

void QX_EMGroupDB::run(const QStringList &statements, const QVariantList &values) {
    if (!followCurrentUser()) {
        return;
    }
    SqliteDatabase db;
    if (!db.open(path_)) {
        return;
    }
    for (const QString &sql : statements) {
        db.execute(named(sql), values);
    }
    db.close();
}

QList<QX_EMGroupEntity> QX_EMGroupDB::rows(const QString &sql, const QVariantList &values) {
    QList<QX_EMGroupEntity> out;
    if (!followCurrentUser()) {
        return out;
    }
    SqliteDatabase db;
    if (!db.open(path_)) {
        return out;
    }
    {
        SqliteStatement statement = db.prepare(named(sql));
        bool boundAll = statement.isValid();
        for (int i = 0; boundAll && i < values.size(); ++i) {
            boundAll = statement.bind(i + 1, values.at(i));
        }
        while (boundAll && statement.step()) {
            out.append(groupEntityWith(statement));
        }
    }
    db.close();
    return out;
}

void QX_EMGroupDB::insertGroupModel(const QX_EMGroupEntity &entity) {
    run({insertStatement()}, values(entity));
}

QList<QX_EMGroupEntity> QX_EMGroupDB::getAllgroupListModelToArray() {
    QList<QX_EMGroupEntity> all = rows("SELECT * FROM {T}", {});
    all.removeIf([](const QX_EMGroupEntity &row) { return hasText(row.other5); });
    std::stable_sort(all.begin(), all.end(), [](const QX_EMGroupEntity &a, const QX_EMGroupEntity &b) {
        return TextNumber::integerValue(a.groupId) < TextNumber::integerValue(b.groupId);
    });
    return all;
}

QX_EMGroupEntity QX_EMGroupDB::getOnegroupListModelWithGroupId(const QString &groupId) {
    const QList<QX_EMGroupEntity> found = rows("SELECT * FROM {T} where groupId = ?", {bound(groupId)});
    return found.isEmpty() ? QX_EMGroupEntity{} : found.last();
}

QX_EMGroupEntity QX_EMGroupDB::getOnegroupListModelWithEasemobGroupId(const QString &easemobGroupId) {
    const QList<QX_EMGroupEntity> found =
        rows("SELECT * FROM {T} where easemobGroupId = ?", {bound(easemobGroupId)});
    return found.isEmpty() ? QX_EMGroupEntity{} : found.last();
}

QList<QX_EMGroupEntity> QX_EMGroupDB::selectgroupListModelWithLikeString(const QString &text) {
    return rows("SELECT * FROM {T} where groupName like ? ESCAPE '\\'", {containsPattern(text)});
}

void QX_EMGroupDB::deleteObjectWithGroupId(const QString &groupId) {
    run({"DELETE FROM {T} WHERE groupId =?"}, {bound(groupId)});
}

void QX_EMGroupDB::deleteGroupModelAllObject() {
    run({"DELETE FROM {T}"}, {});
}

void QX_EMGroupDB::updataGroupNameWithGroupIMId(const QString &name, const QString &easemobGroupId) {
    run({"update {T} set groupName = ? where easemobGroupId = ?"}, {bound(name), bound(easemobGroupId)});
}

void QX_EMGroupDB::updataGroupNameWithGroupId(const QString &name, const QString &groupId) {
    run({"update {T} set groupName = ? where groupId = ?"}, {bound(name), bound(groupId)});
}

void QX_EMGroupDB::updataGroupImage(const QString &url, const QString &easemobGroupId) {
    run({"update {T} set image = ? where easemobGroupId = ?",
         "update {T} set groupImage = ? where easemobGroupId = ?"},
        {bound(url), bound(easemobGroupId)});
}

void QX_EMGroupDB::updataGroupId(const QString &groupId, const QX_EMGroupEntity &entity) {
    if (!hasText(entity.easemobGroupId)) {
        return;
    }
    deleteObjectWithGroupId(groupId);
    insertGroupModel(entity);
}

QX_EMGroupEntity QX_EMGroupDB::groupEntityWith(const SqliteStatement &row) {
    QX_EMGroupEntity entity;
    for (const auto &[name, field] : QX_EMGroupEntity::columns()) {
        entity.*field = column(row, name);
    }
    return entity;
}
