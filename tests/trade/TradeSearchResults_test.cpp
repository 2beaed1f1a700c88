// The sell and ask-to-buy search results: the first request from a tile, from 附近 and from the
// entry (with its URL, every value encoded on its own), the schools of the area behind 全部院校,
// a filter choice asking page 1 again with the loading view, paging that moves on only once a
// page has come, stale answers of an older filter dropped, the notices for no posts and for a
// failure with the rows kept, the reload notification, the row, search bar, menu and back.

#include "TradeFixture.h"

#include "ScrollGestures.h"
#include "TextFit.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/LoadMoreFooter.h"
#include "trade/detail/QX_TradeBuyDetailController.h"
#include "trade/detail/QX_TradeSellDetailController.h"
#include "trade/home/QX_TradeBuyCell.h"
#include "trade/home/QX_TradeSellCell.h"
#include "trade/mine/QX_TradeMyCollectViewController.h"
#include "trade/search/QX_TradeCatalogueButtonsView.h"
#include "trade/search/QX_TradeSearchBuyViewController.h"
#include "trade/search/QX_TradeSearchSellViewController.h"
#include "trade/search/QX_TradeSearchViewController.h"
#include "uikit/QX_ImageButton.h"
#include "uikit/QX_MenuView.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using namespace tradetest;

// Opens the sell and ask-to-buy results screens on a scripted server and checks what they ask for
// and show. The server's replies give each page its own ids, so the rows tell which page and
// filter they came from, and a gate can hold chosen replies back to test loading and late answers.
// The usual path is to script the answers, open a screen, wait for its rows, act on it, then
// compare the recorded requests with the rows. The screen last opened is shared state that the
// helpers work on, so one must be open before they are used.
const QString kBySchool = QStringLiteral("querycommodityseach.json");
// The endpoint of the nearby search: it takes a "distance" where the other one takes a "school".
const QString kByDistance = QStringLiteral("querycommodityseachv7.json");

class TradeSearchResultsTest : public TradeTest {
protected:
    void SetUp() override {
        TradeTest::SetUp();
        // Position 1 of the stack: the trade home the back button returns to.
        home_ = new ViewController;
        // The results screens are pushed above this one, so the back test can tell a return to it
        // from a pop of a single screen.
        nav_->pushViewController(home_, false);
        ui::spin();
    }

    // Both endpoints answer `pages` pages of 10 rows (ids: page × 100 + 1…, plus 1000 for
    // category "3"); `total` 0 answers no posts; a key "p<page>" or "c<category>" held by the
    // gate waits; pages in `failing` answer 500.
    void answer(int pages, int total = -1, QSet<QString> failing = {}) {
        for (const QString &endpoint : {kBySchool, kByDistance}) {
            // The numbers and the set are captured by value, because the handler runs long after
            // `answer` has returned. Calling `answer` again puts new handlers in place for the
            // requests that follow.
            server_.on(kTradeModule, endpoint, [this, pages, total, failing](const TestServer::Request &request) {
                const int page = request.queryValue("pageNow").toInt();
                const QString category = request.queryValue("commodityCategory");
                // The request is already recorded when it waits here, so a test can see it asked
                // and still decide when the answer comes. Whatever is held must be released before
                // its rows can be expected.
                gate_.waitWhileHeld("p" + QString::number(page));
                gate_.waitWhileHeld("c" + category);
                LoopbackServer::Reply reply;
                if (failing.contains("p" + QString::number(page))) {
                    reply.status = 500;
                    return reply;
                }
                // Page 2 starts at 201; page 1 of category "3" starts at 1101, so rows of an old
                // and a new filter can never be mixed up.
                const int first = page * 100 + 1 + (category == "3" ? 1000 : 0);
                QJsonObject body = listReply(total == 0 ? QJsonArray() : rows(10, first), pages);
                // The default of -1 leaves the page counts as `listReply` made them; 0 or more
                // states the total outright.
                if (total >= 0) {
                    body["page"] = QJsonObject{{"pageCount", pages}, {"totalCount", total}};
                }
                reply.body = QJsonDocument(body).toJson();
                return reply;
            });
        }
    }

    template <typename Screen>
    Screen *open(const QString &category, const QString &keyWords = {}, bool setKeyWords = false) {
        auto *screen = new Screen;
        // A null category is not set at all, as when the screen is opened from the entry; an empty
        // but non-null one would be set.
        if (!category.isNull()) {
            screen->setCategoryStr(category);
        }
        if (setKeyWords) {
            screen->setKeyWords(keyWords);
        }
        screen->setCityString(QStringLiteral("上海市"));
        // Everything the first request needs is set before the push, since that request goes out
        // as the screen opens.
        screen_ = screen;
        nav_->pushViewController(screen, false);
        ui::spin();
        return screen;
    }
    QX_TradeSearchResultsView *view() const { return screen_->resultsView(); }
    QX_TradeCatalogueButtonsView *bar() const { return view()->catalogueButtonsView(); }
    QStringList buttonTitles() const {
        QStringList out;
        for (QX_ImageButton *button : bar()->buttons()) {
            out << button->title();
        }
        return out;
    }
    // Requests by school come first, then those by distance, not in the order they were sent. An
    // index into the list is therefore a moment in time only while a test stays with one endpoint.
    QList<TestServer::Request> searches() const {
        QList<TestServer::Request> out = asked(kBySchool);
        out.append(asked(kByDistance));
        return out;
    }
    QStringList pagesAsked() const {
        QStringList out;
        for (const TestServer::Request &r : searches()) {
            out << r.queryValue("pageNow");
        }
        return out;
    }
    // Read from the view's data rather than its cells, so rows scrolled out of sight count too.
    QStringList rowIds() const {
        QStringList out;
        for (const QX_TradeEntity &entity : view()->entitys()) {
            out << entity.commodityId;
        }
        return out;
    }
    bool waitForRows(int count) {
        // Waits for an exact count, so it returns at once if that many rows are there already; a
        // reload from 10 rows to 10 rows needs another sign that it is done.
        return ui::waitFor([&] { return view()->entitys().size() == count; });
    }
    void choose(int buttonIndex, const QString &option, bool waitForAnswer = true) {
        ASSERT_TRUE(ui::tap(bar()->buttons().at(buttonIndex)));
        ui::spin();
        // The options are those of the list the tap has just opened; -1 means the option is not
        // offered.
        const int row = int(bar()->tradeCatalogueArr().indexOf(option));
        ASSERT_GE(row, 0) << option.toStdString();
        TableViewCell *cell = bar()->catalogueTab()->cellForRow(IndexPath{0, row});
        // A row outside the visible part has no cell, so the list is scrolled to it and asked
        // again.
        if (cell == nullptr) {
            bar()->catalogueTab()->scrollToRow({0, row}, TableView::ScrollPosition::Middle, false);
            ui::spin();
            cell = bar()->catalogueTab()->cellForRow(IndexPath{0, row});
        }
        ASSERT_NE(cell, nullptr);
        ASSERT_TRUE(ui::tap(cell));
        ui::spin();
        // The choice's search shows the loading view until its answer.
        if (waitForAnswer) {
            ASSERT_TRUE(ui::waitFor([&] { return !loadingShown(screen_); }));
        }
    }
    void clearNotices() {
        // Moves the test clock on by 3 seconds so the notices run out. One left over would satisfy
        // a later wait for the same words.
        Clock::advance(3000);
        ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().isEmpty(); }));
    }
    // A pull-up on a list that may be too short to be pushed up: the footer's own action.
    void pullUp() {
        view()->resultTable()->loadMoreFooter()->beginLoading();
        ui::spin();
    }

    ViewController *home_ = nullptr;
    QX_TradeSearchShowController *screen_ = nullptr;
};

TEST_F(TradeSearchResultsTest, FromTheNearbyTileTheSellSearchGoesByDistance) {
    answer(3);
    // Held before the screen opens, so the state before the first answer can be looked at for as
    // long as the checks need.
    gate_.hold("p1");
    open<QX_TradeSearchSellViewController>("8");
    ASSERT_TRUE(server_.waitForRequests(1));
    EXPECT_TRUE(loadingShown(screen_));
    EXPECT_EQ(buttonTitles(), QStringList({"全部", "范围", "排序"}));
    ASSERT_EQ(asked(kByDistance).size(), 1);
    // The nearby tile's "8" is not sent as a category: that stays empty and the tile turns into
    // distance=1.
    EXPECT_EQ(asked(kByDistance).at(0).query,
              "userId=12&type=1&place=31&commodityCategory=&distance=1&keyWord=&orderBy="
              "&longitude=121.473701&latitude=31.230400&pageNow=1&pageSize=10");
    EXPECT_TRUE(view()->resultTable()->isHidden()) << "hidden until the first answer";
    gate_.release("p1");
    ASSERT_TRUE(waitForRows(10));
    ui::spin();
    EXPECT_FALSE(loadingShown(screen_));
    EXPECT_FALSE(view()->resultTable()->isHidden());
    // The distance list: 1千米 ticked, no schools loaded.
    ASSERT_TRUE(ui::tap(bar()->buttons().at(1)));
    ui::spin();
    EXPECT_EQ(bar()->tradeCatalogueArr(), QStringList({"1千米", "3千米", "5千米"}));
    // A second tap on the same button closes the list again without a choice, so no request
    // follows.
    ASSERT_TRUE(ui::tap(bar()->buttons().at(1)));
    ui::spin();
    choose(1, "5千米");
    ASSERT_TRUE(server_.waitForRequests(2));
    // The distance goes as a code: the third option, 5千米, is sent as "3" and not as "5".
    EXPECT_EQ(asked(kByDistance).at(1).queryValue("distance"), "3");
    EXPECT_EQ(asked(kByDistance).at(1).queryValue("pageNow"), "1");
}

TEST_F(TradeSearchResultsTest, FromACategoryTileTheSellSearchCarriesItsCodeAndOffersTheAreasSchools) {
    answer(3);
    open<QX_TradeSearchSellViewController>("4");
    ASSERT_TRUE(waitForRows(10));
    EXPECT_EQ(buttonTitles(), QStringList({"小家电", "全部院校", "排序"}));
    ASSERT_EQ(asked(kBySchool).size(), 1);
    // The whole query is compared, so a changed order of parameters or a missing empty one fails
    // as well.
    EXPECT_EQ(asked(kBySchool).at(0).query,
              "userId=12&type=1&place=31&school=&commodityCategory=4&keyWord=&orderBy="
              "&longitude=121.473701&latitude=31.230400&pageNow=1&pageSize=10");
    // 全部院校 always leads the list, ahead of the schools of the area.
    EXPECT_EQ(bar()->classes(1), QStringList({"全部院校", "复旦大学", "同济大学", "上海交通大学", "华东师范大学"}));
    auto *cell = qobject_cast<QX_TradeSellCell *>(view()->resultTable()->visibleCells().value(0));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->titleLabel()->text(), "商品101");
    EXPECT_EQ(view()->resultTable()->rectForRow({0, 0}).height(), 80);
    ASSERT_TRUE(ui::tap(bar()->buttons().at(1)));
    ui::spin();
    EXPECT_FALSE(ui::screenshot("trade-search-sell-schools").isEmpty());
    ASSERT_TRUE(ui::tap(bar()->buttons().at(1)));
    ui::spin();

    // A school's name goes as "school"; 全部院校 sends an empty one; an order its code.
    choose(1, "同济大学");
    ASSERT_TRUE(server_.waitForRequests(2));
    EXPECT_EQ(asked(kBySchool).at(1).queryValue("school"), "同济大学");
    // `queryValue` gives the decoded name; this looks at the raw query, where each UTF-8 byte of
    // the name has to be percent-encoded.
    EXPECT_TRUE(asked(kBySchool).at(1).query.contains("school=%E5%90%8C%E6%B5%8E%E5%A4%A7%E5%AD%A6&"));
    choose(2, "时间最新");
    ASSERT_TRUE(server_.waitForRequests(3));
    EXPECT_EQ(asked(kBySchool).at(2).queryValue("orderBy"), "3");
    // A new order keeps the school chosen before.
    EXPECT_EQ(asked(kBySchool).at(2).queryValue("school"), "同济大学");
    choose(1, "全部院校");
    ASSERT_TRUE(server_.waitForRequests(4));
    // The entry for all schools is words for the user: its text must not reach the server as the
    // name of a school.
    EXPECT_EQ(asked(kBySchool).at(3).queryValue("school"), "");
    EXPECT_EQ(asked(kBySchool).at(3).queryValue("commodityCategory"), "4");
}

TEST_F(TradeSearchResultsTest, FromTheEntryTheKeywordStaysInsideItsParameter) {
    answer(1);
    open<QX_TradeSearchSellViewController>(QString(), QStringLiteral("自行车 a&userId=5=x"), true);
    ASSERT_TRUE(waitForRows(10));
    EXPECT_EQ(buttonTitles(), QStringList({"全部", "全部院校", "排序"}));
    const TestServer::Request request = asked(kBySchool).at(0);
    EXPECT_EQ(request.queryValue("keyWord"), QStringLiteral("自行车 a&userId=5=x"));
    EXPECT_EQ(request.queryValue("userId"), "12");
    // The blank goes as %20, "&" as %26 and "=" as %3D. Otherwise the keyword would end at "自行车 a"
    // and its rest would be read as a second userId.
    EXPECT_EQ(request.query,
              "userId=12&type=1&place=31&school=&commodityCategory=&keyWord=%E8%87%AA%E8%A1%8C%E8%BD%A6%20a%26userId%3D5%3Dx"
              "&orderBy=&longitude=121.473701&latitude=31.230400&pageNow=1&pageSize=10");
}

TEST_F(TradeSearchResultsTest, TheAskToBuySearchHasTwoButtonsTypeTwoAndNoOrder) {
    answer(2);
    open<QX_TradeSearchBuyViewController>("3");
    ASSERT_TRUE(waitForRows(10));
    EXPECT_EQ(buttonTitles(), QStringList({"生活用品", "全部院校"}));
    auto *cell = qobject_cast<QX_TradeBuyCell *>(view()->resultTable()->visibleCells().value(0));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(view()->resultTable()->rectForRow({0, 0}).height(), 70);
    EXPECT_FALSE(ui::screenshot("trade-search-buy").isEmpty());
    choose(1, "复旦大学");
    pullUp();
    // Three requests: the first page, page 1 for the chosen school, and page 2 from the pull-up.
    ASSERT_TRUE(server_.waitForRequests(3));
    ASSERT_TRUE(server_.waitUntilAllArrived());
    for (const TestServer::Request &request : asked(kBySchool)) {
        EXPECT_EQ(request.queryValue("type"), "2");
        EXPECT_EQ(request.queryValue("orderBy"), "");
        // The order is sent empty rather than left out, on the later pages too.
        EXPECT_TRUE(request.query.contains("&orderBy=&"));
    }
    ASSERT_TRUE(waitForRows(20));
    ASSERT_TRUE(ui::tap(view()->resultTable()->visibleCells().value(0)));
    ui::spin();
    auto *detail = qobject_cast<QX_TradeBuyDetailController *>(nav_->topViewController());
    ASSERT_NE(detail, nullptr);
    // The first row of page 1 in category "3": 100 + 1 + 1000 = 1101. The choice of a school
    // leaves the category in place, otherwise this would be 101.
    EXPECT_EQ(detail->buyId(), "1101");
}

TEST_F(TradeSearchResultsTest, PagesMoveOnOnlyOnceTheyHaveComeAndStopAtTheLast) {
    // Pages 1 and 2 come, page 3 answers 500.
    answer(3, -1, {"p3"});
    open<QX_TradeSearchSellViewController>("1");
    ASSERT_TRUE(waitForRows(10));
    pullUp();
    ASSERT_TRUE(waitForRows(20));
    EXPECT_EQ(view()->pageNow(), 2);
    // Page 3 fails: the rows stay and the next pull-up asks for page 3 again.
    pullUp();
    ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains("数据请求失败..."); }));
    EXPECT_EQ(view()->entitys().size(), 20);
    // The page number moves only with a page that has come. Had it gone to 3 on sending, the next
    // pull-up would skip the failed page.
    EXPECT_EQ(view()->pageNow(), 2);
    clearNotices();
    answer(3);
    pullUp();
    ASSERT_TRUE(waitForRows(30));
    // Page 3 stands here twice, once failed and once answered.
    EXPECT_EQ(pagesAsked(), QStringList({"1", "2", "3", "3"}));
    // The tenth row of page 3: 300 + 10.
    EXPECT_EQ(rowIds().last(), "310");
    // At the last page a pull-up sends nothing; a pull-down then starts again from page 1.
    pullUp();
    ui::pullDown(view()->resultTable());
    // Four requests so far, so the fifth is the pull-down's; the list of pages below would show an
    // extra one if the pull-up at the last page had sent anything.
    ASSERT_TRUE(server_.waitForRequests(5));
    ASSERT_TRUE(server_.waitUntilAllArrived());
    ASSERT_TRUE(waitForRows(10));
    pullUp();
    ASSERT_TRUE(server_.waitForRequests(6));
    ASSERT_TRUE(server_.waitUntilAllArrived());
    // After the restart the pull-up asks for page 2: the pull-down has also lifted the stop
    // reached at the last page.
    EXPECT_EQ(pagesAsked(), QStringList({"1", "2", "3", "3", "1", "2"}));
    EXPECT_FALSE(loadingShown(screen_));
}

TEST_F(TradeSearchResultsTest, AFilterChoiceAsksPageOneWithTheLoadingViewAndDropsAnOlderPage) {
    answer(3);
    open<QX_TradeSearchSellViewController>(QString());
    ASSERT_TRUE(waitForRows(10));
    pullUp();
    ASSERT_TRUE(waitForRows(20));
    // Page 3 of the old filter is held while the category changes.
    gate_.hold("p3");
    pullUp();
    ASSERT_TRUE(server_.waitForRequests(3));
    gate_.hold("c3");
    // Does not wait for the answer: the gate holds it, and the loading view would stay until the
    // wait ran out.
    choose(0, "生活用品", false);
    ASSERT_TRUE(server_.waitForRequests(4));
    EXPECT_TRUE(loadingShown(screen_));
    EXPECT_EQ(searches().at(3).queryValue("pageNow"), "1");
    EXPECT_EQ(searches().at(3).queryValue("commodityCategory"), "3");
    gate_.release("c3");
    // The id 1101 can only come from category "3", so the new rows are in before the old page is
    // let go.
    ASSERT_TRUE(ui::waitFor([&] { return rowIds().value(0) == "1101"; }));
    gate_.release("p3");
    // The late page has to have been answered before the checks; without the wait they would pass
    // simply because it was not there yet.
    ASSERT_TRUE(server_.waitUntilAllArrived());
    ui::spin();
    EXPECT_EQ(rowIds().size(), 10) << "the old filter's page 3 is not appended";
    EXPECT_EQ(rowIds().last(), "1110");
    // The dropped answer must not move the page number either, or the next pull-up would leave
    // pages out.
    EXPECT_EQ(view()->pageNow(), 1);
    EXPECT_FALSE(loadingShown(screen_));
}

TEST_F(TradeSearchResultsTest, NoPostsAndFailuresShowTheirNoticeAndBadRepliesKeepTheRows) {
    answer(2);
    open<QX_TradeSearchSellViewController>("2");
    ASSERT_TRUE(waitForRows(10));
    struct Case {
        const char *name;
        QByteArray body;
        int http;
        QString notice;
        int rowsAfter;
    };
    // A good status without data means no posts and empties the list, while a refusal or an
    // unusable reply keeps the ten rows. The last case is accepted although its types are swapped:
    // the status "1" as text and a numeric id still make one row.
    const Case cases[] = {
        {"HTTP 500", "{}", 500, "数据请求失败...", 10},
        {"not JSON", "<html>", 200, "数据请求失败...", 10},
        {"status and msg only", R"({"status":1,"msg":""})", 200, "没有您搜索的商品...", 0},
        {"error status", R"({"status":0,"msg":"错误"})", 200, "数据请求失败...", 10},
        {"data of another type", R"({"status":1,"page":{"pageCount":1,"totalCount":3},"data":"x"})", 200, "数据请求失败...", 10},
        {"status as text, numbers for texts",
         R"({"status":"1","page":{"pageCount":"1","totalCount":"1"},"data":{"list":[{"commodityId":9,"price":5}]}})",
         200, "", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Ten rows first, then a pull-down answered with the case.
        answer(2);
        // A case may leave no rows or a single one, so the list is filled again before the next.
        ui::pullDown(view()->resultTable());
        // Can pass at once when ten rows were kept from the case before, which is why the reply
        // itself is waited for next.
        ASSERT_TRUE(waitForRows(10));
        // The ten rows' reply answered and handled before the routes change: one still on its way
        // would take the case's answer.
        ASSERT_TRUE(server_.waitUntilAllHandled());
        for (const QString &endpoint : {kBySchool, kByDistance}) {
            server_.on(kTradeModule, endpoint, c.body, c.http);
        }
        ui::pullDown(view()->resultTable());
        ASSERT_TRUE(server_.waitUntilAllArrived());
        // The case with a usable reply has no notice to wait for; its change to one row shows that
        // the answer is in.
        if (!c.notice.isEmpty()) {
            ASSERT_TRUE(ui::waitFor([&] { return ui::visibleNotices().contains(c.notice); }));
        }
        // For the failures the ten rows are there all along. The notice seen above is what proves
        // that the bad reply was handled before they are counted.
        ASSERT_TRUE(waitForRows(c.rowsAfter));
        EXPECT_FALSE(view()->resultTable()->isHidden());
        // Several cases share the same words, so a notice still showing would make the next case
        // pass too early.
        clearNotices();
    }
}

// A first page that does not come (HTTP 500, a refused status) shows the list saying so under the
// filter bar, never an empty grey page: a tap on it, or a pull-down, asks for page 1 again.
TEST_F(TradeSearchResultsTest, AFailedFirstPageSaysSoAndATapOrAPullAsksAgain) {
    struct Case {
        const char *what;
        QByteArray reply;
        int http;
        bool byTap;
    };
    const Case cases[] = {{"HTTP 500, tapped", "{}", 500, true},
                          {"refused, pulled", R"({"status":-1,"msg":"error"})", 200, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString &endpoint : {kBySchool, kByDistance}) {
            server_.on(kTradeModule, endpoint, c.reply, c.http);
        }
        // A new screen for each case, since the failure in place of the rows belongs to a first
        // page that never came.
        open<QX_TradeSearchSellViewController>("2");
        ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains("数据请求失败..."); }));
        ASSERT_TRUE(ui::waitFor([&] { return !loadingShown(screen_); }));
        TableView *table = view()->resultTable();
        EXPECT_TRUE(table->isVisible());
        QAbstractButton *failure = failureShown(table);
        // The tap below needs this button, so the test stops here if it is missing.
        ASSERT_NE(failure, nullptr) << "the failure, not an empty page";
        EXPECT_TRUE(ui::textFitProblems(failure).isEmpty());
        EXPECT_FALSE(ui::screenshot(QStringLiteral("trade-search-failed-first-page-%1").arg(c.http)).isEmpty());
        clearNotices();

        answer(2);
        if (c.byTap) {
            ASSERT_TRUE(ui::tap(failure));
        } else {
            ui::pullDown(table);
        }
        ASSERT_TRUE(waitForRows(10));
        // Exactly two requests, both for page 1: the failed one and the one asked for by the tap
        // or the pull.
        EXPECT_EQ(pagesAsked(), QStringList({"1", "1"}));
        EXPECT_EQ(failureShown(table), nullptr);
        EXPECT_EQ(table->loadMoreFooter()->text(), "点击或上拉加载更多");
        nav_->popViewController(false);
        ui::spin();
        // The recorded requests outlive the screen; without this the second case would count those
        // of the first.
        server_.clearRequests();
    }
}

TEST_F(TradeSearchResultsTest, TheReloadNotificationAsksPageOneWithoutTheLoadingView) {
    answer(3);
    open<QX_TradeSearchSellViewController>("5");
    ASSERT_TRUE(waitForRows(10));
    pullUp();
    ASSERT_TRUE(waitForRows(20));
    // Holding page 1 keeps the reload open, so a loading view, if one were shown, would still be
    // there when it is checked.
    gate_.hold("p1");
    // Both notifications are posted, yet one request must follow: the sell screen answers just to
    // "reloadSellData".
    NotificationCenter::defaultCenter().post(QStringLiteral("reloadBuyData"));
    NotificationCenter::defaultCenter().post(QStringLiteral("reloadSellData"));
    ASSERT_TRUE(server_.waitForRequests(3));
    EXPECT_FALSE(loadingShown(screen_));
    gate_.release("p1");
    // The list goes from 20 rows back to 10: the reload replaces the pages loaded before and does
    // not add to them.
    ASSERT_TRUE(waitForRows(10));
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_EQ(pagesAsked(), QStringList({"1", "2", "1"})) << "the ask-to-buy reload is not this screen's";
    // The reload keeps the filter of the screen.
    EXPECT_EQ(searches().at(2).queryValue("commodityCategory"), "5");
}

TEST_F(TradeSearchResultsTest, RowSearchBarMenuAndBack) {
    answer(1);
    open<QX_TradeSearchSellViewController>("7");
    ASSERT_TRUE(waitForRows(10));
    ASSERT_TRUE(ui::tap(view()->resultTable()->visibleCells().value(1)));
    ui::spin();
    auto *detail = qobject_cast<QX_TradeSellDetailController *>(nav_->topViewController());
    ASSERT_NE(detail, nullptr);
    // Row index 1 of page 1 is id 102, so the tapped row, and not merely the first, is the one
    // that opens.
    EXPECT_EQ(detail->sellId(), "102");
    nav_->popViewController(false);
    ui::spin();

    ASSERT_TRUE(ui::tap(screen_->searchBar()));
    ui::spin();
    auto *entry = qobject_cast<QX_TradeSearchViewController *>(nav_->topViewController());
    ASSERT_NE(entry, nullptr);
    // The entry takes over the kind of the screen it came from: 0 is the sell search.
    EXPECT_EQ(entry->typeID(), 0);
    EXPECT_EQ(entry->cityStr(), "上海市");
    EXPECT_EQ(screen_->searchBar()->geometry(), QRect(50, 27, 275, 30));
    nav_->popViewController(false);
    ui::spin();

    ASSERT_TRUE(ui::tap(screen_->findChild<QPushButton *>("buttonDone")));
    ui::spin();
    ASSERT_NE(screen_->menuView(), nullptr);
    // The menu starts at 64, spans the width of 375 and ends at 64 + 603 = 667.
    EXPECT_EQ(screen_->menuView()->geometry(), QRect(0, 64, 375, 603));
    EXPECT_EQ(screen_->menuView()->titlesArr(), QStringList({"我的出售", "我的求购", "我的收藏"}));
    const struct {
        QString item;
        QString opens;
    } menuItems[] = {{"我的出售", "QX_TradeMySellViewController"},
                     {"我的求购", "QX_TradeMyBuyViewController"},
                     {"我的收藏", "QX_TradeMyCollectViewController"}};
    for (const auto &c : menuItems) {
        SCOPED_TRACE(c.item.toStdString());
        // The menu opened above serves the first round; it is opened again only when the choice
        // before has removed it.
        if (!screen_->menuView()) {
            ASSERT_TRUE(ui::tap(screen_->findChild<QPushButton *>("buttonDone")));
            ui::spin();
        }
        ASSERT_TRUE(ui::tap(c.item));
        ui::spin();
        // The class name is compared as text, so all three screens can be checked by one table.
        EXPECT_EQ(QString::fromLatin1(nav_->topViewController()->metaObject()->className()), c.opens);
        // The opened screen loads data of its own, so it is popped only after its loading view has
        // gone.
        ASSERT_TRUE(ui::waitFor([&] {
            auto *top = static_cast<QX_BaseViewController *>(nav_->topViewController());
            return !loadingShown(top);
        }));
        nav_->popToViewController(screen_, false);
        ui::spin();
    }

    // Back returns to position 1 of the stack, past a second entry and results above.
    auto *entry2 = new QX_TradeSearchViewController;
    // The stack now grows to five: the root, the home screen, the first results, this entry and
    // the second results. Back has to go down to two, past three screens at once.
    nav_->pushViewController(entry2, false);
    auto *more = new QX_TradeSearchBuyViewController;
    more->setCityString(QStringLiteral("上海市"));
    nav_->pushViewController(more, false);
    ui::spin();
    ASSERT_TRUE(ui::waitFor([&] { return !loadingShown(more); }));
    ASSERT_TRUE(ui::tap(more->findChild<QPushButton *>("backBgBtn")));
    // Waited for rather than checked at once, as the return may take a moment.
    ASSERT_TRUE(ui::waitFor([&] { return nav_->topViewController() == home_; }));
    EXPECT_EQ(nav_->viewControllers().size(), 2);
}

}  // namespace

namespace {

using namespace tradetest;

// Shown again by its entry for another keyword, a results screen searches page 1 for it at once
// (else it would show the last keyword's rows until a pull-down).
TEST_F(TradeSearchResultsTest, ANewKeywordOnAShownScreenSearchesAtOnce) {
    answer(3);
    open<QX_TradeSearchSellViewController>(QString(), QStringLiteral("台灯"), true);
    ASSERT_TRUE(waitForRows(10));
    // Page 2 is loaded first, so that the fall back to 10 rows and to page 1 can be seen at all.
    pullUp();
    ASSERT_TRUE(waitForRows(20));
    // Set on a screen already showing: this call alone must start the search, with no pull-down or
    // reload to help.
    screen_->setKeyWords(QStringLiteral("自行车"));
    ASSERT_TRUE(server_.waitForRequests(3));
    EXPECT_EQ(searches().at(2).queryValue("keyWord"), QStringLiteral("自行车"));
    EXPECT_EQ(searches().at(2).queryValue("pageNow"), "1");
    ASSERT_TRUE(waitForRows(10));
    // The page count starts over with the keyword; left at 2, the next pull-up would ask for page
    // 3 of the new search.
    EXPECT_EQ(view()->pageNow(), 1);
}

}  // namespace
