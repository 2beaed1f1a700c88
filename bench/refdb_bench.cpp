// The reference database and the search-history store open and close their file around every
// lookup. Measured here as a user meets it: the three columns of the city picker (provinces, the
// first province's cities, the first city's districts) and one history pick written and read back.
#include "core/AppDelegate.h"
#include "core/QX_SearchHisDB.h"
#include "core/refdb/QX_SqliteManager.h"
#include "me/profile/QX_PersonalServers.h"
#include "platform/foundation/Container.h"
#include "platform/ui/Application.h"

#include <benchmark/benchmark.h>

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

// Against it: one read of all area rows, what a tree built from a single query would cost.
void BM_AreaRowsOneRead(benchmark::State &state) {
    Container::setBundle(sourceTreeBundleDir());
    QX_SqliteManager::resetDataBase();
    QX_SqliteManager *db = QX_SqliteManager::shareSqliteManager();
    db->createDataBase();
    qint64 rows = 0;
    for (auto _ : state) {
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
    QX_SearchHisDB::resetDefaultSearchHistoryDB();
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
    QX_SearchHisDB::resetDefaultSearchHistoryDB();
    Application::shared().setDelegate(nullptr);
}
BENCHMARK(BM_SearchHistoryPickAndRead)->Arg(10)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
