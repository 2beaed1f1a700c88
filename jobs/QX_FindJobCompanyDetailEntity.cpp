/*
 * Fills a company record from a JSON object through a table that pairs reply keys with string
 * members. fromReply walks the object and hands each pair to setValue, which looks up the member
 * and stores the converted text. A further field needs both a member and a table entry.
 */
#include "jobs/QX_FindJobCompanyDetailEntity.h"

#include "jobs/QX_FindJobEntity.h"

#include <QHash>

namespace {

// Pointers to members belong to the type, not to one object, so a single table serves every
// entity.
const QHash<QString, QString QX_FindJobCompanyDetailEntity::*> &companyFields() {
    using E = QX_FindJobCompanyDetailEntity;
    // Built on the first call and kept, so the returned reference stays valid.
    static const QHash<QString, QString E::*> fields{
        {QStringLiteral("companyStreets"), &E::companyStreets},
        {QStringLiteral("companyProfile"), &E::companyProfile},
        {QStringLiteral("industry"), &E::industry},
        {QStringLiteral("phone"), &E::phone},
        {QStringLiteral("companySize"), &E::companySize},
        {QStringLiteral("conductFilePath"), &E::conductFilePath},
        {QStringLiteral("legalRepresentative"), &E::legalRepresentative},
        {QStringLiteral("organizationCode"), &E::organizationCode},
        {QStringLiteral("corporateCulture"), &E::corporateCulture},
        {QStringLiteral("cid"), &E::cid},
        {QStringLiteral("companyType"), &E::companyType},
        {QStringLiteral("companyName"), &E::companyName},
        {QStringLiteral("companyMailbox"), &E::companyMailbox},
        {QStringLiteral("website"), &E::website},
        {QStringLiteral("faxNumber"), &E::faxNumber},
        {QStringLiteral("companyId"), &E::companyId},
        {QStringLiteral("zipCode"), &E::zipCode},
    };
    return fields;
}

}  // namespace

void QX_FindJobCompanyDetailEntity::setValue(const QJsonValue &value, const QString &key) {
    const auto field = companyFields().constFind(key);
    // A key without an entry is ignored, so extra keys in a reply do no harm.
    if (field != companyFields().constEnd()) {
        // For "phone" the entry is &E::phone, which makes this the same as assigning this->phone.
        this->*(field.value()) = QX_FindJobEntity::jobText(value);
    }
}

QX_FindJobCompanyDetailEntity QX_FindJobCompanyDetailEntity::fromReply(const QJsonObject &object) {
    QX_FindJobCompanyDetailEntity entity;
    // Goes by the keys the reply has, so a field it leaves out stays an empty string.
    for (auto it = object.begin(); it != object.end(); ++it) {
        entity.setValue(it.value(), it.key());
    }
    return entity;
}
