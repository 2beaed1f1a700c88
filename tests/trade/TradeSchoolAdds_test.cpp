// The school address chooser: the place-search address on the configured map host, up to 20
// places listed by name and address, "未找到结果！" for no place or a failed search, and a tapped
// place's address and coordinates handed back to the form.

#include "TradeFixture.h"

#include "platform/foundation/DeploymentConfig.h"
#include "platform/map/MapWebService.h"
#include "platform/ui/TableViewCell.h"
#include "trade/release/QX_TradeMyReleaseBuyViewController.h"
#include "trade/release/QX_TradeSchoolAddsViewController.h"
#include "uikit/QX_FieldButton.h"
#include "uikit/UITableView_EmptyData.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

namespace {

using namespace tradetest;

// Entry i carries its number in each text and in the latitude, so a test can tell which place it
// got. Entry 1 is "西安交通大学1号楼" at "咸宁西路1号" with latitude 34.251.
QJsonArray places(int count) {
    QJsonArray list;
    for (int i = 0; i < count; ++i) {
        list.append(QJsonObject{{"name", QStringLiteral("西安交通大学%1号楼").arg(i)},
                                {"address", QStringLiteral("咸宁西路%1号").arg(i)},
                                {"location", QJsonObject{{"lat", 34.25 + i * 0.001}, {"lng", 108.98}}},
                                {"uid", QStringLiteral("u%1").arg(i)}});
    }
    return list;
}

// Points the map search at the test server under "/map/", which is why the replies are registered
// for the module "map". Tests then reach the chooser the way a user does, through the ask-to-buy
// form.
class TradeSchoolAddsTest : public TradeTest {
protected:
    void SetUp() override {
        TradeTest::SetUp();
        DeploymentConfig::setValue(DeploymentConfig::kMapWebHost, server_.baseUrl() + "/map/");
        DeploymentConfig::setValue(DeploymentConfig::kMapWebKey, "KEY-1");
    }
    void TearDown() override {
        // The configuration is set through static calls and is not tied to this fixture, so
        // without the reset the test host and key would carry over into later tests.
        DeploymentConfig::reset();
        TradeTest::TearDown();
    }
    // The ask-to-buy form with a school chosen, then its address row.
    QX_TradeSchoolAddsViewController *openChooser() {
        // Each call builds a new form and replaces form_, so form_ refers to the form of the
        // latest chooser.
        form_ = new QX_TradeMyReleaseBuyViewController;
        nav_->pushViewController(form_, false);
        ui::spin();
        QX_SchoolEntity school;
        school.schoolName = "西安交通大学";
        school.areaName = "西安市";
        // The school is handed straight to the form instead of being picked in a list. Its name
        // becomes the search text and its area the region of the request.
        form_->schoolNameSellrcted(school);
        // EXPECT is used because ASSERT returns without a value and cannot stand in a function
        // that returns a pointer. Callers therefore assert the returned chooser themselves.
        EXPECT_TRUE(ui::tap(form_->releaseBuyView()->row(QX_TradeMyReleaseBuyView::kSchoolAddsTag)));
        ui::spin();
        return ui::topViewControllerAs<QX_TradeSchoolAddsViewController>();
    }
    QX_TradeMyReleaseBuyViewController *form_ = nullptr;
};

TEST_F(TradeSchoolAddsTest, ThePlaceSearchAddressEscapesInUtf8) {
    // A space must become %20, and each Chinese character its three UTF-8 bytes: 西 gives
    // %E8%A5%BF.
    EXPECT_EQ(MapWebService::placeSearchUrl("西安 交大", "西安市"),
              server_.baseUrl() +
                  "/map/place/v2/search?q=%E8%A5%BF%E5%AE%89%20%E4%BA%A4%E5%A4%A7&region=%E8%A5%BF%E5%AE%89%E5%B8%82"
                  "&output=json&ak=KEY-1&page_size=20");
    // Unescaped, the "&" and "=" of the keyword would start a new query parameter. An empty region
    // still keeps its place in the address.
    EXPECT_EQ(MapWebService::placeSearchUrl("a&b=c", ""),
              server_.baseUrl() + "/map/place/v2/search?q=a%26b%3Dc&region=&output=json&ak=KEY-1&page_size=20");
}

TEST_F(TradeSchoolAddsTest, UpToTwentyPlacesAreListedAndATapHandsBackTheAddress) {
    // The reply holds 25 places although the request asks for 20, so the limit checked below must
    // be applied to the reply as well.
    server_.on("map", "place/v2/search", QJsonObject{{"status", 0}, {"total", 25}, {"results", places(25)}});
    QX_TradeSchoolAddsViewController *chooser = openChooser();
    ASSERT_TRUE(chooser);
    EXPECT_TRUE(ui::visibleTexts().contains("选择学校地址"));
    QX_TradeSchoolAddsView *view = chooser->addsView();
    ASSERT_TRUE(ui::waitFor([&] { return !view->schoolAdds().isEmpty(); }));
    EXPECT_EQ(view->schoolAdds().size(), 20);
    EXPECT_EQ(view->schoolLable()->text(), "   西安交通大学");
    const auto request = server_.requests("map", "place/v2/search").at(0);
    EXPECT_EQ(request.queryValue("q"), "西安交通大学");
    EXPECT_EQ(request.queryValue("region"), "西安市");
    EXPECT_EQ(request.queryValue("ak"), "KEY-1");
    EXPECT_EQ(request.queryValue("page_size"), "20");
    ui::spin();
    EXPECT_FALSE(ui::screenshot("trade-release-school-address-results").isEmpty());
    // The second row is used because its number 1 is carried through name, address and latitude,
    // so a mix-up with the first row would show.
    TableViewCell *cell = view->schoolAddsTab()->cellForRow({0, 1});
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->textLabel()->text(), "西安交通大学1号楼");
    EXPECT_EQ(cell->detailTextLabel()->text(), "咸宁西路1号");
    ASSERT_TRUE(ui::tap(cell));
    ASSERT_TRUE(ui::waitFor([&] { return ui::topViewController() == form_; }));
    EXPECT_EQ(form_->releaseBuyView()->schoolAddsField()->text(), "咸宁西路1号") << "the address, not the name";
    // Entry 1 has the latitude 34.25 + 1 * 0.001, which shows that the coordinates belong to the
    // tapped place.
    EXPECT_FLOAT_EQ(form_->schoolLat(), 34.251f);
    EXPECT_FLOAT_EQ(form_->schoolLng(), 108.98f);
}

// The rows reach the same notice by different ways: a total of 0, no total at all, and a total of
// 3 without any results.
TEST_F(TradeSchoolAddsTest, NoPlaceOrAFailedSearchSaysNothingWasFound) {
    const struct {
        const char *what;
        QByteArray body;
        int http;
    } cases[] = {
        {"total 0", R"({"status":0,"total":0,"results":[]})", 200},
        {"no total", R"({"status":2,"message":"bad"})", 200},
        {"no results", R"({"status":0,"total":3})", 200},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        server_.on("map", "place/v2/search", c.body, c.http);
        QX_TradeSchoolAddsViewController *chooser = openChooser();
        ASSERT_TRUE(chooser);
        ASSERT_TRUE(ui::waitFor([&] { return ui::visibleNotices().contains("未找到结果！"); }));
        EXPECT_TRUE(chooser->addsView()->schoolAdds().isEmpty());
        EXPECT_TRUE(ui::visibleTexts().contains("暂时没有地址"));
        if (std::string(c.what) == "total 0") {
            EXPECT_FALSE(ui::screenshot("trade-release-school-address-none").isEmpty());
        }
        // The chooser is closed and its notice must fade before the next row. Otherwise the next
        // wait would find the old notice at once and pass before its own search was answered.
        nav_->popToRootViewController(false);
        ui::spin();
        ui::waitFor([&] { return ui::visibleNotices().isEmpty(); }, 5000);
    }
}

// A search that did not come (HTTP 500) is not "nothing found": the list says it failed, never
// "暂时没有地址", and a tap asks again.
TEST_F(TradeSchoolAddsTest, AFailedSearchSaysSoAndATapAsksAgain) {
    server_.on("map", "place/v2/search", QByteArray(), 500);
    QX_TradeSchoolAddsViewController *chooser = openChooser();
    ASSERT_TRUE(chooser);
    ASSERT_TRUE(ui::waitFor([&] { return ui::visibleNotices().contains("数据请求失败！"); }));
    EXPECT_FALSE(ui::visibleTexts().contains("暂时没有地址"));
    QAbstractButton *failure = UITableView_EmptyData::failureView(chooser->addsView()->schoolAddsTab());
    ASSERT_NE(failure, nullptr);
    EXPECT_TRUE(failure->isVisible());
    EXPECT_EQ(failure->text(), "加载失败，点击重试");
    EXPECT_FALSE(ui::screenshot("trade-release-school-address-failed").isEmpty());
    // The new reply is registered before the tap, since the tap sends the search again. Its total
    // of 0 makes the empty text appear, which tells the second result from the first.
    server_.on("map", "place/v2/search", QByteArray(R"({"status":0,"total":0,"results":[]})"));
    ASSERT_TRUE(ui::tap(failure));
    ASSERT_TRUE(ui::waitFor([&] { return ui::visibleTexts().contains("暂时没有地址"); }));
    // The retry view must be removed once an answer has come, even an empty one, so that the
    // failure text and the empty text do not show together.
    EXPECT_EQ(UITableView_EmptyData::failureView(chooser->addsView()->schoolAddsTab()), nullptr);
}

}  // namespace
