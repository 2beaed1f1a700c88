#include "platform/foundation/DeploymentConfig.h"
#include "platform/map/GeoCodeSearch.h"
#include "platform/map/PlaceTable.h"

#include "Sandbox.h"
#include "Ui.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

struct GeoAnswer {
    ReverseGeoCodeResult result;
    int error = -1;
    int calls = 0;
};

class GeoRecorder final : public GeoCodeSearchDelegate {
public:
    GeoAnswer answer;
    void onGetReverseGeoCodeResult(GeoCodeSearch *, const ReverseGeoCodeResult &result, int error) override {
        answer.result = result;
        answer.error = error;
        ++answer.calls;
    }
};

GeoAnswer geocodeOnce(GeoCodeSearch &search, const LocationCoordinate &point) {
    GeoRecorder recorder;
    search.setDelegate(&recorder);
    EXPECT_TRUE(search.reverseGeoCode(point));
    EXPECT_EQ(recorder.answer.calls, 0) << "the answer comes from the event loop";
    ui::processEvents();
    search.setDelegate(nullptr);
    return recorder.answer;
}

QString writeGeoTable(const QByteArray &json) {
    const QString path = QDir(Sandbox::homePath()).filePath(QStringLiteral("places-test.json"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(json);
    return path;
}

class GeoCodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        DeploymentConfig::setValue("devLatitude", "");
        DeploymentConfig::setValue("devLongitude", "");
        DeploymentConfig::setValue("devGeoAddress", "");
        DeploymentConfig::setValue("devGeoError", "");
    }
};

}  // namespace

TEST_F(GeoCodeTest, TwoCampusesOfTheBundledTableGiveTheirOwnAddresses) {
    GeoCodeSearch search;
    const GeoAnswer first = geocodeOnce(search, {34.2470, 108.9840});
    const GeoAnswer second = geocodeOnce(search, {34.2330, 108.9146});
    ASSERT_EQ(first.error, GeoCodeSearch::kErrorNone);
    ASSERT_EQ(second.error, GeoCodeSearch::kErrorNone);
    EXPECT_EQ(first.result.address, "陕西省西安市碑林区咸宁西路28号");
    EXPECT_EQ(first.result.addressDetail.province, "陕西省");
    EXPECT_EQ(first.result.addressDetail.city, "西安市");
    EXPECT_EQ(first.result.addressDetail.district, "碑林区");
    EXPECT_EQ(first.result.addressDetail.streetName, "咸宁西路");
    EXPECT_EQ(first.result.addressDetail.streetNumber, "28号");
    EXPECT_EQ(second.result.address, "陕西省西安市雁塔区太白南路2号");
    EXPECT_EQ(second.result.addressDetail.district, "雁塔区");
    EXPECT_EQ(first.result.location, (LocationCoordinate{34.2470, 108.9840})) << "the point asked about";
}

TEST_F(GeoCodeTest, NearestPlaceWithinItsRadiusAnswers) {
    // Two places 1.1 km apart along a meridian (0.01° of latitude is about 1112 m).
    DeploymentConfig::setValue(PlaceTable::kFileKey, writeGeoTable(R"({"radius": 800, "places": [
        {"latitude": 30.00, "longitude": 120.0, "address": "北门", "street": "北路"},
        {"latitude": 29.99, "longitude": 120.0, "radius": 300, "address": "南门", "street": "南路"},
        {"latitude": 29.50, "longitude": 120.0},
        {"latitude": "x", "longitude": 120.0, "address": "坏的"}
    ]})"));
    struct Case {
        double latitude;
        QString address;  // empty: no place
    };
    const Case cases[] = {
        {30.0000, "北门"},  // on it
        {29.9960, "北门"},  // 445 m from 北门, 667 m from 南门 (outside its 300 m)
        {29.9920, "南门"},  // 222 m from 南门, 890 m from 北门 (outside 800 m)
        {29.9800, ""},      // 1112 m from 南门
        {29.5000, ""},      // an entry without an address is no place
        {30.0080, ""},      // 890 m north of 北门
    };
    GeoCodeSearch search;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.latitude);
        const GeoAnswer answer = geocodeOnce(search, {c.latitude, 120.0});
        EXPECT_EQ(answer.result.address, c.address);
        EXPECT_EQ(answer.error, c.address.isEmpty() ? GeoCodeSearch::kErrorResultNotFound
                                                    : GeoCodeSearch::kErrorNone);
    }
}

TEST_F(GeoCodeTest, NoPlaceGivesTheConfiguredErrorAndAnEmptyResult) {
    GeoCodeSearch search;
    GeoAnswer answer = geocodeOnce(search, {0, 0});
    EXPECT_EQ(answer.error, GeoCodeSearch::kErrorResultNotFound);
    EXPECT_TRUE(answer.result.address.isEmpty());
    EXPECT_TRUE(answer.result.addressDetail.city.isEmpty());
    DeploymentConfig::setValue("devGeoError", "7");
    answer = geocodeOnce(search, {0, 0});
    EXPECT_EQ(answer.error, 7);
}

TEST_F(GeoCodeTest, DamagedOrMissingTableMeansNoPlaceAndNoCrash) {
    GeoCodeSearch search;
    for (const QByteArray &content : {QByteArray("{not json"), QByteArray("[1,2]"),
                                      QByteArray(R"({"places": "none"})"), QByteArray()}) {
        SCOPED_TRACE(content.toStdString());
        DeploymentConfig::setValue(PlaceTable::kFileKey, writeGeoTable(content));
        EXPECT_EQ(geocodeOnce(search, {34.2470, 108.9840}).error, GeoCodeSearch::kErrorResultNotFound);
    }
    DeploymentConfig::setValue(PlaceTable::kFileKey, QStringLiteral("/nonexistent/places.json"));
    EXPECT_EQ(geocodeOnce(search, {34.2470, 108.9840}).error, GeoCodeSearch::kErrorResultNotFound);
}

TEST_F(GeoCodeTest, TheDeploymentsOwnFixCarriesItsConfiguredAddress) {
    DeploymentConfig::setValue("devLatitude", "30.2741");
    DeploymentConfig::setValue("devLongitude", "120.1551");
    DeploymentConfig::setValue("devGeoAddress", "浙江省杭州市西湖区文三路90号");
    DeploymentConfig::setValue("devGeoCity", "杭州市");
    GeoCodeSearch search;
    const GeoAnswer here = geocodeOnce(search, {30.2741, 120.1551});
    EXPECT_EQ(here.error, GeoCodeSearch::kErrorNone);
    EXPECT_EQ(here.result.address, "浙江省杭州市西湖区文三路90号");
    EXPECT_EQ(here.result.addressDetail.city, "杭州市");
    EXPECT_EQ(geocodeOnce(search, {34.2470, 108.9840}).result.address, "陕西省西安市碑林区咸宁西路28号")
        << "the table still answers elsewhere";
}

TEST_F(GeoCodeTest, RequestsOutOfRangeAreRefusedAtOnce) {
    GeoRecorder recorder;
    GeoCodeSearch search;
    search.setDelegate(&recorder);
    for (const LocationCoordinate &point : {LocationCoordinate{90.5, 0}, LocationCoordinate{0, -180.5},
                                            LocationCoordinate{qQNaN(), 0}}) {
        EXPECT_FALSE(search.reverseGeoCode(point));
    }
    ui::processEvents();
    EXPECT_EQ(recorder.answer.calls, 0);
}

TEST(PlaceTableTest, DistanceIsTheGreatCircleDistance) {
    // One degree of latitude is 111.2 km; one degree of longitude at 60° is half of that.
    EXPECT_NEAR(PlaceTable::distance({0, 0}, {1, 0}), 111195, 5);
    EXPECT_NEAR(PlaceTable::distance({60, 10}, {60, 11}), 55597, 50);
    EXPECT_EQ(PlaceTable::distance({34.2, 108.9}, {34.2, 108.9}), 0);
}
