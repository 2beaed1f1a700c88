#include "jobs/QX_FindJobServers.h"

#include "core/net/QX_NetworkHandle.h"
#include "core/net/QX_ReplyEnvelope.h"
#include "core/refdb/QX_SqliteManager.h"
#include "me/profile/QX_PersonalServers.h"

#include <QHash>
#include <QJsonArray>
#include <QSet>

#include <algorithm>
#include <numeric>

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
// are all the rows the list form can match, and walking them in table order gives what walking
// the whole table gives.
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
    afHandle()->JSONDataWithUrl(
        url,
        [this, success, failed](const QJsonValue &reply) {
            if (!QX_ReplyEnvelope(reply).isSuccess()) {
                if (failed) {
                    failed();
                }
                return;
            }
            const QList<QX_FindJobEntity> jobs = jobsFromReply(reply, areaRows());
            if (success) {
                success(jobs);
            }
        },
        [failed] {
            if (failed) {
                failed();
            }
        });
}

QList<QX_FindJobEntity> QX_FindJobServers::jobsFromReply(const QJsonValue &reply, const QList<QX_CityEntity> &areas) {
    QList<QX_FindJobEntity> jobs;
    const QJsonArray list = QX_ReplyEnvelope(reply).dataObject().value(QStringLiteral("list")).toArray();
    jobs.reserve(list.size());
    const AreasByFirstCharacter index = areasByFirstCharacter(areas);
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
    QList<int> rows(areas.size());
    std::iota(rows.begin(), rows.end(), 0);
    return listFormOver(address, areas, rows);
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
    for (const QX_CityEntity &area : areas) {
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
