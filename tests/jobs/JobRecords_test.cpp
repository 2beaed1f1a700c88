// The application and collection records: one load with the loading view, the empty notices, a
// failure that keeps the rows, the collection reloading on "refreshFJCAction" while covered, and
// a row opening the job detail.

#include "JobDetailFixture.h"
#include "TextFit.h"

#include "jobs/QX_FindJobApplicationListController.h"
#include "jobs/QX_FindJobCollectionListController.h"
#include "jobs/QX_FindJobJACDatailController.h"
#include "platform/foundation/NotificationCenter.h"
#include "uikit/UITableView_EmptyData.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QLabel>

namespace {

// Runs the application and collection lists on the navigation stack against a scripted server and
// reads back their rows, notices, request counts and empty or failure views. A reply is registered
// before the push, tap or post that makes a screen ask for it, and a gate holds it back where the
// loading view has to be seen. Uncollecting in the detail makes the list beneath load again, which
// the later tests follow while that list is covered. The row builder here numbers jobs from 700,
// so rows(2) yields 700 and 701 and the second row opens job 701.
QJsonArray rows(int count) {
    QJsonArray list;
    for (int i = 0; i < count; ++i) {
        list.append(QJsonObject{{"jobId", QString::number(700 + i)},
                                {"companyId", "31"},
                                {"jobTitle", QStringLiteral("职位%1").arg(i)},
                                {"salaryRange", "面议"},
                                {"companyName", "西安云启科技有限公司"},
                                {"createTime", "2026-03-09 10:30:00"}});
    }
    return list;
}

class JobRecordsTest : public JobDetailFixture {
protected:
    template <typename Screen>
    Screen *open() {
        // The screen is handed to push as a raw pointer, and the tests use it only until they pop
        // it.
        auto *screen = new Screen;
        push(screen);
        return screen;
    }
    // The collection's first row opened: the detail of a collected job whose uncollect the
    // server takes, once it has loaded.
    QX_FindJobJACDatailController *openCollectedJob(QX_FindJobRecordListController *collection) {
        serve("jobdetails.json", okData(QJsonObject{{"jobId", "700"}, {"isCollect", "1"}}));
        serve("companydetails.json", okData(QJsonObject{}));
        serve("companyjob.json", okList({}));
        // This message is the notice the detail shows after uncollecting; the reply carries no
        // data.
        serve("deljoborcollection.json", QJsonObject{{"status", 1}, {"msg", "取消收藏成功"}});
        // EXPECT is used because ASSERT cannot return from a function that has a result. Callers
        // therefore check the returned pointer, which is null if the tap did not open a detail.
        EXPECT_TRUE(ui::tap(collection->listTableView()->TableView::cellForRow({0, 0})));
        ui::spin();
        auto *detail = qobject_cast<QX_FindJobJACDatailController *>(nav_->topViewController());
        // The null check comes first so that a failed cast is reported rather than dereferenced in
        // the wait.
        EXPECT_TRUE(detail && ui::waitFor([&] { return detail->isCellected(); }));
        EXPECT_TRUE(server_.waitUntilAllArrived());
        return detail;
    }
    void waitIdle(QX_FindJobRecordListController *screen) {
        // Arrival first, then the end of loading, then a spin, so rows and notices have settled
        // when the caller reads them.
        EXPECT_TRUE(server_.waitUntilAllArrived());
        ui::waitFor([&] { return !loadingShown(screen); }, 5000, "loading ends");
        ui::spin();
    }
};

TEST_F(JobRecordsTest, BothRecordsLoadOnceWithTheLoadingViewAndSayWhenEmpty) {
    const struct {
        const char *name;
        bool collection;
        QString endpoint;
        QString title;
        QString empty;
    } cases[] = {
        {"applications", false, "queryjobapplication.json", "申请记录", "暂无申请记录"},
        {"collections", true, "querycollection.json", "职位收藏", "暂无收藏记录"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The reply is held before the screen opens, since the screen asks at once and a quick
        // answer could remove the loading view before it is checked.
        gate_->hold(c.endpoint);
        serve(c.endpoint, okList({}));
        server_.clearRequests();
        // A conditional needs one common type, and two different derived pointers have none;
        // casting one branch to the shared base lets the other convert.
        QX_FindJobRecordListController *screen =
            c.collection ? static_cast<QX_FindJobRecordListController *>(open<QX_FindJobCollectionListController>())
                         : open<QX_FindJobApplicationListController>();
        EXPECT_TRUE(ui::visibleTexts().contains(c.title));
        EXPECT_TRUE(loadingShown(screen));
        gate_->release(c.endpoint);
        EXPECT_EQ(takeNotice(), c.empty);
        waitIdle(screen);
        ASSERT_EQ(sent(c.endpoint).size(), 1);
        // The user id is the whole query; no paging or filter goes with it.
        EXPECT_EQ(queryOf(sent(c.endpoint).first()).toString(), "userId=12");
        EXPECT_EQ(screen->listTableView()->TableView::numberOfRows(0), 0);
        ui::screenshot(QStringLiteral("job-records-empty-%1").arg(c.collection ? "collection" : "application"));
        nav_->popToRootViewController(false);
        ui::spin();
    }
}

TEST_F(JobRecordsTest, AFailureKeepsTheRowsAndARowOpensTheDetail) {
    serve("queryjobapplication.json", okList(rows(2)));
    auto *screen = open<QX_FindJobApplicationListController>();
    waitIdle(screen);
    ASSERT_EQ(screen->listTableView()->TableView::numberOfRows(0), 2);
    ui::screenshot(QStringLiteral("job-records-applications"));
    // Four ways to fail: status 0, a status that is no number, a body that is no JSON, and status
    // 1 under HTTP 500, so a good status does not outweigh the HTTP code. Only the first pair
    // spells out its type; the others take it from there.
    for (const auto &[body, http] : {std::pair<QByteArray, int>{R"({"status":0})", 200},
                                     {R"({"status":"abc"})", 200},
                                     {"nonsense", 200}, {R"({"status":1})", 500}}) {
        SCOPED_TRACE(body.toStdString());
        server_.on(kHrModule, "queryjobapplication.json", body, http);
        // Asks again on the same screen, so the two rows loaded earlier are there to be kept.
        screen->dataRequest();
        EXPECT_EQ(takeNotice(), "数据加载失败，请稍后再试");
        waitIdle(screen);
        EXPECT_EQ(screen->listTableView()->TableView::numberOfRows(0), 2);
    }
    serve("jobdetails.json", okData(QJsonObject{{"jobId", "701"}}));
    serve("companydetails.json", okData(QJsonObject{}));
    serve("companyjob.json", okList({}));
    ASSERT_TRUE(ui::tap(screen->listTableView()->TableView::cellForRow({0, 1})));
    ui::spin();
    auto *detail = qobject_cast<QX_FindJobJACDatailController *>(nav_->topViewController());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->entity().jobId, "701");
    EXPECT_TRUE(ui::waitFor([&] { return sent("jobdetails.json").size() == 1; }));
    // The id in the request can only come from the tapped row, since the request precedes the
    // served answer.
    EXPECT_EQ(queryOf(sent("jobdetails.json").first()).queryItemValue("jobId"), "701");
    EXPECT_TRUE(server_.waitUntilAllArrived());
}

TEST_F(JobRecordsTest, TheCollectionReloadsOnEveryCollectionChangeEvenWhileCovered) {
    serve("querycollection.json", okList(rows(1)));
    auto *collection = open<QX_FindJobCollectionListController>();
    waitIdle(collection);
    ASSERT_EQ(collection->listTableView()->TableView::numberOfRows(0), 1);

    // Covered by a job detail that uncollects the only job.
    QX_FindJobJACDatailController *detail = openCollectedJob(collection);
    ASSERT_NE(detail, nullptr);
    // Gate and empty answer are in place before the tap, because the uncollect triggers the reload
    // by itself.
    gate_->hold("querycollection.json");
    serve("querycollection.json", okList({}));
    ASSERT_TRUE(ui::tap(detail->acnButtons()->collectBtn()));
    EXPECT_TRUE(ui::waitFor([&] { return loadingShown(collection); })) << "every load shows the loading view";
    gate_->release("querycollection.json");
    ASSERT_TRUE(ui::waitFor([&] { return sent("querycollection.json").size() == 2; }));
    ASSERT_TRUE(ui::waitFor([&] { return collection->listTableView()->TableView::numberOfRows(0) == 0; }));
    nav_->popViewController(false);
    waitIdle(collection);
    EXPECT_EQ(collection->listTableView()->TableView::numberOfRows(0), 0);

    // A notice from anywhere reloads it again; once the screen is gone, nothing listens.
    NotificationCenter::defaultCenter().post(QStringLiteral("refreshFJCAction"));
    ASSERT_TRUE(ui::waitFor([&] { return sent("querycollection.json").size() == 3; }));
    waitIdle(collection);
    nav_->popToRootViewController(false);
    // Gives the popped screen time to go away; one still listening would answer the post with a
    // fourth request.
    ui::spin(6);
    NotificationCenter::defaultCenter().post(QStringLiteral("refreshFJCAction"));
    ui::spin();
    EXPECT_TRUE(server_.waitUntilAllArrived());
    EXPECT_EQ(sent("querycollection.json").size(), 3);
}

// The collection emptied while the detail covered it (its only job uncollected there) says
// "暂无收藏记录" in the list once it is in front again, not an empty page; a record whose load
// failed says so in place of the rows, and a tap asks again.
TEST_F(JobRecordsTest, AnEmptiedCollectionSaysSoAndAFailedRecordAsksAgain) {
    serve("querycollection.json", okList(rows(1)));
    auto *collection = open<QX_FindJobCollectionListController>();
    waitIdle(collection);
    QX_FindJobJACDatailController *detail = openCollectedJob(collection);
    ASSERT_NE(detail, nullptr);
    serve("querycollection.json", okList({}));
    ASSERT_TRUE(ui::tap(detail->acnButtons()->collectBtn()));
    ASSERT_TRUE(ui::waitFor([&] { return collection->listTableView()->TableView::numberOfRows(0) == 0; }));
    EXPECT_TRUE(server_.waitUntilAllArrived());
    nav_->popViewController(false);
    ui::spin();
    // Moves the test clock instead of waiting, so the notices run out and the words checked next
    // belong to the list itself.
    Clock::advance(3000);
    ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().isEmpty(); }));
    QLabel *empty = UITableView_EmptyData::backgroundView(collection->listTableView());
    ASSERT_NE(empty, nullptr) << "an empty page without a word";
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(ui::drawnText(empty), "暂无收藏记录");
    EXPECT_TRUE(ui::textFitProblems(empty).isEmpty());
    EXPECT_FALSE(ui::screenshot("job-collection-emptied").isEmpty());
    nav_->popToRootViewController(false);
    ui::spin();

    // Here nothing was loaded before the failure, so there are no rows to keep and the failure
    // view takes their place.
    for (const auto &[body, http] : {std::pair<QByteArray, int>{"{}", 500}, {R"({"status":-1})", 200}}) {
        SCOPED_TRACE(body.toStdString());
        server_.on(kHrModule, "queryjobapplication.json", body, http);
        auto *screen = open<QX_FindJobApplicationListController>();
        EXPECT_EQ(takeNotice(), "数据加载失败，请稍后再试");
        waitIdle(screen);
        QAbstractButton *failure = UITableView_EmptyData::failureView(screen->listTableView());
        ASSERT_NE(failure, nullptr) << "a failure, never an empty page";
        EXPECT_TRUE(failure->isVisible());
        EXPECT_EQ(failure->text(), "加载失败，点击重试");
        // Empty and failed are separate states: the empty label must not appear beside the retry
        // button.
        EXPECT_EQ(UITableView_EmptyData::backgroundView(screen->listTableView()), nullptr);
        // The good answer has to be registered before the retry, or the tap would meet the same
        // failure again.
        serve("queryjobapplication.json", okList(rows(2)));
        ASSERT_TRUE(ui::tap(failure));
        ASSERT_TRUE(ui::waitFor([&] { return screen->listTableView()->TableView::numberOfRows(0) == 2; }));
        EXPECT_EQ(UITableView_EmptyData::failureView(screen->listTableView()), nullptr);
        waitIdle(screen);
        nav_->popToRootViewController(false);
        ui::spin();
    }
}

// The list covered by the detail reloads empty while the detail's own notice shows: only the
// screen in front speaks. Back in front, the list says it is empty again.
TEST_F(JobRecordsTest, ACoveredListShowsNoNoticeOverTheScreenInFront) {
    serve("querycollection.json", okList(rows(1)));
    auto *collection = open<QX_FindJobCollectionListController>();
    waitIdle(collection);
    QX_FindJobJACDatailController *detail = openCollectedJob(collection);
    ASSERT_NE(detail, nullptr);

    serve("querycollection.json", okList({}));
    ASSERT_TRUE(ui::tap(detail->acnButtons()->collectBtn()));
    ASSERT_TRUE(ui::waitFor([&] { return sent("querycollection.json").size() == 2; }));
    // The list has taken the empty answer: its reply came and went.
    ASSERT_TRUE(ui::waitFor([&] { return collection->listTableView()->TableView::numberOfRows(0) == 0; }));
    EXPECT_TRUE(server_.waitUntilAllArrived());
    ui::spin();
    // A notice from the covered list would show up here as a second entry, so exactly one text
    // means the list kept silent.
    EXPECT_EQ(ui::visibleNotices(), QStringList{"取消收藏成功"});
    EXPECT_FALSE(ui::screenshot("job-collection-covered-notice").isEmpty());

    nav_->popViewController(false);
    ui::spin();
    Clock::advance(3000);
    // The old notice must be gone before the post, so that the one taken below is the list's own.
    ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().isEmpty(); }));
    // The server still answers with an empty list, so this reload ends in the empty notice now
    // that nothing covers the screen.
    NotificationCenter::defaultCenter().post(QStringLiteral("refreshFJCAction"));
    EXPECT_EQ(takeNotice(), "暂无收藏记录");
}

}  // namespace
