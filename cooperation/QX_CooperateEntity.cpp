/*
 * Turns a JSON object into a project record, key by key, through a table that maps each text key
 * to the member it fills. fromReply starts from a blank record and passes every pair to setValue,
 * which handles the picture size and the contact id separately and sends the other known keys
 * through the table. The flags stay stored as text and are read as integers only when collected,
 * applied or overdue is called.
 */
#include "cooperation/QX_CooperateEntity.h"

#include "core/RecordFill.h"
#include "platform/foundation/TextNumber.h"
#include "uikit/QX_ObjectJudge.h"

#include <QHash>

namespace {

using TextField = QString QX_CooperateEntity::*;

// Built once, on first use. A new text field needs an entry here as well as a member, or setValue
// drops its key. The picture sizes are missing because they are numbers, not QString members.
const QHash<QString, TextField> &textFields() {
    static const QHash<QString, TextField> fields{
        {QStringLiteral("companyName"), &QX_CooperateEntity::companyName},
        {QStringLiteral("projectName"), &QX_CooperateEntity::projectName},
        {QStringLiteral("releaseTime"), &QX_CooperateEntity::releaseTime},
        {QStringLiteral("projectCycle"), &QX_CooperateEntity::projectCycle},
        {QStringLiteral("introduction"), &QX_CooperateEntity::introduction},
        {QStringLiteral("projectId"), &QX_CooperateEntity::projectId},
        {QStringLiteral("companyId"), &QX_CooperateEntity::companyId},
        {QStringLiteral("budget"), &QX_CooperateEntity::budget},
        {QStringLiteral("isCollect"), &QX_CooperateEntity::isCollect},
        {QStringLiteral("isApply"), &QX_CooperateEntity::isApply},
        {QStringLiteral("collectId"), &QX_CooperateEntity::collectId},
        {QStringLiteral("applyId"), &QX_CooperateEntity::applyId},
        {QStringLiteral("contactUserId"), &QX_CooperateEntity::contactUserId},
        {QStringLiteral("isOverdue"), &QX_CooperateEntity::isOverdue},
        {QStringLiteral("contactTelephone"), &QX_CooperateEntity::contactTelephone},
        {QStringLiteral("companyProfile"), &QX_CooperateEntity::companyProfile},
        {QStringLiteral("companySize"), &QX_CooperateEntity::companySize},
        {QStringLiteral("companyStreets"), &QX_CooperateEntity::companyStreets},
        {QStringLiteral("companyType"), &QX_CooperateEntity::companyType},
        {QStringLiteral("conductFilePath"), &QX_CooperateEntity::conductFilePath},
        {QStringLiteral("industry"), &QX_CooperateEntity::industry},
        {QStringLiteral("website"), &QX_CooperateEntity::website},
        {QStringLiteral("companyTel"), &QX_CooperateEntity::companyTel},
        {QStringLiteral("browseCnt"), &QX_CooperateEntity::browseCnt},
    };
    return fields;
}

}  // namespace

void QX_CooperateEntity::setValue(const QJsonValue &value, const QString &key) {
    if (key == QLatin1String("imageWidth")) {
        imageWidth = value.toDouble();
        return;
    }
    if (key == QLatin1String("imageHeight")) {
        imageHeight = value.toDouble();
        return;
    }
    const auto field = textFields().constFind(key);
    if (field == textFields().constEnd()) {
        return;
    }
    // Brings the id to plain decimal form: "0042" becomes "42" and "12abc" becomes "12". A JSON
    // number or a blank text skips this branch and is stored by the general line below.
    if (key == QLatin1String("contactUserId") && value.isString() &&
        QX_ObjectJudge::isExistWithString(value.toString())) {
        contactUserId = QString::number(TextNumber::integerValue(value.toString()));
        return;
    }
    this->*(field.value()) = fillText(value);
}

// Only keys present in the object are touched, so calling this on a filled record overwrites those
// fields and keeps the rest.
void QX_CooperateEntity::setValuesForKeysWithDictionary(const QJsonObject &object) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        setValue(it.value(), it.key());
    }
}

QX_CooperateEntity QX_CooperateEntity::fromReply(const QJsonObject &object) {
    QX_CooperateEntity entity;
    entity.setValuesForKeysWithDictionary(object);
    return entity;
}

bool QX_CooperateEntity::collected() const {
    // "1" gives true and "0" gives false. An absent flag is a null text with no leading integer,
    // which counts as 0 and so as false.
    return TextNumber::integerValue(isCollect) != 0;
}

bool QX_CooperateEntity::applied() const {
    return TextNumber::integerValue(isApply) != 0;
}

bool QX_CooperateEntity::overdue() const {
    return TextNumber::integerValue(isOverdue) != 0;
}
