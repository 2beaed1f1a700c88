/*
 * Copies the JSON object of an organisation into a flat record of texts, each key spelled like the
 * field it fills. In the search server, fillOrg passes in the reply's data object whatever the
 * reply's status, so a caller has to judge by the status text, not by the record, whether there is
 * an organisation to show.
 */
#include "training/QX_FindTrainOrgEntity.h"

#include "core/RecordFill.h"

QX_FindTrainOrgEntity QX_FindTrainOrgEntity::fromReply(const QJsonObject &object) {
    // Starts from null texts on every call. The compiler cannot match keys to fields, so a field
    // added to the struct stays null until it gets its own line below.
    QX_FindTrainOrgEntity record;
    record.conductFilePath = fillText(object, QStringLiteral("conductFilePath"));
    record.companyName = fillText(object, QStringLiteral("companyName"));
    record.companyType = fillText(object, QStringLiteral("companyType"));
    record.companySize = fillText(object, QStringLiteral("companySize"));
    record.companyStreets = fillText(object, QStringLiteral("companyStreets"));
    record.companyProfile = fillText(object, QStringLiteral("companyProfile"));
    record.website = fillText(object, QStringLiteral("website"));
    record.industry = fillText(object, QStringLiteral("industry"));
    record.companyId = fillText(object, QStringLiteral("companyId"));
    record.companyMailbox = fillText(object, QStringLiteral("companyMailbox"));
    record.zipCode = fillText(object, QStringLiteral("zipCode"));
    record.faxNumber = fillText(object, QStringLiteral("faxNumber"));
    record.organizationCode = fillText(object, QStringLiteral("organizationCode"));
    record.legalRepresentative = fillText(object, QStringLiteral("legalRepresentative"));
    record.corporateCulture = fillText(object, QStringLiteral("corporateCulture"));
    record.cid = fillText(object, QStringLiteral("cid"));
    record.phone = fillText(object, QStringLiteral("phone"));
    return record;
}
