// The trade searches of the development server: by school and by distance, with type, area,
// school, category, keyword, order and pages; a request without a session is refused; and the
// sell results screen filtering against it.

#include "TradeFixture.h"

#include "core/net/QX_UrlQuery.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "tools/devserver/lib/DevPaths.h"
#include "tools/devserver/lib/DevSessions.h"
#include "tools/devserver/lib/FileStore.h"
#include "tools/devserver/lib/TradeData.h"
#include "trade/search/QX_TradeCatalogueButtonsView.h"
#include "trade/search/QX_TradeSearchSellViewController.h"
#include "trade/service/QX_TradeSearchServer.h"
#include "uikit/QX_ImageButton.h"

#include <QTemporaryDir>

namespace {

using namespace tradetest;

// Sends the app's own trade searches to the development server's data, mounted on the fixture's
// test server, and compares ids, order and page counts. Most of the checks go through a helper
// that turns the service's success and failure callbacks into one waited-for result; the last test
// works the sell results screen instead. The user id and the stored "cert" are set before any
// search, because the server answers only a known session. The expected ids belong to the
// development data, so a change there has to be followed here.
class TradeSearchDevServerTest : public TradeTest {
protected:
    void SetUp() override {
        TradeTest::SetUp();
        session_.idUser = "10001";
        UserDefaults::standard().setString("cert", kCert10001);
        files_.install(server_.server());
        trade_.install(server_.server());
        // The same province that the screen test hands to the results screen as its city.
        session_.locModel.provinceStr = QStringLiteral("陕西省");
    }
    struct Page {
        QStringList ids;
        QString pageCount;
        QString totalCount;
        bool failed = false;
    };
    Page search(bool byDistance, const QX_UrlQuery::Items &items) {
        auto service = QX_TradeSearchServer::defaultTradeSearchServer();
        Page page;
        bool done = false;
        // Both callbacks write to locals by reference, so the function must wait for one of them
        // before it returns the page.
        service->requestSearchDataWithUrl(
            QX_UrlQuery::urlWithEndpoint(server_.moduleUrl(kTradeModule),
                                         byDistance ? "querycommodityseachv7.json" : "querycommodityseach.json", items),
            [&](const QX_TradeSearchServer::DataDict &dataDict) {
                for (const QX_TradeEntity &row : dataDict.dataArr) {
                    page.ids << row.commodityId;
                }
                page.pageCount = dataDict.pageCount;
                page.totalCount = dataDict.totalCount;
                done = true;
            },
            [&](const QString &) {
                // A failure also ends the wait, so a refused search comes back at once as failed
                // rather than running into the timeout.
                page.failed = true;
                done = true;
            });
        EXPECT_TRUE(ui::waitFor([&] { return done; }));
        return page;
    }

    // The order of the members matters: the sessions and the folder are built before the file
    // store that uses them, and the file store before the trade data that keeps its address. They
    // are destroyed in reverse, so the folder goes after its users.
    std::shared_ptr<DevSessions> sessions_ = std::make_shared<DevSessions>(devServerDataDir());
    QTemporaryDir folder_;
    FileStore files_{folder_.path(), sessions_};
    // The day is fixed, so whatever the data works out from it is the same on each run.
    TradeData trade_{devServerDataDir(), sessions_, &files_, QDate(2026, 3, 9)};
};

// Values are given unencoded; building the URL encodes them. The position and the page size of 10
// stay the same, so cases differ just in their filters, order and page.
QX_UrlQuery::Items bySchool(const QString &type, const QString &place, const QString &school, const QString &category,
                            const QString &keyWord, const QString &orderBy, int page = 1) {
    return {{"userId", "10001"},     {"type", type},        {"place", place},          {"school", school},
            {"commodityCategory", category}, {"keyWord", keyWord}, {"orderBy", orderBy}, {"longitude", "108.940000"},
            {"latitude", "34.340000"}, {"pageNow", QString::number(page)}, {"pageSize", "10"}};
}

// `distance` is a code, not kilometres: as the cases below show, "1" is 1 km, "2" is 3 km and "3"
// is 5 km. The page is fixed at 1.
QX_UrlQuery::Items byDistance(const QString &type, const QString &category, const QString &distance,
                              const QString &orderBy, const QString &place = QStringLiteral("61")) {
    return {{"userId", "10001"}, {"type", type}, {"place", place}, {"commodityCategory", category},
            {"distance", distance}, {"keyWord", ""}, {"orderBy", orderBy}, {"longitude", "108.940000"},
            {"latitude", "34.340000"}, {"pageNow", "1"}, {"pageSize", "10"}};
}

TEST_F(TradeSearchDevServerTest, SearchesFilterOrderAndPage) {
    struct Case {
        const char *what;
        bool distance;
        QX_UrlQuery::Items items;
        QStringList ids;
        QString pageCount;
        QString totalCount;
    };
    // Fourteen posts at 10 a page make 2 pages, of 10 and then 4 rows. An empty place searches
    // everywhere, which is how post 40, found under place "31", joins 8 and 14. Unencoded,
    // "a&type=2" would end the keyword at "a" and add a second type; kept whole it matches
    // nothing, and both counts are "0".
    const Case cases[] = {
        {"keyword", false, bySchool("1", "61", "", "", "自行车", ""), {"7", "18"}, "1", "2"},
        {"keyword, cheapest first", false, bySchool("1", "61", "", "", "自行车", "2"), {"18", "7"}, "1", "2"},
        {"school and category, dearest first", false, bySchool("1", "61", "西北工业大学", "4", "", "1"), {"9", "19"}, "1", "2"},
        {"category everywhere", false, bySchool("1", "", "", "1", "", ""), {"8", "40", "14"}, "1", "3"},
        {"area page 1", false, bySchool("1", "61", "", "", "", ""), {"7", "8", "9", "10", "11", "12", "13", "14", "15", "16"}, "2", "14"},
        {"area page 2", false, bySchool("1", "61", "", "", "", "", 2), {"17", "18", "19", "20"}, "2", "14"},
        {"a keyword with separators", false, bySchool("1", "61", "", "", "a&type=2", ""), {}, "0", "0"},
        {"within 1 km, cheapest first", true, byDistance("1", "", "1", "2"), {"14", "7"}, "1", "2"},
        {"within 5 km, computers", true, byDistance("1", "5", "3", ""), {"10", "16"}, "1", "2"},
        {"within 3 km, books to buy", true, byDistance("2", "1", "2", "3"), {"107", "111", "115"}, "1", "3"},
        {"within 5 km in another area", true, byDistance("1", "", "3", "", "31"), {"40"}, "1", "1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Page page = search(c.distance, c.items);
        EXPECT_FALSE(page.failed);
        // The lists are compared in order, so this also checks the sorting: "自行车" gives 7, 18 by
        // default and 18, 7 with the cheapest first.
        EXPECT_EQ(page.ids, c.ids);
        EXPECT_EQ(page.pageCount, c.pageCount);
        EXPECT_EQ(page.totalCount, c.totalCount);
    }
}

TEST_F(TradeSearchDevServerTest, ASearchWithoutASessionIsRefused) {
    // Replaces the cert stored in set-up by one that no session has; the search itself is an
    // ordinary one with results.
    UserDefaults::standard().setString("cert", "unknown");
    const Page page = search(false, bySchool("1", "61", "", "", "", ""));
    EXPECT_TRUE(page.ids.isEmpty());
    EXPECT_TRUE(page.failed) << "a refusal is a failed search";
}

TEST_F(TradeSearchDevServerTest, TheSellResultsFilterBySchoolAndOrder) {
    nav_->pushViewController(new ViewController, false);
    auto *screen = new QX_TradeSearchSellViewController;
    screen->setCategoryStr("4");
    screen->setCityString(QStringLiteral("陕西省"));
    nav_->pushViewController(screen, false);
    ui::spin();
    // Reads the rows afresh on each call, so the waits below can poll it until the expected answer
    // is in.
    const auto ids = [&] {
        QStringList out;
        for (const QX_TradeEntity &entity : screen->searchSellView()->sellEntitys()) {
            out << entity.commodityId;
        }
        return out;
    };
    ASSERT_TRUE(ui::waitFor([&] { return ids() == QStringList({"9", "12", "19"}); }));
    QX_TradeCatalogueButtonsView *bar = screen->searchSellView()->catalogueButtonsView();
    const auto choose = [&](int button, const QString &option) {
        // A tap waits until the loading view of the previous search has gone.
        ASSERT_TRUE(ui::waitFor([&] { return !loadingShown(screen); }));
        ASSERT_TRUE(ui::tap(bar->buttons().at(button)));
        ui::spin();
        // The option list holds the choices of the button just tapped, so the row can be looked up
        // only after the tap.
        const int row = int(bar->tradeCatalogueArr().indexOf(option));
        ASSERT_GE(row, 0);
        ASSERT_TRUE(ui::tap(bar->catalogueTab()->cellForRow({0, row})));
        ui::spin();
    };
    choose(1, QStringLiteral("西北工业大学"));
    // The school drops post 12 from the three of category "4".
    ASSERT_TRUE(ui::waitFor([&] { return ids() == QStringList({"9", "19"}); }));
    choose(2, QStringLiteral("价格由低到高"));
    // The order comes on top of the school chosen before: the same two posts, now turned round.
    ASSERT_TRUE(ui::waitFor([&] { return ids() == QStringList({"19", "9"}); }));
}

}  // namespace
