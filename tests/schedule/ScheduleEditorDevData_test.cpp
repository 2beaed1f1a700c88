/*
 * Tests the event editor's traffic with the development server's schedule: saving, reading back,
 * changing and deleting events, and the refusals. Two tests call the services directly and compare
 * what the week query then returns; the last one does the same work by taps through the schedule
 * tab and the editor form. The fixture puts the schedule and the personal module's statuses on one
 * loopback server, because the organisations offered in the editor come from those statuses.
 * Requests are asynchronous, so each step waits for its reply before the next one relies on it.
 */
#include "RunCreatTestSupport.h"
#include "ScheduleDevServerSupport.h"

#include "me/status/QX_StatesServers.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "schedule/calendar/QX_RunCreatActivityServer.h"
#include "schedule/calendar/QX_RunCreatMoreChoiceView.h"
#include "schedule/calendar/QX_RunSelectUnitController.h"
#include "schedule/calendar/QX_RunningEventButton.h"
#include "schedule/calendar/QX_RunningRootController.h"
#include "schedule/calendar/QX_RunningRootServers.h"
#include "schedule/calendar/QX_RunningRootView.h"

#include <QJsonArray>

namespace rct = runcreattest;

namespace {

// Wednesday 14 September 2016; its week runs from Sunday the 11th to Saturday the 17th.
const QDate kEditorDevToday(2016, 9, 14);

// Keeps the rows whose name matches exactly, in the order of the reply, so tests can index the
// result by date. A user's other events, such as seeded courses, drop out, and a renamed event no
// longer matches its old name.
QList<QX_RunningRootEntity> editorDevNamed(const QList<QX_RunningRootEntity> &rows, const QString &name) {
    QList<QX_RunningRootEntity> out;
    for (const QX_RunningRootEntity &row : rows) {
        if (row.eventName == name) {
            out.append(row);
        }
    }
    return out;
}

// Posts one "jsonString" and returns the status the server gave.
QString editorDevSave(QX_RunCreatActivityServer &service, const QString &base, const QX_RunCreatActEntity &event,
                      const QStringList &removed, const QString &userId) {
    // Stays empty until one of the callbacks runs, which is what the wait below tests. A failed
    // request stores "failed", so it ends the wait at once and cannot be mistaken for the server's
    // "0" or "1".
    QString status;
    service.uploadRunCreatActivityWithUrl(
        QX_RunCreatActivityServer::insertEventInfoUrl(base),
        QX_RunCreatActivityServer::getUploadRunCreatActivityParameter(event, removed, userId),
        [&](const QString &s) { status = s; }, [&] { status = "failed"; });
    EXPECT_TRUE(ui::waitFor([&] { return !status.isEmpty(); }, 5000, "save reply"));
    return status;
}

// Builds a timed period. An empty cycle means a single occurrence; "5,1" repeats it on Fridays and
// Mondays. For a repeating period the dates in begin and end bound the repetition and their times
// give the hours of each day. The id stays empty for a period the server has not stored yet.
QX_RunCreatActTimesEntity editorDevPeriod(const QString &begin, const QString &end, const QString &cycle,
                                          const QString &place, const QString &id = QString()) {
    QX_RunCreatActTimesEntity p;
    p.eventTimeId = id;
    p.isAllDay = "0";
    p.eventPlace = place;
    p.beginDate = begin;
    p.endDate = end;
    p.cycleValue = cycle;
    return p;
}

// The module is a member built from the base fixture's server, so its routes are installed before
// SetUp runs. Tests can also reach into dev_ to read or seed the server's data without a request.
class EditorDevDataTest : public rct::EditorTest {
protected:
    QString base() const { return server_.moduleUrl(rct::kModule); }
    schedtest::DevScheduleModule dev_{server_, kEditorDevToday};
};

}  // namespace

TEST_F(EditorDevDataTest, CreateEditAndDeleteChangeWhatTheWeekReturns) {
    const QString user = "20001";
    const QDate sunday(2016, 9, 11);
    const QString name = t("创新课程设计");
    QX_RunCreatActivityServer service;
    QX_RunCreatActEntity event;
    event.eventName = name;
    event.eventType = t("授课");
    event.eventUnit = t("计算机学院");
    event.remindWay = t("15分钟");
    event.isPublic = "1";
    // In the week of 11 to 17 September these three periods give four occurrences: the single ones
    // on Wednesday the 14th and Thursday the 15th, and the repeating one on Monday the 12th and
    // Friday the 16th.
    event.eventTimeEntity = {editorDevPeriod("2016-09-14 09:30", "2016-09-14 10:30", "", t("教学楼A201")),
                             editorDevPeriod("2016-09-15 14:00", "2016-09-15 15:30", "", t("计算机楼B102")),
                             editorDevPeriod("2016-09-12 19:00", "2016-10-31 20:00", "5,1", t("实验中心301"))};
    ASSERT_EQ(editorDevSave(service, base(), event, {}, user), "1");

    QList<QX_RunningRootEntity> week = editorDevNamed(schedtest::loadDevWeek(base(), user, sunday), name);
    ASSERT_EQ(week.size(), 4);
    // The reply is ordered by date and not by period: the third period sent supplies the first and
    // last rows.
    EXPECT_EQ(week[0].runDate, "2016-09-12");  // Monday, repeating
    EXPECT_EQ(week[0].beginTime, "19:00");
    EXPECT_EQ(week[1].runDate, "2016-09-14");
    EXPECT_EQ(week[2].runDate, "2016-09-15");
    EXPECT_EQ(week[3].runDate, "2016-09-16");  // Friday, repeating
    // The editor sends display texts, and the server hands back codes: 授课 returns as "2" and 15分钟
    // as "15".
    EXPECT_EQ(week[1].eventType, "2");
    EXPECT_EQ(week[1].color, "#5ADBEE");
    EXPECT_EQ(week[1].remindWay, "15");
    // The save reply carries just a status, so the new event's id has to be taken from one of its
    // occurrences.
    const QString eventId = week[0].eventId;

    // The event reads back for editing, with seconds on its period times.
    QX_RunCreatActEntity loaded;
    // Both callbacks set this, so a failed request ends the wait too; the entity then stays empty
    // and the name check reports it.
    bool done = false;
    service.requestRunEventDetailWithUrl(QX_RunCreatActivityServer::queryEventInfoByIdUrl(base(), user, eventId),
                                         [&](const QString &status, const QX_RunCreatActEntity &e) {
                                             EXPECT_EQ(status, "1");
                                             loaded = e;
                                             done = true;
                                         },
                                         [&] { done = true; });
    ASSERT_TRUE(ui::waitFor([&] { return done; }));
    EXPECT_EQ(loaded.eventName, name);
    EXPECT_EQ(loaded.eventType, "2");
    EXPECT_EQ(loaded.remindWay, "15");
    ASSERT_EQ(loaded.eventTimeEntity.size(), 3);
    EXPECT_EQ(loaded.eventTimeEntity[2].beginDate, "2016-09-12 19:00:00");
    EXPECT_EQ(loaded.eventTimeEntity[2].cycleValue, "5,1");

    // Change the name and the first place, remove the Thursday period.
    QX_RunCreatActEntity edited = event;
    // Setting the id turns the next save into a change of the stored event. The other fields come
    // from the entity first sent, with its display texts, while the periods come from the loaded
    // one, because those carry the server's period ids.
    edited.eventId = eventId;
    edited.eventName = t("创新课程设计（改）");
    edited.eventTimeEntity = {loaded.eventTimeEntity[0], loaded.eventTimeEntity[2]};
    edited.eventTimeEntity[0].eventPlace = t("教学楼A305");
    // The Thursday period, index 1 as sent, is left out of the list and its id is also passed as
    // removed.
    ASSERT_EQ(editorDevSave(service, base(), edited, {loaded.eventTimeEntity[1].eventTimeId}, user), "1");
    week = editorDevNamed(schedtest::loadDevWeek(base(), user, sunday), edited.eventName);
    // Four occurrences less the Thursday leave Monday, Wednesday and Friday, so index 1 is still
    // the Wednesday whose place was changed.
    ASSERT_EQ(week.size(), 3);
    EXPECT_EQ(week[1].runDate, "2016-09-14");
    EXPECT_EQ(week[1].eventPlace, t("教学楼A305"));
    // An empty result under the old name shows that the save replaced the event and did not add a
    // second one.
    EXPECT_TRUE(editorDevNamed(schedtest::loadDevWeek(base(), user, sunday), name).isEmpty());

    // Delete: gone from the week.
    QString status;
    service.deleteRunActivityWithUrl(QX_RunCreatActivityServer::deleteEventInfoUrl(base()),
                                     QX_RunCreatActivityServer::deleteParameters(user, eventId),
                                     [&](const QString &s) { status = s; }, [&] { status = "failed"; });
    ASSERT_TRUE(ui::waitFor([&] { return !status.isEmpty(); }));
    EXPECT_EQ(status, "1");
    EXPECT_TRUE(editorDevNamed(schedtest::loadDevWeek(base(), user, sunday), edited.eventName).isEmpty());
}

TEST_F(EditorDevDataTest, RefusesWhatItCannotStore) {
    QX_RunCreatActivityServer service;
    QX_RunCreatActEntity event;
    event.eventName = t("夜跑");
    event.eventType = t("活动");
    event.isPublic = "1";
    // A time past the end of the day.
    event.eventTimeEntity = {editorDevPeriod("2016-09-14 24:00", "2016-09-14 25:00", "", t("东操场"))};
    EXPECT_EQ(editorDevSave(service, base(), event, {}, "20001"), "0");
    // Another user's event.
    const QString seeded = dev_.schedule.events("10001").first().eventId;
    event.eventId = seeded;
    event.eventTimeEntity = {editorDevPeriod("2016-09-14 21:00", "2016-09-14 21:45", "", t("东操场"))};
    EXPECT_EQ(editorDevSave(service, base(), event, {}, "20001"), "0");
    // A system course of one's own semester.
    EXPECT_EQ(dev_.schedule.events("20001").first().isSystem, "1");
    event.eventId = dev_.schedule.events("20001").first().eventId;
    EXPECT_EQ(editorDevSave(service, base(), event, {}, "20001"), "0");
    // Organisations for the chooser: the statuses the user shows, none for a new user.
    QStringList units{"not asked"};
    const auto askUnits = [&] {
        bool done = false;
        service.requestUnitWithUrl(QX_RunCreatActivityServer::queryteachschoolUrl(base(), "20001"),
                                   [&](const QString &, const QStringList &u) { units = u, done = true; },
                                   [&] { done = true; });
        EXPECT_TRUE(ui::waitFor([&] { return done; }, 5000, "units"));
    };
    askUnits();
    EXPECT_TRUE(units.isEmpty());
    // A work status added on the personal module becomes an organisation.
    QX_StatesServers statuses;
    // Set on success and on failure alike, so it proves merely that the reply came. Whether the
    // status was stored is shown by the second question for units.
    bool added = false;
    statuses.addTrainingWithUrl(server_.moduleUrl(StatusData::kModule) + "addworkfullstatusversion5.json",
                                {{"userId", "20001"},
                                 {"statusTime", "2016-09-01"},
                                 {"companyName", t("计算机学院")},
                                 {"memberId", "T1"},
                                 {"industry", t("教育/培训")},
                                 {"dept", t("软件教研室")},
                                 {"jobName", ""},
                                 {"responsibilities", ""},
                                 {"userName", t("新同学")}},
                                [&](const QString &) { added = true; }, [&](const QString &) { added = true; });
    ASSERT_TRUE(ui::waitFor([&] { return added; }, 5000, "status added"));
    askUnits();
    EXPECT_EQ(units, QStringList{t("计算机学院")});
}

// A new user opens the schedule tab, creates a teaching event with three periods through the
// editor, and finds it in the week.
TEST_F(EditorDevDataTest, NewUserCreatesAThreePeriodEventAndSeesItInTheWeek) {
    Clock::setNow(rct::at(2016, 9, 14, 9, 10));
    // The user teaches at the computer college: a work status shown in the resume.
    StatusData::Status work;
    work.kind = "3";
    work.time = "2016-09-01";
    work.detail = QJsonObject{{"companyName", t("计算机学院")}, {"memberId", "T1"}, {"industry", t("教育/培训")},
                              {"dept", t("软件教研室")}};
    dev_.statuses.add("20001", work);
    session_->idUser = "20001";
    session_->myName = t("新同学");
    QX_ModuleTable::Table table;
    // The module table is where the app finds a module's address, so it is written before any
    // controller is created.
    table.insert(rct::kModule, base());
    ASSERT_TRUE(QX_ModuleTable::write(table));

    window_ = new Window;
    auto *tabs = new TabBarController;
    auto *schedule = new QX_RunningRootController;
    nav_ = new NavigationController(schedule);
    nav_->tabBarItem()->setTitle(t("奔跑"));
    auto *messages = new ViewController;
    messages->tabBarItem()->setTitle(t("快信"));
    tabs->setViewControllers({nav_, messages});
    window_->setRootViewController(tabs);
    window_->makeKeyAndVisible();
    // Counts 0 while the controller has no week view yet, so it can be polled from the start.
    auto weekButtons = [&] { return schedule->runRootView() ? schedule->runRootView()->eventBtnArr().size() : 0; };
    ASSERT_TRUE(ui::waitFor([&] { return weekButtons() > 20; }, 5000, "the seeded week"));
    rct::settle();
    // The seeded courses also have buttons, so the later check compares with this count and not
    // with a fixed number.
    const int before = int(schedule->runRootView()->eventBtnArr().size());

    ASSERT_TRUE(ui::tap(schedule->runRootView()->addBtn()));
    rct::settle();
    editor_ = qobject_cast<QX_RunCreatActivityController *>(nav_->topViewController());
    ASSERT_NE(editor_, nullptr);
    // At 09:10 the editor proposes the hour from 09:30 to 10:30. The date text has no leading
    // zeros, unlike the dates in the week's rows.
    EXPECT_EQ(editor_->creatTime(), (QX_RunCreatTimeEntity{"2016-9-14", "09:30", "10:30", false}));
    QX_RunCreatActivityView *f = form();

    ASSERT_TRUE(rct::tapInForm(f, f->titField()));
    ASSERT_TRUE(ui::type(f->titField(), t("创新课程设计")));
    ASSERT_TRUE(rct::tapRow(f, f->actTypeView()));
    ASSERT_TRUE(rct::chooseInSheet(t("授课")));
    ASSERT_TRUE(rct::tapRow(f, f->unitView()));
    auto *chooser = qobject_cast<QX_RunSelectUnitController *>(nav_->topViewController());
    ASSERT_NE(chooser, nullptr);
    // The chooser fills from a server reply, so its list may still be empty when the screen
    // appears.
    ASSERT_TRUE(ui::waitFor([&] { return !chooser->unitView()->dataArr().isEmpty(); }, 5000, "units"));
    rct::settle();
    ASSERT_TRUE(ui::tap(t("计算机学院")));
    rct::settle();
    ASSERT_EQ(nav_->topViewController(), editor_);
    ASSERT_TRUE(rct::tapInForm(f, f->defaultTimeView()->addsField()));
    ASSERT_TRUE(ui::type(f->defaultTimeView()->addsField(), t("教学楼A201")));
    f->dismissInputKeyBoard();

    // A second period on Thursday afternoon, a third every Friday evening to the end of October.
    ASSERT_TRUE(rct::tapRow(f, f->defaultTimeView()->bottomView()));
    // The tap before this one opens the further choices, and this one adds a period view, which is
    // then at index 0 because the default period is not in that list.
    ASSERT_TRUE(rct::tapRow(f, f->moreChoiceView()->addView()));
    QX_RunCreatActMoreTimeView *second = f->moreTimesViewArr().at(0);
    ASSERT_TRUE(rct::tapInForm(f, second->starDateBtn()));
    ASSERT_TRUE(rct::pickDate(2016, 9, 15));
    // The stop time is picked before the start time, so that 15:30 is already set when the start
    // moves to 14:00 and the start does not pass the end.
    ASSERT_TRUE(rct::tapInForm(f, second->stopTimeBtn()));
    ASSERT_TRUE(rct::pickTime(15, 30));
    ASSERT_TRUE(rct::tapInForm(f, second->startimeBtn()));
    ASSERT_TRUE(rct::pickTime(14, 0));
    ASSERT_TRUE(rct::tapRow(f, second->bottomView()));
    QX_RunCreatActMoreTimeView *third = f->moreTimesViewArr().at(1);
    // Weekday 5 is Friday, the same number as in the cycle text. No start date is picked for this
    // period; the first occurrence expected below is Friday the 16th.
    ASSERT_TRUE(rct::tapInForm(f, third->weekdayButton(5)));
    ASSERT_TRUE(rct::tapInForm(f, third->stopDateBtn()));
    ASSERT_TRUE(rct::pickDate(2016, 10, 31));
    ASSERT_TRUE(rct::tapInForm(f, third->stopTimeBtn()));
    ASSERT_TRUE(rct::pickTime(20, 0));
    ASSERT_TRUE(rct::tapInForm(f, third->startimeBtn()));
    ASSERT_TRUE(rct::pickTime(19, 0));
    ui::screenshot("run_creat_new_user_three_periods");

    ASSERT_TRUE(ui::tap(t("保存")));
    ASSERT_TRUE(ui::waitFor([&] { return nav_->topViewController() == schedule; }, 5000, "back to the week"));
    // Three more, although the third period runs to 31 October: this week holds one Friday, beside
    // the Wednesday and the Thursday.
    ASSERT_TRUE(ui::waitFor([&] { return weekButtons() == before + 3; }, 5000, "the reloaded week"));
    rct::settle();
    EXPECT_EQ(postedNames(), QStringList{"updateRunningRootData"});

    QStringList days;
    for (const QX_RunningRootEntity &row : schedule->runRootView()->runEventArr()) {
        if (row.eventName == t("创新课程设计")) {
            days << row.runDate + " " + row.beginTime + "-" + row.endTime + " " + row.eventPlace;
        }
    }
    // The place was typed once, for the default period, yet all three rows carry it: the added
    // periods take it over.
    EXPECT_EQ(days, (QStringList{t("2016-09-14 09:30-10:30 教学楼A201"), t("2016-09-15 14:00-15:30 教学楼A201"),
                                 t("2016-09-16 19:00-20:00 教学楼A201")}));
    // Each occurrence has its button on the grid (a button stands for the occurrence at its position).
    const QList<QX_RunningEventButton *> buttons = schedule->runRootView()->eventBtnArr();
    const QList<QX_RunningRootEntity> &rows = schedule->runRootView()->runEventArr();
    // Equal lengths are asserted first, because the loop uses a row's index to reach its button.
    ASSERT_EQ(buttons.size(), rows.size());
    int shown = 0;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows.at(i).eventName == t("创新课程设计")) {
            ++shown;
            // An empty frame would mean a button without width or height, which the user could
            // neither see nor tap.
            EXPECT_FALSE(buttons.at(i)->frame().isEmpty());
        }
    }
    EXPECT_EQ(shown, 3);
    ui::screenshot("run_creat_new_user_week");
}
