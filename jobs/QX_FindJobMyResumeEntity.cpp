/*
 * Turns the JSON of a resume into plain records of strings. QX_FindJobMyResumeEntity::fromReply
 * walks the top-level keys and hands each nested object or array to the fromReply of its record
 * type. Those share fillResumeRecord, which looks each key up in a table of member pointers, reads
 * the value with resumeText and passes it through a per-record conversion. Malformed input raises
 * no error: values of the wrong type end as empty text or leave the field at its default.
 */
#include "jobs/QX_FindJobMyResumeEntity.h"

#include "platform/foundation/TextNumber.h"
#include "uikit/NSString_Common.h"
#include "uikit/QX_ObjectJudge.h"

#include <QHash>
#include <QJsonArray>

namespace {

// Taken out of the current address and birth place when personal data is read.
const QString kCityDistrictsName = QStringLiteral("市辖区");

// Maps a JSON key to the member that receives it. To read a further field, add it to the record's
// table; a key without an entry is ignored.
template <typename Record>
using ResumeFields = QHash<QString, QString Record::*>;

// Fills a record from an object: every key naming a field, by the resume's reading of values,
// then `convert` for the keys that need it.
template <typename Record, typename Convert>
Record fillResumeRecord(const QJsonObject &object, const ResumeFields<Record> &fields, Convert convert) {
    // Fields whose key is absent from the object keep the record's defaults.
    Record record;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const auto field = fields.constFind(it.key());
        if (field != fields.constEnd()) {
            // `convert` gets the text after resumeText, so it need not deal with other JSON types,
            // and it runs only for keys in the table.
            record.*(field.value()) = convert(it.key(), QX_FindJobMyResumeEntity::resumeText(it.value()));
        }
    }
    return record;
}

template <typename Record>
QList<Record> resumeList(const QJsonArray &array) {
    QList<Record> records;
    for (const QJsonValue &element : array) {
        // An element that is not an object becomes an empty object and so a default record; the
        // list keeps the array's length and order.
        records.append(Record::fromReply(element.toObject()));
    }
    return records;
}

QString withLineBreaks(const QString &text) {
    return NSString_Common::changeStringWhenNeedRetureWithString(text);
}

}  // namespace

// Only JSON strings get through: a number such as 5, a null or a boolean becomes empty text, as
// does a string that isExistWithString refuses.
QString QX_FindJobMyResumeEntity::resumeText(const QJsonValue &value) {
    return value.isString() && QX_ObjectJudge::isExistWithString(value.toString()) ? value.toString()
                                                                                  : QString(QLatin1String(""));
}

// An upper limit, not a fixed width: "2020-05-01 08:30:00" cut to 10 gives "2020-05-01", while
// "2020-05" stays whole.
QString QX_FindJobMyResumeEntity::cut(const QString &text, qsizetype length) {
    return text.size() > length ? text.left(length) : text;
}

QX_FindJobSpinfoBeanEntity QX_FindJobSpinfoBeanEntity::fromReply(const QJsonObject &object) {
    using E = QX_FindJobSpinfoBeanEntity;
    // Static, so the table is built on the first call and reused; the other records do the same.
    static const ResumeFields<E> fields{
        {"name", &E::name}, {"sex", &E::sex}, {"birthDate", &E::birthDate},
        {"certificateTypeName", &E::certificateTypeName}, {"certificateNumber", &E::certificateNumber},
        {"phone", &E::phone}, {"email", &E::email}, {"currentAddress", &E::currentAddress},
        {"birthPlace", &E::birthPlace}, {"liveStreet", &E::liveStreet}, {"birthStreet", &E::birthStreet},
        {"education", &E::education}, {"nationName", &E::nationName}, {"politicalName", &E::politicalName},
        {"maritalStatusCode", &E::maritalStatusCode}, {"maritalStatusName", &E::maritalStatusName},
        {"workYears", &E::workYears}, {"accountId", &E::accountId}};
    // The text is taken by value because remove() below changes it in place.
    return fillResumeRecord(object, fields, [](const QString &key, QString text) {
        if (key == QLatin1String("birthDate")) {
            // A birth date is a date: never the time of day, also when it falls on today.
            return QX_FindJobMyResumeEntity::cut(text, 10);
        }
        if (key == QLatin1String("currentAddress") || key == QLatin1String("birthPlace")) {
            // Removes every occurrence: "北京市市辖区海淀区" becomes "北京市海淀区".
            return text.remove(kCityDistrictsName);
        }
        return text;
    });
}

QX_FindJobJobBeanEntity QX_FindJobJobBeanEntity::fromReply(const QJsonObject &object) {
    using E = QX_FindJobJobBeanEntity;
    static const ResumeFields<E> fields{{"jobType", &E::jobType},   {"money", &E::money},
                                        {"place", &E::place},       {"industry", &E::industry},
                                        {"industryName", &E::industryName}, {"job", &E::job},
                                        {"keyword", &E::keyword}};
    // No key needs converting here, so the texts are stored just as resumeText gives them.
    return fillResumeRecord(object, fields, [](const QString &, const QString &text) { return text; });
}

QX_FindJobEducationListEntity QX_FindJobEducationListEntity::fromReply(const QJsonObject &object) {
    using E = QX_FindJobEducationListEntity;
    static const ResumeFields<E> fields{
        {"statusCategory", &E::statusCategory}, {"vitaeId", &E::vitaeId}, {"beginTime", &E::beginTime},
        {"endTime", &E::endTime}, {"school", &E::school}, {"specialty", &E::specialty},
        {"evaluation", &E::evaluation}, {"trainContent", &E::trainContent}, {"isNational", &E::isNational},
        {"positionName", &E::positionName}};
    return fillResumeRecord(object, fields, [](const QString &key, const QString &text) {
        // Only the begin is cut to its date; endTime keeps whatever text was sent.
        return key == QLatin1String("beginTime") ? QX_FindJobMyResumeEntity::cut(text, 10) : text;
    });
}

QX_FindJobWorkExperienceListEntity QX_FindJobWorkExperienceListEntity::fromReply(const QJsonObject &object) {
    using E = QX_FindJobWorkExperienceListEntity;
    static const ResumeFields<E> fields{
        {"statusCategory", &E::statusCategory}, {"vitaeId", &E::vitaeId}, {"worktimeBegin", &E::worktimeBegin},
        {"worktimeEnd", &E::worktimeEnd}, {"company", &E::company}, {"industryDirection", &E::industryDirection},
        {"department", &E::department}, {"postOffice", &E::postOffice}, {"place", &E::place},
        {"responsibilities", &E::responsibilities}, {"experience", &E::experience}};
    // Three kinds of change: the begin is cut to the date, the two long texts get their line
    // breaks, and the category code becomes a word. worktimeEnd is stored as sent.
    return fillResumeRecord(object, fields, [](const QString &key, const QString &text) {
        if (key == QLatin1String("worktimeBegin")) {
            return QX_FindJobMyResumeEntity::cut(text, 10);
        }
        if (key == QLatin1String("responsibilities") || key == QLatin1String("experience")) {
            return withLineBreaks(text);
        }
        if (key == QLatin1String("statusCategory") && !text.isEmpty()) {
            // "3" is stored as "全职工作". A number without a case, such as "1", falls through and
            // keeps its original text. The education records leave their statusCategory
            // unconverted.
            switch (TextNumber::integerValue(text)) {
            case 2: return QStringLiteral("培训");
            case 3: return QStringLiteral("全职工作");
            case 4: return QStringLiteral("兼职工作");
            default: break;
            }
        }
        return text;
    });
}

QX_FindJobHonorPrListEntity QX_FindJobHonorPrListEntity::fromReply(const QJsonObject &object) {
    using E = QX_FindJobHonorPrListEntity;
    // The keys match the member names except "id", which goes to Id.
    static const ResumeFields<E> fields{
        {"honorId", &E::honorId}, {"id", &E::Id}, {"grantName", &E::grantName}, {"grantTime", &E::grantTime},
        {"grantUnits", &E::grantUnits}, {"grantLevel", &E::grantLevel}, {"ranking", &E::ranking},
        {"picPath", &E::picPath}, {"picPathList", &E::picPathList}, {"hobby", &E::hobby}};
    return fillResumeRecord(object, fields, [](const QString &, const QString &text) { return text; });
}

// Each key is handled on its own, so the result does not depend on their order. A key with a value
// of the wrong type matches no branch and leaves its member at the default, so a null list is
// simply an empty one.
QX_FindJobMyResumeEntity QX_FindJobMyResumeEntity::fromReply(const QJsonObject &data) {
    QX_FindJobMyResumeEntity resume;
    for (auto it = data.begin(); it != data.end(); ++it) {
        const QString key = it.key();
        const QJsonValue value = it.value();
        if (key == QLatin1String("skillStrs")) {
            // Bypasses resumeText: any string is kept as it is, without the isExistWithString
            // test, and only other JSON types become empty. favoriteStrs is read the same way.
            resume.skillStrs = value.isString() ? value.toString() : QString(QLatin1String(""));
        } else if (key == QLatin1String("favoriteStrs")) {
            resume.favoriteStrs = value.isString() ? value.toString() : QString(QLatin1String(""));
        } else if (key == QLatin1String("spinfoBean") && value.isObject()) {
            resume.spinfoBeans = QX_FindJobSpinfoBeanEntity::fromReply(value.toObject());
        } else if (key == QLatin1String("jobBean") && value.isObject()) {
            resume.jobBeans = QX_FindJobJobBeanEntity::fromReply(value.toObject());
        } else if (key == QLatin1String("educationList") && value.isArray()) {
            resume.educationLists = resumeList<QX_FindJobEducationListEntity>(value.toArray());
        } else if (key == QLatin1String("workExperienceList") && value.isArray()) {
            resume.workExperienceLists = resumeList<QX_FindJobWorkExperienceListEntity>(value.toArray());
        } else if (key == QLatin1String("honorPraiseList") && value.isArray()) {
            resume.honorPraiseLists = resumeList<QX_FindJobHonorPrListEntity>(value.toArray());
        }
    }
    return resume;
}
