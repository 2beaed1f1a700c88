// "我的收藏": both first pages asked at opening (the loading view for the first only), the tabs
// sliding, each tab paging on its own over 25 collections, the answer table, the tab-specific
// reload notifications, and a row opening its detail.

#include "TradeFixture.h"

#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "trade/detail/QX_TradeBuyDetailController.h"
#include "trade/detail/QX_TradeSellDetailController.h"
#include "trade/mine/QX_TradeMyCollectViewController.h"

#include <QPushButton>

namespace {

using namespace tradetest;

const QString kCollectList = QStringLiteral("querycollection.json");

class TradeMyCollectTest : public TradeTest {
protected:
    // `sells` collected sell posts (ids from 1000) and `buys` ask-to-buy posts (ids from 2000).
    // Answers are held while the test holds "lists" (the loading view can be seen before they come).
    void answerCollections(int sells, int buys) {
        server_.on(kTradeModule, kCollectList, [this, sells, buys](const TestServer::Request &request) {
            gate_.waitWhileHeld("lists");
            const bool sell = request.queryValue("typeId") == "1";
            const int count = sell ? sells : buys;
            const int page = request.queryValue("pageNow").toInt();
            QJsonArray list = rows(qMax(0, qMin(10, count - (page - 1) * 10)), (sell ? 1000 : 2000) + (page - 1) * 10);
            LoopbackServer::Reply reply;
            reply.body = QJsonDocument(QJsonObject{{"status", 1},
                                                   {"page", QJsonObject{{"pageCount", (count + 9) / 10},
                                                                        {"totalCount", count}}},
                                                   {"data", QJsonObject{{"list", list}}}})
                             .toJson();
            return reply;
        });
    }
    void open() {
        screen_ = new QX_TradeMyCollectViewController;
        nav_->pushViewController(screen_, false);
        ui::spin();
    }
    QX_TradeMyCollectView *view() const { return screen_->myCollectView(); }
    QStringList asks() const {
        QStringList out;
        for (const TestServer::Request &r : asked(kCollectList)) {
            out << r.query;
        }
        return out;
    }

    QX_TradeMyCollectViewController *screen_ = nullptr;
};

// Each tab whose first page fails or is refused says so in place of its rows; a tap on the text
// asks that tab again.
TEST_F(TradeMyCollectTest, AFailedFirstPageSaysSoOnItsTabAndATapAsksAgain) {
    server_.on(kTradeModule, kCollectList, [](const TestServer::Request &request) {
        LoopbackServer::Reply reply;
        const bool sell = request.queryValue("typeId") == "1";
        reply.status = sell ? 500 : 200;
        reply.body = sell ? QByteArray("{}") : QByteArray(R"({"status":-1})");
        return reply;
    });
    open();
    ASSERT_TRUE(ui::waitFor([&] {
        return failureShown(view()->sellTableView()) && failureShown(view()->buyTableView());
    }));
    ASSERT_TRUE(ui::tap(view()->tabButton(1)));
    Clock::advance(400);
    ui::spin();
    QAbstractButton *buyFailure = failureShown(view()->buyTableView());
    ASSERT_NE(buyFailure, nullptr);
    ui::screenshot("trade-my-collect-failed-first-page");

    answerCollections(3, 2);
    const int asksBefore = int(asks().size());
    ASSERT_TRUE(ui::tap(buyFailure));
    ASSERT_TRUE(ui::waitFor([&] { return view()->buyArray().size() == 2; }));
    EXPECT_EQ(asks().size(), asksBefore + 1);
    EXPECT_TRUE(asks().last().contains("typeId=2"));
    EXPECT_EQ(failureShown(view()->buyTableView()), nullptr);
    EXPECT_NE(failureShown(view()->sellTableView()), nullptr) << "the other tab has not been asked again";
}

TEST_F(TradeMyCollectTest, OpeningAsksForBothFirstPagesAndEachTabPagesOnItsOwn) {
    answerCollections(25, 3);
    gate_.hold("lists");
    open();
    EXPECT_TRUE(loadingShown(screen_));
    gate_.release("lists");
    ASSERT_TRUE(ui::waitFor([&] { return view()->sellArray().size() == 10 && view()->buyArray().size() == 3; }));
    QStringList first = asks();
    first.sort();
    EXPECT_EQ(first, QStringList({"userId=12&typeId=1&pageNow=1&pageSize=10", "userId=12&typeId=2&pageNow=1&pageSize=10"}));
    EXPECT_FALSE(loadingShown(screen_));
    EXPECT_TRUE(ui::visibleTexts().contains("我的收藏"));
    EXPECT_FALSE(ui::screenshot("trade-my-collect-sell").isEmpty());

    for (int page = 2; page <= 3; ++page) {
        view()->sellTableView()->loadMoreFooter()->beginLoading();
        ASSERT_TRUE(ui::waitFor([&] { return view()->pageNow(0) == page; }));
        EXPECT_FALSE(loadingShown(screen_)) << "only the first request shows the loading view";
    }
    EXPECT_EQ(view()->sellArray().size(), 25);
    EXPECT_EQ(view()->sellArray().last().commodityId, "1024");
    const int sent = int(asked(kCollectList).size());
    view()->sellTableView()->loadMoreFooter()->beginLoading();
    ui::spin();
    // Whatever the footer asked has arrived before the count says it asked nothing.
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_EQ(asked(kCollectList).size(), sent) << "the last page asks for nothing more";
    EXPECT_EQ(view()->pageNow(1), 1) << "the other tab kept its own counter";

    // The tabs slide in 0.3 seconds; choosing one reloads nothing.
    const int width = QX_BaseViewController::screenSize().width();
    ASSERT_TRUE(ui::tap(view()->tabButton(1)));
    Clock::advance(400);
    ASSERT_TRUE(ui::waitFor([&] { return view()->buyTableView()->x() == 0; }));
    EXPECT_EQ(view()->sellTableView()->x(), -width);
    EXPECT_EQ(view()->lineView()->x(), (width - 1) / 2 + 1);
    EXPECT_EQ(screen_->viewIndex(), 1);
    // Whatever the tab asked has arrived before the count says it reloaded nothing.
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_EQ(asked(kCollectList).size(), sent);
    EXPECT_FALSE(ui::screenshot("trade-my-collect-buy").isEmpty());
    ASSERT_TRUE(ui::tap(view()->buyTableView()->cellForRow({0, 2})));
    ui::spin();
    auto *detail = qobject_cast<QX_TradeBuyDetailController *>(nav_->topViewController());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->buyId(), "2002");
}

// A pull-up while a tab's pull-down is on its way asks nothing; a pull-down that fails keeps the
// tab's rows, and the next pull-up asks for the page after them.
TEST_F(TradeMyCollectTest, APullUpWaitsForThePullDownAndGoesOnFromTheRowsAfterAFailedOne) {
    answerCollections(25, 3);
    open();
    ASSERT_TRUE(ui::waitFor([&] { return view()->sellArray().size() == 10 && view()->buyArray().size() == 3; }));
    ui::pullUp(view()->sellTableView());
    ASSERT_TRUE(ui::waitFor([&] { return view()->sellArray().size() == 20; }));
    ASSERT_TRUE(server_.waitUntilAllArrived());
    const auto sellPages = [&] {
        QStringList pages;
        for (const TestServer::Request &r : asked(kCollectList)) {
            if (r.queryValue("typeId") == "1") {
                pages << r.queryValue("pageNow");
            }
        }
        return pages;
    };
    gate_.hold("lists");
    ui::pullDown(view()->sellTableView());
    ASSERT_TRUE(ui::waitFor([&] { return sellPages().size() == 3; }));
    ui::pullUp(view()->sellTableView());
    gate_.release("lists");
    ASSERT_TRUE(ui::waitFor([&] { return view()->sellArray().size() == 10; }));
    ASSERT_TRUE(server_.waitUntilAllArrived());
    ui::spin();
    EXPECT_EQ(sellPages(), QStringList({"1", "2", "1"}));

    ui::pullUp(view()->sellTableView());
    ASSERT_TRUE(ui::waitFor([&] { return view()->sellArray().size() == 20; }));
    server_.on(kTradeModule, kCollectList, "{}", 500);
    ui::pullDown(view()->sellTableView());
    ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains("网络错误！"); }));
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_EQ(view()->sellArray().size(), 20);
    answerCollections(25, 3);
    ui::pullUp(view()->sellTableView());
    ASSERT_TRUE(ui::waitFor([&] { return view()->sellArray().size() == 25; }));
    EXPECT_EQ(sellPages(), QStringList({"1", "2", "1", "2", "1", "3"}));
    EXPECT_EQ(view()->sellArray().at(10).commodityId, "1010");
    EXPECT_EQ(view()->sellArray().last().commodityId, "1024");
    EXPECT_EQ(view()->sellTableView()->loadMoreFooter()->text(), "没有更多数据了");
}

TEST_F(TradeMyCollectTest, EachReloadNotificationReloadsPageOneOfItsTab) {
    answerCollections(25, 12);
    open();
    ASSERT_TRUE(ui::waitFor([&] { return view()->sellArray().size() == 10 && view()->buyArray().size() == 10; }));
    view()->sellTableView()->loadMoreFooter()->beginLoading();
    ASSERT_TRUE(ui::waitFor([&] { return view()->sellArray().size() == 20; }));
    const struct {
        const char *name;
        QString typeId;
    } cases[] = {{"reloadMySellData", "1"}, {"reloadMyBuyData", "2"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int sent = int(asked(kCollectList).size());
        NotificationCenter::defaultCenter().post(c.name);
        ASSERT_TRUE(ui::waitFor([&] { return asked(kCollectList).size() == sent + 1; }));
        EXPECT_EQ(asked(kCollectList).last().queryValue("typeId"), c.typeId);
        EXPECT_EQ(asked(kCollectList).last().queryValue("pageNow"), "1");
    }
    ASSERT_TRUE(ui::waitFor([&] { return view()->sellArray().size() == 10; }));
    EXPECT_EQ(view()->pageNow(0), 1);
}

TEST_F(TradeMyCollectTest, TheAnswerTableOfBothTabs) {
    const struct {
        const char *what;
        QByteArray body;
        int http;
        QString notice;  // empty: none
    } firstLoads[] = {
        {"empty", R"({"status":1,"page":{"pageCount":0,"totalCount":0},"data":{"list":[]}})", 200, "暂无数据！"},
        {"refused", R"({"status":0,"msg":"x"})", 200, "网络错误！"},
        {"status as text", R"({"status":"1","page":{"pageCount":1,"totalCount":0}})", 200, "暂无数据！"},
        {"failed", "{}", 500, "网络错误！"},
    };
    for (const auto &c : firstLoads) {
        SCOPED_TRACE(c.what);
        // The sell tab answers first: the ask-to-buy tab's first answer ends the first load.
        server_.on(kTradeModule, kCollectList, [this, c](const TestServer::Request &request) {
            if (request.queryValue("typeId") == "2") {
                gate_.waitWhileHeld("buy");
            }
            LoopbackServer::Reply reply;
            reply.status = c.http;
            reply.body = c.body;
            return reply;
        });
        gate_.hold("buy");
        open();
        ASSERT_TRUE(ui::waitFor([&] { return ui::visibleNotices().contains(c.notice); }));
        gate_.release("buy");
        ui::spin();
        Clock::advance(3000);
        ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().isEmpty(); }));
        nav_->popToRootViewController(false);
        ui::spin();
    }
    // The ask-to-buy tab says "加载错误！" for a refusal only after its first answer.
    answerCollections(3, 3);
    open();
    // Both tabs answered before the refusal is set up: a sell tab asked late would be refused too,
    // and its "网络错误！" would hold the notice place.
    ASSERT_TRUE(ui::waitFor([&] { return view()->sellArray().size() == 3 && view()->buyArray().size() == 3; }));
    server_.on(kTradeModule, kCollectList, R"({"status":0})");
    ASSERT_TRUE(ui::tap(view()->tabButton(1)));
    Clock::advance(400);
    view()->buyTableView()->refreshHeader()->beginRefreshing();
    ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains("加载错误！"); }));
    EXPECT_EQ(view()->buyArray().size(), 3) << "the rows are kept";
}

}  // namespace

namespace {

using namespace tradetest;

// After the first load, a pull-down answered badly: the texts of the answer table, the rows of a
// refused or failed answer kept; an accepted answer shows what it holds.
TEST_F(TradeMyCollectTest, BadRepliesEndInTheTablesTextsAndKeepTheRows) {
    const struct {
        const char *what;
        qint64 tab;
        QByteArray body;
        int http;
        QString notice;  // empty: none
        QStringList ids;
    } cases[] = {
        {"sell: HTTP 500", 0, "{}", 500, "网络错误！", {"1000", "1001", "1002"}},
        {"sell: not JSON", 0, "<html>", 200, "网络错误！", {"1000", "1001", "1002"}},
        {"sell: error status", 0, R"({"status":0,"msg":"x"})", 200, "网络错误！", {"1000", "1001", "1002"}},
        {"sell: status as text, refused", 0, R"({"status":"0"})", 200, "网络错误！", {"1000", "1001", "1002"}},
        {"sell: status as text, numbers for texts", 0,
         R"({"status":"1","page":{"pageCount":1,"totalCount":1},"data":{"list":[{"commodityId":5,"price":1200}]}})", 200, "",
         {"5"}},
        {"sell: rows with fields missing", 0,
         R"({"status":1,"page":{"pageCount":1,"totalCount":2},"data":{"list":[{},{"commodityName":"灯"}]}})", 200, "",
         {"", ""}},
        {"sell: data of another type", 0, R"({"status":1,"page":{"pageCount":1,"totalCount":3},"data":[1,2]})", 200,
         "网络错误！", {"1000", "1001", "1002"}},
        {"buy: HTTP 500", 1, "{}", 500, "网络错误！", {"2000", "2001", "2002"}},
        {"buy: error status", 1, R"({"status":0})", 200, "加载错误！", {"2000", "2001", "2002"}},
        {"buy: status as text, refused", 1, R"({"status":"2"})", 200, "加载错误！", {"2000", "2001", "2002"}},
        {"buy: data of another type", 1, R"({"status":1,"page":{"pageCount":1,"totalCount":3},"data":"x"})", 200,
         "网络错误！", {"2000", "2001", "2002"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        answerCollections(3, 3);
        open();
        ASSERT_TRUE(ui::waitFor([&] { return view()->sellArray().size() == 3 && view()->buyArray().size() == 3; }));
        ASSERT_TRUE(server_.waitUntilAllArrived());
        server_.on(kTradeModule, kCollectList, c.body, c.http);
        if (c.tab == 1) {
            ASSERT_TRUE(ui::tap(view()->tabButton(1)));
            Clock::advance(400);
            ui::spin();
        }
        TableView *table = c.tab == 1 ? view()->buyTableView() : view()->sellTableView();
        table->refreshHeader()->beginRefreshing();
        ASSERT_TRUE(server_.waitUntilAllArrived());
        ui::spin();
        if (!c.notice.isEmpty()) {
            ASSERT_TRUE(ui::waitFor([&] { return ui::visibleNotices().contains(c.notice); }));
        } else {
            EXPECT_TRUE(ui::visibleNotices().isEmpty());
        }
        const auto ids = [&] {
            QStringList out;
            for (const QX_TradeEntity &row : c.tab == 1 ? view()->buyArray() : view()->sellArray()) {
                out << row.commodityId;
            }
            return out;
        };
        EXPECT_TRUE(ui::waitFor([&] { return ids() == c.ids; })) << ids().join(",").toStdString();
        EXPECT_EQ(table->numberOfRows(0), c.ids.size());
        Clock::advance(3000);
        ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().isEmpty(); }));
        nav_->popToRootViewController(false);
        ui::spin();
    }
}

// Leaving by the back button removes the sell table whichever tab is shown: the flag is set
// before the screen hears that it goes (set after the back action, it would come too late).
TEST_F(TradeMyCollectTest, TheBackButtonRemovesTheSellTableOnEitherTab) {
    for (const qint64 tab : {0, 1}) {
        SCOPED_TRACE(tab);
        answerCollections(3, 3);
        open();
        ASSERT_TRUE(ui::waitFor([&] { return view()->sellArray().size() == 3 && view()->buyArray().size() == 3; }));
        if (tab == 1) {
            ASSERT_TRUE(ui::tap(view()->tabButton(1)));
            Clock::advance(400);
            ui::spin();
        }
        QPointer<TableView> sellTable = view()->sellTableView();
        QPointer<QX_TradeMyCollectView> collectView = view();
        ASSERT_TRUE(ui::tap(screen_->findChild<QPushButton *>("backBgBtn")));
        ASSERT_TRUE(sellTable.isNull()) << "removed as the screen goes";
        ASSERT_TRUE(ui::waitFor([&] { return nav_->topViewController() != screen_; }));
        ui::spin();
    }
    // Left another way (the back gesture), the table stays until the screen itself goes.
    answerCollections(3, 3);
    open();
    ASSERT_TRUE(ui::waitFor([&] { return view()->sellArray().size() == 3; }));
    QPointer<TableView> sellTable = view()->sellTableView();
    nav_->popViewController(false);
    EXPECT_FALSE(sellTable.isNull());
}

TEST_F(TradeMyCollectTest, AFailedPullUpIsAskedAgain) {
    answerCollections(25, 3);
    open();
    ASSERT_TRUE(ui::waitFor([&] { return view()->sellArray().size() == 10; }));
    // Both tabs' first pages answered before the list fails: a page that had only arrived takes
    // the failing route when its answer is late, and its failure is not the pull-up's.
    ASSERT_TRUE(server_.waitUntilAllHandled());
    server_.on(kTradeModule, kCollectList, "{}", 500);
    view()->sellTableView()->loadMoreFooter()->beginLoading();
    ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains("网络错误！"); }));
    EXPECT_EQ(view()->pageNow(0), 1);
    answerCollections(25, 3);
    view()->sellTableView()->loadMoreFooter()->beginLoading();
    ASSERT_TRUE(ui::waitFor([&] { return view()->sellArray().size() == 20; }));
    QStringList pages;
    for (const TestServer::Request &r : asked(kCollectList)) {
        if (r.queryValue("typeId") == "1") {
            pages << r.queryValue("pageNow");
        }
    }
    EXPECT_EQ(pages, QStringList({"1", "2", "2"}));
}

// Each tab asks a page once while it is on its way, and says when its last page is shown.
TEST_F(TradeMyCollectTest, EachTabAsksAPageOnceAndSaysWhenItHasNoMore) {
    answerCollections(15, 5);
    open();
    ASSERT_TRUE(ui::waitFor([&] { return view()->sellArray().size() == 10 && view()->buyArray().size() == 5; }));
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_EQ(view()->sellTableView()->loadMoreFooter()->text(), "点击或上拉加载更多");
    EXPECT_EQ(view()->buyTableView()->loadMoreFooter()->text(), "没有更多数据了");
    gate_.hold("lists");
    view()->sellTableView()->loadMoreFooter()->beginLoading();
    ASSERT_TRUE(server_.waitForRequests(3));
    view()->sellTableView()->loadMoreFooter()->beginLoading();
    ui::spin();
    gate_.release("lists");
    ASSERT_TRUE(ui::waitFor([&] { return view()->sellArray().size() == 15; }));
    ASSERT_TRUE(server_.waitUntilAllArrived());
    ui::spin();
    EXPECT_EQ(asked(kCollectList).size(), 3);
    EXPECT_EQ(view()->sellArray().size(), 15);
    EXPECT_EQ(view()->pageNow(0), 2);
    EXPECT_EQ(view()->sellTableView()->loadMoreFooter()->text(), "没有更多数据了");
}

}  // namespace
