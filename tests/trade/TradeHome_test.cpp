// The trade home: both lists of the located area on opening, the loading view for the first
// request only, the picker without a fix, each list's paging (a page counts once it arrived),
// the title switch, the notifications, and every screen the home opens.

#include "TradeFixture.h"

#include "ScrollGestures.h"
#include "TextFit.h"
#include "launcher/QX_DirectChooseCityViewController.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/LoadMoreFooter.h"
#include "tests/launcher/PickerRow.h"
#include "trade/detail/QX_TradeBuyDetailController.h"
#include "trade/detail/QX_TradeSellDetailController.h"
#include "trade/home/QX_TradeBuyCell.h"
#include "trade/home/QX_TradeHeaderCell.h"
#include "trade/home/QX_TradeRootViewController.h"
#include "trade/home/QX_TradeSellCell.h"
#include "trade/mine/QX_TradeMyBuyViewController.h"
#include "trade/mine/QX_TradeMyCollectViewController.h"
#include "trade/mine/QX_TradeMySellViewController.h"
#include "trade/release/QX_TradeMyReleaseBuyViewController.h"
#include "trade/release/QX_TradeMyReleaseSellViewController.h"
#include "trade/search/QX_TradeSearchBuyViewController.h"
#include "trade/search/QX_TradeSearchSellViewController.h"
#include "trade/search/QX_TradeSearchViewController.h"
#include "uikit/QX_ImageButton.h"
#include "uikit/QX_KitButton.h"

#include <QLabel>
#include <QLineEdit>
#include <atomic>

namespace {

using namespace tradetest;

// Drives the trade home on a simulated phone against scripted list replies, and checks both what
// it shows and exactly which requests it sends. A test installs a reply handler with answerLists
// before open, because opening already asks for page 1 of both lists. It then makes gestures and
// compares the recorded requests and the rows. The gate holds back chosen replies so that a moment
// between question and answer can be examined. Tests call clearRequests before the step they
// count, and waitUntilAllArrived before they compare, so earlier traffic or a late request does
// not blur the result.
const QString kList = QStringLiteral("querycommoditylist.json");

class TradeHomeTest : public TradeTest {
protected:
    // Every list page answers 10 rows (ids from typeId × 1000 + page × 100) with `pageCount`
    // pages; a page held by the gate ("sell-2", "buy-1") waits; a page in `failing` answers 500.
    void answerLists(int sellPages, int buyPages, QSet<QString> failing = {}) {
        // The page counts and the failing set are captured by value because the handler is used
        // long after answerLists has returned. Calling answerLists again replaces the script,
        // which is how a test turns a failing page into a good one.
        server_.on(kTradeModule, kList, [this, sellPages, buyPages, failing](const TestServer::Request &request) {
            const QString type = request.queryValue("typeId");
            const int page = request.queryValue("pageNow").toInt();
            // Type 1 page 2 gives "sell-2" and type 2 page 1 gives "buy-1". The gate and the
            // failing set use these keys, while pagesAsked writes the same requests as "1-2" and
            // "2-1".
            const QString key = QStringLiteral("%1-%2").arg(type == "1" ? "sell" : "buy").arg(page);
            // Waits before the failure is decided, so a page that will fail can be held as well.
            // The request is already recorded by then, and waitForRequests can count it while its
            // reply is still held.
            gate_.waitWhileHeld(key);
            LoopbackServer::Reply reply;
            if (failing.contains(key)) {
                reply.status = 500;
                return reply;
            }
            // Makes each row tell its list and page: sell page 1 starts at 1100, sell page 4 at
            // 1400 and buy page 1 at 2100. A row from the wrong page or list is therefore visible
            // by its name.
            const int first = type.toInt() * 1000 + page * 100;
            const QString name = type == "1" ? QStringLiteral("出售") : QStringLiteral("求购");
            reply.body = QJsonDocument(listReply(rows(10, first, name), type == "1" ? sellPages : buyPages)).toJson();
            return reply;
        });
    }

    QX_TradeRootViewController *open() {
        // Replaces home_, so the helpers below work on the home opened last. A test that opens
        // several pops the previous one first.
        home_ = new QX_TradeRootViewController;
        nav_->pushViewController(home_, false);
        ui::spin();
        return home_;
    }
    // Needs open to have been called, as home_ is null before that; the same holds for the helpers
    // built on it.
    QX_TradeRootView *view() const { return home_->tradeView(); }
    // The queries of the list requests so far, in order.
    QStringList listQueries() const {
        QStringList out;
        for (const TestServer::Request &r : asked(kList)) {
            out << r.query;
        }
        return out;
    }
    // Lists the requests as "typeId-pageNow" in the order they were recorded, so "1-2" is page 2
    // of the sells. Repeats are kept, which lets a test prove that a page was asked for once or
    // twice.
    QStringList pagesAsked() const {
        QStringList out;
        for (const TestServer::Request &r : asked(kList)) {
            out << QStringLiteral("%1-%2").arg(r.queryValue("typeId"), r.queryValue("pageNow"));
        }
        return out;
    }
    // The same, sorted: the two lists are asked for at the same time.
    QStringList sortedPages() const {
        QStringList out = pagesAsked();
        out.sort();
        return out;
    }
    // Compares the exact number of rows in the list's data, whether or not that list is shown. It
    // is already true when the count has not changed, so after a reload from 10 rows to 10 rows it
    // does not show that the new page has come.
    bool waitForRows(qint64 index, int count) {
        return ui::waitFor([&] {
            return (index == 0 ? view()->tradeSellArr() : view()->tradeBuyArr()).size() == count;
        });
    }
    void tapSegment(int index) {
        QX_CooperateSegment *segment = home_->segment();
        // Both titles belong to one control, so the tap has to be aimed at the centre of the
        // wanted segment. A failed assertion here leaves this helper but not the test that called
        // it.
        ASSERT_TRUE(ui::tap(segment, segment->segmentRect(index).center().toPoint()));
        ui::spin();
    }
    QString topClass() const { return QString::fromLatin1(nav_->topViewController()->metaObject()->className()); }
    void backToHome() {
        nav_->popToViewController(home_, false);
        ui::spin();
    }

    // One finger's pull-up whose page answers only after the finger has lifted.
    void pullUpWhileHeld(const QString &page) {
        // With the reply held until the gesture is over, the result of the pull does not depend on
        // how fast the server answers.
        gate_.hold(page);
        ui::pullUp(view()->tradeTable());
        gate_.release(page);
    }
    // A pull-up on a list too short to be pushed up: the footer's own action.
    void pullUpShortList() {
        // Starts the footer's action without a gesture. The footer still decides whether anything
        // is asked: after the last page this sends no request.
        view()->tradeTable()->loadMoreFooter()->beginLoading();
        ui::spin();
    }

    // Null until the first open; tests that loop use this to know whether there is a home of an
    // earlier round to pop.
    QX_TradeRootViewController *home_ = nullptr;
};

TEST_F(TradeHomeTest, OpeningAsksForPageOneOfBothListsWithTheLoadingViewForThatOnly) {
    answerLists(3, 2);
    // Both first pages are held, so the loading view is checked while neither list has an answer.
    gate_.hold("sell-1");
    gate_.hold("buy-1");
    open();
    ASSERT_TRUE(server_.waitForRequests(2));
    EXPECT_TRUE(loadingShown(home_));
    // The two lists are asked for at the same time and may arrive in either order, so the queries
    // are sorted before they are compared.
    QStringList queries = listQueries();
    queries.sort();
    // The area 上海市 is sent as place 31. The coordinates are floats written with six decimals,
    // which turns 121.4737 into 121.473701.
    EXPECT_EQ(queries,
              QStringList({"userId=12&typeId=1&place=31&longitude=121.473701&latitude=31.230400&pageNow=1&pageSize=10",
                           "userId=12&typeId=2&place=31&longitude=121.473701&latitude=31.230400&pageNow=1&pageSize=10"}));
    EXPECT_EQ(asked(kList).first().method, "GET");
    EXPECT_EQ(view()->localBtn()->text(), "上海市");
    EXPECT_EQ(view()->localBtn()->titleRect(), QRectF(10, 0, 0.75 * view()->localBtn()->width(), 40));
    gate_.release("sell-1");
    gate_.release("buy-1");
    ASSERT_TRUE(waitForRows(0, 10));
    ASSERT_TRUE(waitForRows(1, 10));
    ui::spin();
    EXPECT_FALSE(loadingShown(home_));
    EXPECT_EQ(view()->segmentIndex(), 0);
    EXPECT_EQ(view()->tradeTable()->numberOfRows(0), 10);
    // The tiles take a third of the screen height in whole points, 667 / 3 = 222, and ten rows of
    // 80 add 800, so 1022 in all.
    EXPECT_EQ(view()->tradeTable()->contentSize().height(), 667 / 3 + 10 * 80) << "the tiles, the rows, no footer";
    auto *cell = qobject_cast<QX_TradeSellCell *>(view()->tradeTable()->visibleCells().value(0));
    ASSERT_NE(cell, nullptr);
    // The first row of sell page 1 is 1 × 1000 + 1 × 100 = 1100. The price "1200" gains its sign
    // and thousands separator, and the publish time is cut to its date.
    EXPECT_EQ(cell->titleLabel()->text(), "出售1100");
    EXPECT_EQ(cell->priceLabel()->text(), "￥1,200元");
    EXPECT_EQ(cell->timeLabel()->text(), "2026-03-01");
    EXPECT_FALSE(ui::screenshot("trade-home-sell").isEmpty());

    // Later loads show no loading view.
    gate_.hold("sell-1");
    ui::pullDown(view()->tradeTable());
    // The third request is the reload, still held by the gate, so the loading view is checked
    // while an answer is outstanding.
    ASSERT_TRUE(server_.waitForRequests(3));
    EXPECT_FALSE(loadingShown(home_));
    gate_.release("sell-1");
    ASSERT_TRUE(server_.waitUntilAllArrived());
}

// The eight category tiles on every phone: each title whole inside its tile, under its picture.
// The tiles take their width from the screen's width and their height from its height, so on a
// 320 x 480 phone a tile is lower than it is wide and the titles lost their lower half.
TEST_F(TradeHomeTest, TheCategoryTitlesShowWholeUnderTheirPicturesOnEveryPhone) {
    answerLists(1, 1);
    for (const QSize phone : {QSize(320, 480), QSize(375, 667), QSize(414, 736)}) {
        SCOPED_TRACE(phone.width());
        // Set before the home is opened, so that its layout is made for this phone from the start.
        ui::setPhoneSize(phone);
        open();
        ASSERT_TRUE(waitForRows(0, 10));
        ui::spin();
        CollectionView *tiles = view()->tileView();
        for (int item = 0; item < 8; ++item) {
            SCOPED_TRACE(item);
            auto *tile = qobject_cast<QX_TradeHeaderCell *>(tiles->cellForItem({0, item}));
            ASSERT_NE(tile, nullptr);
            // Compares the text as it is drawn, not the label's stored text, which would be right
            // even if the title were cut off.
            EXPECT_EQ(ui::drawnText(tile->titleLabel()), QX_TradeRootView::tiles().at(item).title);
            const QRect title = ui::rectInWindow(tile->titleLabel());
            const QRect picture = ui::rectInWindow(tile->picImgView());
            EXPECT_TRUE(ui::rectInWindow(tile).contains(title)) << "the title inside its tile";
            EXPECT_GT(picture.height(), 30);
            // The bottom of a QRect is its last row inside: a picture from 10 with height 30 ends
            // at 39, so a title starting at 40 passes. The two may touch but not overlap.
            EXPECT_LT(picture.bottom(), title.top()) << "the picture above the title";
        }
        EXPECT_EQ(ui::textFitProblems(tiles), QStringList());
        ui::screenshot(QStringLiteral("trade-home-tiles-%1").arg(phone.width()));
        nav_->popViewController(false);
        ui::spin();
    }
}

TEST_F(TradeHomeTest, ALongAreaNameIsCutOnTheCityButton) {
    session_.locModel.provinceStr = QStringLiteral("内蒙古自治区");
    answerLists(1, 1);
    open();
    // Of the six characters three are kept and followed by dots, and the title starts at 5 instead
    // of the 10 used for 上海市. The request below still carries the code of the whole name.
    EXPECT_EQ(view()->localBtn()->text(), "内蒙古...");
    EXPECT_EQ(view()->localBtn()->titleRect().x(), 5);
    ASSERT_TRUE(server_.waitForRequests(2));
    EXPECT_EQ(asked(kList).first().queryValue("place"), "15");
}

TEST_F(TradeHomeTest, WithoutAFixThePickerOpensAtOnceAndAChoiceReloadsBothLists) {
    // A position without a province or coordinates stands for a phone that has not been located.
    session_.locModel = QX_PositionModel{};
    answerLists(3, 3);
    open();
    // Waits for the home to be hidden too, so that the picker is really on screen before its rows
    // are tapped.
    ASSERT_TRUE(ui::waitFor([&] { return topClass() == "QX_DirectChooseCityViewController" && !home_->isVisible(); }));
    ASSERT_TRUE(server_.waitForRequests(2));
    QStringList queries = listQueries();
    queries.sort();
    // Opening does not wait for the choice: both lists are asked for at once with an empty place
    // and zero coordinates. Sorting puts the sell query first.
    EXPECT_EQ(queries.first(), "userId=12&typeId=1&place=&longitude=0.000000&latitude=0.000000&pageNow=1&pageSize=10");
    auto *picker = qobject_cast<QX_DirectChooseCityViewController *>(nav_->topViewController());
    EXPECT_TRUE(picker->cityName().isEmpty()) << "the located name: none";
    ASSERT_TRUE(ui::tap(pickerRow(picker, QStringLiteral("北京市"))));
    ASSERT_TRUE(ui::waitFor([&] { return nav_->topViewController() == home_; }, 5000, "the picker popped"));
    ASSERT_TRUE(server_.waitForRequests(4));
    // Skips the two requests made on opening; what follows was caused by the choice.
    QStringList again = pagesAsked().mid(2);
    again.sort();
    EXPECT_EQ(again, QStringList({"1-1", "2-1"}));
    EXPECT_EQ(asked(kList).at(2).queryValue("place"), "11");
    EXPECT_EQ(asked(kList).at(3).queryValue("place"), "11");
    // The choice reaches three places: the place code of both requests, the home's city name and
    // the city button.
    EXPECT_EQ(home_->cityName(), "北京市");
    EXPECT_EQ(view()->localBtn()->text(), "北京市");
}

// Each list pages by itself: page count 3 gives pages 2 and 3, then nothing; a failed page is
// asked again by the next pull-up; an empty answer with page count 0 still lets a pull-up ask
// for a further page (the page number differs from the count).
TEST_F(TradeHomeTest, EachListPagesUntilItsPageCountAndAsksAFailedPageAgain) {
    for (const int index : {0, 1}) {
        SCOPED_TRACE(index);
        const QString kind = index == 0 ? QStringLiteral("sell") : QStringLiteral("buy");
        const QString type = index == 0 ? QStringLiteral("1") : QStringLiteral("2");
        // Each list on a home of its own, with no notice left over.
        if (home_) {
            nav_->popViewController(false);
            ui::spin();
        }
        // Lets notices of the previous round expire on the test clock. One left on screen would
        // satisfy the wait for the same text below before the new failure had happened.
        Clock::advance(3000);
        ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().isEmpty(); }));
        server_.clearRequests();
        answerLists(3, 3, {kind + "-2"});
        open();
        // Both lists must have their first page before the requests are cleared, or a late page 1
        // would be counted among the further pages. The list that is not under test is waited for
        // first, then the tested one is brought to the front.
        ASSERT_TRUE(waitForRows(1 - index, 10));
        if (index == 1) {
            tapSegment(1);
        }
        ASSERT_TRUE(waitForRows(index, 10));
        ASSERT_TRUE(server_.waitUntilAllArrived());
        server_.clearRequests();

        // The first attempt at page 2 gets HTTP 500. One request and ten kept rows show that the
        // failure is neither repeated by itself nor allowed to empty the list.
        pullUpWhileHeld(kind + "-2");
        ASSERT_TRUE(ui::waitFor([&] { return ui::visibleNotices().contains("数据请求失败！"); }));
        ASSERT_TRUE(server_.waitUntilAllArrived());
        EXPECT_EQ(pagesAsked(), QStringList({type + "-2"}));
        Clock::advance(3000);
        ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().isEmpty(); }));
        EXPECT_EQ(view()->tradeTable()->numberOfRows(0), 10) << "rows kept";

        answerLists(3, 3);
        pullUpWhileHeld(kind + "-2");
        ASSERT_TRUE(waitForRows(index, 20));
        pullUpWhileHeld(kind + "-3");
        ASSERT_TRUE(waitForRows(index, 30));
        EXPECT_EQ(view()->tradeTable()->loadMoreFooter()->text(), "没有更多数据了");
        // Page 3 of 3 is loaded, so this pull must send nothing; the comparison below would
        // otherwise end with a fourth entry.
        ui::pullUp(view()->tradeTable());
        ASSERT_TRUE(server_.waitUntilAllArrived());
        // Page 2 appears twice, for the failed attempt and the good one. The failure did not move
        // the page number on, so no page was skipped.
        EXPECT_EQ(pagesAsked(), QStringList({type + "-2", type + "-2", type + "-3"}));
        EXPECT_EQ(view()->tradeTable()->numberOfRows(0), 30);
        EXPECT_EQ(index == 0 ? home_->sellPageNow() : home_->buyPageNow(), 3);
    }
    // An empty answer with page count 0 is the whole list: the footer says so and asks nothing.
    server_.on(kTradeModule, kList, QJsonDocument(listReply({}, 0)).toJson());
    // The loop ended with the buy list in front, so the pull-down reloads that one, and it is the
    // buy rows that go to 0.
    ui::pullDown(view()->tradeTable());
    ASSERT_TRUE(waitForRows(1, 0));
    ASSERT_TRUE(server_.waitUntilAllArrived());
    server_.clearRequests();
    pullUpShortList();
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_TRUE(pagesAsked().isEmpty());
    EXPECT_EQ(view()->tradeTable()->loadMoreFooter()->text(), "没有更多数据了");
}

// A refused page 2 that comes back while the finger still pushes the footer up: that pull asked
// once and shows one notice, the footer says the page failed; the next pull asks again.
TEST_F(TradeHomeTest, OnePullAsksOnceForARefusedPage) {
    answerLists(3, 3);
    open();
    ASSERT_TRUE(waitForRows(0, 10));
    ASSERT_TRUE(waitForRows(1, 10));
    ASSERT_TRUE(server_.waitUntilAllArrived());
    server_.clearRequests();
    // Refused in the body with HTTP 200, unlike the failing pages of answerLists, which answer
    // 500.
    server_.on(kTradeModule, kList, R"({"status":-1,"msg":"error"})");
    // The callback runs while the finger still holds the footer up, so the refusal arrives in the
    // middle of the gesture. A home that asked again as soon as the failure came back would show
    // here as a second "1-2".
    ui::pullUpHolding(view()->tradeTable(), [] {
        ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains("数据请求失败！"); }));
    });
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_EQ(pagesAsked(), QStringList({"1-2"}));
    EXPECT_EQ(ui::visibleNotices(), QStringList({"数据请求失败！"}));
    EXPECT_EQ(view()->tradeTable()->loadMoreFooter()->text(), "加载失败，点击或上拉重试");
    answerLists(3, 3);
    ui::pullUp(view()->tradeTable());
    ASSERT_TRUE(waitForRows(0, 20));
    // The second pull asks for page 2 again, as the refused page was never counted.
    EXPECT_EQ(pagesAsked(), QStringList({"1-2", "1-2"}));
}

// A first page that does not come (refused, or HTTP 500) leaves an empty list whose footer says it
// failed; a tap on the footer asks for page 1 again, and its rows show.
TEST_F(TradeHomeTest, AFailedFirstPageSaysSoInTheFooterAndATapAsksAgain) {
    struct Case {
        const char *what;
        QByteArray body;
        int http;
    };
    // The same failure in its two forms: a refusal inside a normal answer and an HTTP error. Both
    // must end in the same notice and footer.
    for (const Case &c : {Case{"refused", R"({"status":-1,"msg":"error"})", 200}, Case{"HTTP 500", "{}", 500}}) {
        SCOPED_TRACE(c.what);
        if (home_) {
            nav_->popViewController(false);
            ui::spin();
        }
        Clock::advance(3000);
        ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().isEmpty(); }));
        server_.clearRequests();
        server_.on(kTradeModule, kList, c.body, c.http);
        open();
        ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains("数据请求失败！"); }));
        ASSERT_TRUE(server_.waitUntilAllArrived());
        // Both lists' failures handled.
        ASSERT_TRUE(ui::waitFor([&] { return view()->paging(0).lastFailed() && view()->paging(1).lastFailed(); }));
        ASSERT_TRUE(ui::waitFor([&] { return !loadingShown(home_); }));
        LoadMoreFooter *footer = view()->tradeTable()->loadMoreFooter();
        EXPECT_TRUE(footer->isVisible());
        EXPECT_EQ(footer->text(), "加载失败，点击或上拉重试");
        EXPECT_EQ(view()->tradeTable()->numberOfRows(0), 0);
        EXPECT_FALSE(ui::screenshot(QStringLiteral("trade-home-failed-first-page-%1").arg(c.http)).isEmpty());

        answerLists(3, 3);
        server_.clearRequests();
        // The server answers well from here on, but only the shown list is asked for again; the
        // buy list keeps its failed state until it is shown and tapped itself.
        ASSERT_TRUE(ui::tap(footer));
        ASSERT_TRUE(waitForRows(0, 10));
        ASSERT_TRUE(server_.waitUntilAllArrived());
        EXPECT_EQ(pagesAsked(), QStringList({"1-1"})) << "the tap asks for the shown list's first page";
        EXPECT_EQ(footer->text(), "点击或上拉加载更多");
        // The footer is shared by both lists. After the switch it has to take its text from the
        // buy list, whose first page is still missing, and not from the sells that have just
        // loaded.
        tapSegment(1);
        EXPECT_EQ(footer->text(), "加载失败，点击或上拉重试") << "the other list failed too";
        ASSERT_TRUE(ui::tap(footer));
        ASSERT_TRUE(waitForRows(1, 10));
        EXPECT_EQ(pagesAsked(), QStringList({"1-1", "2-1"}));
    }
}

// A list of one page says at once that there is no more, and each list's footer speaks for itself:
// switching to a list with pages left makes it ready again.
TEST_F(TradeHomeTest, TheFooterSaysNoMoreAfterTheLastPageOfTheListShown) {
    // Sell has one page and buy has two, so the one footer must say something different for each
    // list.
    answerLists(1, 2);
    open();
    ASSERT_TRUE(waitForRows(0, 10));
    ASSERT_TRUE(waitForRows(1, 10));
    ASSERT_TRUE(server_.waitUntilAllArrived());
    LoadMoreFooter *footer = view()->tradeTable()->loadMoreFooter();
    EXPECT_EQ(footer->text(), "没有更多数据了");
    EXPECT_FALSE(ui::screenshot("trade-home-no-more").isEmpty());
    server_.clearRequests();
    // The sell list ended with its first page, so the pull-up sends no request.
    ui::pullUp(view()->tradeTable());
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_TRUE(pagesAsked().isEmpty());
    tapSegment(1);
    EXPECT_EQ(footer->text(), "点击或上拉加载更多");
    ui::pullUp(view()->tradeTable());
    // Page 2 is the last of the buy list: the rows grow from 10 to 20 and the footer changes to
    // its final text without another request.
    ASSERT_TRUE(waitForRows(1, 20));
    EXPECT_EQ(pagesAsked(), QStringList({"2-2"}));
    EXPECT_EQ(footer->text(), "没有更多数据了");
    tapSegment(0);
    EXPECT_EQ(footer->text(), "没有更多数据了");
}

TEST_F(TradeHomeTest, APageOnItsWayIsAskedOnceAndDroppedWhenTheListIsLoadedAgain) {
    answerLists(5, 5);
    open();
    ASSERT_TRUE(waitForRows(0, 10));
    ASSERT_TRUE(server_.waitUntilAllArrived());
    server_.clearRequests();
    // Keeps page 2 on its way while the list is pulled up a second time and then pulled down.
    gate_.hold("sell-2");
    ui::pullUp(view()->tradeTable());
    ASSERT_TRUE(server_.waitForRequests(1));
    ui::pullUp(view()->tradeTable());
    ui::pullDown(view()->tradeTable());
    ASSERT_TRUE(server_.waitForRequests(2));
    // The second pull-up added nothing because page 2 was still outstanding; the pull-down is not
    // blocked by it and asks for page 1.
    EXPECT_EQ(pagesAsked(), QStringList({"1-2", "1-1"})) << "no second request for page 2";
    ASSERT_TRUE(ui::waitFor([&] { return home_->tradeView()->sellPageNow() == 1; }));
    gate_.release("sell-2");
    ASSERT_TRUE(server_.waitUntilAllArrived());
    ui::spin();
    // Appending the late reply would give 20 rows and page number 2, mixing pages from two
    // different loads.
    EXPECT_EQ(view()->tradeSellArr().size(), 10) << "the old list's page 2 is not appended to the new page 1";
    EXPECT_EQ(view()->sellPageNow(), 1);
}

// A pull-down whose page 1 fails keeps the rows shown, and they stay the list's: the footer says
// there is more, and the next pull-up asks for the page after them instead of starting over.
TEST_F(TradeHomeTest, APullUpAfterAFailedPullDownAsksThePageAfterTheRowsShown) {
    answerLists(5, 5);
    open();
    ASSERT_TRUE(waitForRows(0, 10));
    pullUpWhileHeld("sell-2");
    ASSERT_TRUE(waitForRows(0, 20));
    pullUpWhileHeld("sell-3");
    ASSERT_TRUE(waitForRows(0, 30));
    ASSERT_TRUE(server_.waitUntilAllArrived());
    server_.clearRequests();

    // Just the first sell page fails now. Three pages with 30 rows are loaded at this point, so
    // the pull-down has something to lose.
    answerLists(5, 5, {"sell-1"});
    ui::pullDown(view()->tradeTable());
    ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains("数据请求失败！"); }));
    ASSERT_TRUE(server_.waitUntilAllHandled());
    EXPECT_EQ(view()->tradeTable()->numberOfRows(0), 30) << "the rows shown stay";
    // Three of five pages are still shown, so the footer must offer more and not report the failed
    // reload as a failed further page.
    EXPECT_EQ(view()->tradeTable()->loadMoreFooter()->text(), "点击或上拉加载更多");

    answerLists(5, 5);
    pullUpWhileHeld("sell-4");
    ASSERT_TRUE(waitForRows(0, 40));
    ASSERT_TRUE(server_.waitUntilAllArrived());
    // The failed reload of page 1 is followed by page 4, not page 2: the page number still belongs
    // to the 30 rows that were kept.
    EXPECT_EQ(pagesAsked(), QStringList({"1-1", "1-4"}));
    // Index 30 is the first row after three pages of ten, and page 4 starts at 1 × 1000 + 4 × 100
    // = 1400.
    EXPECT_EQ(view()->tradeSellArr().at(30).commodityName, "出售1400");
    EXPECT_EQ(view()->tradeSellArr().at(0).commodityName, "出售1100") << "page 1 as it was";

    // Only a pull-down starts over.
    ui::pullDown(view()->tradeTable());
    // Here the wait does prove the reload, since the list held 40 rows before it.
    ASSERT_TRUE(waitForRows(0, 10));
    EXPECT_EQ(pagesAsked(), QStringList({"1-1", "1-4", "1-1"}));
}

TEST_F(TradeHomeTest, ABeforeFirstAnswerPullUpSendsNothing) {
    answerLists(3, 3);
    gate_.hold("sell-1");
    open();
    ASSERT_TRUE(server_.waitForRequests(2));
    // The first sell page is still held, so the number of pages is not known yet and the footer's
    // action must not ask for page 1 or 2.
    pullUpShortList();
    gate_.release("sell-1");
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_EQ(sortedPages(), QStringList({"1-1", "2-1"}));
}

TEST_F(TradeHomeTest, AnAnswerForTheHiddenListWaitsUntilTheSwitchShowsIt) {
    answerLists(1, 1);
    // Holds the buy list back until the sells are on screen, so its answer arrives while it is
    // hidden.
    gate_.hold("buy-1");
    open();
    ASSERT_TRUE(waitForRows(0, 10));
    gate_.release("buy-1");
    ASSERT_TRUE(waitForRows(1, 10));
    EXPECT_EQ(view()->segmentIndex(), 0);
    // The list shown stays the sells, although the buy rows have been stored in the meantime.
    EXPECT_EQ(view()->tradeArr().first().commodityName, "出售1100");
    ASSERT_TRUE(server_.waitUntilAllArrived());
    // Counts the requests to every endpoint, not just the lists, so that the switch cannot cause
    // other traffic unnoticed.
    const int before = int(server_.requests().size());

    tapSegment(1);
    EXPECT_EQ(view()->segmentIndex(), 1);
    auto *cell = qobject_cast<QX_TradeBuyCell *>(view()->tradeTable()->visibleCells().value(0));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->titleLabel()->text(), "求购2100");
    // Buy rows are 70 high and sell rows 80, so the heights have to be worked out again at each
    // switch, even though both lists have ten rows.
    EXPECT_EQ(view()->tradeTable()->rectForRow({0, 0}).height(), 70);
    EXPECT_FALSE(ui::screenshot("trade-home-buy").isEmpty());
    tapSegment(0);
    EXPECT_EQ(view()->tradeTable()->rectForRow({0, 0}).height(), 80);
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_EQ(server_.requests().size(), before) << "switching asks for nothing";
}

TEST_F(TradeHomeTest, EachNotificationReloadsPageOneOfItsOwnList) {
    answerLists(3, 3);
    open();
    ASSERT_TRUE(waitForRows(0, 10));
    ASSERT_TRUE(waitForRows(1, 10));
    // Brings the sells to two pages first, so that their reload is visible as a return from 20
    // rows to 10 and to page number 1.
    ui::pullUp(view()->tradeTable());
    ASSERT_TRUE(waitForRows(0, 20));
    ASSERT_TRUE(server_.waitUntilAllArrived());
    const struct {
        QString name;
        QStringList pages;
    } cases[] = {{"reloadSellData", {"1-1"}}, {"reloadBuyData", {"2-1"}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        server_.clearRequests();
        NotificationCenter::defaultCenter().post(c.name);
        ASSERT_TRUE(server_.waitUntilAllArrived());
        // Exactly one request for each notification: the other list is left alone.
        EXPECT_EQ(pagesAsked(), c.pages);
    }
    ASSERT_TRUE(waitForRows(0, 10));
    EXPECT_EQ(view()->tradeBuyArr().size(), 10);
    EXPECT_EQ(view()->sellPageNow(), 1);
}

TEST_F(TradeHomeTest, TheReleaseMenuFoldsAndUnfoldsInPlaceAndOpensTheReleaseScreens) {
    answerLists(1, 1);
    open();
    ASSERT_TRUE(waitForRows(0, 10));
    QX_TradeReleaseView *menu = home_->releaseMenuView();
    // Folded, the menu lies at y 593 with height 50, so it ends at 643, which is 24 above the
    // bottom of the 667 high screen.
    const QRect folded(375 - 60, 603 - 10, 50, 50);
    EXPECT_EQ(menu->geometry(), folded);
    EXPECT_EQ(menu->mapTo(home_, QPoint(0, 50)).y(), 667 - 24) << "its bottom 24 points above the screen's";
    EXPECT_FALSE(menu->sellBtn()->isVisible());
    EXPECT_EQ(menu->releaseImageName(), "release");
    const struct {
        int index;
        QString opens;
        QString title;
    } cases[] = {{0, "QX_TradeMyReleaseSellViewController", "出售"}, {1, "QX_TradeMyReleaseBuyViewController", "求购"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        ASSERT_TRUE(ui::tap(menu->releaseBtn()));
        EXPECT_TRUE(menu->isShow());
        // Unfolded, it starts at 473 and is 170 high, ending at 643 as before. The release button
        // moves to 120 inside the menu, and 473 + 120 = 593 is where it was when folded.
        EXPECT_EQ(menu->geometry(), QRect(315, 603 - 130, 50, 170));
        EXPECT_EQ(menu->releaseBtn()->geometry(), QRect(0, 120, 50, 50));
        EXPECT_EQ(menu->sellBtn()->geometry(), QRect(0, 0, 50, 50));
        EXPECT_EQ(menu->buyBtn()->geometry(), QRect(0, 60, 50, 50));
        EXPECT_EQ(menu->releaseImageName(), "releaseDele");
        if (c.index == 0) {
            EXPECT_FALSE(ui::screenshot("trade-home-release-menu").isEmpty());
        }
        ASSERT_TRUE(ui::tap(c.index == 0 ? menu->sellBtn() : menu->buyBtn()));
        ui::spin();
        EXPECT_EQ(topClass(), c.opens);
        EXPECT_TRUE(ui::visibleTexts().contains(c.title));
        // Choosing an entry folds the menu as well, so the home is back in its first state for the
        // next round.
        EXPECT_FALSE(menu->isShow());
        EXPECT_EQ(menu->geometry(), folded);
        backToHome();
    }
    // The floating button twice: unfolded, then folded, in the same place on the screen.
    const QPoint place = menu->releaseBtn()->mapTo(home_, QPoint(0, 0));
    ASSERT_TRUE(ui::tap(menu->releaseBtn()));
    EXPECT_EQ(menu->releaseBtn()->mapTo(home_, QPoint(0, 0)), place);
    ASSERT_TRUE(ui::tap(menu->releaseBtn()));
    EXPECT_FALSE(menu->isShow());
    EXPECT_EQ(menu->releaseImageName(), "release");
    EXPECT_EQ(menu->releaseBtn()->mapTo(home_, QPoint(0, 0)), place);
}

TEST_F(TradeHomeTest, TheMenuTilesSearchBarAndRowsOpenTheirScreens) {
    answerLists(1, 1);
    open();
    ASSERT_TRUE(waitForRows(0, 10));
    ASSERT_TRUE(waitForRows(1, 10));

    // The menu of the user's own posts and collections.
    const struct {
        QString item;
        QString opens;
    } menuItems[] = {{"我的出售", "QX_TradeMySellViewController"},
                     {"我的求购", "QX_TradeMyBuyViewController"},
                     {"我的收藏", "QX_TradeMyCollectViewController"}};
    for (const auto &c : menuItems) {
        SCOPED_TRACE(c.item.toStdString());
        ASSERT_TRUE(ui::tap(home_->menuButton()));
        ASSERT_NE(home_->menuView(), nullptr);
        if (c.item == "我的出售") {
            EXPECT_EQ(home_->menuView()->titlesArr(), QStringList({"我的出售", "我的求购", "我的收藏"}));
            // The picture names are the same strings as the titles, so renaming an entry also
            // changes which picture is looked up.
            EXPECT_EQ(home_->menuView()->imgsArr(), home_->menuView()->titlesArr());
            EXPECT_FALSE(ui::screenshot("trade-home-menu").isEmpty());
        }
        ASSERT_TRUE(ui::tap(c.item));
        ui::spin();
        EXPECT_EQ(topClass(), c.opens);
        EXPECT_TRUE(ui::visibleTexts().contains(c.item));
        backToHome();
    }

    // Tiles by the shown list, with the area.
    CollectionView *tiles = view()->tileView();
    // The category sent is the tile's index plus one: item 3 gives "4". The result screen also
    // gets the area shown on the home.
    ASSERT_TRUE(ui::tap(tiles->cellForItem({0, 3})));
    ui::spin();
    auto *sellResults = qobject_cast<QX_TradeSearchSellViewController *>(nav_->topViewController());
    ASSERT_NE(sellResults, nullptr);
    EXPECT_EQ(sellResults->categoryStr(), "4");
    EXPECT_EQ(sellResults->cityString(), "上海市");
    backToHome();
    // From here the buy list is in front, and the same tiles and the search bar must open the
    // screens for buy posts.
    tapSegment(1);
    ASSERT_TRUE(ui::tap(tiles->cellForItem({0, 7})));
    ui::spin();
    auto *buyResults = qobject_cast<QX_TradeSearchBuyViewController *>(nav_->topViewController());
    ASSERT_NE(buyResults, nullptr);
    // The tile 附近 searches by distance; from its first request on the category is the filter's.
    EXPECT_TRUE(buyResults->isDistanceSearch());
    EXPECT_EQ(buyResults->categoryStr(), "");
    backToHome();

    // The search bar takes no focus: it opens the search of the shown list.
    ASSERT_TRUE(ui::tap(view()->searchBar()));
    ui::spin();
    auto *search = qobject_cast<QX_TradeSearchViewController *>(nav_->topViewController());
    ASSERT_NE(search, nullptr);
    // The buy list is 1 here, like its segment index, whereas the list requests name it with
    // typeId 2.
    EXPECT_EQ(search->typeID(), 1);
    EXPECT_EQ(search->cityStr(), "上海市");
    EXPECT_FALSE(view()->searchBar()->hasFocus());
    backToHome();

    // A row of the ask-to-buy list opens its detail with the row's id.
    server_.on(kTradeModule, "querybuydetails.json", QByteArray(R"({"status":1,"data":{"buyId":"2100"}})"));
    ASSERT_TRUE(ui::tap(view()->tradeTable()->cellForRow({0, 0})));
    ui::spin();
    auto *detail = qobject_cast<QX_TradeBuyDetailController *>(nav_->topViewController());
    ASSERT_NE(detail, nullptr);
    // The id comes from the first row of buy page 1, 2 × 1000 + 1 × 100 = 2100; the first sell row
    // below gives 1100 in the same way.
    EXPECT_EQ(detail->buyId(), "2100");
    EXPECT_FALSE(detail->isMyTrade());
    backToHome();
    tapSegment(0);
    server_.on(kTradeModule, "queryselldetails.json", QByteArray(R"({"status":1,"data":{"sellId":"1100"}})"));
    ASSERT_TRUE(ui::tap(view()->tradeTable()->cellForRow({0, 0})));
    ui::spin();
    auto *sell = qobject_cast<QX_TradeSellDetailController *>(nav_->topViewController());
    ASSERT_NE(sell, nullptr);
    EXPECT_EQ(sell->sellId(), "1100");
    ASSERT_TRUE(server_.waitUntilAllArrived());
}

// Replies of the wrong shape or refused: the page failed, the rows stay and the failure text shows
// (a refused page never empties the list); an accepted answer without rows empties it.
TEST_F(TradeHomeTest, BadListRepliesEndInTheFailureTextOrAnEmptyPage) {
    answerLists(3, 3);
    open();
    ASSERT_TRUE(waitForRows(0, 10));
    ASSERT_TRUE(waitForRows(1, 10));
    ASSERT_TRUE(server_.waitUntilAllArrived());
    // The notice column chooses what the loop waits for: the failure notice, or the list becoming
    // empty. The textual status "0" comes with an empty list, so reading it as accepted would show
    // as 0 rows instead of 10.
    const struct {
        const char *what;
        QByteArray body;
        int http;
        bool notice;
        int rowsAfter;
    } cases[] = {
        {"HTTP 500", "{}", 500, true, 10},
        {"not JSON", "<html>", 200, true, 10},
        {"data a list", R"({"status":1,"page":{"pageCount":3},"data":[{"commodityId":"1"}]})", 200, true, 10},
        {"an error status", R"({"status":-1,"msg":"error"})", 200, true, 10},
        {"an error status as text", R"({"status":"0","page":{"pageCount":0},"data":{"list":[]}})", 200, true, 10},
        {"list an object", R"({"status":1,"page":{"pageCount":1},"data":{"list":{"commodityId":"1"}}})", 200, true,
         10},
        {"an accepted empty page", R"({"status":1,"page":{"pageCount":0},"data":{"list":[]}})", 200, false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each round starts from a good first page of three, so a case cannot pass on what the one
        // before it left behind.
        answerLists(3, 3);
        NotificationCenter::defaultCenter().post("reloadSellData");
        ASSERT_TRUE(waitForRows(0, 10));
        ASSERT_TRUE(server_.waitUntilAllArrived());
        // All the failing cases show the same text, so the notice of the previous one has to be
        // gone before the next bad reply is set.
        Clock::advance(3000);
        ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().isEmpty(); }));
        server_.on(kTradeModule, kList, c.body, c.http);
        ui::pullDown(view()->tradeTable());
        if (c.notice) {
            ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains("数据请求失败！"); }));
        } else {
            ASSERT_TRUE(waitForRows(0, c.rowsAfter));
        }
        ASSERT_TRUE(server_.waitUntilAllArrived());
        ui::spin();
        EXPECT_EQ(view()->tradeSellArr().size(), c.rowsAfter);
        EXPECT_EQ(view()->tradeBuyArr().size(), 10) << "the other list is untouched";
    }
    // A refused further page is asked for again, never skipped or followed by later pages.
    answerLists(3, 3);
    // The last case emptied the list; this brings back ten rows and a page count of 3, without
    // which there would be no further page to refuse.
    NotificationCenter::defaultCenter().post("reloadSellData");
    ASSERT_TRUE(waitForRows(0, 10));
    ASSERT_TRUE(server_.waitUntilAllArrived());
    Clock::advance(3000);
    ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().isEmpty(); }));
    server_.clearRequests();
    server_.on(kTradeModule, kList, R"({"status":-1,"msg":"error"})");
    pullUpShortList();
    ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains("数据请求失败！"); }));
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_EQ(view()->tradeSellArr().size(), 10);
    answerLists(3, 3);
    pullUpShortList();
    ASSERT_TRUE(waitForRows(0, 20));
    // Page 2 was refused and then asked for again, and page 3 was not tried in its place.
    EXPECT_EQ(pagesAsked(), QStringList({"1-2", "1-2"}));
}

}  // namespace
