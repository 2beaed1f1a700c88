/*
 * Stores circle records in a per-user SQLite table and finds them by circle id, IM group id or
 * part of the name. The statements name the table as {T} and run through the helpers of
 * QX_StoreDB, while QX_EMGroupEntity::columns() gives the one column list behind the table
 * definition, the inserts and the reads. Since ids are not unique in the table, replacing a circle
 * means deleting its rows before inserting. The index of card names is kept between calls and
 * rebuilt once the store's write count has moved.
 */
#include "im/QX_EMGroupDB.h"

#include "im/QX_IMStoreSupport.h"
#include "platform/foundation/TextNumber.h"

#include <algorithm>

using QX_IMStoreSupport::hasText;

QX_EMGroupDB *QX_EMGroupDB::defaultEMGroupDB() {
    return shared<QX_EMGroupDB>();
}

QX_EMGroupDB::QX_EMGroupDB()
    : QX_StoreDB(PerUser{QStringLiteral("GroupBook"), QStringLiteral("GroupModelCenters.db")},
                 definitionsOf(namesOf(QX_EMGroupEntity::columns()))) {}

QList<QX_EMGroupEntity> QX_EMGroupDB::rows(const QString &sql, const QVariantList &values) {
    QList<QX_EMGroupEntity> out;
    query(sql, values, [&](const SqliteStatement &row) { out.append(groupEntityWith(row)); });
    return out;
}

bool QX_EMGroupDB::insertGroupModel(const QX_EMGroupEntity &entity) {
    // Only adds: a circle id that is already stored gets a second row, and the lookups then give
    // the newer one.
    return insertRecord(entity, QX_EMGroupEntity::columns());
}

bool QX_EMGroupDB::replaceAllGroupModels(const QList<QX_EMGroupEntity> &circles) {
    // The batch empties the table during its first row's pass, so without rows it would delete
    // nothing and the old circles would stay.
    if (circles.isEmpty()) {
        return deleteGroupModelAllObject();
    }
    const auto &columns = QX_EMGroupEntity::columns();
    // The first row's pass empties the table; every row then replaces its circle id.
    return runBatch({"DELETE FROM {T} WHERE ? = 1", "DELETE FROM {T} WHERE groupId = ?", insertOf(namesOf(columns))},
             circles.size(), [&](qsizetype row, qsizetype statement) {
                 const QX_EMGroupEntity &circle = circles.at(row);
                 switch (statement) {
                 case 0:
                     // The bound number switches the first delete on or off: "1 = 1" matches the
                     // whole table, "0 = 1" nothing. With three circles the passes bind 1, 0, 0,
                     // so the rows inserted by earlier passes survive.
                     return QVariantList{row == 0 ? 1 : 0};
                 case 1:
                     // For a list with the ids 7, 8, 7 the third pass removes the row of the
                     // first, and the later circle 7 stands.
                     return QVariantList{bound(circle.groupId)};
                 default:
                     return valuesOf(circle, columns);
                 }
             });
}

bool QX_EMGroupDB::namesSomebodyElse(const QString &userId, const QString &nameKey) {
    const quint64 version = writeCount();
    if (!userCards_.isAt(version)) {
        userCards_.restart(version);
        // Rows learned from messages (other5) hold nothing the server said of the user.
        const QString me = QX_IMStoreSupport::currentUserId();
        // The names are filed under the signed-in user's own id, so that her own card does not
        // count as somebody else's when she is the one asked about.
        for (const QX_EMGroupEntity &circle : getAllgroupListModelToArray()) {
            userCards_.addName(me, circle.groupRemarkNameString());
        }
    }
    return userCards_.namesSomebodyElse(userId, nameKey);
}

QHash<QString, QX_EMGroupEntity> QX_EMGroupDB::getAllgroupListModelsByEasemobGroupId() {
    QHash<QString, QX_EMGroupEntity> all;
    for (const QX_EMGroupEntity &row : rows("SELECT * FROM {T}", {})) {
        // Inserting an existing key overwrites its value, which lets the last row of an id win.
        // Rows without an IM group id all fall under the one empty key.
        all.insert(row.easemobGroupId, row);
    }
    return all;
}

QList<QX_EMGroupEntity> QX_EMGroupDB::getAllgroupListModelToArray() {
    QList<QX_EMGroupEntity> all = rows("SELECT * FROM {T}", {});
    all.removeIf([](const QX_EMGroupEntity &row) { return hasText(row.other5); });
    // Ids are texts, and as texts "10" would sort before "9"; compared as numbers 9 comes first.
    // The stable sort keeps rows with equal ids in the order they were read.
    std::stable_sort(all.begin(), all.end(), [](const QX_EMGroupEntity &a, const QX_EMGroupEntity &b) {
        return TextNumber::integerValue(a.groupId) < TextNumber::integerValue(b.groupId);
    });
    return all;
}

QX_EMGroupEntity QX_EMGroupDB::getOnegroupListModelWithGroupId(const QString &groupId) {
    const QList<QX_EMGroupEntity> found = rows("SELECT * FROM {T} where groupId = ?", {bound(groupId)});
    // When nothing matches, the result is a record whose fields are all null, so a caller has to
    // test a field such as groupId to learn whether the circle was found.
    return found.isEmpty() ? QX_EMGroupEntity{} : found.last();
}

QX_EMGroupEntity QX_EMGroupDB::getOnegroupListModelWithEasemobGroupId(const QString &easemobGroupId) {
    const QList<QX_EMGroupEntity> found =
        rows("SELECT * FROM {T} where easemobGroupId = ?", {bound(easemobGroupId)});
    return found.isEmpty() ? QX_EMGroupEntity{} : found.last();
}

QList<QX_EMGroupEntity> QX_EMGroupDB::selectgroupListModelWithLikeString(const QString &text) {
    // The SQL sees a single backslash as the escape sign, which lets a % or _ in the typed text
    // stand for itself. Rows learned from messages are not filtered out here, unlike in
    // getAllgroupListModelToArray().
    return rows("SELECT * FROM {T} where groupName like ? ESCAPE '\\'", {containsPattern(text)});
}

bool QX_EMGroupDB::deleteObjectWithGroupId(const QString &groupId) {
    return run({"DELETE FROM {T} WHERE groupId =?"}, {bound(groupId)});
}

bool QX_EMGroupDB::deleteGroupModelAllObject() {
    return emptyTable();
}

bool QX_EMGroupDB::updataGroupNameWithGroupIMId(const QString &name, const QString &easemobGroupId) {
    return run({"update {T} set groupName = ? where easemobGroupId = ?"}, {bound(name), bound(easemobGroupId)});
}

bool QX_EMGroupDB::updataGroupNameWithGroupId(const QString &name, const QString &groupId) {
    return run({"update {T} set groupName = ? where groupId = ?"}, {bound(name), bound(groupId)});
}

bool QX_EMGroupDB::updataGroupImage(const QString &url, const QString &easemobGroupId) {
    // Both picture columns are written because groupRealImageString() prefers groupImage to image:
    // changing image alone would leave an older groupImage on show.
    return run({"update {T} set image = ? where easemobGroupId = ?",
         "update {T} set groupImage = ? where easemobGroupId = ?"},
        {bound(url), bound(easemobGroupId)});
}

bool QX_EMGroupDB::updataGroupId(const QString &groupId, const QX_EMGroupEntity &entity) {
    // Tested before the delete, so a record without an IM group id leaves the circle's present
    // rows untouched.
    if (!hasText(entity.easemobGroupId)) {
        return true;
    }
    const auto &columns = QX_EMGroupEntity::columns();
    // The delete goes by the argument, the insert by the record's own groupId; the circle is
    // replaced only when the two agree.
    return runSteps({{QStringLiteral("DELETE FROM {T} WHERE groupId =?"), {bound(groupId)}},
                     {insertOf(namesOf(columns)), valuesOf(entity, columns)}});
}

QX_EMGroupEntity QX_EMGroupDB::groupEntityWith(const SqliteStatement &row) {
    return recordFrom<QX_EMGroupEntity>(row, QX_EMGroupEntity::columns());
}
