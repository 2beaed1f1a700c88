/*
 * Fills a circle record from a server reply and settles which of two fields with the same purpose
 * is shown. columns() pairs each column name with a member pointer; the circle store uses it for
 * its table, and the reply reader uses it for keys that equal a column name. The getters at the
 * end each try a preferred field, then a second one, then give an empty text.
 */
#include "im/QX_EMGroupEntity.h"

#include "core/RecordFill.h"
#include "im/QX_IMStoreSupport.h"

using QX_IMStoreSupport::hasText;

const std::array<std::pair<const char *, QX_EMGroupEntity::Field>, 23> &QX_EMGroupEntity::columns() {
    // The order here is the column order of the stored table. A new field needs an entry and a
    // larger array size, otherwise it is neither stored nor filled from a reply under its own
    // name.
    static const std::array<std::pair<const char *, Field>, 23> table{{
        {"circleIntroduce", &QX_EMGroupEntity::circleIntroduce},
        {"image", &QX_EMGroupEntity::image},
        {"groupName", &QX_EMGroupEntity::groupName},
        {"groupId", &QX_EMGroupEntity::groupId},
        {"easemobGroupId", &QX_EMGroupEntity::easemobGroupId},
        {"num", &QX_EMGroupEntity::num},
        {"circleType", &QX_EMGroupEntity::circleType},
        {"idType", &QX_EMGroupEntity::idType},
        {"groupImage", &QX_EMGroupEntity::groupImage},
        {"oldUserId", &QX_EMGroupEntity::oldUserId},
        {"stickTime", &QX_EMGroupEntity::stickTime},
        {"stick", &QX_EMGroupEntity::stick},
        {"groupType", &QX_EMGroupEntity::groupType},
        {"disturb", &QX_EMGroupEntity::disturb},
        {"groupRemarkName", &QX_EMGroupEntity::groupRemarkName},
        {"other0", &QX_EMGroupEntity::other0},
        {"other1", &QX_EMGroupEntity::other1},
        {"other2", &QX_EMGroupEntity::other2},
        {"other3", &QX_EMGroupEntity::other3},
        {"other4", &QX_EMGroupEntity::other4},
        {"other5", &QX_EMGroupEntity::other5},
        {"groupNum", &QX_EMGroupEntity::groupNum},
        {"realName", &QX_EMGroupEntity::realName},
    }};
    return table;
}

void QX_EMGroupEntity::setValuesForKeysWithDictionary(const QJsonObject &reply) {
    for (auto it = reply.constBegin(); it != reply.constEnd(); ++it) {
        const QString key = it.key();
        // Stays null for a key that fits no field, and such a key is skipped. Fields the reply
        // does not mention keep their value, so filling a used record merges into it.
        Field target = nullptr;
        // These five reply keys differ from their column names: {"cnt": "12"} lands in groupNum.
        // JSON objects iterate in key order, so if a reply holds both "circleName" and
        // "groupName", the latter comes second and wins.
        if (key == QLatin1String("circleIcon")) {
            target = &QX_EMGroupEntity::image;
        } else if (key == QLatin1String("circleName")) {
            target = &QX_EMGroupEntity::groupName;
        } else if (key == QLatin1String("cnt")) {
            target = &QX_EMGroupEntity::groupNum;
        } else if (key == QLatin1String("circleId")) {
            target = &QX_EMGroupEntity::groupId;
        } else if (key == QLatin1String("isEventCircle")) {
            target = &QX_EMGroupEntity::other0;
        } else {
            for (const auto &[name, field] : columns()) {
                if (key == QLatin1String(name)) {
                    target = field;
                    break;
                }
            }
        }
        if (target) {
            this->*target = fillText(it.value());
        }
    }
}

QX_EMGroupEntity QX_EMGroupEntity::fromReply(const QJsonObject &reply) {
    QX_EMGroupEntity entity;
    entity.setValuesForKeysWithDictionary(reply);
    return entity;
}

namespace {

QString either(const QString &first, const QString &second) {
    if (hasText(first)) {
        return first;
    }
    if (hasText(second)) {
        return second;
    }
    // Empty but not null, unlike an absent field, so the getters do not hand a null text on.
    return QString(QLatin1String(""));
}

}  // namespace

QString QX_EMGroupEntity::groupRealImageString() const { return either(groupImage, image); }
QString QX_EMGroupEntity::groupTypeString() const { return either(groupType, circleType); }
QString QX_EMGroupEntity::groupMemberNumberString() const { return either(groupNum, num); }
// QX_EMGroupDB::namesSomebodyElse() takes this result as the user's card name, so a change of
// preference here also changes which names count as hers.
QString QX_EMGroupEntity::groupRemarkNameString() const { return either(realName, groupRemarkName); }
