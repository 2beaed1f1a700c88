#include "jobs/QX_FindJobServers.h"

#include "core/net/QX_NetworkHandle.h"
#include "core/net/QX_ReplyEnvelope.h"
#include "core/net/QX_UrlQuery.h"
#include "core/refdb/QX_SqliteManager.h"
#include "me/profile/QX_PersonalServers.h"
#include "platform/foundation/TextNumber.h"

#include <QHash>
#include <QJsonArray>
#include <QSet>

#include <algorithm>

namespace {
const QStringList kJobTypes{QStringLiteral("全职"), QStringLiteral("兼职"), QStringLiteral("实习")};
const QStringList kPushDates{QStringLiteral("不限"),     QStringLiteral("最近三天"), QStringLiteral("最近一周"),
                             QStringLiteral("最近两周"), QStringLiteral("最近一月"), QStringLiteral("最近两月")};
const QStringList kSalaryBands{QStringLiteral("3000元以下"), QStringLiteral("3000-5000元"),
                               QStringLiteral("5000-8000元"), QStringLiteral("8000-10000元"),
                               QStringLiteral("10000元以上")};
const QString kCityDistricts = QStringLiteral("市辖区");
const QString kCityMark = QStringLiteral("市");

qint64 indexIn(const QStringList &list, const QString &text) {
    const qsizetype index = list.indexOf(text);
    return index < 0 ? QX_FindJobServers::kNotFound : qint64(index);
}

// A city name without its last character when it holds "市" anywhere ("西安市" → "西安").
QString withoutCityMark(const QString &name) {
    return name.contains(kCityMark) ? name.left(name.size() - 1) : name;
}

QString withoutCityDistricts(QString name) { return name.remove(kCityDistricts); }

QStringList partsOf(const QString &joined) { return joined.split(QLatin1Char(',')); }

// The area rows by the first character of their names, each list in table order. A name can
// only occur in an address holding its first character, so the rows of an address's characters
// are all the rows the address forms can match, and walking them in table order gives what
// walking the whole table gives.
using AreasByFirstCharacter = QHash<QChar, QList<int>>;

AreasByFirstCharacter areasByFirstCharacter(const QList<QX_CityEntity> &areas) {
    AreasByFirstCharacter index;
    for (int i = 0; i < areas.size(); ++i) {
        if (!areas.at(i).areaName.isEmpty()) {
            index[areas.at(i).areaName.at(0)].append(i);
        }
    }
    return index;
}

// The index of the list last asked about, kept with a copy of that list: the reference
// database hands out copies of one kept area table, so every page and detail asks about the same
// rows. A list that shares the kept copy's rows (the same data pointer while the copy holds them)
// has the same rows: any change to either would first have given it rows of its own.
const AreasByFirstCharacter &areaIndexOf(const QList<QX_CityEntity> &areas) {
    struct Kept {
        QList<QX_CityEntity> areas;
        AreasByFirstCharacter index;
    };
    static Kept kept;
    if (areas.isEmpty()) {
        static const AreasByFirstCharacter none;
        return none;
    }
    if (kept.areas.constData() != areas.constData() || kept.areas.size() != areas.size()) {
        kept.index = areasByFirstCharacter(areas);
        kept.areas = areas;
    }
    return kept.index;
}

// The rows whose names may occur in `address`, in table order.
QList<int> candidateAreas(const QString &address, const AreasByFirstCharacter &index) {
    QList<int> rows;
    QSet<QChar> seen;
    for (const QChar c : address) {
        if (!seen.contains(c)) {
            seen.insert(c);
            rows += index.value(c);
        }
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The list form over the rows `rows` of `areas` (indexes in table order).
QString listFormOver(const QString &address, const QList<QX_CityEntity> &areas, const QList<int> &rows) {
    QString result;
    QString city;
    QString district;
    for (const int row : rows) {
        const QX_CityEntity &area = areas.at(row);
        if (area.areaName.isEmpty() || !address.contains(area.areaName)) {
            continue;
        }
        if (area.areaLevel == QLatin1String("2")) {
            QString candidate = area.areaName;
            if (area.areaName.contains(kCityDistricts)) {
                const QStringList pieces = address.split(kCityDistricts);
                const QString first = withoutCityMark(pieces.first());
                district = withoutCityDistricts(pieces.last());
                result = first + QLatin1Char('-') + district;
                candidate = first;
            }
            city = withoutCityMark(candidate);
        }
        if (area.areaLevel == QLatin1String("3")) {
            district = withoutCityDistricts(area.areaName);
        }
    }
    if (result.isEmpty()) {
        result = city.isEmpty() ? district : city + QLatin1Char('-') + district;
    }
    return result;
}
}  // namespace

QX_FindJobServers::QX_FindJobServers() = default;

QX_FindJobServers::QX_FindJobServers(qint64 editResumeType) : editTypes_(editResumeType) {}

QX_FindJobServers::~QX_FindJobServers() = default;

QX_NetworkHandle *QX_FindJobServers::afHandle() {
    if (!afHandle_) {
        afHandle_ = std::make_unique<QX_NetworkHandle>();
    }
    return afHandle_.get();
}

void QX_FindJobServers::setAfHandle(std::unique_ptr<QX_NetworkHandle> handle) { afHandle_ = std::move(handle); }

QX_SqliteManager *QX_FindJobServers::sqliteManager() {
    if (!sqliteManager_) {
        sqliteManager_ = QX_SqliteManager::shareSqliteManager();
        sqliteManager_->createDataBase();
    }
    return sqliteManager_;
}

QX_PersonalServers *QX_FindJobServers::perServers() {
    if (!perServers_) {
        perServers_ = std::make_unique<QX_PersonalServers>();
    }
    return perServers_.get();
}

QList<QX_CityEntity> QX_FindJobServers::areaRows() { return sqliteManager()->selectCityInfo(); }

void QX_FindJobServers::requestFindJobApplyListWithURL(const QString &url, JobListSuccess success, Failed failed) {
    sendJudged(
        url, nullptr,
        [this, success](const QJsonValue &reply) {
            const QList<QX_FindJobEntity> jobs = jobsFromReply(reply, areaRows());
            if (success) {
                success(jobs);
            }
        },
        std::move(failed));
}

QList<QX_FindJobEntity> QX_FindJobServers::jobsFromReply(const QJsonValue &reply, const QList<QX_CityEntity> &areas) {
    QList<QX_FindJobEntity> jobs;
    const QJsonArray list = QX_ReplyEnvelope(reply).dataObject().value(QStringLiteral("list")).toArray();
    jobs.reserve(list.size());
    const AreasByFirstCharacter &index = areaIndexOf(areas);
    for (const QJsonValue &element : list) {
        QX_FindJobEntity job = QX_FindJobEntity::fromReply(element.toObject());
        job.site = listFormOver(job.site, areas, candidateAreas(job.site, index));
        jobs.append(job);
    }
    return jobs;
}

QVariantMap QX_FindJobServers::getfindJobKindTypeButtonMessage() {
    return {{QStringLiteral("title"), QStringLiteral("选择工作类型")}, {QStringLiteral("name"), kJobTypes}};
}

qint64 QX_FindJobServers::getfindJobKindTypeButtonIndextWithString(const QString &text) {
    return indexIn(kJobTypes, text);
}

QVariantMap QX_FindJobServers::getfindJobPushDateButtonMessage() {
    return {{QStringLiteral("title"), QStringLiteral("选择发布日期")}, {QStringLiteral("name"), kPushDates}};
}

qint64 QX_FindJobServers::getfindJobPushDateButtonIndxtMessageWithString(const QString &text) {
    return indexIn(kPushDates, text);
}

qint64 QX_FindJobServers::getfindJobBeansMoneyIndxtMessageWithString(const QString &text) {
    const qint64 index = indexIn(kSalaryBands, text);
    return index == kNotFound ? kNotFound : index + 1;
}

QString QX_FindJobServers::getCityCordeWithCityName(const QString &name) {
    // A blank name begins every area name: it would give the table's last row.
    if (name.trimmed().isEmpty()) {
        return QString(QLatin1String(""));
    }
    const QString code = sqliteManager()->selectAreaCodeWithAreaName(name);
    return code.isNull() ? QString(QLatin1String("")) : code;
}

QX_FindJobChooserContent QX_FindJobServers::getfindProfessionButtonMessageWithCurrentString(const QString &current) {
    QX_FindJobChooserContent content;
    content.hints << QStringLiteral("  最多可选择三项");
    const QStringList chosen = partsOf(current);
    for (QX_FindJobSchoolEntity row : sqliteManager()->selectIndustryData()) {
        row.ifMakeFlage = !chosen.contains(row.schoolName);
        content.rows.append(row);
    }
    return content;
}

QX_FindJobChooserContent QX_FindJobServers::getfindJobChooseJobWithCurrentIString(const QString &industries,
                                                                                  const QString &positions) {
    QX_FindJobChooserContent content;
    content.hints << QStringLiteral("  最多可选择五项");
    const QStringList chosen = partsOf(positions);
    for (QX_FindJobSchoolEntity row : sqliteManager()->selectJobPostion(partsOf(industries))) {
        row.ifMakeFlage = !chosen.contains(row.schoolName);
        content.rows.append(row);
    }
    return content;
}

QString QX_FindJobServers::showCurrentIndustryStringWithSeletedEntity(const QList<QX_FindJobSchoolEntity> &rows) {
    QStringList names;
    for (const QX_FindJobSchoolEntity &row : rows) {
        names << row.schoolName;
    }
    const QString joined = names.join(QLatin1Char(','));
    return joined.isEmpty() ? QStringLiteral("不限") : joined;
}

QString QX_FindJobServers::getIndustryCodeStrs(const QStringList &names) {
    QStringList codes;
    for (const QString &name : names) {
        codes << sqliteManager()->selectJobIndustryCodeFromIndustry(name);
    }
    return codes.join(QLatin1Char(','));
}

QString QX_FindJobServers::interceptionAddress(const QString &address) {
    return interceptionAddress(address, areaRows());
}

QString QX_FindJobServers::interceptionAddressForJobDetail(const QString &address) {
    return interceptionAddressForJobDetail(address, areaRows());
}

QString QX_FindJobServers::interceptionAddressForCommpanyDetail(const QString &address) {
    return interceptionAddressForCommpanyDetail(address, areaRows());
}

QString QX_FindJobServers::interceptionAddress(const QString &address, const QList<QX_CityEntity> &areas) {
    return listFormOver(address, areas, candidateAreas(address, areaIndexOf(areas)));
}

QString QX_FindJobServers::interceptionAddressForJobDetail(const QString &address, const QList<QX_CityEntity> &areas) {
    const QString shortened = interceptionAddress(address, areas);
    const qsizetype dash = shortened.lastIndexOf(QLatin1Char('-'));
    const QString last = dash < 0 ? shortened : shortened.mid(dash + 1);
    const qsizetype at = last.isEmpty() ? -1 : address.lastIndexOf(last);
    return shortened + (at < 0 ? address : address.mid(at + last.size()));
}

QString QX_FindJobServers::interceptionAddressForCommpanyDetail(const QString &address,
                                                               const QList<QX_CityEntity> &areas) {
    QString city;
    QString district;
    QString rest;
    // Only the rows whose names may occur in the address, in table order (see candidateAreas).
    for (const int row : candidateAreas(address, areaIndexOf(areas))) {
        const QX_CityEntity &area = areas.at(row);
        if (area.areaName.isEmpty() || !address.contains(area.areaName)) {
            continue;
        }
        if (area.areaLevel == QLatin1String("2")) {
            city = withoutCityMark(area.areaName);
        }
        if (area.areaLevel == QLatin1String("3")) {
            district = withoutCityDistricts(area.areaName);
            rest = address.mid(address.lastIndexOf(area.areaName) + area.areaName.size());
        }
    }
    QString joined = city + district + rest;
    return joined.remove(QLatin1Char(' '));
}

// ---- the job and company detail, the records and shielding ----

namespace {
using JobKind = QX_UrlQuery::Kind;
const QString kShieldRequestFailed = QStringLiteral("网络开小差");
}  // namespace

void QX_FindJobServers::sendJudged(const QString &url, const QX_FormParameters *form,
                                   std::function<void(const QJsonValue &)> accepted, Failed failed) {
    auto onReply = [accepted, failed](const QJsonValue &reply) {
        if (!QX_ReplyEnvelope(reply).isSuccess()) {
            if (failed) {
                failed();
            }
            return;
        }
        accepted(reply);
    };
    auto onFail = [failed] {
        if (failed) {
            failed();
        }
    };
    if (form) {
        afHandle()->postJSONWithUrl(url, *form, onReply, onFail);
    } else {
        afHandle()->JSONDataWithUrl(url, onReply, onFail);
    }
}

void QX_FindJobServers::requestDataObject(const QString &url, std::function<void(const QJsonObject &)> accepted,
                                          Failed failed) {
    sendJudged(
        url, nullptr,
        [accepted, failed](const QJsonValue &reply) {
            const QJsonValue data = QX_ReplyEnvelope(reply).data();
            if (!data.isObject()) {
                if (failed) {
                    failed();
                }
                return;
            }
            accepted(data.toObject());
        },
        failed);
}

void QX_FindJobServers::requestFindJobJobDetailMessageWithURL(const QString &url, PositionSuccess success,
                                                              Failed failed) {
    requestDataObject(
        url,
        [this, success](const QJsonObject &data) {
            QX_FindJobPositionDetailEntity job = QX_FindJobPositionDetailEntity::fromReply(data);
            job.site = interceptionAddressForJobDetail(job.site);
            if (success) {
                success(job);
            }
        },
        failed);
}

void QX_FindJobServers::requestFindJobCompanyDetailMessageWithURL(const QString &url, CompanySuccess success,
                                                                  Failed failed) {
    requestDataObject(
        url,
        [this, success](const QJsonObject &data) {
            QX_FindJobCompanyDetailEntity company = QX_FindJobCompanyDetailEntity::fromReply(data);
            company.companyStreets = interceptionAddressForCommpanyDetail(company.companyStreets);
            if (success) {
                success(company);
            }
        },
        failed);
}

void QX_FindJobServers::requestFindJobCollectedListWithURL(const QString &url, JobListSuccess success, Failed failed) {
    requestFindJobApplyListWithURL(url, std::move(success), std::move(failed));
}

void QX_FindJobServers::requestFindJobRecuitmentListWithURL(const QString &url, JobListSuccess success,
                                                            Failed failed) {
    requestFindJobApplyListWithURL(url, std::move(success), std::move(failed));
}

void QX_FindJobServers::upLoadFindJobJACDatailDateWithURL(const QString &url, const QX_FormParameters &parameters,
                                                          MessageSuccess success, Failed failed) {
    sendJudged(
        url, &parameters,
        [success](const QJsonValue &reply) {
            if (success) {
                success(QX_ReplyEnvelope(reply).msg());
            }
        },
        failed);
}

void QX_FindJobServers::requestFindJobShareCommpanyWithUrl(const QString &url) {
    sendJudged(
        url, nullptr,
        [this](const QJsonValue &reply) {
            const QJsonValue list = QX_ReplyEnvelope(reply).dataObject().value(QStringLiteral("list"));
            QVariantList companies;
            for (const QJsonValue &element : list.toArray()) {
                const QJsonObject item = element.toObject();
                companies.append(QVariantMap{
                    {QStringLiteral("companyName"), QX_FindJobEntity::jobText(item.value(QStringLiteral("companyName")))},
                    {QStringLiteral("companyId"), QX_FindJobEntity::jobText(item.value(QStringLiteral("companyId")))}});
            }
            if (QX_FindJobServersDelegate *delegate = delegate_.get()) {
                delegate->backDataToController(companies);
            }
        },
        {});
}

void QX_FindJobServers::shieldCompanySucceedWithUrl(const QString &url) {
    afHandle()->JSONDataWithUrl(
        url,
        [this](const QJsonValue &reply) {
            const QX_ReplyEnvelope envelope(reply);
            if (QX_FindJobServersDelegate *delegate = delegate_.get()) {
                // A refusal that says nothing still says the unshield failed.
                delegate->backIfShieldSucceedMsg(
                    envelope.isSuccess() ? envelope.msg() : envelope.msgOr(kShieldRequestFailed), envelope.isSuccess());
            }
        },
        [this] {
            if (QX_FindJobServersDelegate *delegate = delegate_.get()) {
                delegate->backIfShieldSucceedMsg(kShieldRequestFailed, false);
            }
        });
}

QVariantMap QX_FindJobServers::getMyResumeSharedMessage() {
    return {{QStringLiteral("titleName"), QStringLiteral("+屏蔽公司")},
            {QStringLiteral("subTitleName"), QStringLiteral("  已屏蔽的公司")}};
}

QString QX_FindJobServers::jobDetailsUrl(const QString &base, const QString &userId, const QString &jobId) {
    return QX_UrlQuery::checkedUrlWithEndpoint(base, QStringLiteral("jobdetails.json"),
                                               {{QStringLiteral("userId"), userId, JobKind::Id},
                                                {QStringLiteral("jobId"), jobId, JobKind::Id}});
}

QString QX_FindJobServers::companyDetailsUrl(const QString &base, const QString &companyId) {
    return QX_UrlQuery::checkedUrlWithEndpoint(base, QStringLiteral("companydetails.json"),
                                               {{QStringLiteral("companyId"), companyId, JobKind::Id}});
}

QString QX_FindJobServers::companyJobsUrl(const QString &base, const QString &companyId) {
    return QX_UrlQuery::checkedUrlWithEndpoint(base, QStringLiteral("companyjob.json"),
                                               {{QStringLiteral("companyId"), companyId, JobKind::Id},
                                                {QStringLiteral("pageIndex"), QStringLiteral("1"), JobKind::Id},
                                                {QStringLiteral("pageSize"), QStringLiteral("100"), JobKind::Id}});
}

QString QX_FindJobServers::userListUrl(const QString &base, const QString &endpoint, const QString &userId) {
    return QX_UrlQuery::checkedUrlWithEndpoint(base, endpoint, {{QStringLiteral("userId"), userId, JobKind::Id}});
}

QString QX_FindJobServers::searchCompanyUrl(const QString &base, const QString &userId, const QString &name) {
    return QX_UrlQuery::checkedUrlWithEndpoint(base, QStringLiteral("searchcompany.json"),
                                               {{QStringLiteral("userId"), userId, JobKind::Id},
                                                {QStringLiteral("companyName"), name, JobKind::Text},
                                                {QStringLiteral("pageIndex"), QStringLiteral("1"), JobKind::Id},
                                                {QStringLiteral("pageSize"), QStringLiteral("20"), JobKind::Id}});
}

QString QX_FindJobServers::shieldChangeUrl(const QString &base, const QString &endpoint, const QString &userId,
                                           const QString &companyId) {
    return QX_UrlQuery::checkedUrlWithEndpoint(base, endpoint,
                                               {{QStringLiteral("userId"), userId, JobKind::Id},
                                                {QStringLiteral("companyId"), companyId, JobKind::Id}});
}

QX_FormParameters QX_FindJobServers::collectionForm(const QString &userId, const QString &jobId,
                                                    const QString &operationType) {
    return {{QStringLiteral("userId"), userId},
            {QStringLiteral("jobId"), jobId},
            {QStringLiteral("operationType"), operationType}};
}

// ---- the resume preview ----

namespace {

const QString kPersonalSection = QStringLiteral("个人信息");
const QString kIntentionSection = QStringLiteral("求职意向");
const QString kEducationSection = QStringLiteral("教育经历");
const QString kWorkSection = QStringLiteral("工作经历");
const QString kSkillSection = QStringLiteral("我的技能");
const QString kHobbySection = QStringLiteral("我的爱好");
const QString kHonourSection = QStringLiteral("获得荣誉");
const QString kNoLeftText = QStringLiteral("tilte");
const QString kPartSeparator = QStringLiteral(" | ");

using PreviewLine = QX_FindJobPreviewRow::Line;

QX_FindJobPreviewRow linesRow(const QList<PreviewLine> &lines) {
    QX_FindJobPreviewRow row;
    row.lines = lines;
    return row;
}

bool previewHasText(const QString &text) { return !text.trimmed().isEmpty(); }

// Appends `part` when it has text, after " | " unless the text so far is empty or ends in a space.
void appendPart(QString &text, const QString &part) {
    if (!previewHasText(part)) {
        return;
    }
    if (!text.isEmpty() && !text.endsWith(QLatin1Char(' '))) {
        text += kPartSeparator;
    }
    text += part;
}

QString withoutBreakSpace(const QString &text) {
    QString result = text;
    return previewHasText(result) ? result.replace(QStringLiteral("\n "), QStringLiteral("\n")) : result;
}

}  // namespace

QString QX_FindJobServers::nameAtPosition(const QStringList &names, const QString &position) {
    if (!TextNumber::isDecimalId(position.trimmed(), 9)) {
        return QString(QLatin1String(""));
    }
    const qint64 n = TextNumber::integerValue(position);
    return n >= 1 && n <= names.size() ? names.at(n - 1) : QString(QLatin1String(""));
}

QString QX_FindJobServers::spinfoBeanSubTitleString(const QX_FindJobSpinfoBeanEntity &personal,
                                                    const QStringList &politicalNames) {
    QString text = QStringLiteral(" ");
    appendPart(text, personal.sex);
    if (previewHasText(personal.maritalStatusCode)) {
        appendPart(text, TextNumber::integerValue(personal.maritalStatusCode) == 1 ? QStringLiteral("已婚")
                                                                                   : QStringLiteral("未婚"));
    }
    appendPart(text, personal.birthDate);
    appendPart(text, personal.education);
    appendPart(text, personal.nationName);
    appendPart(text, nameAtPosition(politicalNames, personal.politicalName));
    return text.mid(1);
}

QList<QX_FindJobPreviewHeader> QX_FindJobServers::getFindJobPreViewMyResumeHeaderViewMessage() {
    return {{QStringLiteral("getjob_jl_gr"), kPersonalSection}, {QStringLiteral("getjob_jl_yx"), kIntentionSection},
            {QStringLiteral("getjob_jl_jy"), kEducationSection}, {QStringLiteral("getjob_jl_gz"), kWorkSection},
            {QStringLiteral("getjob_jl_jn"), kSkillSection},     {QStringLiteral("getjob_jl_ah"), kHobbySection},
            {QStringLiteral("getjob_jl_ry"), kHonourSection}};
}

QX_FindJobPreviewSections QX_FindJobServers::getFindJobPreViewMyResumeOldViewMessage() {
    const auto empty = [](const QStringList &labels) {
        QList<PreviewLine> lines;
        for (const QString &label : labels) {
            lines.append({label, QString()});
        }
        return linesRow(lines);
    };
    return {
        {kPersonalSection, {empty({kNoLeftText, kNoLeftText, QStringLiteral("出生地:"), QStringLiteral("居住地:"),
                                   QStringLiteral("身份证:"), QStringLiteral("Tel:"), QStringLiteral("E-mail:")})}},
        {kIntentionSection, {empty({QStringLiteral("工作类型:"), QStringLiteral("职位:"), QStringLiteral("行业方向:"),
                                    QStringLiteral("期望薪资:"), QStringLiteral("工作地点")})}},
        {kEducationSection, {empty({QString()})}},
        {kWorkSection, {empty({QString()})}},
        {kSkillSection, {empty({QString()})}},
        {kHobbySection, {empty({QString()})}},
        {kHonourSection, {empty({QString()})}},
    };
}

QX_FindJobPreviewSections QX_FindJobServers::getFindJobPreViewMyResumeOldViewMessageWithDict(
    QX_FindJobMyResumeEntity &resume) {
    QX_SqliteManager *sqlite = sqliteManager();
    return previewSections(resume, perServers()->selectAllPoliticalType(), perServers()->selectAllEducationType(),
                           [sqlite](const QString &code) { return sqlite->selectJobIndustryNameFromIndustryCode(code); });
}

QX_FindJobPreviewSections QX_FindJobServers::previewSections(
    QX_FindJobMyResumeEntity &resume, const QStringList &politicalNames, const QStringList &educationNames,
    const std::function<QString(const QString &code)> &industryName) {
    QX_FindJobPreviewSections sections;
    const QX_FindJobSpinfoBeanEntity personal = resume.spinfoBeans.value_or(QX_FindJobSpinfoBeanEntity{});
    const QX_FindJobJobBeanEntity intention = resume.jobBeans.value_or(QX_FindJobJobBeanEntity{});

    const QString certificate = previewHasText(personal.certificateTypeName)
                                    ? personal.certificateTypeName + QStringLiteral(":")
                                    : QStringLiteral("证件类型:");
    sections.insert(kPersonalSection, {linesRow({{QString(), personal.name},
                                                 {kNoLeftText, spinfoBeanSubTitleString(personal, politicalNames)},
                                                 {QStringLiteral("出生地:"), personal.birthPlace},
                                                 {QStringLiteral("居住地:"), personal.currentAddress},
                                                 {certificate, personal.certificateNumber},
                                                 {QStringLiteral("Tel:"), personal.phone},
                                                 {QStringLiteral("E-mail:"), personal.email}})});

    QStringList industries;
    if (previewHasText(intention.industry) && industryName) {
        for (const QString &code : intention.industry.split(QLatin1Char(','))) {
            const QString name = previewHasText(code) ? industryName(code) : QString();
            if (previewHasText(name)) {
                industries << name;
            }
        }
    }
    QString money;
    if (intention.money == QStringLiteral("面议")) {
        money = intention.money;
    } else if (previewHasText(intention.money)) {
        money = intention.money + QStringLiteral("/月");
    }
    sections.insert(kIntentionSection, {linesRow({{QStringLiteral("工作类型:"), intention.jobType},
                                                  {QStringLiteral("职位:"), intention.job},
                                                  {QStringLiteral("行业方向:"), industries.join(QLatin1Char(','))},
                                                  {QStringLiteral("期望薪资:"), money},
                                                  {QStringLiteral("工作地点:"), intention.place}})});

    QList<QX_FindJobPreviewRow> work;
    for (const auto &item : resume.workExperienceLists.value_or(QList<QX_FindJobWorkExperienceListEntity>{})) {
        QString kind = item.statusCategory;
        if (kind == QStringLiteral("全职工作")) {
            kind = QStringLiteral("全职");
        } else if (kind == QStringLiteral("兼职工作")) {
            kind = QStringLiteral("兼职");
        }
        work.append(linesRow({{QStringLiteral("时间:"), item.worktimeBegin},
                              {QStringLiteral("单位:"), item.company},
                              {QStringLiteral("行业方向:"), item.industryDirection},
                              {QStringLiteral("部门:"), item.department},
                              {QStringLiteral("工作类型:"), kind},
                              {QStringLiteral("岗位:"), item.postOffice},
                              {QStringLiteral("岗位职责:"), withoutBreakSpace(item.responsibilities)},
                              {QStringLiteral("工作经验:"), withoutBreakSpace(item.experience)}}));
    }
    sections.insert(kWorkSection, work);

    QList<QX_FindJobPreviewRow> education;
    for (const auto &item : resume.educationLists.value_or(QList<QX_FindJobEducationListEntity>{})) {
        const qint64 category = TextNumber::integerValue(item.statusCategory);
        if (category == 1) {
            education.append(linesRow({{QStringLiteral("时间:"), item.beginTime},
                                       {QStringLiteral("学校:"), item.school},
                                       {QStringLiteral("专业:"), item.specialty},
                                       {QStringLiteral("学历:"), nameAtPosition(educationNames, item.evaluation)}}));
        } else if (category == 2) {
            education.append(linesRow({{QStringLiteral("时间:"), item.beginTime},
                                       {QStringLiteral("培训机构:"), item.school},
                                       {QStringLiteral("培训内容:"), item.trainContent}}));
        }
    }
    sections.insert(kEducationSection, education);

    if (!previewHasText(resume.favoriteStrs)) {
        resume.favoriteStrs = QString(QLatin1String(""));
    }
    if (!previewHasText(resume.skillStrs)) {
        resume.skillStrs = QString(QLatin1String(""));
    }
    sections.insert(kHobbySection, {linesRow({{QString(), resume.favoriteStrs}})});
    sections.insert(kSkillSection, {linesRow({{QString(), resume.skillStrs}})});

    QList<QX_FindJobPreviewRow> honours;
    for (const auto &item : resume.honorPraiseLists.value_or(QList<QX_FindJobHonorPrListEntity>{})) {
        QString text = item.grantTime;
        for (const QString &part : {item.grantName, item.grantUnits, item.grantLevel, item.ranking}) {
            appendPart(text, part);
        }
        QX_FindJobPreviewRow row;
        row.honour = true;
        row.honourText = text;
        row.picPath = item.picPath;
        honours.append(row);
    }
    sections.insert(kHonourSection, honours);
    return sections;
}

void QX_FindJobServers::requestFindJobPreviewMyResumeDateWithURL(const QString &url, PreviewSuccess success,
                                                                 Failed failed) {
    requestDataObject(
        url,
        [this, success](const QJsonObject &data) {
            QX_FindJobMyResumeEntity resume = QX_FindJobMyResumeEntity::fromReply(data);
            const QX_FindJobPreviewSections sections = getFindJobPreViewMyResumeOldViewMessageWithDict(resume);
            if (success) {
                success(sections);
            }
        },
        failed);
}

// ---- the resume hub, the resume editor and its submissions ----

void QX_FindJobServers::requestFindJobMyResumeIfPublicWithURL(const QString &url, MessageSuccess success,
                                                              Failed failed) {
    requestDataObject(
        url,
        [success, failed](const QJsonObject &data) {
            // The state of the user's privacy must be the server's: a reply without it says nothing.
            const QJsonValue isOpen = data.value(QStringLiteral("isOpen"));
            if (!isOpen.isString() || isOpen.toString().trimmed().isEmpty()) {
                if (failed) {
                    failed();
                }
                return;
            }
            if (success) {
                success(isOpen.toString());
            }
        },
        failed);
}

void QX_FindJobServers::upDateFindJobMyResumeIfPublicWithURL(const QString &url, const QX_FormParameters &parameters,
                                                             MessageSuccess success, Failed failed) {
    upLoadFindJobJACDatailDateWithURL(url, parameters, std::move(success), std::move(failed));
}

void QX_FindJobServers::requestFindJobEditMyResumeDateWithURL(const QString &url, ResumeSuccess success,
                                                              Failed failed) {
    requestDataObject(
        url,
        [success](const QJsonObject &data) {
            if (success) {
                success(QX_FindJobMyResumeEntity::fromReply(data));
            }
        },
        failed);
}

void QX_FindJobServers::refreshFindJobEditMyResumeDateWithURL(const QString &url, MessageSuccess success,
                                                              Failed failed) {
    sendJudged(
        url, nullptr,
        [success](const QJsonValue &reply) {
            if (success) {
                success(QX_ReplyEnvelope(reply).msg());
            }
        },
        failed);
}

void QX_FindJobServers::upDateFindJobEditMyResumeDatechangeSexWithURLString(const QString &url,
                                                                           const QX_FormParameters &parameters,
                                                                           MessageSuccess success, Failed failed) {
    upLoadFindJobJACDatailDateWithURL(url, parameters, std::move(success), std::move(failed));
}

void QX_FindJobServers::upLoadFindJobApplicationWithURL(const QString &url, const QX_FormParameters &parameters,
                                                        MessageSuccess success, Failed failed) {
    upLoadFindJobJACDatailDateWithURL(url, parameters, std::move(success), std::move(failed));
}

void QX_FindJobServers::upLoadFindJobJobEnsureInserTutorApplyUrlURL(const QString &url,
                                                                    const QX_FormParameters &parameters,
                                                                    MessageSuccess success, Failed failed) {
    upLoadFindJobJACDatailDateWithURL(url, parameters, std::move(success), std::move(failed));
}

void QX_FindJobServers::upLoadFindJobGuideIdApplyUrlURL(const QString &url, const QX_FormParameters &parameters,
                                                        MessageSuccess success, Failed failed) {
    upLoadFindJobJACDatailDateWithURL(url, parameters, std::move(success), std::move(failed));
}

void QX_FindJobServers::judgeResumeWithFindJobPreviewMyResumeDateWithURL(const QString &url, JudgeResult result,
                                                                         Failed failed) {
    requestDataObject(
        url, [result](const QJsonObject &data) { judgeResumeWithEntity(QX_FindJobMyResumeEntity::fromReply(data), result); },
        failed);
}

void QX_FindJobServers::judgeResumeWithEntity(const QX_FindJobMyResumeEntity &resume, const JudgeResult &result) {
    static const QString kName = QStringLiteral("简历中姓名信息不完善,请尽快完善!");
    static const QString kSex = QStringLiteral("简历中性别信息不完善,请尽快完善!");
    static const QString kBasic = QStringLiteral("简历中基本信息不完善,请尽快完善!");
    static const QString kIntention = QStringLiteral("简历中求职意向信息不完善,请尽快完善!");
    const auto empty = [](const QString &text) { return text.trimmed().isEmpty(); };
    const auto gap = [&]() -> QString {
        if (!resume.spinfoBeans || empty(resume.spinfoBeans->name)) {
            return kName;
        }
        const QX_FindJobSpinfoBeanEntity &p = *resume.spinfoBeans;
        if (empty(p.sex)) {
            return kSex;
        }
        for (const QString *value : {&p.phone, &p.birthDate, &p.education, &p.currentAddress}) {
            if (empty(*value)) {
                return kBasic;
            }
        }
        if (!resume.jobBeans) {
            return kIntention;
        }
        const QX_FindJobJobBeanEntity &j = *resume.jobBeans;
        for (const QString *value : {&j.industryName, &j.jobType, &j.job, &j.money, &j.industry}) {
            if (empty(*value)) {
                return kIntention;
            }
        }
        return {};
    }();
    if (result) {
        result(gap, gap.isEmpty());
    }
}

namespace {
const QString kIntentionTitle = QStringLiteral("求职意向");
const QString kBasicTitle = QStringLiteral("基本资料");
const QString kEducationTitle = QStringLiteral("教育经历");
const QString kWorkTitle = QStringLiteral("工作经历");
const QString kSkillTitle = QStringLiteral("我的技能");
const QString kHobbyTitle = QStringLiteral("我的爱好");
const QString kHonourTitle = QStringLiteral("收获荣誉");

QX_FindJobEditResumeRow valueRow(const QString &label, const QString &value) {
    return {QX_FindJobEditResumeRow::Kind::Value, label, value};
}

QList<QX_FindJobEditResumeRow> intentionRows(const QX_FindJobJobBeanEntity &j) {
    return {valueRow(QStringLiteral("期望薪资"), j.money.isEmpty() ? QString() : QStringLiteral("%1/月").arg(j.money)),
            valueRow(QStringLiteral("行业方向"), j.industryName), valueRow(QStringLiteral("工作地点"), j.place),
            valueRow(QStringLiteral("工作类型"), j.jobType), valueRow(QStringLiteral("职位"), j.job)};
}
}  // namespace

QList<QX_FindJobEditResumeHeader> QX_FindJobServers::getFindJobEditMyResumeOldViewMessage() const {
    const QString up = QStringLiteral("trade_filter_gray_up");
    const auto other = [&](const QString &title) {
        return QX_FindJobEditResumeHeader{title, up, QStringLiteral("去自信完善"), QStringLiteral("pushBtnImage")};
    };
    if (isCollegeEditType(editTypes_)) {
        return {other(kBasicTitle), other(kEducationTitle), other(kWorkTitle), other(kHonourTitle)};
    }
    return {QX_FindJobEditResumeHeader{kIntentionTitle, up, QStringLiteral("编辑"), QStringLiteral("paint")},
            other(kBasicTitle), other(kEducationTitle), other(kWorkTitle), other(kSkillTitle), other(kHobbyTitle),
            other(kHonourTitle)};
}

QX_FindJobEditResumeModel QX_FindJobServers::getFindJobEditMyResumeOldViewMessageWith(
    const QX_FindJobMyResumeEntity &resume) {
    return editResumeRows(editTypes_, resume, perServers()->selectAllPoliticalType());
}

QX_FindJobEditResumeModel QX_FindJobServers::editResumeRows(qint64 editType, const QX_FindJobMyResumeEntity &resume,
                                                            const QStringList &politicalNames) {
    const QX_FindJobSpinfoBeanEntity s = resume.spinfoBeans.value_or(QX_FindJobSpinfoBeanEntity{});
    QX_FindJobEditResumeModel model;
    model.name = s.name;
    model.sex = s.sex;
    // The record carries a 1-based position in the list of political statuses, as the preview reads it.
    const QString political = nameAtPosition(politicalNames, s.politicalName);
    const auto listRows = [](const auto &records, auto date, auto name) {
        QList<QX_FindJobEditResumeRow> rows;
        for (const auto &record : records.value_or(std::remove_cvref_t<decltype(*records)>{})) {
            rows.append({QX_FindJobEditResumeRow::Kind::List, date(record), name(record)});
        }
        return rows;
    };
    if (isCollegeEditType(editType)) {
        model.sections.insert(kBasicTitle, {valueRow(QStringLiteral("证件类型"), s.certificateTypeName),
                                            valueRow(QStringLiteral("证件号码"), s.certificateNumber),
                                            valueRow(QStringLiteral("出生日期"), s.birthDate),
                                            valueRow(QStringLiteral("联系电话"), s.phone),
                                            valueRow(QStringLiteral("邮箱"), s.email),
                                            valueRow(QStringLiteral("政治面貌"), political),
                                            valueRow(QStringLiteral("学历"), s.education)});
    } else {
        model.sections.insert(kIntentionTitle, intentionRows(resume.jobBeans.value_or(QX_FindJobJobBeanEntity{})));
        model.sections.insert(kBasicTitle, {valueRow(QStringLiteral("证件类型"), s.certificateTypeName),
                                            valueRow(QStringLiteral("证件号码"), s.certificateNumber),
                                            valueRow(QStringLiteral("出生日期"), s.birthDate),
                                            valueRow(QStringLiteral("电话号码"), s.phone),
                                            valueRow(QStringLiteral("邮箱"), s.email),
                                            valueRow(QStringLiteral("政治面貌"), political),
                                            valueRow(QStringLiteral("婚姻状况"), s.maritalStatusName),
                                            valueRow(QStringLiteral("民族"), s.nationName),
                                            valueRow(QStringLiteral("学历"), s.education),
                                            valueRow(QStringLiteral("居住地"), s.currentAddress),
                                            valueRow(QStringLiteral("出生地"), s.birthPlace)});
        model.sections.insert(kSkillTitle, {{QX_FindJobEditResumeRow::Kind::Tags, QString(), resume.skillStrs}});
        model.sections.insert(kHobbyTitle, {{QX_FindJobEditResumeRow::Kind::Tags, QString(), resume.favoriteStrs}});
    }
    model.sections.insert(kEducationTitle, listRows(resume.educationLists, [](const auto &r) { return r.beginTime; },
                                                    [](const auto &r) { return r.school; }));
    model.sections.insert(kWorkTitle, listRows(resume.workExperienceLists, [](const auto &r) { return r.worktimeBegin; },
                                               [](const auto &r) { return r.company; }));
    model.sections.insert(kHonourTitle, listRows(resume.honorPraiseLists, [](const auto &r) { return r.grantTime; },
                                                 [](const auto &r) { return r.grantUnits; }));
    return model;
}

QX_FindJobEditResumeModel QX_FindJobServers::getFindJobEditMyResumeViewMessageWith(
    const QX_FindJobMyResumeEntity &resume) const {
    Q_UNUSED(resume)
    QX_FindJobEditResumeModel model;
    QList<QX_FindJobEditResumeRow> basic;
    for (const char *label : {"证件类型", "证件号码", "出生日期", "电话号码", "邮箱", "政治面貌", "婚姻状况", "民族", "学历",
                              "居住地:", "出生地:"}) {
        basic.append(valueRow(QString::fromUtf8(label), QString()));
    }
    model.sections.insert(kBasicTitle, basic);
    model.sections.insert(kEducationTitle, {});
    model.sections.insert(kWorkTitle, {});
    model.sections.insert(kHonourTitle, {});
    if (!isCollegeEditType(editTypes_)) {
        model.sections.insert(kIntentionTitle, intentionRows({}));
        model.sections.insert(kSkillTitle, {{QX_FindJobEditResumeRow::Kind::Tags, QString(), QString()}});
        model.sections.insert(kHobbyTitle, {{QX_FindJobEditResumeRow::Kind::Tags, QString(), QString()}});
    }
    return model;
}

// ---- the job intention form ----

void QX_FindJobServers::requestFindJobBeansWithUrl(const QString &url, MessageSuccess success, Failed failed) {
    requestDataObject(
        url,
        [success](const QJsonObject &data) {
            if (success) {
                success(QX_FindJobEntity::jobText(data.value(QStringLiteral("jobId"))));
            }
        },
        failed);
}

void QX_FindJobServers::upLoadFindJobJobBeansWithURL(const QString &url, const QX_FormParameters &parameters,
                                                     MessageSuccess success, Failed failed) {
    upLoadFindJobJACDatailDateWithURL(url, parameters, std::move(success), std::move(failed));
}

namespace {
QString codesFollowedByComma(const QString &names, const std::function<QString(const QString &)> &code) {
    QString out;
    for (const QString &name : names.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString one = code(name);
        if (!one.isEmpty()) {
            out += one + QLatin1Char(',');
        }
    }
    return out;
}

QString positionText(qint64 position) {
    return position == QX_FindJobServers::kNotFound ? QString(QLatin1String("")) : QString::number(position);
}
}  // namespace

QString QX_FindJobServers::industryCodeStringWithIndustryName(const QString &names) {
    QX_SqliteManager *sqlite = sqliteManager();
    return codesFollowedByComma(names, [sqlite](const QString &name) { return sqlite->selectJobIndustryCodeFromIndustry(name); });
}

QString QX_FindJobServers::jobCodeStringWithJobName(const QString &names) {
    QX_SqliteManager *sqlite = sqliteManager();
    return codesFollowedByComma(names, [sqlite](const QString &name) { return sqlite->selectJobCodeFromJobName(name); });
}

QList<QStringList> QX_FindJobServers::getFindJobJobBeanesViewDataWith(const QX_FindJobJobBeanEntity &record) {
    return {{QStringLiteral("类型"), QStringLiteral("期望薪资"), QStringLiteral("工作地点"), QStringLiteral("行业方向"),
             QStringLiteral("职位")},
            {record.jobType, record.money, record.place, record.industryName, record.job}};
}

QX_FormParameters QX_FindJobServers::jobBeansForm(const QString &userId, const QString &intentionId,
                                                  const QStringList &rows) {
    const auto row = [&rows](int i) { return i < rows.size() ? rows.at(i) : QString(); };
    return {{QStringLiteral("userId"), userId},
            {QStringLiteral("intentionId"), QX_FormParameters::fieldText(intentionId)},
            {QStringLiteral("jobType"), positionText(getfindJobKindTypeButtonIndextWithString(row(0)))},
            {QStringLiteral("money"), positionText(getfindJobBeansMoneyIndxtMessageWithString(row(1)))},
            {QStringLiteral("place"), getCityCordeWithCityName(row(2))},
            {QStringLiteral("industry"), industryCodeStringWithIndustryName(row(3))},
            {QStringLiteral("professionType"), jobCodeStringWithJobName(row(4))}};
}
