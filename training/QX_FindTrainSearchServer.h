#pragma once

#include "core/net/QX_FormParameters.h"
#include "core/net/QX_NetworkHandle.h"
#include "launcher/QX_DirectRoot.h"
#include "training/QX_FindTrainCoureseEntity.h"
#include "training/QX_FindTrainEntity.h"
#include "training/QX_FindTrainMyEntity.h"
#include "training/QX_FindTrainOrgEntity.h"

#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <functional>
#include <memory>

// What one answer of the training service carries. Each request writes only its own fields (see
// the requests below); counts and "status" are decimal text.
struct QX_FindTrainDataDict {
    QString status;
    QString msg;
    QString pageCount;
    QString totalCount;
    QList<QX_FindTrainEntity> dataArr;      // the course search's rows
    QList<QX_FindTrainMyEntity> myDataArr;  // the rows of the user's booked or collected courses
    QX_FindTrainCoureseEntity entity;       // the course detail
    QX_FindTrainOrgEntity dataEntity;       // the organisation detail
};

// The requests of the training area: the course search, a course and its organisation, the
// user's booked and collected courses, booking, collecting and removing a collection; and the
// filter bar's texts turned into the codes the search sends, through the reference database.
//
// Every request empties `dataDict()` first; its answer fills it and hands `success` a copy of
// what it holds then, which stays whole even when the caller sends its next request from inside
// the callback. The course detail screen sends
// its two requests on one object at once: each answer writes every field its caller reads before
// calling back, so they may come in either order. `failed` runs when the request itself failed,
// for a search reply whose "status" is not 1, and for a page of the user's lists that is refused
// or of another shape. The details and the operations reach `success` whatever their status:
// the screens judge it.
class QX_FindTrainSearchServer final : public QX_DirectRoot {
public:
    using Success = std::function<void(const QX_FindTrainDataDict &dataDict)>;
    using Failed = std::function<void()>;

    // The codes of a search, as searchCatalogueTypeChange gives them.
    struct SearchCodes {
        QString city;
        QString price;
        QString classType;
        QString beginTime;
    };

    // A new object each time; the caller keeps it while its requests are out.
    [[nodiscard]] static std::unique_ptr<QX_FindTrainSearchServer> defaultFindTrainSearchServer();

    // The districts of a city (4-digit code) or the cities of a province (2-digit code), in the
    // reference database's order; nothing for any other name, and then cityDict stays as it was.
    // A non-empty list replaces cityDict by name to code.
    [[nodiscard]] QStringList loadAllAdjectiveWithCity(const QString &cityName);
    // The code cityDict holds for an area name; null when it holds none.
    [[nodiscard]] QString loadAreaCoderWithAreaName(const QString &areaName) const;
    // The reference database's code of the last area whose name begins with the name; empty for
    // a blank name (which would otherwise match every area) and for no match.
    [[nodiscard]] static QString loadCityCodeWithCity(const QString &areaName);
    // The filter bar's four titles ("city" carrying the current city for the unchosen "地区")
    // as the codes the search sends; a title in no table gives the empty text.
    [[nodiscard]] SearchCodes searchCatalogueTypeChange(const SearchCodes &texts) const;
    [[nodiscard]] const QMap<QString, QString> &cityDict() const { return cityDict_; }

    // The request URLs. Every value is encoded as a URL component, so a keyword holding "&",
    // "=" or "#" searches for itself; pages are asked ten at a time.
    [[nodiscard]] static QString searchTrainUrl(const QString &trainBase, const QString &userId,
                                                const QString &keyWord, const SearchCodes &codes, int pageNow);
    [[nodiscard]] static QString courseDetailUrl(const QString &trainBase, const QString &userId,
                                                 const QString &courseId);
    [[nodiscard]] static QString orgDetailUrl(const QString &jobBase, const QString &companyId);
    [[nodiscard]] static QString myApplyUrl(const QString &trainBase, const QString &userId, int pageNow);
    // The form of "querycollect.json" for a page.
    [[nodiscard]] static QX_FormParameters myCollectParameters(const QString &userId, int pageNow);

    // GET "searchtrain.json": pageCount, totalCount and dataArr, only for "status" 1.
    void requestSearchFindtrainDataWithUrl(const QString &url, Success success, Failed failed);
    // GET "querycoursedetails.json": status and entity; an accepted reply whose "data" is no
    // object has status "0", as it has no course to show.
    void requestFindtrainCoureseDataWithUrl(const QString &url, Success success, Failed failed);
    // GET "companydetails.json" of the jobs module: status and dataEntity, "0" as for the course.
    void requestFindtrainOrgDataWithUrl(const QString &url, Success success, Failed failed);
    // GET "queryenroll.json": pageCount, totalCount and myDataArr, only for a usable page (see
    // fillMyList).
    void requestFindtrainMyDataWithUrl(const QString &url, Success success, Failed failed);
    // POST "querycollect.json": as the booked courses.
    void requestFindtrainMyCollectDataWithUrl(const QString &url, const QX_FormParameters &parameters,
                                              Success success, Failed failed);
    // POST "addoperate.json" or "deloperate.json": status and msg.
    void requestFindtrainApplyAndCollectWithUrl(const QString &url, const QX_FormParameters &parameters,
                                                Success success, Failed failed);

    [[nodiscard]] const QX_FindTrainDataDict &dataDict() const { return dataDict_; }

    // How each reply is read, for the service and the fuzz target. A reply of another shape reads
    // as empty fields and counts of "0"; fillSearch answers false for a "status" other than 1;
    // fillMyList answers false unless "status" is 1, "page" an object and "data" a list (left
    // out only by a page whose "totalCount" is 0), and then writes nothing.
    [[nodiscard]] static bool fillSearch(const QJsonValue &reply, QX_FindTrainDataDict &dict);
    static void fillCourse(const QJsonValue &reply, QX_FindTrainDataDict &dict);
    static void fillOrg(const QJsonValue &reply, QX_FindTrainDataDict &dict);
    [[nodiscard]] static bool fillMyList(const QJsonValue &reply, QX_FindTrainDataDict &dict);
    static void fillOperate(const QJsonValue &reply, QX_FindTrainDataDict &dict);

private:
    using Fill = std::function<bool(const QJsonValue &reply, QX_FindTrainDataDict &dict)>;
    [[nodiscard]] QX_NetworkHandle::Success answered(Fill fill, Success success, Failed failed);

    QMap<QString, QString> cityDict_;
    QX_FindTrainDataDict dataDict_;
};
