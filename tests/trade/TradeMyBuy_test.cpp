// "我的求购": what differs from the own sell posts: no take-off, the list failure "网络错误！",
// the sheet "确定删除" with "确定", a page without rows replacing the rows like any page, the
// "reloadBuyData" notification, and the ask-to-buy release and detail screens.

#include "TradeFixture.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "trade/detail/QX_TradeBuyDetailController.h"
#include "trade/mine/QX_TradeMyBuyViewController.h"
#include "trade/release/QX_TradeMyReleaseBuyViewController.h"

#include <QLabel>
#include <QPushButton>

namespace {

using namespace tradetest;

// Drives the user's own ask-to-buy list through its real screen while a local test server plays
// the back end. A test installs list answers, opens the screen, pulls or taps, and then checks the
// rows, the notices and the requests that arrived. Answers have to be installed before the action
// that asks for them, since a new handler for an endpoint takes the place of the earlier one.
// Handlers wait on a named gate while a test holds it, which lets a test look at the screen
// between an action and its reload. Notices outlive the step that caused them, so tests clear them
// by advancing the clock before they wait for the next.
const QString kMyBuyList = QStringLiteral("querybuy.json");

class TradeMyBuyTest : public TradeTest {
protected:
    // `count` own ask-to-buy posts, ids from 200, pages of ten.
    void answerPosts(int count) {
        // The handler runs on later requests, after this function has returned, so `count` is
        // captured by value.
        server_.on(kTradeModule, kMyBuyList, [this, count](const TestServer::Request &request) {
            gate_.waitWhileHeld("list");
            const int page = request.queryValue("pageNow").toInt();
            QJsonArray list;
            // Cuts the asked page out of the posts: with 12 posts, page 2 runs from 10 to 11 and
            // gives ids 210 and 211, and page 3 gives an empty list.
            for (int i = (page - 1) * 10; i < qMin(count, page * 10); ++i) {
                list.append(QJsonObject{{"buyId", QString::number(200 + i)},
                                        {"commodityName", QStringLiteral("求购台灯%1").arg(i)},
                                        {"price", "30"},
                                        {"browseCnt", "3"},
                                        {"publishTime", "2026-03-09 07:30:00"},
                                        {"commodityStatus", "1"}});
            }
            LoopbackServer::Reply reply;
            // The page count is rounded up: 12 posts give (12 + 9) / 10 = 2 pages, 10 posts give
            // 1, and none give 0.
            reply.body = QJsonDocument(QJsonObject{{"status", 1},
                                                   {"page", QJsonObject{{"pageCount", (count + 9) / 10},
                                                                        {"totalCount", count}}},
                                                   {"data", QJsonObject{{"list", list}}}})
                             .toJson();
            return reply;
        });
    }
    // The posts of these ids, in this order, on one page (held while "list" is).
    void answerPostsInOrder(const QList<int> &ids) {
        // The request is ignored, so whatever page is asked for gets these same posts, and the
        // count of one page marks them as the last.
        server_.on(kTradeModule, kMyBuyList, [this, ids](const TestServer::Request &) {
            gate_.waitWhileHeld("list");
            QJsonArray list;
            for (const int id : ids) {
                // The title number follows the id and not the position, so id 202 is titled 求购台灯2
                // wherever it stands and the titles reveal the order.
                list.append(QJsonObject{{"buyId", QString::number(id)},
                                        {"commodityName", QStringLiteral("求购台灯%1").arg(id - 200)},
                                        {"price", "30"},
                                        {"browseCnt", "3"},
                                        {"publishTime", "2026-03-09 07:30:00"},
                                        {"commodityStatus", "1"}});
            }
            LoopbackServer::Reply reply;
            reply.body = QJsonDocument(QJsonObject{{"status", 1},
                                                   {"page", QJsonObject{{"pageCount", 1}, {"totalCount", int(ids.size())}}},
                                                   {"data", QJsonObject{{"list", list}}}})
                             .toJson();
            return reply;
        });
    }
    QStringList titles() const {
        QStringList out;
        for (const QX_TradeMyBuyEntity &entity : view()->myBuyArray()) {
            out << entity.commodityName;
        }
        return out;
    }
    void open() {
        screen_ = new QX_TradeMyBuyViewController;
        nav_->pushViewController(screen_, false);
        ui::spin();
    }
    // Usable only after open(), because `screen_` is null until then.
    QX_TradeMyBuyView *view() const { return screen_->myBuyView(); }
    QX_TradeMyBuyCell *cell(int row) const {
        // Gives null when the table has no cell at that row or the cell is of another class, so a
        // test that keeps the pointer asserts it first.
        return qobject_cast<QX_TradeMyBuyCell *>(view()->myBuyTab()->cellForRow({0, row}));
    }
    // Looks at the number of rows only. A reload that leaves the number unchanged satisfies it at
    // once, so such a reload has to be awaited by titles, time text or requests instead.
    bool waitForRows(int count) {
        return ui::waitFor([&] { return view()->myBuyArray().size() == count; });
    }
    // Without this, a notice left from one step would satisfy the wait for the same text in the
    // next. The assertion returns from this helper only; the calling test goes on with the failure
    // recorded.
    void noticeGone() {
        Clock::advance(3000);
        ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().isEmpty(); }));
    }

    QX_TradeMyBuyViewController *screen_ = nullptr;
};

TEST_F(TradeMyBuyTest, RowsShowTitleViewsAndTimeWithThreeButtons) {
    // Twelve posts make one full page and a short last one, so both loading more and stopping can
    // be seen.
    answerPosts(12);
    open();
    ASSERT_TRUE(waitForRows(10));
    EXPECT_TRUE(ui::visibleTexts().contains("我的求购"));
    // Compares the whole query as text, so the order of the parameters counts as well as their
    // values.
    EXPECT_EQ(server_.requests(kTradeModule, kMyBuyList).first().query, "userId=12&pageNow=1&pageSize=10");
    ui::spin();
    QX_TradeMyBuyCell *row = cell(0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->titleLabel()->text(), "求购台灯0");
    EXPECT_EQ(row->browseCntLabel()->text(), "浏览3次");
    // Holds only while the test clock stands on 2026-03-09, the day in the answer's publishTime.
    EXPECT_EQ(row->timeLabel()->text(), "07:30") << "a post of today shows its time";
    const int width = QX_BaseViewController::screenSize().width();
    EXPECT_EQ(row->deleteBtn()->text(), "删除");
    // The buttons are placed from the right edge: on a width of 320, 删除 covers 270 to 310 and 修改
    // 180 to 220, which leaves the space between them for 刷新.
    EXPECT_EQ(row->deleteBtn()->geometry(), QRect(width - 50, 4, 40, 21));
    EXPECT_EQ(row->refreshBtn()->text(), "刷新");
    EXPECT_EQ(row->updateBtn()->text(), "修改");
    EXPECT_EQ(row->updateBtn()->geometry(), QRect(width - 140, 4, 40, 21));
    EXPECT_FALSE(ui::visibleTexts().contains("下架"));
    EXPECT_FALSE(ui::screenshot("trade-my-buy").isEmpty());

    view()->myBuyTab()->loadMoreFooter()->beginLoading();
    ASSERT_TRUE(waitForRows(12));
    EXPECT_EQ(view()->buyPageNow(), 2);
    // Page 2 of 2 is already shown, so this pull must not lead to a request for page 3.
    view()->myBuyTab()->loadMoreFooter()->beginLoading();
    ui::spin();
    // Whatever the footer asked has arrived before the count says it asked nothing.
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_EQ(server_.requests(kTradeModule, kMyBuyList).size(), 2) << "the last page asks for nothing more";
}

TEST_F(TradeMyBuyTest, AListFailureSaysNetworkErrorAndAnEmptyPageReplacesTheRows) {
    answerPosts(3);
    open();
    ASSERT_TRUE(waitForRows(3));
    // Replaces the list answer for the coming pull-down only after the first load is done, so
    // there are rows that a failure could lose.
    server_.on(kTradeModule, kMyBuyList, "{}", 500);
    view()->myBuyTab()->refreshHeader()->beginRefreshing();
    ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains("网络错误！"); }));
    EXPECT_EQ(view()->myBuyArray().size(), 3);
    noticeGone();
    // The list is empty although totalCount says 3: the rows follow the list that came, not the
    // count beside it.
    server_.on(kTradeModule, kMyBuyList, R"({"status":1,"page":{"pageCount":1,"totalCount":3},"data":{"list":[]}})");
    view()->myBuyTab()->refreshHeader()->beginRefreshing();
    ASSERT_TRUE(waitForRows(0));
    // The screen and its view each offer the array, and both have to show the emptied list.
    EXPECT_EQ(screen_->myBuyArray().size(), 0);
}

// A first load that fails says so in place of the rows, never "暂无数据"; a tap on the text asks
// again.
TEST_F(TradeMyBuyTest, AFailedFirstLoadSaysSoAndATapAsksAgain) {
    // The transport succeeds with HTTP 200 here; it is status 0 that makes the load a failure, and
    // the empty msg plays no part in the notice.
    server_.on(kTradeModule, kMyBuyList, R"({"status":0,"msg":""})");
    open();
    ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains("网络错误！"); }));
    // The background view carries the empty-list display, so null means the failure was not taken
    // for a list without posts.
    EXPECT_EQ(UITableView_EmptyData::backgroundView(view()->myBuyTab()), nullptr);
    QAbstractButton *failure = failureShown(view()->myBuyTab());
    ASSERT_NE(failure, nullptr);
    // The good answer has to be in place before the tap, because the tap sends the request
    // straight away.
    answerPosts(2);
    ASSERT_TRUE(ui::tap(failure));
    ASSERT_TRUE(waitForRows(2));
    EXPECT_EQ(failureShown(view()->myBuyTab()), nullptr);
}

TEST_F(TradeMyBuyTest, DeleteAndRefreshCarryTheBuyIdAndSayReloadBuyData) {
    answerPosts(3);
    open();
    ASSERT_TRUE(waitForRows(3));
    int reloads = 0;
    // Counts how often the notification is posted, not how many list requests follow from it.
    NotificationCenter::defaultCenter().addObserver(screen_, "reloadBuyData", [&](const Notification &) { ++reloads; });

    server_.on(kTradeModule, "refreshbuy.json", R"({"status":1,"msg":"2026-03-09 08:00:05"})");
    // Page 1 comes again after the refresh; held back until the row has been looked at.
    gate_.hold("list");
    ASSERT_TRUE(ui::tap(cell(1)->refreshBtn()));
    ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains("刷新成功！"); }));
    // The row takes the date out of msg, 2026-03-09, and drops 08:00:05. Once page 1 is let
    // through, its publishTime of the same day turns the text into 07:30.
    EXPECT_EQ(cell(1)->timeLabel()->text(), "2026-03-09");
    gate_.release("list");
    ASSERT_TRUE(ui::waitFor([&] { return cell(1)->timeLabel()->text() == "07:30"; }));
    // Row 1 holds id 200 + 1, so the form carries 201; the fields are compared in the order they
    // were sent.
    EXPECT_EQ(server_.requests(kTradeModule, "refreshbuy.json").first().form,
              (QList<QPair<QString, QString>>{{"userId", "12"}, {"buyId", "201"}}));
    EXPECT_EQ(reloads, 1);
    noticeGone();
    // A refresh taken without the new time, or with other words than a time, leaves the time
    // shown until the reload brings it: only a date is a date.
    for (const QByteArray &answer : {QByteArray(R"({"status":1})"), QByteArray(R"({"status":1,"msg":"刷新成功"})")}) {
        SCOPED_TRACE(answer.toStdString());
        server_.on(kTradeModule, "refreshbuy.json", answer);
        gate_.hold("list");
        // Taken before the tap, since the accepted refresh itself posts the notification and
        // raises the counter.
        const int before = reloads;
        ASSERT_TRUE(ui::tap(cell(1)->refreshBtn()));
        ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains("刷新成功！"); }));
        // The list is still held, so an unchanged 07:30 shows that the answer's own content was
        // not written into the row.
        EXPECT_EQ(cell(1)->timeLabel()->text(), "07:30");
        gate_.release("list");
        ASSERT_TRUE(ui::waitFor([&] { return reloads == before + 1; }));
        // The notification says only that a reload was called for; its answer must also have been
        // handled before the time is looked at again.
        waitHandled();
        EXPECT_EQ(cell(1)->timeLabel()->text(), "07:30");
        noticeGone();
    }

    server_.on(kTradeModule, "delbuy.json", R"({"status":1,"msg":"删除成功"})");
    // Set before the delete, so that a reload following it no longer holds id 202 and agrees with
    // the two rows expected.
    answerPosts(2);
    ASSERT_TRUE(ui::tap(cell(2)->deleteBtn()));
    ui::spin();
    const ui::AlertInfo sheet = ui::readAlert();
    EXPECT_EQ(sheet.title, "确定删除");
    EXPECT_EQ(sheet.actions, QStringList({"确定", "取消"}));
    EXPECT_TRUE(view()->blackView()->isVisible());
    ASSERT_TRUE(ui::tapAlertAction("确定"));
    ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains("删除成功"); }));
    EXPECT_EQ(server_.requests(kTradeModule, "delbuy.json").first().form,
              (QList<QPair<QString, QString>>{{"userId", "12"}, {"buyId", "202"}}));
    EXPECT_EQ(view()->myBuyArray().size(), 2);
    // One post from the first refresh, two from the refreshes without a date and one from the
    // delete make 4.
    EXPECT_EQ(reloads, 4);
    noticeGone();

    // Only status 1 counts as success. The -1 refresh carries a usable date and the delete
    // answered with 2 says 删除成功, yet both must end in the failure text, so msg cannot overrule
    // status.
    const struct {
        const char *what;
        const char *endpoint;
        QByteArray answer;
        int http;
        QString notice;
    } failures[] = {
        {"refresh refused", "refreshbuy.json", R"({"status":0})", 200, "刷新失败！"},
        {"refresh refused with -1", "refreshbuy.json", R"({"status":-1,"msg":"2026-03-09"})", 200, "刷新失败！"},
        {"refresh failed", "refreshbuy.json", "{}", 500, "刷新失败！"},
        {"delete refused", "delbuy.json", R"({"status":0,"msg":"x"})", 200, "删除失败！"},
        {"delete refused with -1", "delbuy.json", R"({"status":-1})", 200, "删除失败！"},
        {"delete refused with 2", "delbuy.json", R"({"status":2,"msg":"删除成功"})", 200, "删除失败！"},
        {"delete failed", "delbuy.json", "{}", 500, "删除失败！"},
    };
    for (const auto &c : failures) {
        SCOPED_TRACE(c.what);
        server_.on(kTradeModule, c.endpoint, c.answer, c.http);
        // A delete sends its request only after the sheet is confirmed, while a refresh sends it
        // on the tap; the spin lets the sheet appear first.
        if (QString::fromLatin1(c.endpoint).startsWith("del")) {
            ASSERT_TRUE(ui::tap(cell(0)->deleteBtn()));
            ui::spin();
            ASSERT_TRUE(ui::tapAlertAction("确定"));
        } else {
            ASSERT_TRUE(ui::tap(cell(0)->refreshBtn()));
        }
        ASSERT_TRUE(ui::waitFor([&] { return ui::visibleNotices().contains(c.notice); }));
        // A failed action takes no row away and posts nothing, so both numbers stay where the
        // accepted delete left them.
        EXPECT_EQ(view()->myBuyArray().size(), 2);
        EXPECT_EQ(reloads, 4);
        noticeGone();
    }
}

// The list loaded again while a refresh's answer or the delete sheet waits, the posts in another
// order: the new date lands on the refreshed post's row, and the delete takes the post whose 删除
// was tapped.
TEST_F(TradeMyBuyTest, AnActionWaitingWhileTheListReloadsActsOnThePostItWasFor) {
    answerPosts(3);
    open();
    ASSERT_TRUE(waitForRows(3));
    // Installs the new order, then posts the notification that makes the screen load again. It
    // waits for the titles because the number of rows stays 3 throughout.
    const auto reloadWith = [&](const QList<int> &ids, const QStringList &shown) {
        answerPostsInOrder(ids);
        NotificationCenter::defaultCenter().post(QStringLiteral("reloadBuyData"));
        ASSERT_TRUE(ui::waitFor([&] { return titles() == shown; }, 5000, shown.join(",")));
        ui::spin();
    };
    // The refresh answer has a gate of its own, so the list can reload while the refresh is still
    // waiting.
    server_.on(kTradeModule, "refreshbuy.json", [this](const TestServer::Request &) {
        gate_.waitWhileHeld("refresh");
        // Dated the day before the posts' publishTime, so the refreshed row shows a date while its
        // neighbours show 07:30.
        return LoopbackServer::Reply{200, "application/json", R"({"status":1,"msg":"2026-03-08 08:00:05"})"};
    });
    gate_.hold("refresh");
    ASSERT_TRUE(ui::tap(cell(2)->refreshBtn()));
    // Id 202 was tapped in row 2 and now stands in row 0; a date written by row number would land
    // on id 201.
    reloadWith({202, 200, 201}, {"求购台灯2", "求购台灯0", "求购台灯1"});
    // The list is held before the refresh is let go, as the reload that follows the refresh would
    // otherwise replace the date before it is checked.
    gate_.hold("list");
    gate_.release("refresh");
    ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains("刷新成功！"); }));
    ui::spin();
    EXPECT_EQ(cell(0)->timeLabel()->text(), "2026-03-08");
    EXPECT_EQ(cell(1)->timeLabel()->text(), "07:30");
    EXPECT_EQ(cell(2)->timeLabel()->text(), "07:30");
    gate_.release("list");
    waitHandled();
    noticeGone();

    server_.on(kTradeModule, "delbuy.json", R"({"status":1,"msg":"删除成功"})");
    ASSERT_TRUE(ui::tap(cell(0)->deleteBtn()));
    ui::spin();
    // While the sheet is open, id 202 moves from row 0 back to row 2. Row 0 now holds id 200,
    // which a delete by row number would send.
    reloadWith({200, 201, 202}, {"求购台灯0", "求购台灯1", "求购台灯2"});
    answerPostsInOrder({200, 201});
    ASSERT_TRUE(ui::tapAlertAction("确定"));
    ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains("删除成功"); }));
    // Shows that one tap sent one delete, and stops the test before first() could be called on an
    // empty list.
    ASSERT_EQ(server_.requests(kTradeModule, "delbuy.json").size(), 1);
    EXPECT_EQ(server_.requests(kTradeModule, "delbuy.json").first().form,
              (QList<QPair<QString, QString>>{{"userId", "12"}, {"buyId", "202"}}));
}

TEST_F(TradeMyBuyTest, EditOpensTheAskToBuyReleaseAndARowItsDetail) {
    answerPosts(2);
    open();
    ASSERT_TRUE(waitForRows(2));
    ASSERT_TRUE(ui::tap(cell(1)->updateBtn()));
    ui::spin();
    auto *release = qobject_cast<QX_TradeMyReleaseBuyViewController *>(nav_->topViewController());
    ASSERT_NE(release, nullptr);
    EXPECT_EQ(release->buyId(), "201") << "the release screen opens on the post to change";
    // The list has to be on top again before one of its rows can be tapped.
    nav_->popToViewController(screen_, false);
    ui::spin();
    // The tap lands on the title label inside the cell and still has to open the row's detail.
    ASSERT_TRUE(ui::tap(cell(0)->titleLabel()));
    ui::spin();
    auto *detail = qobject_cast<QX_TradeBuyDetailController *>(nav_->topViewController());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->buyId(), "200");
    EXPECT_TRUE(detail->isMyTrade());
}

}  // namespace

namespace {

using namespace tradetest;

TEST_F(TradeMyBuyTest, AFailedPullUpIsAskedAgain) {
    // Twenty-five posts make pages of 10, 10 and 5, so after page 1 there is more to load whether
    // the pull-up fails or not.
    answerPosts(25);
    open();
    ASSERT_TRUE(waitForRows(10));
    server_.on(kTradeModule, kMyBuyList, "{}", 500);
    view()->myBuyTab()->loadMoreFooter()->beginLoading();
    ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains("网络错误！"); }));
    EXPECT_EQ(view()->myBuyArray().size(), 10);
    noticeGone();
    answerPosts(25);
    view()->myBuyTab()->loadMoreFooter()->beginLoading();
    ASSERT_TRUE(waitForRows(20));
    QStringList pages;
    for (const TestServer::Request &r : asked(kMyBuyList)) {
        pages << r.queryValue("pageNow");
    }
    // The failed request did not move the page counter on: the second pull-up asks for page 2
    // again, where a counter raised too early would ask for 3 and skip ten posts.
    EXPECT_EQ(pages, QStringList({"1", "2", "2"}));
}

// One request per page while it is on its way; a refused page is a failure, never "暂无数据"; after
// the last page the footer says so.
TEST_F(TradeMyBuyTest, APageIsAskedOnceARefusalFailsAndTheLastPageSaysSo) {
    answerPosts(15);
    open();
    ASSERT_TRUE(waitForRows(10));
    // Held only once page 1 is shown, so that page 2 is the request kept on its way.
    gate_.hold("list");
    view()->myBuyTab()->loadMoreFooter()->beginLoading();
    // The number includes the request for page 1, so 2 means that page 2 has reached the server
    // and is waiting there.
    ASSERT_TRUE(server_.waitForRequests(2));
    // Pulled while page 2 is still unanswered. A second request would show as a third arrival or
    // as five rows added twice.
    view()->myBuyTab()->loadMoreFooter()->beginLoading();
    ui::spin();
    gate_.release("list");
    ASSERT_TRUE(waitForRows(15));
    ASSERT_TRUE(server_.waitUntilAllArrived());
    ui::spin();
    EXPECT_EQ(server_.requests(kTradeModule, kMyBuyList).size(), 2);
    EXPECT_EQ(view()->myBuyArray().size(), 15);
    EXPECT_EQ(view()->myBuyTab()->loadMoreFooter()->text(), "没有更多数据了");

    noticeGone();
    server_.on(kTradeModule, kMyBuyList, R"({"status":0,"msg":"服务器错误"})");
    view()->myBuyTab()->refreshHeader()->beginRefreshing();
    // Waits for any notice and then compares the whole list, so the server's own msg or a second
    // notice would fail the check.
    ASSERT_TRUE(ui::waitFor([] { return !ui::visibleNotices().isEmpty(); }));
    EXPECT_EQ(ui::visibleNotices(), QStringList{"网络错误！"});
    EXPECT_EQ(view()->myBuyArray().size(), 15);
}

}  // namespace
