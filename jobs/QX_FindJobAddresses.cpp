#include "jobs/QX_FindJobServers.h"

#include "core/net/QX_ReplyEnvelope.h"

#include <QHash>
#include <QJsonArray>

// The address forms of the jobs service: the shortened places of the job lists, the job page and
// the company page, against the area table of the reference database.

namespace {
const QString kCityDistricts = QStringLiteral("市辖区");
const QString kCityMark = QStringLiteral("市");

// A city name without its last character when it holds "市" anywhere ("西安市" → "西安").
QString withoutCityMark(const QString &name) {
    return name.contains(kCityMark) ? name.left(name.size() - 1) : name;
}

QString withoutCityDistricts(QString name) { return name.remove(kCityDistricts); }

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
