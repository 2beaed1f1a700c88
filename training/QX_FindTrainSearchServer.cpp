/*
 * Builds the training requests, sends them and reads each reply into dataDict_. A request method
 * empties dataDict_ and gives the network the callback made by answered, which runs the matching
 * fill function and passes a copy to success, or calls failed when that function refuses the
 * reply. Beside this, loadAllAdjectiveWithCity keeps the codes of the listed areas in cityDict_,
 * which searchCatalogueTypeChange consults first when it turns the chosen texts into the codes for
 * searchTrainUrl.
 */
#include "training/QX_FindTrainSearchServer.h"

#include "core/net/QX_ReplyEnvelope.h"
#include "core/net/QX_UrlQuery.h"
#include "core/refdb/QX_SqliteManager.h"
#include "platform/foundation/TextNumber.h"
#include "uikit/NSString_Common.h"
#include "uikit/QX_ObjectJudge.h"

#include <QJsonObject>

namespace {

const QString kTrainPageSize = QStringLiteral("10");

// A count of "page" as decimal text: a number truncated, a text by its integer value, else 0.
QString trainCountOf(const QJsonValue &reply, const QString &key) {
    // Each step of the chain tolerates a wrong shape: toObject() on anything but an object gives
    // an empty one, so a missing "page" or key ends as an undefined value and the count stays 0.
    const QJsonValue value = reply.toObject().value(QStringLiteral("page")).toObject().value(key);
    qint64 count = 0;
    if (value.isDouble()) {
        count = TextNumber::truncatedValue(value.toDouble());
    } else if (value.isString()) {
        count = TextNumber::integerValue(value.toString());
    }
    return QString::number(count);
}

void fillTrainPage(const QJsonValue &reply, QX_FindTrainDataDict &dict) {
    dict.pageCount = trainCountOf(reply, QStringLiteral("pageCount"));
    dict.totalCount = trainCountOf(reply, QStringLiteral("totalCount"));
}

// A page of the user's lists the screens can show: accepted, with its counts under "page" and its
// rows as a list (which an empty page may leave out). Anything else would empty the rows shown
// with "暂无数据！" as if the user had no course, so it is a failed request instead.
bool isUsableListPage(const QX_ReplyEnvelope &envelope, const QX_FindTrainDataDict &counted) {
    if (!envelope.isSuccess()) {
        return false;
    }
    const QJsonValue data = envelope.data();
    if (data.isArray()) {
        return true;
    }
    // Needs the counts of this same reply, so fillTrainPage has to run first. With "data" missing
    // or null, a totalCount of "0" is an empty list and passes, while "12" promises rows that did
    // not come and is refused.
    return (data.isUndefined() || data.isNull()) && counted.totalCount == QLatin1String("0");
}

// "status" of a detail reply: a reply accepted without a record to show counts as not accepted.
QString detailStatusOf(const QX_ReplyEnvelope &envelope) {
    // Only an accepted reply is overridden: with "data" null its status becomes "0", while a
    // refused reply keeps the number it came with.
    if (envelope.isSuccess() && !envelope.data().isObject()) {
        return QStringLiteral("0");
    }
    return QString::number(envelope.status());
}

}  // namespace

std::unique_ptr<QX_FindTrainSearchServer> QX_FindTrainSearchServer::defaultFindTrainSearchServer() {
    return std::make_unique<QX_FindTrainSearchServer>();
}

QStringList QX_FindTrainSearchServer::loadAllAdjectiveWithCity(const QString &cityName) {
    QX_SqliteManager *reader = QX_SqliteManager::shareSqliteManager();
    reader->createDataBase();
    const QString code = loadCityCodeWithCity(cityName);
    QList<QX_SchoolEntity> areas;
    // The length of the code tells the level: four characters are a city, whose districts are
    // listed, two are a province, whose cities are listed. Any other length, such as the empty
    // code of an unknown name, leaves the list empty.
    if (code.size() == 4) {
        areas = reader->selectDistrictWithCityName(code);
    } else if (code.size() == 2) {
        areas = reader->selectCitysWithProvinceName(code);
    }
    // Returns before cityDict_ is cleared, so the codes of the last list that had entries can
    // still be looked up.
    if (areas.isEmpty()) {
        return {};
    }
    QStringList names;
    names.reserve(areas.size());
    cityDict_.clear();
    for (const QX_SchoolEntity &area : areas) {
        names.append(area.areaName);
        // When two areas share a name, both stay in the returned list but the map keeps the code
        // of the later one.
        cityDict_.insert(area.areaName, area.areaCode);
    }
    return names;
}

QString QX_FindTrainSearchServer::loadAreaCoderWithAreaName(const QString &areaName) const {
    return cityDict_.value(areaName);
}

QString QX_FindTrainSearchServer::loadCityCodeWithCity(const QString &areaName) {
    // The database matches by the beginning of a name, so a blank one has to be stopped before the
    // query.
    if (!QX_ObjectJudge::isExistWithString(areaName)) {
        return QString(QLatin1String(""));
    }
    QX_SqliteManager *reader = QX_SqliteManager::shareSqliteManager();
    reader->createDataBase();
    return reader->selectAreaCodeWithAreaName(areaName);
}

QX_FindTrainSearchServer::SearchCodes QX_FindTrainSearchServer::searchCatalogueTypeChange(
    const SearchCodes &texts) const {
    SearchCodes codes;
    // The map goes first because it matches the whole name within the list loaded last; the
    // database, which matches beginnings across its areas, is asked only when the map gives no
    // code.
    codes.city = loadAreaCoderWithAreaName(texts.city);
    if (!QX_ObjectJudge::isExistWithString(codes.city)) {
        codes.city = loadCityCodeWithCity(texts.city);
    }
    if (!QX_ObjectJudge::isExistWithString(codes.city)) {
        codes.city = QString(QLatin1String(""));
    }
    codes.price = NSString_Common::getPriceChineseStringToNumString(texts.price);
    codes.classType = NSString_Common::getClassTypeChineseStringToNumString(texts.classType);
    codes.beginTime = NSString_Common::getBeginTimeChineseStringToNumString(texts.beginTime);
    return codes;
}

QString QX_FindTrainSearchServer::searchTrainUrl(const QString &trainBase, const QString &userId,
                                                 const QString &keyWord, const SearchCodes &codes, int pageNow) {
    return QX_UrlQuery::urlWithEndpoint(trainBase, QStringLiteral("searchtrain.json"),
                                        {{QStringLiteral("userId"), userId},
                                         {QStringLiteral("keyWord"), keyWord},
                                         {QStringLiteral("city"), codes.city},
                                         {QStringLiteral("coursePrice"), codes.price},
                                         {QStringLiteral("classType"), codes.classType},
                                         {QStringLiteral("classTime"), codes.beginTime},
                                         {QStringLiteral("pageNow"), QString::number(pageNow)},
                                         {QStringLiteral("pageSize"), kTrainPageSize}});
}

QString QX_FindTrainSearchServer::courseDetailUrl(const QString &trainBase, const QString &userId,
                                                  const QString &courseId) {
    return QX_UrlQuery::urlWithEndpoint(trainBase, QStringLiteral("querycoursedetails.json"),
                                        {{QStringLiteral("userId"), userId}, {QStringLiteral("courseId"), courseId}});
}

QString QX_FindTrainSearchServer::orgDetailUrl(const QString &jobBase, const QString &companyId) {
    return QX_UrlQuery::urlWithEndpoint(jobBase, QStringLiteral("companydetails.json"),
                                        {{QStringLiteral("companyId"), companyId}});
}

QString QX_FindTrainSearchServer::myApplyUrl(const QString &trainBase, const QString &userId, int pageNow) {
    return QX_UrlQuery::urlWithEndpoint(trainBase, QStringLiteral("queryenroll.json"),
                                        {{QStringLiteral("userId"), userId},
                                         {QStringLiteral("pageNow"), QString::number(pageNow)},
                                         {QStringLiteral("pageSize"), kTrainPageSize}});
}

QX_FormParameters QX_FindTrainSearchServer::myCollectParameters(const QString &userId, int pageNow) {
    return {{QStringLiteral("userId"), QX_FormParameters::fieldText(userId)},
            {QStringLiteral("pageNow"), QString::number(pageNow)},
            {QStringLiteral("pageSize"), kTrainPageSize}};
}

bool QX_FindTrainSearchServer::fillSearch(const QJsonValue &reply, QX_FindTrainDataDict &dict) {
    const QX_ReplyEnvelope envelope(reply);
    // Tested before anything is written, so a refused reply leaves the result as the request
    // emptied it.
    if (!envelope.isSuccess()) {
        return false;
    }
    fillTrainPage(reply, dict);
    dict.dataArr = QX_ReplyEnvelope::records<QX_FindTrainEntity>(envelope.data());
    return true;
}

void QX_FindTrainSearchServer::fillCourse(const QJsonValue &reply, QX_FindTrainDataDict &dict) {
    const QX_ReplyEnvelope envelope(reply);
    dict.status = detailStatusOf(envelope);
    // The record is filled even when the status says there is no course, so callers have to check
    // the status before they show it.
    dict.entity = QX_FindTrainCoureseEntity::fromReply(envelope.dataObject());
}

void QX_FindTrainSearchServer::fillOrg(const QJsonValue &reply, QX_FindTrainDataDict &dict) {
    const QX_ReplyEnvelope envelope(reply);
    dict.status = detailStatusOf(envelope);
    dict.dataEntity = QX_FindTrainOrgEntity::fromReply(envelope.dataObject());
}

bool QX_FindTrainSearchServer::fillMyList(const QJsonValue &reply, QX_FindTrainDataDict &dict) {
    const QX_ReplyEnvelope envelope(reply);
    // Without a "page" object the counts would read as "0", and a reply without "data" would then
    // pass for an empty list.
    if (!reply.toObject().value(QStringLiteral("page")).isObject()) {
        return false;
    }
    fillTrainPage(reply, dict);
    if (!isUsableListPage(envelope, dict)) {
        // The counts had to be written before the page could be judged, so a refusal takes them
        // back.
        dict.pageCount.clear();
        dict.totalCount.clear();
        return false;
    }
    // Rows are read only once the page has passed, so a refused one leaves myDataArr untouched.
    dict.myDataArr = QX_ReplyEnvelope::records<QX_FindTrainMyEntity>(envelope.data());
    return true;
}

void QX_FindTrainSearchServer::fillOperate(const QJsonValue &reply, QX_FindTrainDataDict &dict) {
    const QX_ReplyEnvelope envelope(reply);
    dict.status = QString::number(envelope.status());
    dict.msg = envelope.msg();
}

// Wraps a reader and the caller's two callbacks into the one callback the network takes. The
// callback holds this and writes to dataDict_, so the object has to live until the reply has come.
QX_NetworkHandle::Success QX_FindTrainSearchServer::answered(Fill fill, Success success, Failed failed) {
    return [this, fill = std::move(fill), success = std::move(success), failed = std::move(failed)](
               const QJsonValue &reply) {
        if (!fill(reply, dataDict_)) {
            // Calling an empty std::function throws, so both callbacks are tested and a caller may
            // pass none.
            if (failed) {
                failed();
            }
            return;
        }
        // The caller gets what this answer wrote even when it sends its next request (which
        // empties the shared result) before it has read everything.
        const QX_FindTrainDataDict answer = dataDict_;
        if (success) {
            success(answer);
        }
    };
}

void QX_FindTrainSearchServer::requestSearchFindtrainDataWithUrl(const QString &url, Success success,
                                                                 Failed failed) {
    dataDict_ = {};
    // The failed callback is needed twice, inside the wrapper for a reply the reader refuses and
    // beside it for a request that fails, so it is copied; success has one user and is moved.
    network()->JSONDataWithUrl(url, answered(&QX_FindTrainSearchServer::fillSearch, std::move(success), failed),
                               failed);
}

namespace {

// The readers that accept every reply.
template <void (*Read)(const QJsonValue &, QX_FindTrainDataDict &)>
bool trainAlways(const QJsonValue &reply, QX_FindTrainDataDict &dict) {
    // Gives a reader without a result the bool that Fill expects. As it is true for every reply,
    // the wrapper goes on to success, and failed is left to the network.
    Read(reply, dict);
    return true;
}

}  // namespace

void QX_FindTrainSearchServer::requestFindtrainCoureseDataWithUrl(const QString &url, Success success,
                                                                  Failed failed) {
    dataDict_ = {};
    network()->JSONDataWithUrl(url, answered(trainAlways<&QX_FindTrainSearchServer::fillCourse>, std::move(success), failed),
                               failed);
}

void QX_FindTrainSearchServer::requestFindtrainOrgDataWithUrl(const QString &url, Success success, Failed failed) {
    // The course and the organisation share one status field. If the course answers "1" and the
    // organisation then "0", each callback's copy holds its own status, but dataDict() shows "0"
    // afterwards; read the status from the copy.
    dataDict_ = {};
    network()->JSONDataWithUrl(url, answered(trainAlways<&QX_FindTrainSearchServer::fillOrg>, std::move(success), failed),
                               failed);
}

void QX_FindTrainSearchServer::requestFindtrainMyDataWithUrl(const QString &url, Success success, Failed failed) {
    dataDict_ = {};
    network()->JSONDataWithUrl(url, answered(&QX_FindTrainSearchServer::fillMyList, std::move(success), failed),
                               failed);
}

void QX_FindTrainSearchServer::requestFindtrainMyCollectDataWithUrl(const QString &url,
                                                                    const QX_FormParameters &parameters,
                                                                    Success success, Failed failed) {
    dataDict_ = {};
    // Sent as a form instead of a URL query, yet read by the same fillMyList as the booked
    // courses, so a change to that reader affects both lists.
    network()->postJSONWithUrl(url, parameters,
                               answered(&QX_FindTrainSearchServer::fillMyList, std::move(success), failed),
                               failed);
}

void QX_FindTrainSearchServer::requestFindtrainApplyAndCollectWithUrl(const QString &url,
                                                                      const QX_FormParameters &parameters,
                                                                      Success success, Failed failed) {
    dataDict_ = {};
    // A refused booking or collection also arrives through success, with its status and msg, so
    // the caller must check the status before treating it as done.
    network()->postJSONWithUrl(url, parameters,
                               answered(trainAlways<&QX_FindTrainSearchServer::fillOperate>, std::move(success), failed),
                               failed);
}
