/*
 * Checks the sample timetable of the development server at three levels: by calling ScheduleData
 * directly, by loading weeks over HTTP as the app does, and by signing in through the real screens
 * until the week view fills. The data tests pin the server to one day in 2016, so counts and dates
 * are exact. The sign-in test uses the current date, because the app opens on the current week.
 * Changes to a store last as long as its ScheduleData object, so each test starts from the same
 * sample.
 */
#include "ScheduleDevServerSupport.h"
#include "ScheduleTestSupport.h"

#include "account/QX_LoginController.h"
#include "app/QX_RootTabBarController.h"
#include "im/QX_EMChatManager.h"
#include "platform/foundation/DeploymentConfig.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/im/EMService.h"
#include "platform/share/SocialShare.h"
#include "schedule/calendar/QX_RunningEventButton.h"
#include "schedule/calendar/QX_RunningRootServers.h"

#include <QLineEdit>
#include <QSet>

using schedtest::at;
using schedtest::entity;
using schedtest::jsonReply;
using schedtest::kModule;
using schedtest::kWeekEndpoint;
using schedtest::occ;
using schedtest::ScheduleTest;
using schedtest::spin;

namespace {
// Wednesday 14 September 2016: the semester began on Monday 8 August.
const QDate kDevToday(2016, 9, 14);
// Weeks run from Sunday to Saturday, so the week of that Wednesday is 11 to 17 September.
const QDate kDevSunday(2016, 9, 11);
}  // namespace

TEST(ScheduleDevData, AFilledWeekWithOverlapsAllDayRowsAndRepeatingCourses) {
    schedtest::DevScheduleServer dev(kDevToday);
    const QString base = dev.server.moduleUrl(ScheduleData::kModule);
    const QList<QX_RunningRootEntity> week = schedtest::loadDevWeek(base, "10001", kDevSunday);
    ASSERT_GT(week.size(), 25);
    QHash<QString, int> allDayByDate;
    QSet<QString> days;
    QSet<QString> types;
    for (const QX_RunningRootEntity &e : week) {
        days.insert(e.runDate);
        types.insert(e.eventType);
        // Dates in year-month-day form with leading zeros sort as text in the order of time, so
        // comparing strings is enough.
        EXPECT_GE(e.runDate, "2016-09-11");
        EXPECT_LE(e.runDate, "2016-09-17");
        EXPECT_FALSE(e.eventId.isEmpty());
        EXPECT_FALSE(e.eventTimeId.isEmpty());
        // Seven characters, as in "#FFCB41".
        EXPECT_EQ(e.color.size(), 7);
        if (e.isAllDay == "1") {
            ++allDayByDate[e.runDate];
        }
    }
    // The set drops repeats, so seven means that no day of the week is empty.
    EXPECT_EQ(days.size(), 7);
    EXPECT_EQ(types, (QSet<QString>{"1", "2", "3", "4"}));
    EXPECT_EQ(allDayByDate.value("2016-09-17"), 3);
    // 操作系统 and 学院例会 overlap every Wednesday.
    int wednesdayMorning = 0;
    for (const QX_RunningRootEntity &e : week) {
        // Times are padded to two digits, so they compare as text as well. Both ends of the half
        // hour count.
        if (e.runDate == "2016-09-14" && e.beginTime >= "10:00" && e.beginTime <= "10:30") {
            ++wednesdayMorning;
        }
    }
    EXPECT_EQ(wednesdayMorning, 2);
    // Weekly courses come back next week, the one-off items of this week do not.
    const QList<QX_RunningRootEntity> next = schedtest::loadDevWeek(base, "10001", kDevSunday.addDays(7));
    EXPECT_NE(next.size(), week.size());
    // Counts occurrences by exact name: a course held twice in the week counts two.
    auto named = [](const QList<QX_RunningRootEntity> &rows, const QString &name) {
        return std::count_if(rows.cbegin(), rows.cend(), [&](const QX_RunningRootEntity &e) { return e.eventName == name; });
    };
    EXPECT_EQ(named(week, t("高等数学")), 2);
    EXPECT_EQ(named(next, t("高等数学")), 2);
    EXPECT_EQ(named(week, t("学术讲座")), 1);
    EXPECT_EQ(named(next, t("学术讲座")), 0);
    EXPECT_EQ(named(next, t("校运动会")), 2);
    // Before the semester there are no courses.
    EXPECT_EQ(named(schedtest::loadDevWeek(base, "10001", QDate(2016, 7, 3)), t("高等数学")), 0);
}

// The first two queries go straight to weekReply() so that their text can be written by hand: a
// user id that is no number, then a start after its end. A status of 0 is the refusal. The third
// passes an invalid date through the client's path, which also brings back the text.
TEST(ScheduleDevData, RefusesQueriesThatDoNotRead) {
    schedtest::DevScheduleServer dev(kDevToday);
    const QString base = dev.server.moduleUrl(ScheduleData::kModule);
    LoopbackServer::Request request;
    request.query = "userId=abc&startDate=2016-09-11&endDate=2016-09-17";
    EXPECT_TRUE(QJsonDocument::fromJson(dev.module.schedule.weekReply(request).body)["status"].toInt() == 0);
    request.query = "userId=10001&startDate=2016-09-17&endDate=2016-09-11";
    EXPECT_TRUE(QJsonDocument::fromJson(dev.module.schedule.weekReply(request).body)["status"].toInt() == 0);
    QString failure;
    EXPECT_TRUE(schedtest::loadDevWeek(base, "10001", QDate(), &failure).isEmpty());
    EXPECT_EQ(failure, t("参数错误"));
}

TEST(ScheduleDevData, EachUserHasAStoreThatChangesForTheRun) {
    ScheduleData data(kDevToday);
    const int before = data.occurrences("10001", kDevSunday, kDevSunday.addDays(6)).size();
    // Both users start with equally many occurrences, so one number can serve as the baseline for
    // both.
    EXPECT_EQ(data.occurrences("10002", kDevSunday, kDevSunday.addDays(6)).size(), before);

    ScheduleData::Event event;
    event.eventName = t("新的会议");
    event.eventType = "1";
    event.color = "#FFCB41";
    event.accountId = "10001";
    ScheduleData::Period period;
    // A single Tuesday evening inside the tested week, so it adds exactly one occurrence.
    period.beginDate = "2016-09-13 19:00:00";
    period.endDate = "2016-09-13 20:00:00";
    event.periods = {period};
    const QString id = data.addEvent("10001", event);
    EXPECT_FALSE(id.isEmpty());
    const QJsonArray rows = data.occurrences("10001", kDevSunday, kDevSunday.addDays(6));
    EXPECT_EQ(rows.size(), before + 1);
    // The other user's count has not moved, so the event went into one store alone.
    EXPECT_EQ(data.occurrences("10002", kDevSunday, kDevSunday.addDays(6)).size(), before);

    QList<ScheduleData::Event> mine = data.events("10001");
    // `mine` is a separate list, so the edits below reach the store only through updateEvent().
    // `stored` points into that list, which must stay unchanged in length while it is used.
    auto stored = std::find_if(mine.begin(), mine.end(), [&](const ScheduleData::Event &e) { return e.eventId == id; });
    ASSERT_NE(stored, mine.end());
    ASSERT_FALSE(stored->periods.first().eventTimeId.isEmpty());
    // Repeats the period on weekdays 2 and 4, Tuesday and Thursday. The end date now closes the
    // whole run of repeats, while its time still ends each evening at 20:00. Up to Saturday the
    // 17th that gives the 13th and the 15th, hence `before` + 2.
    stored->periods.first().cycleValue = "2,4";
    stored->periods.first().endDate = "2016-09-30 20:00:00";
    ASSERT_TRUE(data.updateEvent("10001", *stored));
    const QJsonArray repeated = data.occurrences("10001", kDevSunday, kDevSunday.addDays(6));
    EXPECT_EQ(repeated.size(), before + 2);
    // Each occurrence's stamps are its own day's local begin and end.
    QStringList stamped;
    for (const QJsonValue &row : repeated) {
        const QJsonObject o = row.toObject();
        if (o.value("eventId").toString() != id) {
            continue;
        }
        const QDate day = QDate::fromString(o.value("runDate").toString(), "yyyy-MM-dd");
        stamped << o.value("runDate").toString();
        // Stamps are milliseconds since the epoch as text, worked out from local time, so the
        // check holds in whatever time zone it runs.
        EXPECT_EQ(o.value("begingStamp").toString(),
                  QString::number(QDateTime(day, QTime(19, 0)).toMSecsSinceEpoch()));
        EXPECT_EQ(o.value("endStamp").toString(), QString::number(QDateTime(day, QTime(20, 0)).toMSecsSinceEpoch()));
        EXPECT_EQ(o.value("beginTime").toString(), "19:00");
        EXPECT_EQ(o.value("endTime").toString(), "20:00");
    }
    EXPECT_EQ(stamped, (QStringList{"2016-09-13", "2016-09-15"}));
    // Removing the sole period takes away the occurrences but leaves the event, which is why
    // removeEvent() still succeeds afterwards. Its second call finds nothing.
    ASSERT_TRUE(data.removePeriods("10001", id, {stored->periods.first().eventTimeId}));
    EXPECT_EQ(data.occurrences("10001", kDevSunday, kDevSunday.addDays(6)).size(), before);
    ASSERT_TRUE(data.removeEvent("10001", id));
    EXPECT_FALSE(data.removeEvent("10001", id));
}

// Page sizes are derived from the total, which has to lie between 41 and 60 for these checks. With
// 45 courses the pages of 20 hold 20, 20, 5 and 0 rows, and one page of 60 holds them all.
TEST(ScheduleDevData, CoursePagesKeywordsAndApplications) {
    ScheduleData data(kDevToday);
    const int total = data.courseCount();
    ASSERT_GT(total, 40);
    EXPECT_EQ(data.coursePage("10001", 1, 20, "")["list"].toArray().size(), 20);
    EXPECT_EQ(data.coursePage("10001", 2, 20, "")["list"].toArray().size(), 20);
    EXPECT_EQ(data.coursePage("10001", 3, 20, "")["list"].toArray().size(), total - 40);
    EXPECT_EQ(data.coursePage("10001", 4, 20, "")["list"].toArray().size(), 0);
    EXPECT_EQ(data.coursePage("10001", 1, 60, "")["list"].toArray().size(), total);
    const QJsonArray python = data.coursePage("10001", 1, 20, "Python")["list"].toArray();
    ASSERT_EQ(python.size(), 1);
    const QString courseNo = python[0]["courseNo"].toString();
    // The keyword also matches course numbers, not just names.
    EXPECT_EQ(data.coursePage("10001", 1, 20, courseNo)["list"].toArray().size(), 1);

    LoopbackServer::Request apply;
    apply.form = {{"userId", "10001"}, {"eventId", python[0]["eventId"].toString()}};
    EXPECT_EQ(QJsonDocument::fromJson(data.applyReply(apply).body)["status"].toInt(), 1);
    // The same request again: applying twice is refused with its own text, so an application is
    // kept.
    const QJsonDocument again = QJsonDocument::fromJson(data.applyReply(apply).body);
    EXPECT_EQ(again["status"].toInt(), 0);
    EXPECT_EQ(again["msg"].toString(), t("该课程已申请"));
    EXPECT_EQ(data.coursePage("10001", 1, 20, "Python")["list"][0]["isApply"].toString(), "1");
    // The mark belongs to the user who applied; another user still sees the course as open.
    EXPECT_EQ(data.coursePage("10002", 1, 20, "Python")["list"][0]["isApply"].toString(), "0");
    apply.form = {{"userId", "10001"}, {"eventId", "1"}};
    EXPECT_EQ(QJsonDocument::fromJson(data.applyReply(apply).body)["status"].toInt(), 0);
}

// The sample account signs in on the login screen and the schedule tab opens on a filled week
// from the development server.
class ScheduleSampleRun : public ::testing::Test {
protected:
    void SetUp() override {
        // The state is process-wide, so whatever earlier tests left is cleared before the settings
        // below are made.
        reset();
        DeploymentConfig::setValue(DeploymentConfig::kEntryBaseUrl, dev_.server.moduleUrl("lomira-entry-mobile"));
        DeploymentConfig::setValue("devLatitude", "");
        DeploymentConfig::setValue("devLongitude", "");
        EMService::defaultService()->setOpensAccountsOnSignIn(true);
        // These two are set before the launch because the test looks for the login fields right
        // after it.
        UserDefaults::standard().setString("welcome", "logined");
        UserDefaults::standard().setString("Newguide", "guide");
    }
    void TearDown() override {
        // The app object goes first, while the services it uses still exist; then they are reset,
        // and spin() lets events still waiting run out.
        session_.reset();
        reset();
        spin();
    }
    static void reset() {
        Application::reset();
        QX_EMChatManager::reset();
        EMService::resetDefaultService();
        SocialShare::reset();
        UserNotificationCenter::reset();
        AppDelegate::setUnreadSource({});
    }

    // The sample weeks are laid out around the date given here, so it has to be the day on which
    // the app asks for its week.
    schedtest::DevScheduleServer dev_{QDate::currentDate()};
    std::unique_ptr<AppDelegate> session_;
};

TEST_F(ScheduleSampleRun, SignInOpensTheScheduleTabOnAFilledWeek) {
    session_ = std::make_unique<AppDelegate>();
    session_->didFinishLaunchingWithOptions();
    spin();
    auto *phone = ui::find<QLineEdit>(t("手机号"));
    auto *password = ui::find<QLineEdit>(t("密码"));
    ASSERT_NE(phone, nullptr);
    ASSERT_NE(password, nullptr);
    // Typing adds to what a field holds, so each field is emptied first.
    phone->clear();
    ui::type(phone, "13800000000");
    password->clear();
    ui::type(password, "123456");
    ASSERT_TRUE(ui::tap(t("登录")));
    QX_RunningRootController *schedule = nullptr;
    ASSERT_TRUE(ui::waitFor(
        [&] {
            // Looked up anew on each poll, because the schedule screen appears only after sign-in
            // has finished, and its view may come later still. More than ten event buttons means
            // that the week's data has arrived, not just the empty grid.
            schedule = ui::topViewControllerAs<QX_RunningRootController>();
            return schedule && schedule->runRootView() && schedule->runRootView()->eventBtnArr().size() > 10;
        },
        10000, "filled week"));
    spin(6);
    // The id in the first week request shows that the account from the login reply, 10001, was
    // carried through to the schedule.
    EXPECT_EQ(dev_.server.requests(ScheduleData::kModule, "eventInfoListByWeek.json").first().queryValue("userId"),
              "10001");
    const QStringList texts = ui::visibleTexts();
    EXPECT_TRUE(texts.contains(t("全天")));
    EXPECT_TRUE(texts.contains(QDate::currentDate().toString("yyyy-MM")));
    ui::screenshot("schedule_sample_week");
}
