// The development server's jobs module: "searchjob.json" over its computed jobs, by keyword, site,
// job type, industry, publication date and page size, as the job service and the search screens
// meet it.

#include "JobsFixture.h"

#include "ScrollGestures.h"
#include "jobs/QX_FindJobApplyAndCollectTableView.h"
#include "jobs/QX_FindJobListController.h"
#include "jobs/QX_FindJobServers.h"
#include "jobs/QX_FindJobView.h"
#include "jobs/QX_FindJobViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "tools/devserver/lib/DevPaths.h"
#include "tools/devserver/lib/DevSessions.h"
#include "tools/devserver/lib/JobData.h"
#include "uikit/QX_UISearchBarAndButtonView.h"

#include <QPushButton>

namespace {

using namespace jobstest;

// The same instant the fixture gives its clock, 8:00:05 on 9 March 2026. The computed jobs are
// dated back from it, so the counts per day and the times shown below hold for this value and
// would shift with it.
const QDateTime kJobsNow(QDate(2026, 3, 9), QTime(8, 0, 5));

// Puts the development server's jobs module on the fixture's loopback server, so a test can ask
// through the job service or the screens, or look straight into the same computed jobs. The base
// set-up runs first, since it signs the user in and fixes the clock.
class JobsDevServerTest : public JobsTest {
protected:
    void SetUp() override {
        JobsTest::SetUp();
        sessions_ = std::make_shared<DevSessions>(devServerDataDir());
        // 300 jobs, with a function for the present time instead of the machine's clock, so the
        // jobs come out the same on whatever day the tests run.
        jobs_ = std::make_unique<JobData>(sessions_, devReferenceDatabasePath(), 300, [] { return kJobsNow; });
        jobs_->install(server_.server());
    }
    // The rows the job service reads from one search.
    QList<QX_FindJobEntity> fetch(const QString &query, bool *failed = nullptr) {
        QX_FindJobServers servers;
        QList<QX_FindJobEntity> rows;
        // Both callbacks set done, so a refused search ends the wait as soon as an answered one.
        // An empty list alone does not tell the two apart; the failure flag does.
        bool done = false;
        bool failure = false;
        servers.requestFindJobApplyListWithURL(
            server_.moduleUrl(kHrModule) + "searchjob.json?" + query,
            [&](const QList<QX_FindJobEntity> &jobs) {
                rows = jobs;
                done = true;
            },
            [&] {
                failure = true;
                done = true;
            });
        EXPECT_TRUE(ui::waitFor([&] { return done; }, 5000, "search answered"));
        if (failed) {
            *failed = failure;
        }
        return rows;
    }

    std::shared_ptr<DevSessions> sessions_;
    std::unique_ptr<JobData> jobs_;
};

TEST_F(JobsDevServerTest, ComputedJobsMostlyInXian) {
    const QList<JobData::Job> &all = jobs_->jobs();
    ASSERT_EQ(all.size(), 300);
    const auto count = [&](const std::function<bool(const JobData::Job &)> &test) {
        return int(std::count_if(all.begin(), all.end(), test));
    };
    EXPECT_EQ(count([](const JobData::Job &job) { return job.siteCode.startsWith("6101"); }), 240);
    // toInt() gives 0 for a blank or non-numeric code, so this also proves that each job has a
    // numeric industry above 100.
    EXPECT_EQ(count([](const JobData::Job &job) { return job.industry.toInt() <= 100; }), 0);
    EXPECT_EQ(count([](const JobData::Job &job) { return job.industry == "101"; }), 20);
    EXPECT_EQ(count([](const JobData::Job &job) { return job.jobCategory == 2; }), 35);
    // The newest job is 17 minutes older than the fixed time and the last one falls 62 days before
    // it; two jobs share the present day.
    EXPECT_EQ(count([](const JobData::Job &job) { return job.createTime.date() == kJobsNow.date(); }), 2);
    EXPECT_EQ(all.first().createTime.toString("yyyy-MM-dd HH:mm:ss"), "2026-03-09 07:43:05");
    EXPECT_EQ(all.last().createTime.toString("yyyy-MM-dd"), "2026-01-06");
}

// Each filter alone and together, by the job service over HTTP; every row answers the filter.
TEST_F(JobsDevServerTest, FiltersAndPageSizes) {
    struct Case {
        const char *what;
        const char *query;
        int rows;
    };
    // A row count below the page size is the whole number of matches: 26 for the two industries,
    // 15 for the recent days. Where the matches exceed the page, the page size cuts them, as 100
    // out of 300. An empty site or job type leaves that filter out, while job type 0 is full-time.
    for (const Case &c : {
             Case{"defaults in 西安", "&keyWord=&site=6101&jobCategory=0&industry=&updateTime=0&pageIndex=1&pageSize=10", 10},
             Case{"page of 20", "&keyWord=&site=6101&jobCategory=0&industry=&updateTime=0&pageIndex=1&pageSize=20", 20},
             Case{"page of 30", "&keyWord=&site=6101&jobCategory=0&industry=&updateTime=0&pageIndex=1&pageSize=30", 30},
             Case{"everywhere, every type", "&keyWord=&site=&jobCategory=&industry=&updateTime=0&pageIndex=1&pageSize=100", 100},
             Case{"软件 keyword", "&keyWord=%E8%BD%AF%E4%BB%B6&site=&jobCategory=&industry=&updateTime=0&pageIndex=1&pageSize=100", 2},
             Case{"two industries in 西安, full-time",
                  "&keyWord=&site=6101&jobCategory=0&industry=101%2C105&updateTime=0&pageIndex=1&pageSize=100", 26},
             Case{"最近三天", "&keyWord=&site=&jobCategory=&industry=&updateTime=1&pageIndex=1&pageSize=100", 15},
             Case{"a site nothing is in", "&keyWord=&site=65&jobCategory=0&industry=&updateTime=0&pageIndex=1&pageSize=10", 0},
         }) {
        SCOPED_TRACE(c.what);
        bool failed = true;
        const QList<QX_FindJobEntity> rows = fetch(QString::fromUtf8(c.query), &failed);
        EXPECT_FALSE(failed);
        EXPECT_EQ(rows.size(), c.rows);
    }
    // 西安 rows shortened to their district; the newest first.
    const QList<QX_FindJobEntity> xian = fetch("&keyWord=&site=6101&jobCategory=&industry=&updateTime=0&pageIndex=1&pageSize=10");
    ASSERT_EQ(xian.size(), 10);
    // Job 20001 is the newest, published at 07:43:05 on the fixed day, and shows hours and minutes
    // without a date.
    EXPECT_EQ(xian.first().site, "西安-雁塔区");
    EXPECT_EQ(xian.first().jobId, "20001");
    EXPECT_EQ(xian.first().createTime, "07:43");
    for (const QX_FindJobEntity &row : xian) {
        EXPECT_TRUE(row.site.startsWith("西安-")) << row.site.toStdString();
        EXPECT_FALSE(row.salaryRange.isEmpty());
        EXPECT_FALSE(row.browseCnt.isEmpty());
    }
    // Asked of the job data directly, without HTTP, so the filter can be held against the job's
    // own fields; the keyword may be in the title or in the company name.
    for (const JobData::Job &job : jobs_->search("软件", "", "", "", "0")) {
        EXPECT_TRUE(job.jobTitle.contains("软件") || job.companyName.contains("软件")) << job.jobTitle.toStdString();
    }
    for (const JobData::Job &job : jobs_->search("", "6101", "0", "101,105", "0")) {
        EXPECT_TRUE(job.industry == "101" || job.industry == "105");
        EXPECT_EQ(job.jobCategory, 0);
    }
}

// An unknown certificate is refused, and the list shows its failure text.
TEST_F(JobsDevServerTest, UnknownCertificateIsRefused) {
    // Stored before the search is sent. The failure flag matters here, because a site without jobs
    // gives an empty list too.
    UserDefaults::standard().setString("cert", "not-a-certificate");
    bool failed = false;
    EXPECT_TRUE(fetch("&keyWord=&site=6101&jobCategory=0&industry=&updateTime=0&pageIndex=1&pageSize=10", &failed)
                    .isEmpty());
    EXPECT_TRUE(failed);
}

// The search home's search and a pull-up against the development server.
TEST_F(JobsDevServerTest, SearchHomeToResultsAndAPullUp) {
    // Set before the search home is pushed: the search then goes out with site 6101, the code for
    // 西安市.
    session_->locModel.provinceStr = "陕西省";
    session_->locModel.cityStr = "西安市";
    showTabs();
    auto *home = new QX_FindJobViewController;
    nav_->pushViewController(home, false);
    ui::spin();
    ASSERT_TRUE(ui::tap(home->backView()->buttonView()->searchBtn()));
    ASSERT_TRUE(waitForDepth(nav_, 3, "result list"));
    auto *list = qobject_cast<QX_FindJobListController *>(nav_->topViewController());
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(ui::waitFor([&] { return list->listTableView()->dataSourceArray().size() == 10; }, 5000, "10 rows"));
    ui::spin();
    const QStringList texts = ui::visibleTexts();
    EXPECT_TRUE(texts.contains("西安-雁塔区"));
    EXPECT_TRUE(texts.contains("07:43"));
    ui::pullUp(list->listTableView());
    ASSERT_TRUE(ui::waitFor([&] { return list->listTableView()->dataSourceArray().size() == 20; }, 5000, "20 rows"));
    EXPECT_TRUE(server_.waitUntilAllArrived());
    const QList<TestServer::Request> sent = server_.requests(kHrModule, "searchjob.json");
    ASSERT_EQ(sent.size(), 2);
    // The pull-up keeps pageIndex at 1 and raises pageSize from 10 to 20, so the second request
    // fetches the first ten rows again along with the next ten.
    EXPECT_EQ(sent.last().query, "&keyWord=&site=6101&jobCategory=0&industry=&updateTime=0&pageIndex=1&pageSize=20");
}

}  // namespace
