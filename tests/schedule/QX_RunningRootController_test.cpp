/*
 * Drives the schedule tab's week view through its widgets, against a loopback test server, and
 * checks what it asks for, draws and opens. A typical test sets the clock, registers the server's
 * replies, shows the tab and waits for the first week before it swipes, taps, advances the clock
 * or posts a notification. The view keeps three weeks side by side and rests on the middle one, so
 * a turned week shows as new dates on the middle page with the scroll offset back at one page
 * width. The count of week requests tells whether an action caused a reload, and the paging and
 * wheel tests let requests under way arrive before they assert that none was made.
 */
#include "ScheduleTestSupport.h"
#include "TextFit.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBar.h"
#include "schedule/calendar/QX_RunCreatActivityController.h"
#include "schedule/calendar/QX_RunDayController.h"
#include "schedule/calendar/QX_RunningCouseDeatilController.h"
#include "schedule/calendar/QX_RunningEventButton.h"
#include "schedule/calendar/QX_RunningGeometry.h"
#include "schedule/calendar/QX_RunningGridView.h"
#include "schedule/detail/QX_RunActivityMsgController.h"
#include "uikit/QX_ButtonInButton.h"
#include "uikit/QX_TabBarItemBadge.h"
#include "uikit/QX_TwoTitleButton.h"

#include <QLabel>
#include <QPushButton>

using schedtest::at;
using schedtest::entity;
using schedtest::jsonReply;
using schedtest::kModule;
using schedtest::kWeekEndpoint;
using schedtest::occ;
using schedtest::ScheduleTest;
using schedtest::scrollHoursToShow;
using schedtest::spin;
using schedtest::stillLoading;

namespace {
// One of eight equal columns of a 375-point-wide window, 46.875 points: the hour labels take
// column 0 and Sunday to Saturday columns 1 to 7. An hour of the grid is as tall as a column is
// wide, so 08:00 starts 8 * 46.875 = 375 points below the top of the grid.
constexpr double kRootC = 375.0 / 8.0;

// A busy week of Sunday 7 August 2016: courses, overlaps, a chain of three, evenings and three
// all-day items on Saturday.
QJsonArray busyWeek() {
    // Tests pick laid-out buttons by position, so the order of these 21 rows counts: button 0 is
    // Monday's 高等数学, buttons 6 and 7 are Wednesday's overlapping pair. A new row belongs at the
    // end, and one that overlaps those or adds an all-day item changes the expected widths and
    // labels.
    QJsonArray rows;
    // The row is taken by value so that colour and organiser's unit can be filled in before it is
    // appended. The unit shows in brackets after the organiser's name, as in "王建国(数学学院)".
    auto add = [&rows](QJsonObject row, const char *color, const char *unit = "") {
        row["color"] = color;
        row["eventUnit"] = t(unit);
        rows.append(row);
    };
    add(occ("1", "11", t("高等数学"), "2016-08-08", "08:00", "09:35"), "#5ADBEE", "数学学院");
    add(occ("1", "11", t("高等数学"), "2016-08-10", "08:00", "09:35"), "#5ADBEE", "数学学院");
    add(occ("2", "21", t("大学英语"), "2016-08-09", "10:00", "11:35"), "#5ADBEE");
    add(occ("2", "21", t("大学英语"), "2016-08-11", "10:00", "11:35"), "#5ADBEE");
    add(occ("3", "31", t("数据结构"), "2016-08-09", "14:00", "15:35"), "#5ADBEE", "计算机学院");
    add(occ("3", "32", t("数据结构实验"), "2016-08-12", "08:00", "09:35"), "#5ADBEE");
    add(occ("4", "41", t("操作系统"), "2016-08-10", "10:00", "11:35"), "#5ADBEE");
    add(occ("5", "51", t("学院例会"), "2016-08-10", "10:30", "12:00"), "#FFCB41");
    add(occ("6", "61", t("学术讲座"), "2016-08-11", "10:30", "12:00"), "#F67A7A");
    // This closes Thursday's chain of three: 大学英语 ends at 11:35, before this one starts at 11:45,
    // so the two don't overlap. Only 学术讲座, 10:30 to 12:00, touches both.
    add(occ("7", "71", t("导师见面"), "2016-08-11", "11:45", "12:30"), "#FFCB41");
    add(occ("8", "81", t("班会"), "2016-08-08", "16:00", "17:00"), "#FFCB41", "计算机学院");
    add(occ("9", "91", t("英语听力"), "2016-08-09", "07:00", "07:40"), "#94D201");
    add(occ("10", "101", t("读书计划"), "2016-08-13", "09:00", "11:00"), "#94D201");
    add(occ("10", "102", t("论文写作"), "2016-08-07", "14:00", "17:00"), "#94D201");
    add(occ("11", "111", t("健身"), "2016-08-09", "18:30", "19:30"), "#F67A7A");
    add(occ("12", "121", t("项目组讨论"), "2016-08-12", "14:00", "15:00"), "#FFCB41");
    add(occ("13", "131", t("实验报告批改"), "2016-08-12", "14:30", "16:00"), "#FFCB41");
    // The trailing "1" makes an occurrence all-day, which takes it out of the hour grid and into
    // the strip above it. Saturday's three against Tuesday's one give both a day that overflows
    // the folded strip and a day that doesn't.
    add(occ("14", "141", t("社团招新"), "2016-08-13", "00:00", "23:59", "1"), "#F67A7A");
    add(occ("15", "151", t("志愿者服务"), "2016-08-13", "00:00", "23:59", "1"), "#F67A7A");
    add(occ("16", "161", t("家长开放日"), "2016-08-13", "00:00", "23:59", "1"), "#FFCB41");
    add(occ("17", "171", t("实习申报截止"), "2016-08-09", "00:00", "23:59", "1"), "#FFCB41");
    return rows;
}

// The accessors look the view up anew on each call instead of keeping pointers, so they stay right
// when the window is deleted and the tab shown again, as the phone-size test does.
class RunningRootTest : public ScheduleTest {
protected:
    QX_RunningRootView *week() const { return schedule_->runRootView(); }
    // The pager holds three pages of the window's width. On a 375-point phone the week before lies
    // at offset 0, the shown week at 375 and the next one at 750.
    ScrollView *pager() const { return week()->horizontalScrollView(); }
    QString title() const { return schedule_->findChild<QLabel *>("titleLab")->text(); }

    // Shows the tab and waits for the first week to be laid out: its reply has come back and the
    // loading veil, which takes every touch while it shows, has lifted.
    void showAndLoad(int expectedButtons) {
        showScheduleTab();
        // The button count alone can't prove a load: with expectedButtons of 0 it holds before any
        // reply. So the request must have been seen and the veil gone as well. GoogleTest's ASSERT
        // macros need a function that returns void, which is why this helper returns nothing.
        ASSERT_TRUE(ui::waitFor(
            [&] {
                return !weekRequests().isEmpty() && !stillLoading(schedule_) && week() &&
                       week()->eventBtnArr().size() == expectedButtons;
            },
            5000, "first week"));
        spin();
    }
    // A week of one occurrence a day from Sunday 7 August 2016, 08:00 to 09:35, named `names`,
    // without a place or an organiser; shown with 09:00 in view.
    void showOneADay(const QStringList &names) {
        // Takes at most seven names. Index 0 becomes "2016-08-07" and index 6 "2016-08-13"; an
        // eighth would fall on the 14th, outside the week these rows are served for. The padding
        // to two digits keeps the date in the form the other rows use.
        QJsonArray rows;
        for (int day = 0; day < int(names.size()); ++day) {
            QJsonObject row = occ(QString::number(day + 1), QString::number(day + 11), names.at(day),
                                  QStringLiteral("2016-08-%1").arg(7 + day, 2, 10, QLatin1Char('0')), "08:00", "09:35");
            // With place and organiser empty the name is the only text left on the button, so
            // tests can compare the button's text with the name and give all its lines to it.
            row["eventPlace"] = QString();
            row["realName"] = QString();
            rows.append(row);
        }
        serveWeeks({{"2016-08-07", rows}});
        showAndLoad(int(names.size()));
        // The drawing checks need the 08:00 to 09:35 buttons on screen, whatever hour the test's
        // clock made the grid open at.
        scrollHoursToShow(week()->runningView(), 9);
        spin();
    }
    // Here x is the scroll offset at which the finger lifts, not a distance. From the resting
    // offset of 375, a lift at 690 (2 * 375 - 60) turns to the next week and one at 60 to the week
    // before; 405 or 345 is too short and springs back.
    void swipeTo(int x) {
        ui::dragScrollView(pager(), QPoint(x, 0));
        spin();
    }
    template <typename T>
    T *pushedScreen() const {
        // Gives null when the top screen is of another type, so a null check on the result also
        // proves that the right kind of screen was opened.
        return qobject_cast<T *>(nav_->topViewController());
    }
};
}  // namespace

TEST_F(RunningRootTest, WeekQueryOfTheShownSundayToSaturday) {
    // Monday 8 August lies inside the week, so the query's start date of the 7th shows that the
    // week is counted from Sunday and not from today.
    Clock::setNow(at(2016, 8, 8, 7, 0));
    serveWeeks({{"2016-08-07", busyWeek()}});
    showAndLoad(busyWeek().size());
    // Exactly one request: the weeks on the two side pages are not fetched ahead.
    ASSERT_EQ(weekRequests().size(), 1);
    const TestServer::Request request = weekRequests().first();
    EXPECT_TRUE(request.enciphered);
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.query, "userId=10001&startDate=2016-08-07&endDate=2016-08-13");
    EXPECT_EQ(title(), "2016-08");
    // The bar: 84 points with the weekday row in the day columns.
    EXPECT_EQ(schedule_->findChild<QWidget *>("navView")->height(), 84);
    const QList<QLabel *> weekdays = schedule_->findChildren<QLabel *>("weekdayLabel");
    ASSERT_EQ(weekdays.size(), 7);
    EXPECT_EQ(weekdays[0]->text(), t("日"));
    EXPECT_EQ(weekdays[6]->text(), t("六"));
    // Index 3 is Wednesday, which stands in column 4 because the hour labels take column 0: x is 4
    // * 46.875 = 187.5, which toRect rounds to whole pixels. The row fills the 20 points between
    // 64 and the bar's lower edge at 84.
    EXPECT_EQ(weekdays[3]->geometry(), QRectF(4 * kRootC, 64, kRootC, 20).toRect());
    // The height is 667 - 64 - 49 - 20 = 534 points, so the week ends at 84 + 534 = 618 and leaves
    // 49 points below it.
    EXPECT_EQ(week()->geometry(), QRect(0, 84, 375, 667 - 64 - 49 - 20));
    EXPECT_TRUE(ui::visibleTexts().contains(t("今天")));
}

TEST_F(RunningRootTest, BusyWeekLaysOutEveryOccurrence) {
    Clock::setNow(at(2016, 8, 10, 10, 40));
    serveWeeks({{"2016-08-07", busyWeek()}});
    showAndLoad(busyWeek().size());
    const double c = kRootC;
    const QList<QX_RunningEventButton *> buttons = week()->eventBtnArr();
    // 高等数学 on Monday: full width with its three lines.
    EXPECT_EQ(buttons[0]->frame(), QRectF(c + 0.5, 8 * c + 0.5, c - 1, c + 35 * c / 60 - 1));
    EXPECT_EQ(buttons[0]->text(), t("高等数学\n王建国(数学学院)\nA201"));
    EXPECT_FALSE(buttons[0]->shownLines().isEmpty());
    // 操作系统 and 学院例会 overlap on Wednesday: halves without text.
    EXPECT_EQ(buttons[6]->frame().width(), c / 2 - 1);
    // The later of the two starts half a column into Wednesday: 3 * 46.875 + 23.4375 + 0.5 =
    // 164.5625. Halves this narrow carry no text.
    EXPECT_EQ(buttons[7]->frame().x(), 3 * c + c / 2 + 0.5);
    EXPECT_TRUE(buttons[6]->text().isEmpty());
    // Three all-day items on Saturday: the "+ 2" label, and "全天" can spread.
    ASSERT_EQ(week()->allDaysEventArr().size(), 4);
    const QList<QLabel *> labels = week()->allDayCountLabels();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0]->text(), "+ 2");
    // Unlike the grid's buttons, this label is placed in the strip, whose first column is the "全天"
    // cell, so Saturday is at 7 * c. It sits on the strip's bottom edge: from c - 10, 9 points
    // high.
    EXPECT_EQ(QX_RunningGeometry::frameOf(labels[0]), QRectF(7 * c + 2.5, c - 10, c - 5, 9));
    // Cell 0 of the strip is the "全天" cell that spreads and folds it; cells 1 to 7 are Sunday to
    // Saturday. It is enabled, with its inner button showing, because one day has more items than
    // the folded strip has rows.
    QX_ButtonInButton *allDay = week()->runningView()->allDayEventBtnArr().at(0);
    EXPECT_TRUE(allDay->isEnabled());
    EXPECT_TRUE(allDay->insideBtn()->isVisible());
    // The current-time line lies in the grid above the buttons.
    ASSERT_NE(week()->bgLineView(), nullptr);
    // The line moves in steps of five minutes, a twelfth of an hour's height. At 10:40 on
    // Wednesday, 40 / 5 = 8 steps have passed, so it lies 8 twelfths below 10:00 and is one
    // twelfth thick.
    EXPECT_EQ(week()->bgLineRect(), QRectF(3 * c, 10 * c + 8 * c / 12, c, c / 12));
    ui::screenshot("schedule_busy_week");
}

// Follows the strip from one row to three and back. Saturday has the most all-day items, three,
// and that sets the spread height of 3 * c; the hour grid below must give up and regain exactly
// what the strip takes.
TEST_F(RunningRootTest, AllDayStripSpreadsAndFolds) {
    Clock::setNow(at(2016, 8, 8, 9, 0));
    serveWeeks({{"2016-08-07", busyWeek()}});
    showAndLoad(busyWeek().size());
    const double c = kRootC;
    QX_RunningView *page = week()->runningView();
    QX_ButtonInButton *allDay = page->allDayEventBtnArr().at(0);
    ui::screenshot("schedule_all_day_folded");
    ASSERT_TRUE(ui::tap(allDay));
    // The animation runs on the test's clock, so 250 ms stops it on the way, where the height must
    // lie strictly between the folded c and the spread 3 * c. The 300 ms that follow bring it to
    // its end.
    Clock::advance(250);
    // Half-way through the animation.
    EXPECT_GT(QX_RunningGeometry::frameOf(page->allDayBgView()).height(), c);
    EXPECT_LT(QX_RunningGeometry::frameOf(page->allDayBgView()).height(), 3 * c);
    Clock::advance(300);
    spin();
    EXPECT_EQ(QX_RunningGeometry::frameOf(page->allDayBgView()), QRectF(0, c, 375, 3 * c));
    // Date row and strip together take c + 3 * c from the top, so the hours start at 187.5 and
    // keep 534 - 187.5 = 346.5 points of the view.
    EXPECT_EQ(QX_RunningGeometry::frameOf(page->verticalScrollView()), QRectF(0, 4 * c, 375, 534 - 4 * c));
    EXPECT_EQ(QX_RunningGeometry::frameOf(allDay->insideBtn()), QRectF((c - 10) / 2, 3 * c - 10, 10, 10));
    // Spreading may either remove the "+ 2" label or just hide it; both pass, since what counts is
    // that it no longer shows.
    EXPECT_TRUE(week()->allDayCountLabels().isEmpty() ||
                !week()->allDayCountLabels().first()->isVisible());
    // The third Saturday item shows in the third row now.
    EXPECT_TRUE(page->allDayBgView()->rect().contains(week()->allDaysEventArr().at(3)->geometry()));
    ui::screenshot("schedule_all_day_spread");

    ASSERT_TRUE(ui::tap(allDay));
    Clock::advance(600);
    spin();
    EXPECT_EQ(QX_RunningGeometry::frameOf(page->allDayBgView()), QRectF(0, c, 375, c));
    EXPECT_EQ(QX_RunningGeometry::frameOf(page->verticalScrollView()), QRectF(0, 2 * c, 375, 534 - 2 * c));
    ASSERT_EQ(week()->allDayCountLabels().size(), 1);
    EXPECT_TRUE(week()->allDayCountLabels().first()->isVisible());
}

// Two all-day items in the week, but no day with more than one: one row holds them all. The "全天"
// cell then stays disabled without its inner button, and no count label is made.
TEST_F(RunningRootTest, OneAllDayItemPerDayLeavesTheStripFolded) {
    Clock::setNow(at(2016, 8, 8, 9, 0));
    serveWeeks({{"2016-08-07", QJsonArray{occ("1", "1", "A", "2016-08-08", "00:00", "23:59", "1"),
                                          occ("2", "2", "B", "2016-08-09", "00:00", "23:59", "1")}}});
    showAndLoad(2);
    QX_ButtonInButton *allDay = week()->runningView()->allDayEventBtnArr().at(0);
    EXPECT_FALSE(allDay->isEnabled());
    EXPECT_FALSE(allDay->insideBtn()->isVisible());
    EXPECT_TRUE(week()->allDayCountLabels().isEmpty());
}

TEST_F(RunningRootTest, PagingMovesOneWeekAndRestsOnTheMiddlePage) {
    // The week of Wednesday 28 December 2016 ends on the 31st, so one step forward crosses into a
    // new month and year, and the step back returns from it.
    Clock::setNow(at(2016, 12, 28, 9, 0));
    serveWeeks({{"2017-01-01", QJsonArray{occ("5", "51", "N", "2017-01-03", "08:00", "09:00")}}});
    showAndLoad(0);
    EXPECT_EQ(title(), "2016-12");
    // A short drag springs back: nothing changes.
    swipeTo(375 + 30);
    EXPECT_EQ(pager()->contentOffset(), QPoint(375, 0));
    swipeTo(375 - 30);
    EXPECT_EQ(pager()->contentOffset(), QPoint(375, 0));
    EXPECT_EQ(week()->runningView()->topDateArr().first(), "2016-12-25");
    // Whatever the drags asked has arrived before the count says they asked nothing.
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_EQ(weekRequests().size(), 1);

    swipeTo(2 * 375 - 60);
    EXPECT_EQ(pager()->contentOffset(), QPoint(375, 0));
    EXPECT_EQ(week()->runningView()->topDateArr().first(), "2017-01-01");
    // The side pages must move with the middle one, a week before and a week after it, or the next
    // swipe would bring the wrong dates into view.
    EXPECT_EQ(week()->lastRunningView()->topDateArr().first(), "2016-12-25");
    EXPECT_EQ(week()->nextRunningView()->topDateArr().first(), "2017-01-08");
    EXPECT_EQ(title(), "2017-01");
    ASSERT_TRUE(ui::waitFor([&] { return week()->eventBtnArr().size() == 1; }, 5000, "next week"));
    EXPECT_EQ(weekRequests().last().query, "userId=10001&startDate=2017-01-01&endDate=2017-01-07");

    // Two turns back from 1 January: first to 25 December, then to the 18th. The week of the 25th
    // was loaded before but is asked for again, which makes four requests: first load, one
    // forward, two back.
    swipeTo(60);
    swipeTo(60);
    EXPECT_EQ(week()->runningView()->topDateArr().first(), "2016-12-18");
    EXPECT_EQ(title(), "2016-12");
    ASSERT_TRUE(ui::waitFor([&] { return weekRequests().size() == 4; }, 5000, "two weeks back"));
}

// Starts on today's week, goes one forward, two back and one forward again, so that the line is
// checked on a later week, an earlier one and on its return.
TEST_F(RunningRootTest, TheCurrentTimeLineShowsOnlyOnTheWeekOfToday) {
    Clock::setNow(at(2016, 8, 10, 10, 40));
    serveWeeks({});
    showAndLoad(0);
    const double c = kRootC;
    ASSERT_NE(week()->bgLineView(), nullptr);
    EXPECT_TRUE(week()->bgLineView()->isVisible());
    EXPECT_EQ(week()->bgLineRect(), QRectF(3 * c, 10 * c + 8 * c / 12, c, c / 12));

    swipeTo(2 * 375 - 60);
    ASSERT_EQ(week()->runningView()->topDateArr().first(), "2016-08-14");
    EXPECT_FALSE(week()->bgLineView()->isVisible());
    // The minute's redraw of the next week leaves it hidden.
    Clock::advance(61 * 1000);
    EXPECT_FALSE(week()->bgLineView()->isVisible());

    swipeTo(60);
    swipeTo(60);
    ASSERT_EQ(week()->runningView()->topDateArr().first(), "2016-07-31");
    EXPECT_FALSE(week()->bgLineView()->isVisible());

    // Back on today's week it shows where the time is.
    swipeTo(2 * 375 - 60);
    ASSERT_EQ(week()->runningView()->topDateArr().first(), "2016-08-07");
    EXPECT_TRUE(week()->bgLineView()->isVisible());
    // It is 10:41:01 by now, still within the five-minute step that began at 10:40, so the
    // rectangle is the same as at the start.
    EXPECT_EQ(week()->bgLineRect(), QRectF(3 * c, 10 * c + 8 * c / 12, c, c / 12));
}

TEST_F(RunningRootTest, TitleShowsTheSundaysMonthAndTodaysMonthAfterToday) {
    // Wednesday 3 May 2017: the week began on Sunday 30 April.
    Clock::setNow(at(2017, 5, 3, 9, 0));
    serveWeeks({});
    showAndLoad(0);
    // On opening, the title follows today, 3 May, though the week's Sunday is in April. Once
    // paged, the same week reads "2017-04", because paging takes the month from the Sunday.
    EXPECT_EQ(title(), "2017-05");
    swipeTo(60);
    swipeTo(2 * 375 - 60);
    EXPECT_EQ(week()->runningView()->topDateArr().first(), "2017-04-30");
    EXPECT_EQ(title(), "2017-04");
    swipeTo(2 * 375 - 60);
    // The swipes' queries have arrived before 今天 asks: a late one would be taken for the last.
    ASSERT_TRUE(server_.waitUntilAllArrived());
    ASSERT_TRUE(ui::tap(t("今天")));
    EXPECT_EQ(week()->runningView()->topDateArr().first(), "2017-04-30");
    EXPECT_EQ(title(), "2017-05");
    // The five are the first load, one turn back, two forward and the reload by 今天. That the fifth
    // asks for 30 April again shows that going to today fetches its week anew.
    ASSERT_TRUE(ui::waitFor([&] { return weekRequests().size() == 5; }, 5000, "reload after today"));
    EXPECT_EQ(weekRequests().last().query, "userId=10001&startDate=2017-04-30&endDate=2017-05-06");
}

// Long names in English, mixed, unbroken and markup-shaped text fill an occurrence's lines with
// every word kept; only the last shown line ends in "…" (one, as everywhere), and no glyph is cut
// at either side.
TEST_F(RunningRootTest, LongNamesFillTheLinesAndEndInOneEllipsis) {
    Clock::setNow(at(2016, 8, 8, 7, 0));
    const QStringList names = {QStringLiteral("Introduction to distributed systems and cloud computing"),
                               QStringLiteral("高等数学 Advanced Mathematics 期中复习与习题课"),
                               QString(60, QLatin1Char('W')),
                               QStringLiteral("<b>数据结构</b> &amp; 算法 <a href=x:y>实验</a>"),
                               QStringLiteral("jjjj jjjj jjjj jjjj jjjj jjjj jjjj jjjj"),
                               QStringLiteral("读书"),
                               QStringLiteral("“引号”开头的很长很长很长很长的课程名称")};
    showOneADay(names);
    const QList<QX_RunningEventButton *> buttons = week()->eventBtnArr();
    // A button's text is checked as it was drawn, not as it was set, so a name that is wrapped
    // badly or cut at an edge shows up here.
    for (QX_RunningEventButton *button : buttons) {
        SCOPED_TRACE(button->text().toStdString());
        const QStringList lines = ui::drawnLines(button);
        ASSERT_FALSE(lines.isEmpty());
        // Runs to the last line but one: an ellipsis is allowed on the last line alone, where the
        // name is cut short.
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
            EXPECT_FALSE(lines.at(i).contains(QChar(0x2026))) << lines.join(u'|').toStdString();
        }
        EXPECT_FALSE(lines.last().endsWith(QStringLiteral("\u2026\u2026"))) << lines.last().toStdString();
        // The ink is the painted extent of the glyphs, which may reach beyond their advance
        // widths. Letters such as "j", which lean out to the left, are the case that a check of
        // text widths would miss.
        const QRectF ink = ui::drawnInk(button);
        EXPECT_GE(ink.left(), 0) << lines.join(u'|').toStdString();
        EXPECT_LE(ink.right(), button->width());
    }
    // The short name fits, so it must come out whole and without an ellipsis.
    EXPECT_EQ(ui::drawnText(buttons.at(5)), QStringLiteral("读书"));
    EXPECT_EQ(ui::textFitProblems(), QStringList());
    ui::screenshot(QStringLiteral("week-long-names"));
}

// Hebrew, Arabic and Uyghur names read right to left in every wrapped line of their occurrence,
// as the event's detail shows them, a line that starts with digits or Latin letters too: the
// comma at its end stands at its left. An English name still reads left to right.
TEST_F(RunningRootTest, RightToLeftNamesReadInTheirDirectionOnEveryLine) {
    Clock::setNow(at(2016, 8, 8, 7, 0));
    struct Case {
        QString name;
        bool rightToLeft;
    };
    const QList<Case> cases = {{QStringLiteral("מבוא CS 101, כיתה 3"), true},
                               {QStringLiteral("محاضرة 2024، الطابق 3"), true},
                               {QStringLiteral("دەرس ABC 2، ئۆي 5"), true},
                               {QStringLiteral("Room 3, lab"), false}};
    QStringList names;
    for (const Case &c : cases) {
        names << c.name;
    }
    showOneADay(names);
    int linesWithTwoEnds = 0;
    for (qsizetype i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases.at(i).name.toStdString());
        QX_RunningEventButton *button = nullptr;
        for (QX_RunningEventButton *each : week()->eventBtnArr()) {
            // The buttons are matched by their text, so the test doesn't depend on their order.
            // Trimming drops the blank lines that the empty organiser and place may leave.
            button = each->text().trimmed() == cases.at(i).name ? each : button;
        }
        ASSERT_NE(button, nullptr);
        const QList<ui::DrawnRun> runs = ui::drawnRuns(button);
        QStringList lines;
        // Blank lines draw no runs, so they are dropped here. Otherwise the count of lines would
        // not match the count of baselines below.
        for (const QString &shown : button->shownLines()) {
            if (!shown.trimmed().isEmpty()) {
                lines << shown.trimmed();
            }
        }
        ASSERT_GE(lines.size(), 2) << "the name wraps";
        // Each shown line's runs lie on one baseline; the run that holds its first character and
        // the run that holds its last show which way it reads.
        QList<double> baselines;
        for (const ui::DrawnRun &run : runs) {
            if (!baselines.contains(run.baseline.y())) {
                baselines.append(run.baseline.y());
            }
        }
        // Runs are reported in no assumed order. Sorted from top to bottom, baseline l belongs to
        // line l, and this pairing is what the lookup below relies on.
        std::sort(baselines.begin(), baselines.end());
        ASSERT_EQ(baselines.size(), lines.size()) << lines.join(u'|').toStdString();
        for (qsizetype l = 0; l < lines.size(); ++l) {
            const QString &line = lines.at(l);
            SCOPED_TRACE(line.toStdString());
            // Gives the horizontal centre of the run on line l that holds the character. A missing
            // one is reported with ADD_FAILURE, since an ASSERT can't be used in a function that
            // returns a value; the 0.0 only lets the loop go on.
            const auto centreOf = [&](QChar c) {
                for (const ui::DrawnRun &run : runs) {
                    if (run.baseline.y() == baselines.at(l) && run.text.contains(c)) {
                        return run.ink.center().x();
                    }
                }
                ADD_FAILURE() << "no run holds " << QString(c).toStdString();
                return 0.0;
            };
            const double first = centreOf(line.front());
            const double last = centreOf(line.back());
            // When both ends fall in the same run the centres are equal and say nothing about
            // direction, so the line is passed over. Otherwise the last character must stand left
            // of the first in a right-to-left name: in "CS 101," the comma is drawn left of "CS".
            if (first != last) {
                ++linesWithTwoEnds;
                EXPECT_EQ(last < first, cases.at(i).rightToLeft) << "reads the other way";
            }
        }
        const QRectF ink = ui::drawnInk(button);
        EXPECT_GE(ink.left(), 0);
        EXPECT_LE(ink.right(), button->width());
    }
    // Guards against a run that proves nothing: if all lines were drawn as single runs, the
    // direction check above would have been skipped each time.
    EXPECT_GE(linesWithTwoEnds, 3) << "lines with a comma or number at their end were drawn";
    EXPECT_EQ(ui::textFitProblems(), QStringList());
    ui::screenshot(QStringLiteral("week-right-to-left-names"));
}

// A swipe anywhere on the week turns it, whatever the finger lands on: the slot grid, the hour
// labels, an occurrence, a date circle, the all-day strip or the floating "+". The week follows
// the finger while it moves; the swipe opens nothing, selects no slot and leaves no "+" showing.
TEST_F(RunningRootTest, ASwipeAnywhereOnTheWeekTurnsIt) {
    Clock::setNow(at(2016, 8, 8, 9, 0));
    serveWeeks({{"2016-08-07", busyWeek()}});
    showAndLoad(busyWeek().size());
    // The cases below capture this by reference and look up their widgets only when called, so it
    // must point to the current middle page before each lookup. A pointer taken once could belong
    // to another week after a turn.
    QX_RunningView *page = nullptr;
    // Relies on button i belonging to event i. The first match wins, so 高等数学, which occurs twice,
    // means Monday's.
    auto occurrence = [&](const QString &name) -> QWidget * {
        const QList<QX_RunningEventButton *> buttons = week()->eventBtnArr();
        for (qsizetype i = 0; i < buttons.size(); ++i) {
            if (week()->runEventArr().value(i).eventName == name) {
                return buttons[i];
            }
        }
        return nullptr;
    };
    struct Case {
        const char *what;
        std::function<QWidget *()> widget;
        int toX;  // where the finger lifts, in the window
        const char *sunday;
    };
    const Case cases[] = {
        {"a slot of the grid", [&] { return page->eventColView()->cellForItem(IndexPath{0, 12 * 7 + 5}); }, 20,
         "2016-08-14"},
        {"an occurrence", [&] { return occurrence(t("读书计划")); }, 20, "2016-08-14"},
        {"an all-day occurrence", [&] { return occurrence(t("社团招新")); }, 20, "2016-08-14"},
        {"a date circle", [&] { return page->topDateBtnArr().at(5); }, 20, "2016-08-14"},
        {"an empty all-day cell", [&] { return page->allDayEventBtnArr().at(6); }, 20, "2016-08-14"},
        {"the floating add button", [&] { return week()->addBtn(); }, 20, "2016-08-14"},
        {"the hour labels", [&] { return page->verticalScrollView(); }, 355, "2016-07-31"},
        {"an occurrence, to the right", [&] { return occurrence(t("高等数学")); }, 355, "2016-07-31"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        page = week()->runningView();
        QWidget *target = k.widget();
        ASSERT_NE(target, nullptr);
        // The hour labels: the finger lands on column 0 of the hour area.
        const QPoint from = target == page->verticalScrollView() ? QPoint(20, 100) : target->rect().center();
        // The lift point is given in window coordinates, the drag in the target's own, so it is
        // converted. Only x is taken over, and y stays that of the start, which keeps the swipe
        // level.
        const QPoint to(target->mapFrom(target->window(), QPoint(k.toX, 0)).x(), from.y());
        // A point at a time, as a mouse reports it: the week follows the finger exactly.
        ASSERT_TRUE(ui::drag(target, from, to, qAbs(to.x() - from.x()), /*release=*/false));
        // Checked while the finger is still down. For the hour labels, from 20 to 355, the offset
        // is 375 + 20 - 355 = 40: the content has followed to the right by the finger's 335
        // points.
        EXPECT_EQ(pager()->contentOffset(), QPoint(375 + from.x() - to.x(), 0));
        ui::release();
        spin();
        EXPECT_EQ(week()->runningView()->topDateArr().first(), k.sunday);
        EXPECT_EQ(pager()->contentOffset(), QPoint(375, 0));
        EXPECT_EQ(nav_->topViewController(), schedule_) << "the swipe opened a screen";
        EXPECT_EQ(week()->runningView()->currentItemIndex(), -1);
        // Cell 0 is left out because it is the "全天" cell, whose inner button spreads the strip; in
        // the seven day cells the inner button is the "+".
        for (QX_ButtonInButton *cell : week()->runningView()->allDayEventBtnArr().mid(1)) {
            EXPECT_FALSE(cell->insideBtn()->isVisible());
        }
        // The week turned to is loaded (it has nothing); then back to the busy week.
        ASSERT_TRUE(ui::waitFor([&] { return week()->eventBtnArr().isEmpty(); }, 5000, "the week turned to"));
        EXPECT_EQ(weekRequests().last().queryValue("startDate"), k.sunday);
        ASSERT_TRUE(ui::tap(t("今天")));
        ASSERT_TRUE(ui::waitFor([&] { return week()->eventBtnArr().size() == busyWeek().size(); }, 5000, "this week"));
        spin();
    }
}

// An upward drag on an occurrence scrolls the hours, as one on the grid does, and opens nothing.
TEST_F(RunningRootTest, AnUpwardDragOnAnOccurrenceScrollsTheHours) {
    Clock::setNow(at(2016, 8, 8, 9, 0));
    serveWeeks({{"2016-08-07", busyWeek()}});
    showAndLoad(busyWeek().size());
    ScrollView *hours = week()->runningView()->verticalScrollView();
    const int before = hours->contentOffset().y();
    QX_RunningEventButton *course = week()->eventBtnArr().at(0);  // 高等数学, Monday 08:00
    const QPoint centre = course->rect().center();
    ASSERT_TRUE(ui::drag(course, centre, centre - QPoint(0, 100)));
    spin();
    // The hours move by exactly the finger's path, 100 points here and 60 more from the free
    // Saturday noon slot below, 160 in all. Neither drag may count as a tap on what it began on.
    EXPECT_EQ(hours->contentOffset(), QPoint(0, before + 100));
    EXPECT_EQ(pager()->contentOffset(), QPoint(375, 0));
    EXPECT_EQ(week()->runningView()->topDateArr().first(), "2016-08-07");
    EXPECT_EQ(nav_->topViewController(), schedule_);

    QWidget *slot = week()->runningView()->eventColView()->cellForItem(IndexPath{0, 12 * 7 + 6});
    ASSERT_NE(slot, nullptr);
    ASSERT_TRUE(ui::drag(slot, slot->rect().center(), slot->rect().center() - QPoint(0, 60)));
    spin();
    EXPECT_EQ(hours->contentOffset(), QPoint(0, before + 160));
    EXPECT_EQ(week()->runningView()->currentItemIndex(), -1);
}

// The mouse wheel scrolls the hours; past the last hour it stops there and never runs on into the
// next week. A sideways trackpad swipe on the grid does turn the week.
TEST_F(RunningRootTest, TheWheelScrollsTheHoursAndASidewaysSwipeTurnsTheWeek) {
    // At 20:00 the grid opens scrolled to its end, so one notch up must land exactly 60 points
    // above the end.
    Clock::setNow(at(2016, 8, 8, 20, 0));
    serveWeeks({});
    showAndLoad(0);
    ScrollView *hours = week()->runningView()->verticalScrollView();
    const QPoint end = hours->maximumContentOffset();
    ui::wheel(hours, QPoint(0, 120));  // up one notch: 60 points
    Clock::advance(ScrollView::kWheelSettleMs);
    spin();
    EXPECT_EQ(hours->contentOffset(), end - QPoint(0, 60));
    // Four notches ask for 4 * 60 = 240 points where only 60 are left, so 180 points go past the
    // end. They must be dropped and not handed on to the pager.
    for (int notch = 0; notch < 4; ++notch) {  // down, to the last hour and on
        ui::wheel(hours, QPoint(0, -120));
        Clock::advance(50);
    }
    Clock::advance(ScrollView::kWheelSettleMs);
    spin();
    EXPECT_EQ(hours->contentOffset(), end);
    EXPECT_EQ(pager()->contentOffset(), QPoint(375, 0));
    EXPECT_EQ(week()->runningView()->topDateArr().first(), "2016-08-07");
    // Whatever the wheel asked has arrived before the count says it asked nothing.
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_EQ(weekRequests().size(), 1);

    // A trackpad stream: the fingers move left, the content follows to the right.
    ui::wheel(hours, QPoint(), QPoint(-1, -1), Qt::ScrollBegin);
    // The two moves add up to 90 points, enough to turn the week. The sideways swipe is sent to
    // the hour grid, so it has to find its way from there to the pager.
    for (const int dx : {-50, -40}) {
        ui::wheel(hours, QPoint(dx * 4, 0), QPoint(-1, -1), Qt::ScrollUpdate, QPoint(dx, 0));
        Clock::advance(50);
    }
    ui::wheel(hours, QPoint(), QPoint(-1, -1), Qt::ScrollEnd);
    Clock::advance(ScrollView::kWheelSettleMs);
    spin();
    EXPECT_EQ(week()->runningView()->topDateArr().first(), "2016-08-14");
    EXPECT_EQ(pager()->contentOffset(), QPoint(375, 0));
    ASSERT_TRUE(ui::waitFor([&] { return weekRequests().size() == 2; }, 5000, "next week"));
}

// A and B overlap from 09:00 to 10:00 and so share Monday's column. Comparing the whole entity,
// not just the screen's type, shows that the tap went to the right half.
TEST_F(RunningRootTest, OccurrenceTapsOpenTheirOccurrence) {
    Clock::setNow(at(2016, 8, 8, 9, 0));
    const QJsonArray rows{occ("1", "11", "A", "2016-08-08", "08:00", "10:00"),
                          occ("2", "21", "B", "2016-08-08", "09:00", "11:00")};
    serveWeeks({{"2016-08-07", rows}});
    showAndLoad(2);
    // The second of two narrow buttons opens the second occurrence.
    ASSERT_TRUE(ui::tap(week()->eventBtnArr().at(1)));
    auto *detail = pushedScreen<QX_RunActivityMsgController>();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->rootEntity(), entity(rows[1].toObject()));
    EXPECT_TRUE(ui::visibleTexts().contains(t("事件详情")));
    EXPECT_TRUE(tabs_->isTabBarHidden());
    nav_->popViewController(false);
    spin();
    EXPECT_FALSE(tabs_->isTabBarHidden());
}

TEST_F(RunningRootTest, CreateTapsOpenTheEditorWithTheirSlot) {
    // Tuesday 9 August 09:10; the shown week is the next one.
    Clock::setNow(at(2016, 8, 9, 9, 10));
    serveWeeks({});
    showAndLoad(0);
    swipeTo(2 * 375 - 60);
    ASSERT_TRUE(ui::tap(week()->addBtn()));
    auto *editor = pushedScreen<QX_RunCreatActivityController>();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->isModify());
    // The floating "+" proposes today, the 9th, even though next week is shown. From 09:10 it
    // starts at the next half hour, 09:30, and lasts an hour. The date is written without leading
    // zeros.
    EXPECT_EQ(editor->creatTime(), (QX_RunCreatTimeEntity{"2016-8-9", "09:30", "10:30", false}));
    EXPECT_TRUE(ui::visibleTexts().contains(t("新事件")));
    nav_->popViewController(false);
    spin();

    QX_ButtonInButton *sunday = week()->runningView()->allDayEventBtnArr().at(1);
    // Creating from a cell takes two taps: the first brings up its "+", the second opens the
    // editor. The day is the cell's own, Sunday the 14th, and the last field of the expected value
    // marks it all-day.
    ASSERT_TRUE(ui::tap(sunday));
    ASSERT_TRUE(ui::tap(sunday->insideBtn()));
    editor = pushedScreen<QX_RunCreatActivityController>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->creatTime(), (QX_RunCreatTimeEntity{"2016-8-14", "09:30", "10:30", true}));
    nav_->popViewController(false);
    spin();

    // 15:00 lies below the rows that 09:10 shows: the finger scrolls down to it first.
    scrollHoursToShow(week()->runningView(), 15);
    // Item 15 * 7 + 3 is Wednesday at 15:00. In the week that begins on the 14th that is the 17th,
    // and the slot sets the hour from 15:00 to 16:00 whatever the time is now.
    auto *slot = qobject_cast<QX_RunningRootCell *>(
        week()->runningView()->eventColView()->cellForItem(IndexPath{0, 15 * 7 + 3}));
    ASSERT_NE(slot, nullptr);
    ASSERT_TRUE(ui::tap(slot));
    ASSERT_TRUE(ui::tap(slot->addBtn()));
    editor = pushedScreen<QX_RunCreatActivityController>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->creatTime(), (QX_RunCreatTimeEntity{"2016-8-17", "15:00", "16:00", false}));
    nav_->popViewController(false);
    spin();
    // Coming back hides the "+" that was shown.
    EXPECT_FALSE(slot->addBtn()->isVisible());
}

TEST_F(RunningRootTest, DateCircleOpensThatDayAndCanBeTappedAgain) {
    Clock::setNow(at(2016, 8, 8, 9, 0));
    serveWeeks({});
    showAndLoad(0);
    QX_TwoTitleButton *thursday = week()->runningView()->topDateBtnArr().at(4);
    ASSERT_TRUE(ui::tap(thursday));
    auto *day = pushedScreen<QX_RunDayController>();
    ASSERT_NE(day, nullptr);
    EXPECT_EQ(day->dateString(), "2016-08-11");
    // The circle must be enabled again after its tap. The second tap further down, after coming
    // back, would otherwise open nothing.
    EXPECT_TRUE(thursday->isEnabled());
    nav_->popViewController(false);
    spin();
    ASSERT_TRUE(ui::tap(thursday));
    EXPECT_NE(pushedScreen<QX_RunDayController>(), nullptr);
}

TEST_F(RunningRootTest, SearchButtonOpensTheCourseSearch) {
    Clock::setNow(at(2016, 8, 8, 9, 0));
    serveWeeks({});
    // Registered before the tap, so that the screen it opens finds an answer for its list.
    server_.on(kModule, "queryEventListPage.json", QJsonObject{{"status", 1}, {"data", QJsonObject{{"list", QJsonArray{}}}}});
    showAndLoad(0);
    ASSERT_TRUE(ui::tap(schedule_->findChild<QPushButton *>("backBgBtn")));
    EXPECT_NE(pushedScreen<QX_RunningCouseDeatilController>(), nullptr);
}

TEST_F(RunningRootTest, ReloadsOnUpdateAndAnEmptyReplyClearsTheGrid) {
    Clock::setNow(at(2016, 8, 8, 7, 0));
    QJsonArray rows = busyWeek();
    // The handler holds its own share of the counter, which keeps it alive for as long as the
    // server keeps the handler, even past the end of this function. It is atomic so that a call
    // from another thread is counted properly.
    std::shared_ptr<std::atomic<int>> calls = std::make_shared<std::atomic<int>>(0);
    server_.on(kModule, kWeekEndpoint, [rows, calls](const LoopbackServer::Request &) {
        return jsonReply({{"status", 1}, {"data", (*calls)++ == 0 ? rows : QJsonArray{}}});
    });
    showAndLoad(rows.size());
    NotificationCenter::defaultCenter().post("updateRunningRootData");
    ASSERT_TRUE(ui::waitFor([&] { return week()->eventBtnArr().isEmpty(); }, 5000, "empty week"));
    spin();
    EXPECT_EQ(weekRequests().size(), 2);
    // The old buttons may be deleted or kept hidden for reuse, and either passes. findChildren
    // finds hidden ones too, so a plain check for none would be too strict.
    EXPECT_TRUE(week()->runningView()->eventColView()->findChildren<QX_RunningEventButton *>().isEmpty() ||
                week()->runningView()->eventColView()->findChildren<QX_RunningEventButton *>().first()->isHidden());
    EXPECT_TRUE(week()->allDayCountLabels().isEmpty());
}

TEST_F(RunningRootTest, FailedReloadShowsItsTextAndLeavesNoStaleButtons) {
    Clock::setNow(at(2016, 8, 8, 7, 0));
    std::shared_ptr<std::atomic<int>> calls = std::make_shared<std::atomic<int>>(0);
    server_.on(kModule, kWeekEndpoint, [calls](const LoopbackServer::Request &) {
        // Three answers in turn: a good week with one reminder, a refusal in a well-formed reply
        // with status 0 and its own message, and then HTTP 500 with a body that isn't JSON. The
        // refusal shows the server's message, the broken reply the app's general text.
        const int n = (*calls)++;
        if (n == 0) {
            return jsonReply({{"status", 1}, {"data", QJsonArray{occ("1", "11", "A", "2016-08-08", "08:00", "09:00", "0", "30")}}});
        }
        if (n == 1) {
            return jsonReply({{"status", 0}, {"msg", t("服务器繁忙")}});
        }
        LoopbackServer::Reply broken;
        broken.status = 500;
        broken.body = "oops";
        return broken;
    });
    showAndLoad(1);
    // A QPointer turns null when its object is deleted, so the button can be checked after the
    // reload whether it was destroyed or only hidden.
    QPointer<QX_RunningEventButton> old = week()->eventBtnArr().first();
    EXPECT_EQ(UserNotificationCenter::current().scheduledLocalNotifications().size(), 1);

    NotificationCenter::defaultCenter().post("updateRunningRootData");
    ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains(t("服务器繁忙")); }, 5000, "refusal notice"));
    spin();
    EXPECT_TRUE(week()->runEventArr().isEmpty());
    EXPECT_TRUE(old.isNull() || old->isHidden());
    // The reminders stay as they were.
    EXPECT_EQ(UserNotificationCenter::current().scheduledLocalNotifications().size(), 1);

    Clock::advance(2100);
    NotificationCenter::defaultCenter().post("updateRunningRootData");
    ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains(t("数据请求失败！")); }, 5000, "failure notice"));
}

TEST_F(RunningRootTest, ALateReplyForAWeekPagedAwayFromIsDropped) {
    Clock::setNow(at(2016, 8, 8, 7, 0));
    serveWeeks({{"2016-08-07", QJsonArray{occ("1", "11", "Old", "2016-08-08", "08:00", "09:00")}},
                {"2016-08-14", QJsonArray{occ("2", "21", "New", "2016-08-15", "08:00", "09:00"),
                                          occ("3", "31", "New2", "2016-08-16", "08:00", "09:00")}}});
    showAndLoad(1);
    // Held only now, because the first load needs this week's reply to finish. From here on the
    // reload is asked but its answer waits until the gate is released.
    gate_->hold("2016-08-07");
    NotificationCenter::defaultCenter().post("updateRunningRootData");
    ASSERT_TRUE(ui::waitFor([&] { return weekRequests().size() == 2; }, 5000, "held reload"));
    swipeTo(2 * 375 - 60);
    ASSERT_TRUE(ui::waitFor([&] { return week()->eventBtnArr().size() == 2; }, 5000, "next week"));
    gate_->release("2016-08-07");
    // The late reply is handled, and nothing asked since: the shown week is as it was.
    ASSERT_TRUE(waitForWeekRequests(3));
    spin();
    EXPECT_EQ(weekRequests().size(), 3);
    ASSERT_EQ(week()->runEventArr().size(), 2);
    EXPECT_EQ(week()->runEventArr().first().eventName, "New");
    ASSERT_EQ(week()->eventBtnArr().size(), 2);
    EXPECT_EQ(week()->runningView()->topDateArr().first(), "2016-08-14");
}

TEST_F(RunningRootTest, AUserIdThatIsNotDecimalSendsNothing) {
    Clock::setNow(at(2016, 8, 8, 7, 0));
    // Sent as it stands, this id would put a second userId pair into the query. Set before the tab
    // is shown, since the first load reads it.
    session_->idUser = QStringLiteral("10001&userId=2");
    serveWeeks({});
    // Not showAndLoad: that waits for a week request, and here there must be none.
    showScheduleTab();
    ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains(t("数据请求失败！")); }, 5000, "failure notice"));
    EXPECT_TRUE(weekRequests().isEmpty());
}

TEST_F(RunningRootTest, TickRedrawsTheGridOnceAMinuteWhileShown) {
    Clock::setNow(at(2016, 8, 8, 10, 4, 30));
    serveWeeks({});
    showAndLoad(0);
    // Height of the shaded part of Monday's 10:00 slot, read from a freshly fetched cell since a
    // redraw may replace it. The -1.0 for a missing cell can't match an expected height.
    auto shade = [&] {
        auto *cell = qobject_cast<QX_RunningRootCell *>(
            week()->runningView()->eventColView()->cellForItem(IndexPath{0, 10 * 7 + 1}));
        return cell ? cell->bgViewFrame().height() : -1.0;
    };
    const double c = kRootC;
    // The shade reaches to the end of the current five-minute step: at 10:04 that is one twelfth
    // of the hour, from 10:05 on it is two.
    EXPECT_EQ(shade(), c / 12);
    EXPECT_TRUE(week()->isLineTimerRunning());
    // 10:05:00 has passed, but the grid is only redrawn on the first tick and every 60th.
    Clock::advance(31 * 1000);
    EXPECT_EQ(shade(), c / 12);
    // The three advances, 31 + 29 + 1 seconds, make 61 ticks. At the 60th it is 10:05:30 and the
    // shade is still old; the 61st, 60 after the first, redraws it.
    Clock::advance(29 * 1000);
    EXPECT_EQ(shade(), c / 12);
    Clock::advance(1000);  // the 61st tick, 10:05:31
    EXPECT_EQ(shade(), 2 * c / 12);
    EXPECT_EQ(week()->timerInt(), 61);

    // Hidden behind another screen the tick stops; shown again it starts over.
    ASSERT_TRUE(ui::tap(week()->runningView()->topDateBtnArr().at(1)));
    EXPECT_FALSE(week()->isLineTimerRunning());
    nav_->popViewController(false);
    spin();
    EXPECT_TRUE(week()->isLineTimerRunning());
    EXPECT_EQ(week()->timerInt(), 0);
}

TEST_F(RunningRootTest, UnreadBadgeOfTheQuickMessageTab) {
    Clock::setNow(at(2016, 8, 8, 7, 0));
    serveWeeks({});
    showAndLoad(0);
    // The session recounts and announces the total.
    AppDelegate::setUnreadSource([] { return qint64(5); });
    session_->setupUnreadMessageCount();
    QX_TabBarItemBadge *badge = QX_TabBarItemBadge::messageNL(tabs_->tabBar(), 1);
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(badge->isVisible());
    EXPECT_EQ(badge->text(), "5");
    session_->unreadMssageNum = QStringLiteral("12");
    NotificationCenter::defaultCenter().post("unreadMssageNAction");
    EXPECT_EQ(badge->text(), "12");
}

TEST_F(RunningRootTest, LoadedWeekArmsRemindersAndDeletionsCancelThem) {
    Clock::setNow(at(2016, 8, 8, 7, 0));
    serveWeeks({{"2016-08-07", QJsonArray{occ("7", "12", "A", "2016-08-08", "08:00", "09:00", "0", "30"),
                                          occ("7", "13", "B", "2016-08-09", "08:00", "09:00", "0", "30"),
                                          occ("8", "12", "C", "2016-08-09", "10:00", "11:00", "0", "15")}}});
    showAndLoad(3);
    // Sorted, so the comparison doesn't hang on the order in which the reminders were scheduled. A
    // key is made of the row's first two ids and its date: "7_12_2016-08-08".
    auto keys = [] {
        QStringList out;
        for (const LocalNotification &n : UserNotificationCenter::current().scheduledLocalNotifications()) {
            out << n.userInfo.value("notiId").toString();
        }
        out.sort();
        return out;
    };
    EXPECT_EQ(keys(), (QStringList{"7_12_2016-08-08", "7_13_2016-08-09", "8_12_2016-08-09"}));
    // Two of the reminders share the id "12", one under event 7 and one under event 8. Deleting 12
    // and 13 of event 7 must leave 8_12 alone, so both ids have to match. The result is checked at
    // once, with no wait after the post.
    NotificationCenter::defaultCenter().post(
        "RunDeleteActLocalNoti", nullptr,
        {{"eventID", "7"}, {"userInfo", QVariantList{QStringLiteral("12"), QStringLiteral("13")}}});
    EXPECT_EQ(keys(), QStringList{"8_12_2016-08-09"});
}

// On a small, a middling and a large phone the week fills the window's width in eight columns, its
// busy week's buttons lie inside the window above the tab bar, and every text fits.
TEST_F(RunningRootTest, TheWeekFitsEveryPhone) {
    Clock::setNow(at(2016, 8, 10, 10, 40));
    serveWeeks({{"2016-08-07", busyWeek()}});
    for (const QSize phone : {QSize(320, 480), QSize(375, 667), QSize(414, 736)}) {
        SCOPED_TRACE(phone.width());
        // The size must be set before the tab is shown, as the layout is made for it then. From
        // the second phone on, earlier requests may already satisfy the wait's first condition,
        // and the button count and the lifted veil decide.
        ui::setPhoneSize(phone);
        showAndLoad(busyWeek().size());
        // The columns are 40, 46.875 and 51.75 points wide on the three phones. Hours grow with
        // them, so the same formula places Monday's 08:00 button on all three.
        const double c = phone.width() / 8.0;
        EXPECT_EQ(ui::rectInWindow(pager()).width(), phone.width());
        // QRect's bottom is the last row inside the rectangle, not the one after it, so a view
        // that just touches the tab bar ends at the bar's top minus 1. The same holds for right
        // below, hence the strict comparison with the width.
        EXPECT_LE(ui::rectInWindow(pager()).bottom(), ui::rectInWindow(tabs_->tabBar()).top() - 1) << "above the tab bar";
        const QList<QX_RunningEventButton *> buttons = week()->eventBtnArr();
        EXPECT_EQ(buttons[0]->frame(), QRectF(c + 0.5, 8 * c + 0.5, c - 1, c + 35 * c / 60 - 1)) << "高等数学 on Monday";
        for (QX_RunningEventButton *button : buttons) {
            const QRect place = ui::rectInWindow(button);
            EXPECT_TRUE(place.left() >= 0 && place.right() < phone.width()) << button->text().toStdString();
        }
        EXPECT_EQ(ui::textFitProblems(), QStringList());
        ui::screenshot(QStringLiteral("schedule_busy_week_%1").arg(phone.width()));
        // The next phone needs a new window. Both pointers are cleared with it, since the schedule
        // screen goes with the window and helpers reach everything through it; the spin lets
        // pending work finish before the next size is set.
        delete window_;
        window_ = nullptr;
        schedule_ = nullptr;
        spin();
    }
}
