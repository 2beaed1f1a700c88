// The points screen driven by pulls and taps against the loopback server: the total in the header
// and its way back to the opener, the history page by page, "网络错误!" for every failure, the
// row's time cut, and the rules page of the configured web host.

#include "MeFixture.h"
#include "TextFit.h"
#include "ReplyGate.h"
#include "ScrollGestures.h"

#include "me/QX_MineIntegralController.h"
#include "me/QX_MineIntegralRulesControll.h"
#include "me/QX_MineIntegralServers.h"
#include "me/QX_MineIntegralView.h"
#include "me/QX_MineRootController.h"
#include "me/QX_MineRootView.h"
#include "platform/foundation/DeploymentConfig.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/web/WebView.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QUrlQuery>

namespace {

using namespace metest;

const QString kIntegralHistory = QStringLiteral("queryusercreditdetail.json");
const QString kIntegralRecord = QStringLiteral("querypersonalinformationv161111.json");

QJsonObject integralEntry(int n) {
    return QJsonObject{{"detailId", QString::number(n)},
                       {"creditDetail", QStringLiteral("每日签到%1").arg(n)},
                       {"createTime", QStringLiteral("2026-11-%1 08:00:00.0").arg(n % 28 + 1, 2, 10, QLatin1Char('0'))},
                       {"credit", "+2"}};
}

// The history of `total` entries as the server pages it for the request's pageNow and pageSize.
LoopbackServer::Reply integralHistoryPage(const TestServer::Request &request, int total) {
    const QUrlQuery query(request.query);
    const int page = query.queryItemValue("pageNow").toInt();
    const int size = query.queryItemValue("pageSize").toInt();
    QJsonArray rows;
    for (int i = (page - 1) * size; i < std::min(total, page * size); ++i) {
        rows.append(integralEntry(i + 1));
    }
    return jsonReply(ok(QJsonObject{{"totalRecords", total}, {"totalPages", (total + size - 1) / size}, {"pageData", rows}}));
}

class MineIntegralTest : public MeTest {
protected:
    void TearDown() override {
        DeploymentConfig::reset();
        MeTest::TearDown();
    }
    void serveHistory(int total) {
        server_.on(kPersonalModule, kIntegralHistory, [total](const TestServer::Request &r) { return integralHistoryPage(r, total); });
    }
    // Opens the screen; with `rows` at 0 or more, waits until the history shows that many.
    QX_MineIntegralController *open(const QJsonObject &record = ok(QJsonObject{{"reserve01", "1000"}}), int rows = -1) {
        server_.on(kPersonalModule, kIntegralRecord, record);
        show(new ViewController);
        screen_ = new QX_MineIntegralController;
        screen_->setIntegralBlock([totals = totals_](const QString &total) { *totals << total; });
        nav_->pushViewController(screen_, false);
        ui::spin();
        settle(rows);
        return screen_;
    }
    // Every request sent so far has been answered and the loading view is gone; the two requests
    // of the opening share it, so with `rows` at 0 or more the history must show that many too.
    void settle(int rows = -1) {
        ASSERT_TRUE(server_.waitUntilAllArrived());
        ui::waitFor([this] { return !screen_->viewDataLoading()->isAnimating(); }, 5000, "loading view hidden");
        if (rows >= 0) {
            ui::waitFor([this, rows] { return view()->dataArr().size() == rows; }, 5000, "history rows");
        }
        ui::spin();
    }
    [[nodiscard]] QX_MineIntegralView *view() const { return screen_->integralView(); }
    [[nodiscard]] QStringList pagesAsked() const {
        QStringList out;
        for (const auto &request : sent(kIntegralHistory)) {
            out << QUrlQuery(request.query).queryItemValue("pageNow");
        }
        return out;
    }
    void pullUp(int rows = -1) {
        ui::pullUp(view()->integralTab());
        settle(rows);
    }
    void pullDown(int rows = -1) {
        ui::pullDown(view()->integralTab());
        settle(rows);
    }

    QX_MineIntegralController *screen_ = nullptr;
    // Shared with the blocks: a total that arrives after its test has ended lands in that test's
    // list, not in the next one's.
    std::shared_ptr<QStringList> totals_ = std::make_shared<QStringList>();
};

// With 23 entries the server counts 3 pages: two pull-ups append pages 2 and 3, a third sends
// nothing.
TEST_F(MineIntegralTest, HistoryPagesUpToTheServersCount) {
    serveHistory(23);
    open(ok(QJsonObject{{"reserve01", "1000"}}), 10);
    ASSERT_EQ(sent(kIntegralHistory).size(), 1);
    EXPECT_EQ(sent(kIntegralHistory).first().query, QStringLiteral("userId=25&pageNow=1&pageSize=10"));
    EXPECT_TRUE(ui::visibleTexts().contains(QStringLiteral("我的积分")));
    EXPECT_TRUE(tabs_->isTabBarHidden());
    EXPECT_EQ(view()->dataArr().size(), 10);
    EXPECT_EQ(view()->integralTab()->numberOfRows(0), 10);
    pullUp(20);
    EXPECT_EQ(pagesAsked(), (QStringList{"1", "2"}));
    EXPECT_EQ(view()->dataArr().size(), 20);
    pullUp(23);
    EXPECT_EQ(pagesAsked(), (QStringList{"1", "2", "3"}));
    ASSERT_EQ(view()->dataArr().size(), 23);
    EXPECT_EQ(view()->dataArr().last().creditDetail, QStringLiteral("每日签到23"));
    // Below the last row there is the section's own footer at most, not an empty screen.
    TableView *table = view()->integralTab();
    EXPECT_LT(table->contentSize().height() - table->rectForRow({0, 22}).bottom(), 40);
    EXPECT_EQ(view()->integralTab()->loadMoreFooter()->text(), QStringLiteral("没有更多数据了"));
    EXPECT_FALSE(ui::screenshot("points-history-no-more").isEmpty());
    pullUp();
    EXPECT_EQ(pagesAsked(), (QStringList{"1", "2", "3"})) << "past the last page nothing is asked";
}

// A history of one page says at once that there is no more; a pull-down that finds more pages
// makes the footer ready again.
TEST_F(MineIntegralTest, AOnePageHistorySaysThereIsNoMore) {
    serveHistory(7);
    open(ok(QJsonObject{{"reserve01", "70"}}), 7);
    EXPECT_EQ(view()->integralTab()->loadMoreFooter()->text(), QStringLiteral("没有更多数据了"));
    serveHistory(12);
    pullDown(10);
    EXPECT_EQ(view()->integralTab()->loadMoreFooter()->text(), QStringLiteral("点击或上拉加载更多"));
}

// A pull-down starts again from page 1, and the pages after it can be loaded again.
TEST_F(MineIntegralTest, PullDownStartsThePagesAgain) {
    serveHistory(23);
    open(ok(QJsonObject{{"reserve01", "1000"}}), 10);
    pullUp(20);
    pullUp(23);
    ASSERT_EQ(view()->dataArr().size(), 23);
    pullDown(10);
    EXPECT_EQ(pagesAsked(), (QStringList{"1", "2", "3", "1"}));
    EXPECT_EQ(view()->dataArr().size(), 10);
    pullUp(20);
    EXPECT_EQ(pagesAsked(), (QStringList{"1", "2", "3", "1", "2"}));
    EXPECT_EQ(view()->dataArr().size(), 20);
}

// A pull-down whose page 1 does not come keeps the history shown, and the next pull-up asks for
// the page after it instead of starting over.
TEST_F(MineIntegralTest, APullUpAfterAFailedPullDownGoesOnFromTheRowsShown) {
    serveHistory(35);
    open(ok(QJsonObject{{"reserve01", "1000"}}), 10);
    pullUp(20);
    server_.on(kPersonalModule, kIntegralHistory, QByteArray("busy"), 500);
    ui::pullDown(view()->integralTab());
    ASSERT_TRUE(waitForNotice(QStringLiteral("网络错误!")));
    EXPECT_EQ(takeNotice(), QStringLiteral("网络错误!"));
    settle();
    EXPECT_EQ(view()->dataArr().size(), 20) << "the rows stay";
    serveHistory(35);
    pullUp(30);
    EXPECT_EQ(pagesAsked(), (QStringList{"1", "2", "1", "3"}));
    EXPECT_EQ(view()->dataArr().at(20).creditDetail, QStringLiteral("每日签到21"));
}

// A page that did not come is asked for again by the next pull-up, not skipped.
TEST_F(MineIntegralTest, FailedPageIsAskedForAgain) {
    serveHistory(23);
    open(ok(QJsonObject{{"reserve01", "1000"}}), 10);
    // The failure comes once the finger has let go, so nothing asks for the page meanwhile.
    auto gate = std::make_shared<ReplyGate>();
    gate->hold("failure");
    server_.on(kPersonalModule, kIntegralHistory, heldReply(gate, "failure", "busy", "application/json", 500));
    ui::pullUp(view()->integralTab());
    ASSERT_TRUE(waitForSent(kIntegralHistory, 2));
    ui::spin();
    EXPECT_EQ(pagesAsked(), (QStringList{"1", "2"})) << "one request while the page is on its way";
    gate->release("failure");
    ASSERT_TRUE(waitForNotice(QStringLiteral("网络错误!")));
    EXPECT_EQ(takeNotice(), QStringLiteral("网络错误!"));
    EXPECT_EQ(view()->dataArr().size(), 10) << "the rows stay";
    serveHistory(23);
    pullUp(20);
    EXPECT_EQ(pagesAsked(), (QStringList{"1", "2", "2"}));
    EXPECT_EQ(view()->dataArr().size(), 20);
    EXPECT_EQ(view()->dataArr().at(10).creditDetail, QStringLiteral("每日签到11"));
}

// Every failure of the history says "网络错误!", whatever the server's own text; the rows stay.
TEST_F(MineIntegralTest, EveryHistoryFailureSaysNetworkError) {
    serveHistory(3);
    open(ok(QJsonObject{{"reserve01", "1000"}}), 3);
    ASSERT_EQ(view()->dataArr().size(), 3);
    struct Case {
        const char *what;
        QByteArray body;
        int status;
    };
    const Case cases[] = {
        {"refused with its own text", R"({"status":0,"msg":"服务器维护中"})", 200},
        {"status as other text", R"({"status":"ok","data":{}})", 200},
        {"no envelope", R"(["status",1])", 200},
        {"not JSON", "<html>down</html>", 200},
        {"server error", R"({"status":1,"data":{}})", 500},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        server_.on(kPersonalModule, kIntegralHistory, c.body, c.status);
        pullDown();
        ASSERT_TRUE(waitForNotice(QStringLiteral("网络错误!")));
        EXPECT_EQ(takeNotice(), QStringLiteral("网络错误!"));
        EXPECT_EQ(view()->dataArr().size(), 3);
    }
}

// Replies of other shapes: no entries counted empty the rows; fields of other types read as
// texts; "pageData" that is no list gives no rows.
TEST_F(MineIntegralTest, HistoryRepliesOfOtherShapes) {
    struct Case {
        const char *what;
        QByteArray body;
        QString totalPages;
        int rows;
    };
    const Case cases[] = {
        {"counted", R"({"status":1,"data":{"totalRecords":"2","totalPages":"1","pageData":[{"credit":5},{"creditDetail":["x"]}]}})", "1", 2},
        {"no entries", R"({"status":1,"data":{"totalRecords":0,"totalPages":3,"pageData":[{"credit":"+1"}]}})", QString(), 0},
        {"no count", R"({"status":1,"data":{"pageData":[{"credit":"+1"}]}})", QString(), 0},
        {"data a list", R"({"status":1,"data":[1,2]})", QString(), 0},
        {"page data an object", R"({"status":1,"data":{"totalRecords":4,"totalPages":1,"pageData":{"credit":1}}})", "1", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        server_.on(kPersonalModule, kIntegralHistory, c.body);
        QX_MineIntegralServers service;
        std::optional<QX_MineIntegralPage> page;
        service.requestMineIntegralDataWithUrl(personalBase() + "queryusercreditdetail.json?userId=25&pageNow=1&pageSize=10",
                                               [&](const QX_MineIntegralPage &p) { page = p; },
                                               [&](const QString &) { page = QX_MineIntegralPage{"failed", {}}; });
        ASSERT_TRUE(ui::waitFor([&] { return page.has_value(); }, 5000, c.what));
        EXPECT_EQ(page->totalPages, c.totalPages);
        EXPECT_EQ(page->dataArr.size(), c.rows);
    }
}

TEST_F(MineIntegralTest, RowShowsTheEntryWithItsTimeCut) {
    server_.on(kPersonalModule, kIntegralHistory,
               ok(QJsonObject{{"totalRecords", 3},
                              {"totalPages", 1},
                              {"pageData", QJsonArray{QJsonObject{{"creditDetail", "邀请好友注册"},
                                                                  {"createTime", "2026-11-02 08:30:15.0"},
                                                                  {"credit", "+20"}},
                                                      QJsonObject{{"creditDetail", "兑换校园礼品"},
                                                                  {"createTime", "2026-11-02 08:30"},
                                                                  {"credit", "-20"}},
                                                      QJsonObject{{"createTime", "2026-11-02 08:30:15"}}}}}));
    open(ok(QJsonObject{{"reserve01", "1000"}}), 3);
    struct Case {
        int row;
        QString title;
        QString time;
        QString credit;
    };
    const Case cases[] = {
        {0, "邀请好友注册", "2026-11-02 08:30:15", "+20"},
        {1, "兑换校园礼品", "2026-11-02 08:30", "-20"},
        {2, "", "2026-11-02 08:30:15", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        auto *cell = qobject_cast<QX_MineIntegralCell *>(view()->integralTab()->cellForRow({0, c.row}));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->titleLabel()->text(), c.title);
        EXPECT_EQ(cell->timeLabel()->text(), c.time);
        EXPECT_EQ(cell->scoresLabel()->text(), c.credit);
        EXPECT_EQ(cell->titleLabel()->geometry(), QRect(20, 10, 225, 20));
        // The time's 14-point line (22 high) stands on the middle of the 10-point-high row the
        // design gives it, whole.
        EXPECT_EQ(cell->timeLabel()->geometry(), QRect(20, 34, 295, 22));
        EXPECT_EQ(cell->scoresLabel()->geometry(), QRect(245, 15, 110, 20));
        EXPECT_EQ(cell->scoresLabel()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    }
    EXPECT_EQ(ui::textFitProblems(), QStringList());
    EXPECT_EQ(view()->integralTab()->rectForRow({0, 0}).height(), 70);
    EXPECT_EQ(QX_MineIntegralCell::shownTime(QStringLiteral("2026-11-02 08:30:15.0")), QStringLiteral("2026-11-02 08:30:15"));
    EXPECT_EQ(QX_MineIntegralCell::shownTime(QStringLiteral("2026-11-02 08:30")), QStringLiteral("2026-11-02 08:30"));
    EXPECT_EQ(QX_MineIntegralCell::shownTime(QStringLiteral("2026-11-02 08:30:1")), QStringLiteral("2026-11-02 08:30:1"));
    EXPECT_EQ(QX_MineIntegralCell::shownTime(QString()), QString());
}

// The total is measured at size 50 and centred; the unit and the rules button stand at its right
// edge. The opener hears the total.
TEST_F(MineIntegralTest, TotalIsCentredWithTheUnitAtItsRightEdge) {
    serveHistory(23);
    open(ok(QJsonObject{{"reserve01", "1000"}}), 10);
    QLabel *total = view()->integralLabel();
    // The record's reply may be handled after the history's: wait for it rather than a fixed spin.
    ASSERT_TRUE(ui::waitFor([total] { return total->text() == QStringLiteral("1000"); }, 5000, "the total"));
    EXPECT_EQ(*totals_, (QStringList{"1000"}));
    const QRect box = total->geometry();
    EXPECT_EQ(box.y(), 65);
    EXPECT_EQ(box.height(), 50);
    EXPECT_GT(box.width(), 100) << "four digits at size 50";
    EXPECT_LE(std::abs(box.x() + box.width() / 2 - 375 / 2), 1) << "centred";
    EXPECT_EQ(view()->scoresLabel()->geometry(), QRect(box.x() + box.width(), 90, 20, 20));
    EXPECT_EQ(view()->markBtn()->geometry(), QRect(box.x() + box.width(), 50, 30, 30));
    EXPECT_EQ(view()->scoresLabel()->text(), QStringLiteral("分"));
    EXPECT_TRUE(ui::visibleTexts().contains(QStringLiteral("积分明细")));
    EXPECT_FALSE(ui::screenshot("points_screen").isEmpty());
}

// A record without a total leaves the label empty, with the unit and the button at the centre,
// and calls nobody; a failed record shows its own text.
TEST_F(MineIntegralTest, RecordWithoutATotalChangesNothing) {
    // The history waits, so the loading view can only have been hidden by the record's reply.
    auto gate = std::make_shared<ReplyGate>();
    gate->hold("history");
    server_.on(kPersonalModule, kIntegralHistory, [gate](const TestServer::Request &r) {
        gate->waitWhileHeld("history");
        return integralHistoryPage(r, 0);
    });
    server_.on(kPersonalModule, kIntegralRecord, ok(QJsonObject{{"reserve01", "  "}}));
    show(new ViewController);
    screen_ = new QX_MineIntegralController;
    screen_->setIntegralBlock([totals = totals_](const QString &total) { *totals << total; });
    nav_->pushViewController(screen_, false);
    ASSERT_TRUE(waitForSent(kIntegralRecord));
    ASSERT_TRUE(ui::waitFor([this] { return !screen_->viewDataLoading()->isAnimating(); }, 5000, "record answered"));
    ui::spin();
    EXPECT_EQ(view()->integralLabel()->text(), QString());
    EXPECT_EQ(view()->scoresLabel()->geometry(), QRect(188, 90, 20, 20));
    EXPECT_TRUE(totals_->isEmpty());
    gate->release("history");
    settle(0);

    delete window_;
    window_ = nullptr;
    ui::spin();
    open(refused("用户不存在"));
    ASSERT_TRUE(waitForNotice(QStringLiteral("用户不存在")));
    EXPECT_EQ(takeNotice(), QStringLiteral("用户不存在"));
    EXPECT_TRUE(totals_->isEmpty());
}

// The root's points button: the points screen's total reaches it also when the screen was left
// before the total arrived.
TEST_F(MineIntegralTest, TotalReachesTheRootAfterTheScreenWasLeft) {
    serveHistory(3);
    auto gate = std::make_shared<ReplyGate>();
    auto records = std::make_shared<std::atomic<int>>(0);
    server_.on(kPersonalModule, kIntegralRecord, [gate, records](const TestServer::Request &) {
        // The root's own request comes first; the points screen's is held.
        if (++*records == 2) {
            gate->waitWhileHeld("points");
            return jsonReply(ok(QJsonObject{{"reserve01", "1000"}}));
        }
        return jsonReply(ok(QJsonObject{{"reserve01", "120"}}));
    });
    gate->hold("points");
    auto *root = new QX_MineRootController;
    show(root);
    ASSERT_TRUE(ui::waitFor([&] { return root->mineView()->integBtn()->text() == QStringLiteral("120\n积分"); }, 5000,
                            "root's total"));
    ASSERT_TRUE(ui::tap(root->mineView()->integBtn()));
    ASSERT_TRUE(waitForSent(kIntegralRecord, 2));
    nav_->popViewController(false);
    ui::spin();
    EXPECT_EQ(nav_->topViewController(), root);
    gate->release("points");
    ASSERT_TRUE(ui::waitFor([&] { return root->mineView()->integBtn()->text() == QStringLiteral("1000\n积分"); },
                            5000, "total after leaving"));
}

// The rules page loads "lomira-schedule-web/rules.html" of the configured web host, scheme and
// all, and gives the page no native function.
TEST_F(MineIntegralTest, RulesPageLoadsFromTheConfiguredWebHost) {
    DeploymentConfig::setValue(DeploymentConfig::kWebHost, server_.baseUrl() + "/");
    server_.on("lomira-schedule-web", "rules.html",
               QByteArray("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>积分规则</title></head>"
                          "<body><h1>积分规则</h1><p>每日签到 +2</p></body></html>"),
               200, "text/html; charset=utf-8");
    serveHistory(3);
    open(ok(QJsonObject{{"reserve01", "1000"}}), 3);
    ASSERT_TRUE(ui::tap(view()->markBtn()));
    ui::spin();
    auto *rules = qobject_cast<QX_MineIntegralRulesControll *>(nav_->topViewController());
    ASSERT_NE(rules, nullptr);
    EXPECT_EQ(rules->titleStr(), QStringLiteral("积分规则"));
    EXPECT_TRUE(ui::visibleTexts().contains(QStringLiteral("积分规则")));
    EXPECT_TRUE(tabs_->isTabBarHidden());
    EXPECT_EQ(rules->webView()->geometry(), QRect(0, 64, 375, 667 - 64));
    ASSERT_TRUE(ui::waitFor([&] { return !server_.requests("lomira-schedule-web", "rules.html").isEmpty(); }, 30000,
                            "rules page asked for"));
    EXPECT_EQ(server_.requests("lomira-schedule-web", "rules.html").first().method, QStringLiteral("GET"));
    ASSERT_TRUE(ui::waitFor([&] { return !rules->webView()->isLoading() && rules->webView()->title() == "积分规则"; },
                            30000, "rules page shown"));
    EXPECT_EQ(rules->webView()->url(), QUrl(server_.baseUrl() + "/lomira-schedule-web/rules.html"));
    EXPECT_TRUE(rules->webView()->registeredFunctions().isEmpty());
    // The page's heading is drawn: some pixel of the view is no longer white.
    const auto drawn = [&] {
        const QImage picture = rules->webView()->grab().toImage();
        for (int y = 0; y < picture.height(); y += 2) {
            for (int x = 0; x < picture.width(); x += 2) {
                if (picture.pixelColor(x, y).lightness() < 128) {
                    return true;
                }
            }
        }
        return false;
    };
    EXPECT_TRUE(ui::waitFor(drawn, 10000, "rules page drawn"));
    EXPECT_FALSE(ui::screenshot("points_rules").isEmpty());
    nav_->popViewController(false);
    ui::spin();
    EXPECT_TRUE(tabs_->isTabBarHidden()) << "back on the points screen";
}

// Without a usable web host there is nothing to load.
TEST_F(MineIntegralTest, RulesPageWithoutAWebHostStaysBlank) {
    DeploymentConfig::setValue(DeploymentConfig::kWebHost, "ftp://example.invalid/");
    serveHistory(3);
    open(ok(QJsonObject{{"reserve01", "1000"}}), 3);
    ASSERT_TRUE(ui::tap(view()->markBtn()));
    ui::spin();
    auto *rules = qobject_cast<QX_MineIntegralRulesControll *>(nav_->topViewController());
    ASSERT_NE(rules, nullptr);
    EXPECT_TRUE(rules->webView()->url().isEmpty());
}

}  // namespace
