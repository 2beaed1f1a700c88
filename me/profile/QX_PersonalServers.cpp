#include "me/profile/QX_PersonalServers.h"

#include "core/net/QX_ReplyEnvelope.h"
#include "core/refdb/QX_SqliteManager.h"
#include "uikit/QX_ObjectJudge.h"

#include <QHash>

namespace {

const QString kPersonalCityDistrict = QStringLiteral("市辖区");

// Hong Kong, Macao and Taiwan are one area each in the chooser, whatever rows the database holds.
QString personalSpecialRegionName(const QString &provinceName) {
    if (provinceName == QStringLiteral("香港特别行政区")) {
        return QStringLiteral("香港");
    }
    if (provinceName == QStringLiteral("澳门特别行政区")) {
        return QStringLiteral("澳门");
    }
    if (provinceName == QStringLiteral("台湾省")) {
        return QStringLiteral("台湾");
    }
    return {};
}

bool personalContainsAny(const QString &text, std::initializer_list<const char *> names) {
    for (const char *name : names) {
        if (text.contains(QString::fromUtf8(name))) {
            return true;
        }
    }
    return false;
}

}  // namespace

const QString QX_PersonalServers::kRequestFailure = QStringLiteral("数据请求失败！");

QX_PersonalServers::QX_PersonalServers() = default;
QX_PersonalServers::~QX_PersonalServers() = default;

QX_NetworkHandle &QX_PersonalServers::network() {
    if (!network_) {
        network_ = std::make_unique<QX_NetworkHandle>();
    }
    return *network_;
}

QX_SqliteManager *QX_PersonalServers::sqlMgr() {
    if (!sqlMgr_) {
        sqlMgr_ = QX_SqliteManager::shareSqliteManager();
        sqlMgr_->createDataBase();
    }
    return sqlMgr_;
}

QStringList QX_PersonalServers::selectAllCertificateType() {
    return sqlMgr()->queryCertificateType();
}

QStringList QX_PersonalServers::selectAllPoliticalType() {
    return sqlMgr()->querypoliticalType();
}

QStringList QX_PersonalServers::selectAllNationType() {
    return sqlMgr()->queryNationType();
}

QStringList QX_PersonalServers::selectAllEducationType() {
    return sqlMgr()->queryEducationType();
}

QX_PersonalServers::AreaTree QX_PersonalServers::selectAllCityInfo() {
    // One read of the area table, grouped here, gives the tree the reader's per-province and
    // per-city prefix queries would give: at one query instead of one per province and city it
    // is built within a frame each time the sheet opens.
    const QList<QX_CityEntity> rows = sqlMgr()->selectCityInfo();
    QList<const QX_CityEntity *> cityRows;
    QList<const QX_CityEntity *> districtRows;
    for (const QX_CityEntity &row : rows) {
        if (row.areaLevel == QLatin1String("2")) {
            cityRows.append(&row);
        } else if (row.areaLevel == QLatin1String("3")) {
            districtRows.append(&row);
        }
    }
    // District names by the leading part of their code that a city's code of that length matches.
    QHash<qsizetype, QHash<QString, QStringList>> districtsByPrefix;
    const auto districtsOf = [&](const QString &cityCode) {
        auto byLength = districtsByPrefix.find(cityCode.size());
        if (byLength == districtsByPrefix.end()) {
            QHash<QString, QStringList> grouped;
            for (const QX_CityEntity *district : districtRows) {
                if (district->areaCode.size() >= cityCode.size()) {
                    grouped[district->areaCode.left(cityCode.size())].append(district->areaName);
                }
            }
            byLength = districtsByPrefix.insert(cityCode.size(), grouped);
        }
        return byLength->value(cityCode);
    };

    AreaTree tree;
    for (const QX_CityEntity &row : rows) {
        if (!QX_ObjectJudge::isExistWithString(row.areaLevel) || row.areaLevel != QLatin1String("1")) {
            continue;
        }
        AreaProvince province{row.areaName, {}};
        const QString special = personalSpecialRegionName(row.areaName);
        if (!special.isEmpty()) {
            province.cities.append(AreaCity{special, {special}});
            tree.append(province);
            continue;
        }
        for (const QX_CityEntity *cityRow : cityRows) {
            if (!cityRow->areaCode.startsWith(row.areaCode) || !QX_ObjectJudge::isExistWithString(cityRow->areaName)) {
                continue;
            }
            QStringList districts = cityRow->areaCode.isEmpty() ? QStringList() : districtsOf(cityRow->areaCode);
            if (!districts.isEmpty() && districts.first() == kPersonalCityDistrict) {
                districts.removeAll(kPersonalCityDistrict);
            }
            const QString cityName = cityRow->areaName == kPersonalCityDistrict
                                         ? row.areaName.chopped(qMin<qsizetype>(1, row.areaName.size()))
                                         : cityRow->areaName;
            province.cities.append(AreaCity{cityName, districts});
        }
        tree.append(province);
    }
    return tree;
}

QStringList QX_PersonalServers::getHistoryCityCode(const QString &code, const QString &historyCity) {
    if (personalContainsAny(historyCity, {"香港", "澳门", "台湾"})) {
        return {historyCity, historyCity.left(2), historyCity.left(2)};
    }
    if (personalContainsAny(historyCity, {"北京", "天津", "上海", "重庆"})) {
        const QStringList pieces = historyCity.split(QStringLiteral("市"));
        return {pieces.first() + QStringLiteral("市"), pieces.first(), pieces.last()};
    }
    return sqlMgr()->selecProvinceAndCityAndDistrictNameFromDistrictCode(code);
}

QString QX_PersonalServers::getAreaSectionCodeWithDistrictCode(const QString &code) {
    if (!QX_ObjectJudge::isExistWithString(code) || code == QLatin1String("(null)") || code.size() < 2) {
        return QStringLiteral("");
    }
    const QString first = code.left(2);
    const QString second = code.size() >= 5 ? code.left(4) : first;
    return QStringLiteral("%1,%2,%3").arg(first, second, code);
}

void QX_PersonalServers::requestMineRootDataWithUrl(const QString &url, MineSuccess success, Failed failed) {
    QX_ReplyEnvelope::Handlers handlers = QX_ReplyEnvelope::handlers(
        kRequestFailure,
        [success = std::move(success)](const QX_ReplyEnvelope &envelope) {
            if (success) {
                success(QX_MineEntity::fromReply(envelope.dataObject()));
            }
        },
        std::move(failed));
    network().JSONDataWithUrl(url, std::move(handlers.success), std::move(handlers.fail));
}

// The upload and the updates hand the reply's "msg" to success (the upload's is the portrait's address).
QX_ReplyEnvelope::Handlers QX_PersonalServers::messageHandlers(TextSuccess success, Failed failed) {
    return QX_ReplyEnvelope::handlers(
        kRequestFailure,
        [success = std::move(success)](const QX_ReplyEnvelope &envelope) {
            if (success) {
                success(envelope.msg());
            }
        },
        std::move(failed));
}

void QX_PersonalServers::uploadPersonalHeadImageWithUrl(const QString &url,
                                                        const QX_NetworkHandle::Parameters &parameter,
                                                        const QX_PhotoDataModel &imgModel, TextSuccess success,
                                                        Failed failed) {
    QX_ReplyEnvelope::Handlers handlers = messageHandlers(std::move(success), std::move(failed));
    network().postUploadWithUrlFileData(url, parameter, imgModel.imgData, QStringLiteral("file"), imgModel.imgName,
                                        QStringLiteral("jpg"), std::move(handlers.success),
                                        std::move(handlers.fail));
}

void QX_PersonalServers::postForMessage(const QString &url, const QX_NetworkHandle::Parameters &parameter,
                                        TextSuccess success, Failed failed) {
    QX_ReplyEnvelope::Handlers handlers = messageHandlers(std::move(success), std::move(failed));
    network().postJSONWithUrl(url, parameter, std::move(handlers.success), std::move(handlers.fail));
}

void QX_PersonalServers::updatePersonalMessageWithUrl(const QString &url, const QX_NetworkHandle::Parameters &parameter,
                                                      TextSuccess success, Failed failed) {
    postForMessage(url, parameter, std::move(success), std::move(failed));
}

void QX_PersonalServers::updateSignatureWithUrl(const QString &url, const QX_NetworkHandle::Parameters &parameter,
                                                TextSuccess success, Failed failed) {
    postForMessage(url, parameter, std::move(success), std::move(failed));
}

void QX_PersonalServers::updateBasicInfoWithUrl(const QString &url, const QX_NetworkHandle::Parameters &parameter,
                                                TextSuccess success, Failed failed) {
    postForMessage(url, parameter, std::move(success), std::move(failed));
}

QString QX_PersonalServers::appendPersonalStringWithEntity(const QX_MineEntity &entity) {
    QString out;
    for (const QString &value : {entity.fullName, entity.sex}) {
        if (QX_ObjectJudge::isExistWithString(value)) {
            out += value;
        }
    }
    return out;
}

QString QX_PersonalServers::appendBasicInfoStringWithEntity(const QX_MineEntity &entity) {
    QString liveArea = entity.liveAreaName;
    liveArea.remove(kPersonalCityDistrict);
    QString birthArea = entity.birthPlaceName;
    birthArea.remove(kPersonalCityDistrict);
    QString out;
    for (const QString &value :
         {entity.certificateTypeName, entity.certificateNumber, entity.birthDate, entity.personalPhone, entity.mail,
          entity.politicalStatusName, entity.maritalStatusName, entity.nationName, entity.highestEducationName,
          liveArea, entity.liveStreet, birthArea, entity.birthStreet}) {
        if (QX_ObjectJudge::isExistWithString(value)) {
            out += value;
        }
    }
    return out;
}
