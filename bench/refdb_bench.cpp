// The reference database and the search-history store open and close their file around every
// lookup. Measured here as a user meets it: the three columns of the city picker (provinces, the
// first province's cities, the first city's districts) and one history pick written and read back.
#include "core/AppDelegate.h"
#include "core/QX_SearchHisDB.h"
#include "core/refdb/QX_SqliteManager.h"
#include "jobs/QX_FindJobServers.h"
#include "me/profile/QX_PersonalServers.h"
#include "platform/foundation/Container.h"
#include "platform/ui/Application.h"

#include <benchmark/benchmark.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include "platform/foundation/SourceTree.h"

namespace {

void BM_CityPickerThreeColumns(benchmark::State &state) {
    Container::setBundle(sourceTreeBundleDir());
    QX_SqliteManager::resetDataBase();
    QX_SqliteManager *db = QX_SqliteManager::shareSqliteManager();
    db->createDataBase();
    qint64 rows = 0;
    for (auto _ : state) {
        const QList<QX_SchoolEntity> provinces = db->selectAllProvince();
        const QList<QX_SchoolEntity> cities = db->selectCitysWithProvinceName(provinces.value(0).schoolCode);
        const QList<QX_SchoolEntity> districts = db->selectDistrictWithCityName(cities.value(0).areaCode);
        rows = provinces.size() + cities.size() + districts.size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_CityPickerThreeColumns)->Unit(benchmark::kMicrosecond);

// A job-list reply of 100 rows (the company page asks for 100), as its bytes arrive.
QByteArray jobReplyOf100() {
    static const char *const places[] = {"陕西省西安市雁塔区科技路10号", "陕西省西安市碑林区南大街55号",
                                         "北京市市辖区东城区东长安街1号", "广东省深圳市南山区科技园南区8栋",
                                         "陕西省咸阳市秦都区人民西路20号"};
    QJsonArray list;
    for (int i = 0; i < 100; ++i) {
        list.append(QJsonObject{{"jobId", QString::number(20001 + i)},
                                {"jobTitle", "软件工程师"},
                                {"companyName", "西安云启科技有限公司"},
                                {"salaryRange", "5000-8000元"},
                                {"site", QString::fromUtf8(places[i % 5])},
                                {"createTime", "2026-03-01 09:00:00"},
                                {"browseCnt", "12"}});
    }
    return QJsonDocument(QJsonObject{{"status", 1}, {"data", QJsonObject{{"list", list}}}}).toJson();
}

// The job rows of the reply: arg 0 without the address shortening; 1 the app's way: the area
// rows as the reference database keeps them, each row walking only the areas whose first
// character its address holds; 2 each row through the service's own list form (the same kept
// rows and index); 3 the same as 1 with the rows passed once for the reply.
void BM_JobReplyOf100Rows(benchmark::State &state) {
    Container::setBundle(sourceTreeBundleDir());
    QX_SqliteManager::resetDataBase();
    QX_FindJobServers servers;
    const QByteArray bytes = jobReplyOf100();
    const int mode = int(state.range(0));
    qsizetype shown = 0;
    for (auto _ : state) {
        const QJsonValue reply = QJsonDocument::fromJson(bytes).object();
        QList<QX_FindJobEntity> rows;
        if (mode == 1) {
            rows = QX_FindJobServers::jobsFromReply(reply, servers.sqliteManager()->selectCityInfo());
        } else {
            rows = QX_FindJobServers::jobsFromReply(reply, {});
            const QList<QX_CityEntity> areas =
                mode == 3 ? servers.sqliteManager()->selectCityInfo() : QList<QX_CityEntity>();
            for (int i = 0; mode >= 2 && i < rows.size(); ++i) {
                const QString site =
                    reply[QStringLiteral("data")][QStringLiteral("list")][i][QStringLiteral("site")].toString();
                rows[i].site = mode == 2 ? servers.interceptionAddress(site)
                                         : QX_FindJobServers::interceptionAddress(site, areas);
            }
        }
        shown = rows.size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(shown);
}
BENCHMARK(BM_JobReplyOf100Rows)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// The residence chooser's area tree as first built: one query for all areas, one per province and
// one per city, the database opened and closed around each (the reader's prefix queries).
void BM_AreaTreePerQuery(benchmark::State &state) {
    Container::setBundle(sourceTreeBundleDir());
    QX_SqliteManager::resetDataBase();
    QX_SqliteManager *db = QX_SqliteManager::shareSqliteManager();
    db->createDataBase();
    qint64 cities = 0;
    for (auto _ : state) {
        cities = 0;
        for (const QX_CityEntity &row : db->selectCityInfo()) {
            if (row.areaLevel != QLatin1String("1")) {
                continue;
            }
            for (const QX_SchoolEntity &city : db->selectCitysWithProvinceName(row.areaCode)) {
                benchmark::DoNotOptimize(db->selectAearNameWithCityName(city.areaCode));
                ++cities;
            }
        }
    }
    state.counters["cities"] = double(cities);
}
BENCHMARK(BM_AreaTreePerQuery)->Unit(benchmark::kMillisecond);

// The tree as each opening of the sheet builds it now (QX_PersonalServers::selectAllCityInfo).
void BM_AreaTreeBuild(benchmark::State &state) {
    Container::setBundle(sourceTreeBundleDir());
    QX_SqliteManager::resetDataBase();
    QX_PersonalServers service;
    qint64 cities = 0;
    for (auto _ : state) {
        const QX_PersonalServers::AreaTree tree = service.selectAllCityInfo();
        cities = 0;
        for (const auto &province : tree) {
            cities += province.cities.size();
        }
        benchmark::DoNotOptimize(cities);
    }
    state.counters["cities"] = double(cities);
}
BENCHMARK(BM_AreaTreeBuild)->Unit(benchmark::kMillisecond);

// Against it: one read of all area rows from the file, what a tree built from a single query
// would cost (the handle is made again each time: it keeps the rows once read).
void BM_AreaRowsOneRead(benchmark::State &state) {
    Container::setBundle(sourceTreeBundleDir());
    QX_SqliteManager *db = QX_SqliteManager::shareSqliteManager();
    qint64 rows = 0;
    for (auto _ : state) {
        QX_SqliteManager::resetDataBase();
        db->createDataBase();
        rows = db->selectCityInfo().size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_AreaRowsOneRead)->Unit(benchmark::kMillisecond);

// A picked place turned back into its district code (reverse geocoding to the area table).
void BM_PlaceTextToDistrictCode(benchmark::State &state) {
    Container::setBundle(sourceTreeBundleDir());
    QX_SqliteManager::resetDataBase();
    QX_SqliteManager *db = QX_SqliteManager::shareSqliteManager();
    db->createDataBase();
    const QString place = state.range(0) ? QStringLiteral("北京市,北京,朝阳区") : QStringLiteral("广东省,广州市,天河区");
    for (auto _ : state) {
        benchmark::DoNotOptimize(db->selectAreaCodeWithAreaRealNameString(place));
    }
}
BENCHMARK(BM_PlaceTextToDistrictCode)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One pick remembered (delete the same name, insert) and the chooser's rows read back, with a
// history of `range(0)` rows.
void BM_SearchHistoryPickAndRead(benchmark::State &state) {
    QTemporaryDir home;
    Container::setHome(home.path());
    AppDelegate session;
    Application::shared().setDelegate(&session);
    session.idUser = QStringLiteral("123");
    QX_StoreDB::resetAllShared();
    QX_SearchHisDB *store = QX_SearchHisDB::defaultSearchHistoryDB();
    for (int i = 0; i < state.range(0); ++i) {
        QX_SearchHistoryEntity row;
        row.searchSchoolName = QStringLiteral("学校%1").arg(i);
        row.searchPlace = QStringLiteral("1");
        store->insertSearchHistoryEntity(row);
    }
    QX_SearchHistoryEntity pick;
    pick.searchSchoolName = QStringLiteral("清华大学");
    pick.searchPlace = QStringLiteral("1");
    pick.schoolCorde = QStringLiteral("10003");
    qint64 shown = 0;
    for (auto _ : state) {
        store->deleteObjectWithsearchSchoolName(pick.searchSchoolName, pick.searchPlace);
        store->insertSearchHistoryEntity(pick);
        shown = store->getAllSearchHistoryEntityToArrayWithTypeString(QStringLiteral("1")).size();
        benchmark::DoNotOptimize(shown);
    }
    state.counters["rows"] = double(shown);
    QX_StoreDB::resetAllShared();
    Application::shared().setDelegate(nullptr);
}
BENCHMARK(BM_SearchHistoryPickAndRead)->Arg(10)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
