/*
 * Drives the event detail screen against the development server's schedule and resource handlers
 * on a loopback server. The fixture joins the two data sets, so the resource side can ask the
 * schedule for an event's owner, type and attendees. Each test fixes the clock, shows the tab,
 * waits for the week to fill, taps an occurrence and checks the detail screen that loads. One test
 * follows a file from download to opening; the other switches user and also posts deletions
 * straight to the server. Clock and user are set before the tab is shown, so the first week query
 * already uses them.
 */
#include "DetailTestSupport.h"

#include "platform/foundation/NotificationCenter.h"
#include "schedule/calendar/QX_RunCreatActivityServer.h"
#include "schedule/calendar/QX_RunningEventButton.h"
#include "schedule/calendar/QX_RunningRootView.h"
#include "schedule/resources/QX_DonwloadManager.h"
#include "schedule/resources/QX_RunHomeworkCell.h"
#include "schedule/resources/QX_RunResourcesCell.h"
#include "schedule/resources/QX_RunResourcesProgressView.h"
#include "schedule/resources/QX_RunResourcesServer.h"
#include "tools/devserver/lib/DevPaths.h"
#include "tools/devserver/lib/ResourceData.h"
#include "tools/devserver/lib/ScheduleData.h"
#include "uikit/QX_ImgWordView.h"
#include "uikit/QX_KitButton.h"

#include <QFile>
#include <QLabel>

using detailtest::kModule;
using schedtest::spin;

namespace {

// Thursday 15 September 2016, evening.
const QDate kDetailDevToday(2016, 9, 15);

// The development server's schedule module with its resources and files, as `devserver` runs it.
class DetailDevDataTest : public detailtest::DetailScreenTest {
protected:
    // The base fixture comes first, then both data sets add their routes to its server. The routes
    // have to be in place before a test shows the tab and the screens start asking.
    void SetUp() override {
        DetailScreenTest::SetUp();
        schedule_data_.install(server_.server());
        // Files go out in 4096-byte chunks with a 15 ms delay, which caps the speed at roughly 270
        // KB a second. That leaves time to see a partly filled bar and to tap pause before the
        // file is complete.
        LoopbackServer::FileServing serving;
        serving.chunkBytes = 4 * 1024;
        serving.chunkDelayMs = 15;
        resources_.setFileServing(serving);
        resources_.install(server_.server());
        // Records the URL in place of starting a desktop application, and returns true so the
        // caller sees a successful open.
        Application::shared().setDesktopOpener([this](const QUrl &url) {
            opened_ << url;
            return true;
        });
    }

    // Taps the occurrence of that name in the shown week, the way a user does.
    QX_RunActivityMsgController *tapOccurrence(const QString &name, int hour) {
        QX_RunningRootView *week = schedule_->runRootView();
        schedtest::scrollHoursToShow(week->runningView(), hour);
        const QList<QX_RunningRootEntity> &rows = week->runEventArr();
        const QList<QX_RunningEventButton *> buttons = week->eventBtnArr();
        // Row i and button i stand for the same occurrence, so the name is looked up in the rows
        // and the tap goes to the button at that index. Bounding by both lists keeps the index
        // valid if their lengths differ. The first row with the name wins.
        for (qsizetype i = 0; i < rows.size() && i < buttons.size(); ++i) {
            if (rows.at(i).eventName == name) {
                if (!ui::tap(buttons.at(i))) {
                    return nullptr;
                }
                spin();
                // The cast gives null when the tap did not bring a detail screen to the top, so
                // callers check the result before they use detail_.
                detail_ = qobject_cast<QX_RunActivityMsgController *>(nav_->topViewController());
                return detail_;
            }
        }
        ADD_FAILURE() << "no occurrence " << name.toStdString();
        return nullptr;
    }
    // Searches the cells now on screen, so a file that is scrolled away gives null, as does an
    // unknown name.
    QX_RunResourcesCell *rowNamed(const QString &name) const {
        for (TableViewCell *cell : list()->visibleCells()) {
            auto *row = qobject_cast<QX_RunResourcesCell *>(cell);
            if (row && row->nameLabel()->text() == name) {
                return row;
            }
        }
        return nullptr;
    }

    // Must stay declared before resources_, whose callback reads it: members are destroyed in
    // reverse order, so the schedule outlives that callback's owner.
    ScheduleData schedule_data_{kDetailDevToday};
    ResourceData resources_{devServerDataDir(),
                            [this](const QString &eventId) {
                                return ResourceData::EventFacts{schedule_data_.ownerOf(eventId),
                                                                schedule_data_.typeOf(eventId),
                                                                schedule_data_.attendeesOf(eventId)};
                            },
                            kDetailDevToday};
    QList<QUrl> opened_;
};

}  // namespace

// The teacher taps her course in the week, downloads the syllabus with the progress bar, pauses
// and continues it, and opens it.
TEST_F(DetailDevDataTest, ATapInTheWeekOpensTheEventAndAFileDownloadsPausesContinuesAndOpens) {
    Clock::setNow(schedtest::at(2016, 9, 15, 18, 0));
    showScheduleTab();
    // The view is checked for null before its buttons are counted. More than 20 buttons shows that
    // the seeded week has arrived, not just an empty grid.
    ASSERT_TRUE(ui::waitFor([&] { return schedule_->runRootView() && schedule_->runRootView()->eventBtnArr().size() > 20; },
                            5000, "the week"));
    spin();
    ASSERT_NE(tapOccurrence(t("软件工程实践"), 19), nullptr);
    ASSERT_TRUE(waitForLoad());
    EXPECT_TRUE(tabs_->isTabBarHidden());
    EXPECT_EQ(detail_->rootEntity().eventId, "31");
    // The type follows the user's relation to the event: 2 here for its owner, 3 for the student
    // who opens the same event 31 in the next test.
    EXPECT_EQ(detail_->detailType(), 2);
    EXPECT_TRUE(detail_->isManger());
    EXPECT_EQ(view()->titleView()->titleLabel()->text(), t("软件工程实践(编号:31)"));
    EXPECT_TRUE(view()->timeView()->titleLabel()->text().contains(t("19:00 ～ 20:30")));
    ASSERT_TRUE(ui::waitFor([&] { return view()->resourcesCount() == 10 && view()->homeWorkArr().size() == 3; }, 5000,
                            "lists"));
    spin();
    EXPECT_EQ(view()->pageCount(0), 2);
    ui::screenshot("event_detail_dev_teacher");

    QX_RunResourcesCell *row = rowNamed(t("课程大纲.pdf"));
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->downloadBtn()->title(), t("下载"));
    const QString before = row->downloadCountLabel()->text();
    ASSERT_TRUE(ui::tap(row->downloadBtn()));
    // The start is logged and the list comes back; the row that now shows the file follows it.
    ASSERT_TRUE(ui::waitFor(
        [&] {
            // Looked up again on every poll, because the reload can give the file another cell and
            // leave the old pointer stale. The two courseware requests are the first load and the
            // reload after the start was logged.
            row = rowNamed(t("课程大纲.pdf"));
            return requestsTo(detailtest::kCoursewareEndpoint).size() == 2 && !detail_->isRefresh() && row &&
                   row->progressView()->progress() > 0.05 && row->downloadBtn()->title() == t("暂停");
        },
        10000, "downloading"));
    ui::screenshot("event_detail_dev_downloading");
    ASSERT_TRUE(ui::tap(row->downloadBtn()));
    EXPECT_EQ(row->downloadBtn()->title(), t("继续"));
    EXPECT_TRUE(row->progressView()->isVisible());
    // Strictly between 0 and 1 proves the pause caught the transfer midway, so the next tap has to
    // continue a partial file.
    const double paused = row->progressView()->progress();
    EXPECT_GT(paused, 0.0);
    EXPECT_LT(paused, 1.0);
    ui::screenshot("event_detail_dev_paused");
    EXPECT_NE(row->downloadCountLabel()->text(), before);

    ASSERT_TRUE(ui::tap(row->downloadBtn()));
    ASSERT_TRUE(ui::waitFor(
        [&] {
            row = rowNamed(t("课程大纲.pdf"));
            return row && row->downloadBtn()->title() == t("查看");
        },
        20000, "downloaded"));
    const QString local = row->localPath();
    // Compares the result byte for byte with the file the server reads from, so a chunk lost or
    // repeated around the pause would show here.
    QFile sample(devServerDataDir() + "/lomira-mobile2/upload/syllabus.pdf");
    QFile downloaded(local);
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    ASSERT_TRUE(downloaded.open(QIODevice::ReadOnly));
    EXPECT_EQ(downloaded.readAll(), sample.readAll());
    // "查看" on a document offers it to another application.
    ASSERT_TRUE(ui::tap(row->downloadBtn()));
    ASSERT_TRUE(ui::waitFor([] { return ui::readAlert().present; }, 5000, "open-in menu"));
    ASSERT_TRUE(ui::tapAlertAction(t("用其他应用打开")));
    ASSERT_EQ(opened_.size(), 1);
    EXPECT_EQ(opened_.first(), QUrl::fromLocalFile(local));
    ui::screenshot("event_detail_dev_downloaded");

    // The homework tab lists the titles of the course.
    ASSERT_TRUE(ui::tap(list()->headerView(0)->findChild<QX_KitButton *>("tabButton31")));
    spin();
    // A missing cell and a cell of another class both end as null here, so the one assertion
    // covers both.
    auto *first = qobject_cast<QX_RunHomeworkCell *>(list()->cellForRow({0, 0}));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->homeworkNameLab()->text(), t("第一次作业"));
}

// The same course seen by its student, and a member of another user's activity; neither may
// change the event, and the server refuses their writes.
TEST_F(DetailDevDataTest, MembersSeeTheirRoleAndTheServerRefusesTheirWrites) {
    Clock::setNow(schedtest::at(2016, 9, 15, 18, 0));
    session_->idUser = "10002";
    showScheduleTab();
    ASSERT_TRUE(ui::waitFor([&] { return schedule_->runRootView() && schedule_->runRootView()->eventBtnArr().size() > 20; },
                            5000, "the week"));
    spin();
    ASSERT_NE(tapOccurrence(t("软件工程实践"), 19), nullptr);
    ASSERT_TRUE(waitForLoad());
    EXPECT_EQ(detail_->detailType(), 3);
    EXPECT_FALSE(detail_->isManger());
    EXPECT_FALSE(detail_->menuButton()->isVisible());
    ASSERT_TRUE(ui::waitFor([&] { return view()->resourcesCount() == 10; }, 5000, "courseware"));
    spin();
    ui::screenshot("event_detail_dev_student");

    const QString base = server_.moduleUrl(kModule);
    QX_RunCreatActivityServer events;
    QString status;
    // Posted directly, because the student's screen hides the menu; this tests the server's own
    // check. "0" is the server's refusal, while "failed" would mean that no usable reply came.
    events.deleteRunActivityWithUrl(QX_RunCreatActivityServer::deleteEventInfoUrl(base),
                                    QX_RunCreatActivityServer::deleteParameters("10002", "31"),
                                    [&](const QString &s) { status = s; }, [&] { status = "failed"; });
    ASSERT_TRUE(ui::waitFor([&] { return !status.isEmpty(); }));
    EXPECT_EQ(status, "0");
    QX_RunResourcesServer resources;
    QString refusal;
    const QString fileId = view()->coursewareArr().first().eventSourseId;
    // The success callback is empty on purpose: an unexpected deletion leaves the refusal text
    // empty and the wait below fails.
    resources.deleteCoursewareWithUrl(QX_RunResourcesServer::deleteEventResourceUrl(base, "10002", fileId), [] {},
                                      [&](const QString &text) { refusal = text; });
    ASSERT_TRUE(ui::waitFor([&] { return !refusal.isEmpty(); }));
    EXPECT_EQ(refusal, t("无权删除该资源"));
    EXPECT_EQ(schedule_data_.ownerOf("31"), "10001");

    nav_->popViewController(false);
    spin();
    // Saturday the 17th closes the week that began on Sunday the 11th, so the week already on
    // screen holds this occurrence too.
    Clock::setNow(schedtest::at(2016, 9, 17, 14, 0));
    ASSERT_NE(tapOccurrence(t("羽毛球训练"), 15), nullptr);
    ASSERT_TRUE(waitForLoad(2));
    EXPECT_EQ(detail_->detailType(), 5);
    EXPECT_TRUE(detail_->menuButton()->isVisible());
    ASSERT_TRUE(ui::waitFor([&] { return view()->resourcesCount() == 3; }, 5000, "photos"));
    spin();
    EXPECT_EQ(view()->sectionTitle(), t("活动时刻"));
    ui::screenshot("event_detail_dev_activity_owner");
}
