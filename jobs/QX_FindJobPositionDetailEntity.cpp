/*
 * Fills a job's detail record from a JSON object, one key at a time. A table maps each key of the
 * detail to the member that stores it, and a key outside the table is handed to the base record,
 * so one pass over the object fills both. The two flag readers then interpret the stored texts as
 * numbers.
 */
#include "jobs/QX_FindJobPositionDetailEntity.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/TextNumber.h"

#include <QHash>

namespace {

// Maps a JSON key to a pointer to a text member, so a new text field needs a member and a table
// entry but no new branch.
template <typename Record>
using Fields = QHash<QString, QString Record::*>;

const Fields<QX_FindJobPositionDetailEntity> &positionFields() {
    using E = QX_FindJobPositionDetailEntity;
    // Built on the first call and shared by all records, since it holds member pointers and no
    // record's data.
    static const Fields<E> fields{
        {QStringLiteral("requirements"), &E::requirements},
        {QStringLiteral("jobCategory"), &E::jobCategory},
        {QStringLiteral("headPortrait"), &E::headPortrait},
        {QStringLiteral("workingYears"), &E::workingYears},
        {QStringLiteral("responsibilities"), &E::responsibilities},
        {QStringLiteral("realName"), &E::realName},
        {QStringLiteral("isCollect"), &E::isCollect},
        {QStringLiteral("degree"), &E::degree},
        {QStringLiteral("recruitmentNumber"), &E::recruitmentNumber},
        {QStringLiteral("sysTime"), &E::sysTime},
        {QStringLiteral("deliveryTime"), &E::deliveryTime},
        {QStringLiteral("isDelivery"), &E::isDelivery},
        {QStringLiteral("otherBenefits"), &E::otherBenefits},
        {QStringLiteral("collectTime"), &E::collectTime},
        {QStringLiteral("userId"), &E::userId},
        {QStringLiteral("companyTel"), &E::companyTel},
    };
    return fields;
}

}  // namespace

void QX_FindJobPositionDetailEntity::setValue(const QJsonValue &value, const QString &key) {
    const auto field = positionFields().constFind(key);
    if (field == positionFields().constEnd()) {
        QX_FindJobEntity::setValue(value, key);
        return;
    }
    QString text = jobText(value);
    // The one field reshaped on the way in: its form depends on today's date, so it is fixed at
    // filling time and does not change when the day does. An empty time is left as it is.
    if (key == QLatin1String("collectTime") && !text.isEmpty()) {
        text = shortTime(text, Clock::now().date().toString(QStringLiteral("yyyy-MM-dd")));
    }
    this->*(field.value()) = text;
}

QX_FindJobPositionDetailEntity QX_FindJobPositionDetailEntity::fromReply(const QJsonObject &object) {
    QX_FindJobPositionDetailEntity entity;
    // The order of keys does not matter for the detail's own fields, as each is computed from its
    // own value; a key missing from the object leaves its member at the default.
    for (auto it = object.begin(); it != object.end(); ++it) {
        entity.setValue(it.value(), it.key());
    }
    return entity;
}

bool QX_FindJobPositionDetailEntity::collected() const {
    // The number is compared, not the text, and any value other than 1 counts as not collected.
    return TextNumber::integerValue(isCollect) == 1;
}

bool QX_FindJobPositionDetailEntity::delivered() const {
    return TextNumber::integerValue(isDelivery) == 1;
}
