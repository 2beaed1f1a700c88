// The job result list: every load asks for page 1 with a page size growing by 10 per pull-up,
// replies replace the rows, an empty reply says so, a failure keeps the rows; the rows show
// salary, place, company, time and view count.

#include "JobsFixture.h"
#include "TextFit.h"

#include "ClientRequests.h"
#include "ScrollGestures.h"
#include "TestServer.h"
#include "Ui.h"
#include "core/AppDelegate.h"
#include "core/refdb/QX_SqliteManager.h"
#include "jobs/QX_FindJobApplyAndCollectTableViewCell.h"
#include "jobs/QX_FindJobJACDatailController.h"
#include "jobs/QX_FindJobListController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/SourceTree.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/LoadingView.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>

namespace {

using jobstest::kHrModule;

// Builds a successful reply whose first three records each differ in one way a test looks for:
// record 0 has a salary that is words instead of an amount, record 1 a blank company and a later
// date, record 2 a view count sent as a number. A test that needs all three cases must ask for at
// least 3 rows. With 0 rows the reply still has status 1 and holds an empty list, which is how the
// empty result is produced.
QByteArray jobPage(int rows) {
    QJsonArray list;
    for (int i = 0; i < rows; ++i) {
        list.append(QJsonObject{{"jobTitle", QStringLiteral("职位%1").arg(i)},
                                {"site", "陕西省西安市雁塔区科技路10号"},
                                {"salaryRange", i == 0 ? "面议" : "3000-5000元"},
                                {"companyName", i == 1 ? " " : "西安云启科技有限公司"},
                                {"createTime", i == 1 ? "2026-03-09 14:25:00" : "2026-03-01 09:00:00"},
                                {"browseCnt", i == 2 ? QJsonValue(5) : QJsonValue("12")},
                                {"jobId", QString::number(1000 + i)}});
    }
    return QJsonDocument(QJsonObject{{"status", 1}, {"data", QJsonObject{{"list", list}}}}).toJson();
}

// Drives the real list controller against the test server. A test registers its reply first, then
// opens the list or pulls it, then waits for the running total of requests before looking at the
// rows.
class FindJobListTest : public jobstest::JobsTest {
protected:
    // The loads start from here, and the events are processed before returning, so the reply for
    // the first load has to be registered before this call.
    void open() {
        showTabs();
        list_ = new QX_FindJobListController;
        // The address already carries a query, and the list adds its paging to the end:
        // "&keyWord=%E8%BD%AF&site=6101" goes out as
        // "&keyWord=%E8%BD%AF&site=6101&pageIndex=1&pageSize=10".
        list_->setURLString(server_.moduleUrl(kHrModule) + "searchjob.json?&keyWord=%E8%BD%AF&site=6101");
        nav_->pushViewController(list_, false);
        ui::spin();
    }
    // `count` is the total of search requests the server has recorded, not the number of new ones,
    // so successive calls in a test pass 1, 2, 3 and so on. The result tells only whether that
    // many requests came; the waits that follow give up after their time limit without changing
    // it.
    bool waitForLoads(int count) {
        const bool arrived = ui::waitFor([&] { return sent().size() >= count; }, 5000, "search");
        // A request recorded by the server says nothing yet about its reply on the screen, so the
        // loading view is waited for as well. A list without a loading view counts as finished.
        ui::waitFor([&] { return !list_->viewDataLoading() || !list_->viewDataLoading()->isAnimating(); }, 5000, "loading");
        // The reply has been handled once both pull controls have ended.
        ui::waitFor([&] {
            TableView *table = list_->listTableView();
            return (!table->refreshHeader() || !table->refreshHeader()->isRefreshing()) &&
                   (!table->loadMoreFooter() || !table->loadMoreFooter()->isLoading());
        }, 5000, "pull controls ended");
        EXPECT_TRUE(server_.waitUntilAllArrived());
        ui::spin();
        return arrived;
    }
    [[nodiscard]] QList<TestServer::Request> sent() const { return server_.requests(kHrModule, "searchjob.json"); }
    QX_FindJobListController *list_ = nullptr;
};

// Walks one list through seven loads: the first one, two pull-ups, a pull-down, two failures and
// an empty reply. The order matters, because each step checks the rows and the page size left by
// the step before.
TEST_F(FindJobListTest, PagesGrowByTenAtPageOneAndRepliesReplaceTheRows) {
    server_.on(kHrModule, "searchjob.json", jobPage(10));
    open();
    ASSERT_TRUE(waitForLoads(1));
    EXPECT_TRUE(ui::visibleTexts().contains("职位列表"));
    EXPECT_EQ(sent().last().query, "&keyWord=%E8%BD%AF&site=6101&pageIndex=1&pageSize=10");
    EXPECT_EQ(list_->listTableView()->dataSourceArray().size(), 10);
    EXPECT_FALSE(ui::screenshot("jobs_result_list").isEmpty());
    const QStringList texts = ui::visibleTexts();
    // These are the texts after the row has reshaped the record: "3000-5000元" gains "/月", the
    // address "陕西省西安市雁塔区科技路10号" shrinks to "西安-雁塔区", and the creation time shows as "14:25" for
    // record 1 but as a date for the others.
    for (const char *shown : {"面议", "3000-5000元/月", "西安-雁塔区", "西安云启科技有限公司", "14:25", "2026-03-01",
                              "浏览12次"}) {
        EXPECT_TRUE(texts.contains(QString::fromUtf8(shown))) << shown;
    }
    // The row whose count came as a number shows none.
    EXPECT_EQ(texts.count("浏览12次"), int(list_->listTableView()->visibleCells().size()) - 1);

    server_.on(kHrModule, "searchjob.json", jobPage(20));
    ui::pullUp(list_->listTableView());
    ASSERT_TRUE(waitForLoads(2));
    // 23 rows answer a request for 30. Since replies replace the rows, the table must then hold
    // 23; adding them to the earlier ones would give 10 + 20 + 23 = 53.
    server_.on(kHrModule, "searchjob.json", jobPage(23));
    ui::pullUp(list_->listTableView());
    ASSERT_TRUE(waitForLoads(3));
    EXPECT_EQ(list_->listTableView()->dataSourceArray().size(), 23);
    ui::pullDown(list_->listTableView());
    ASSERT_TRUE(waitForLoads(4));
    QStringList sizes;
    for (const auto &request : sent()) {
        sizes << request.query.section("pageIndex=", 1);
    }
    // Each entry is what follows "pageIndex=" in a query, so the page number and the size are
    // checked together. The fourth load is the pull-down: it repeats the size 30 already reached
    // and does not go back to 10.
    EXPECT_EQ(sizes, (QStringList{"1&pageSize=10", "1&pageSize=20", "1&pageSize=30", "1&pageSize=30"}));

    // A failure keeps the rows; an empty reply empties them and says so.
    server_.on(kHrModule, "searchjob.json", QByteArray("{}"), 500);
    ui::pullDown(list_->listTableView());
    ASSERT_TRUE(waitForLoads(5));
    EXPECT_EQ(takeNotice(), "数据加载失败，请稍后再试");
    EXPECT_EQ(list_->listTableView()->dataSourceArray().size(), 23);
    // The second kind of failure: the reply is readable but its status is "0". It must end like
    // the HTTP 500 above, with the same general notice instead of the server's own "x", and with
    // the 23 rows kept.
    server_.on(kHrModule, "searchjob.json", QByteArray(R"({"status":"0","msg":"x"})"));
    ui::pullDown(list_->listTableView());
    ASSERT_TRUE(waitForLoads(6));
    EXPECT_EQ(takeNotice(), "数据加载失败，请稍后再试");
    EXPECT_EQ(list_->listTableView()->dataSourceArray().size(), 23);
    server_.on(kHrModule, "searchjob.json", jobPage(0));
    ui::pullDown(list_->listTableView());
    ASSERT_TRUE(waitForLoads(7));
    EXPECT_EQ(takeNotice(), "没有您搜索的内容");
    EXPECT_TRUE(list_->listTableView()->dataSourceArray().isEmpty());
}

// On every phone: a pull released exactly at the refresh header's height asks for the list again
// and the header closes with the reply; after a longer list that did not come, a pull-up that
// starts on the footer saying so asks for it again.
TEST_F(FindJobListTest, APullAtTheHeadersHeightAndAPullUpFromTheFailedFooterAsk) {
    for (const QSize phone : {QSize(320, 480), QSize(375, 667), QSize(414, 736)}) {
        SCOPED_TRACE(phone.width());
        delete window_;
        window_ = nullptr;
        ui::spin();
        // The waits count requests from the last clearing. Without this, the five requests of the
        // previous phone would satisfy waitForLoads(1) at once, before the new list had loaded.
        server_.clearRequests();
        ui::setPhoneSize(phone);
        server_.on(kHrModule, "searchjob.json", jobPage(10));
        open();
        tabs_->setTabBarHidden(true);  // as the job search under the list keeps it
        ui::spin();
        ASSERT_TRUE(waitForLoads(1));
        QX_FindJobApplyAndCollectTableView *table = list_->listTableView();

        // Nine rows instead of ten, so that the size checked below can only come from this reply
        // and not from the first load.
        server_.on(kHrModule, "searchjob.json", jobPage(9));
        ui::pullDownBy(table, RefreshHeader::kHeight);
        ASSERT_TRUE(waitForLoads(2));
        EXPECT_EQ(sent().last().query.section("pageIndex=", 1), "1&pageSize=10");
        EXPECT_EQ(table->dataSourceArray().size(), 9);
        EXPECT_FALSE(table->refreshHeader()->isVisible()) << "the header closed";

        server_.on(kHrModule, "searchjob.json", jobPage(10));
        ui::pullDown(table);
        ASSERT_TRUE(waitForLoads(3));
        server_.on(kHrModule, "searchjob.json", QByteArray("{}"), 500);
        ui::pullUp(table);
        ASSERT_TRUE(waitForLoads(4));
        EXPECT_EQ(takeNotice(), "数据加载失败，请稍后再试");
        auto *footerWords = table->loadMoreFooter()->findChild<QLabel *>();
        ASSERT_NE(footerWords, nullptr);
        EXPECT_EQ(ui::drawnText(footerWords), QStringLiteral("加载失败，点击或上拉重试"));

        server_.on(kHrModule, "searchjob.json", jobPage(20));
        ui::pullUpFromFooter(table);
        ASSERT_TRUE(waitForLoads(5));
        // The retry asks for 20, not 30: the pull-up that failed has not moved the page size a
        // further step on.
        EXPECT_EQ(sent().last().query.section("pageIndex=", 1), "1&pageSize=20");
        EXPECT_EQ(table->dataSourceArray().size(), 20);
        ui::screenshot(QStringLiteral("jobs_result_list_pulled_from_footer_%1").arg(phone.width()));
    }
}

// Rows of long, English, mixed and markup-shaped texts: each text whole or ending in "…", the view count clear
// of the salary and the place, nothing cut.
TEST_F(FindJobListTest, LongTextsStayWithinTheirRows) {
    QJsonArray list;
    const QStringList shapes = ui::wordedTexts() + ui::markupShapedTexts() + ui::tallMarkTexts();
    // Record 0 has a long Chinese text made for each field, while records 1 to 7 put one shape
    // into all four text fields. value() gives an empty string when the list of shapes is shorter
    // than the index, where at() would assert.
    for (int i = 0; i < 8; ++i) {
        list.append(QJsonObject{{"jobTitle", i == 0 ? QStringLiteral("嵌入式Linux驱动与实时操作系统软件开发工程师（物联网方向）")
                                                    : shapes.value(i)},
                                {"site", i == 0 ? QStringLiteral("陕西省西安市雁塔区科技路10号创业广场B座十二层") : shapes.value(i)},
                                {"salaryRange", i == 0 ? QStringLiteral("15000-25000元") : shapes.value(i)},
                                {"companyName", i == 0 ? QStringLiteral("陕西省西安市高新技术产业开发区云启智能物联网科技股份有限公司")
                                                       : shapes.value(i)},
                                {"createTime", "2026-03-01 09:00:00"},
                                {"browseCnt", "123456789"},
                                {"jobId", QString::number(1000 + i)}});
    }
    server_.on(kHrModule, "searchjob.json",
               QJsonDocument(QJsonObject{{"status", 1}, {"data", QJsonObject{{"list", list}}}}).toJson());
    open();
    ASSERT_TRUE(waitForLoads(1));
    EXPECT_EQ(ui::textFitProblems(), QStringList());
    ui::screenshot("job-list-long-texts");
}

TEST_F(FindJobListTest, RowTapOpensTheDetailWithItsRecord) {
    server_.on(kHrModule, "searchjob.json", jobPage(3));
    open();
    ASSERT_TRUE(waitForLoads(1));
    QList<TableViewCell *> cells = list_->listTableView()->visibleCells();
    // All three rows must be on the screen, so that position 2 in the visible cells stands for
    // record 2.
    ASSERT_EQ(cells.size(), 3);
    ASSERT_TRUE(ui::tap(cells.at(2)));
    ASSERT_TRUE(ui::waitFor([&] { return nav_->viewControllers().size() == 3; }, 5000, "detail"));
    auto *detail = qobject_cast<QX_FindJobJACDatailController *>(nav_->topViewController());
    ASSERT_NE(detail, nullptr);
    // jobPage numbers its records from 1000, so the third row carries 1000 + 2. Any other id would
    // mean that the detail was given another row's record.
    EXPECT_EQ(detail->entity().jobId, "1002");
}

// Needs neither window nor server, as the text comes from a static function: words in place of an
// amount stay as they are, an amount gets the monthly suffix.
TEST(FindJobRow, SalaryText) {
    EXPECT_EQ(QX_FindJobApplyAndCollectTableViewCell::salaryText("面议"), "面议");
    EXPECT_EQ(QX_FindJobApplyAndCollectTableViewCell::salaryText("3000-5000元"), "3000-5000元/月");
}

}  // namespace
