/*
 * Drives the day page of the schedule through real taps, drags and wheel turns and checks what it
 * shows and what it asks the test server. A test usually pins the clock, registers replies by
 * date, opens a day through the fixture and waits for its rows before asserting, since replies
 * arrive asynchronously. Requests are told apart from the week page's by their date range. The
 * reply gate holds a chosen date back, so tests can look at the page while an answer is pending or
 * deliver it too late.
 */
#include "ScheduleTestSupport.h"
#include "TextFit.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "schedule/calendar/QX_RunCreatActivityController.h"
#include "schedule/calendar/QX_RunDayCell.h"
#include "schedule/calendar/QX_RunDayController.h"
#include "schedule/calendar/QX_RunningGeometry.h"
#include "schedule/detail/QX_RunActivityMsgController.h"
#include "uikit/QX_ImgWordView.h"
#include "uikit/QX_KitButton.h"

#include <QLabel>

using schedtest::at;
using schedtest::entity;
using schedtest::jsonReply;
using schedtest::kModule;
using schedtest::kWeekEndpoint;
using schedtest::occ;
using schedtest::ScheduleTest;
using schedtest::spin;

namespace {
// The all-day fair comes first although it is created last. Tests index rows by this order: 0 is
// the fair, 1 the course, 2 the meeting, both on screen and in the returned array.
QJsonArray dayRows(const QString &date) {
    QJsonObject course = occ("1", "11", t("高等数学"), date, "08:00", "09:35");
    course["eventPlace"] = t("教学楼A201");
    QJsonObject meeting = occ("2", "21", t("学院例会"), date, "10:30", "12:00");
    meeting["color"] = "#FFCB41";
    meeting["realName"] = t("林晓");
    QJsonObject fair = occ("3", "31", t("校运动会"), date, "00:00", "23:59", "1");
    fair["color"] = "#F67A7A";
    return QJsonArray{fair, course, meeting};
}

// The helpers reach the page through day_, which is null until openDay or pushDay has run, so one
// of those must come first in a test.
class RunDayTest : public ScheduleTest {
protected:
    QX_RunDayController *openDay(const QString &date) {
        showScheduleTab();
        return pushDay(date);
    }
    // The date is set before the push, so the page already knows its day when it comes on screen.
    // A further call makes day_ point at the new page, and the helpers then read that one.
    QX_RunDayController *pushDay(const QString &date) {
        day_ = new QX_RunDayController;
        day_->setDateString(date);
        nav_->pushViewController(day_, false);
        spin();
        return day_;
    }
    QString title() const { return day_->findChild<QLabel *>("titleLab")->text(); }
    ScrollView *pager() const { return day_->dayView()->dayScrollView(); }
    // Day and week queries share one endpoint, so a day query is recognised by equal start and end
    // dates: 2016-08-05 to 2016-08-05 is kept, a range over several days is skipped. Counts in the
    // tests therefore ignore what the schedule tab asks.
    QList<TestServer::Request> dayRequests() const {
        QList<TestServer::Request> out;
        for (const auto &request : weekRequests()) {
            if (request.queryValue("startDate") == request.queryValue("endDate")) {
                out << request;
            }
        }
        return out;
    }
    // Counts the occurrences held by the middle page, not the cells on screen, so rows scrolled
    // out of view are included.
    int shownRows() const { return int(day_->dayView()->currentDayView()->eventArr().size()); }
    // Returns false if the count is not reached within five seconds. The extra spin lets pending
    // layout work run before a test reads cells.
    bool waitForRows(int rows) {
        const bool ok = ui::waitFor([&] { return shownRows() == rows; }, 5000, "day rows");
        spin();
        return ok;
    }
    // x is the content offset at which the drag ends. The pager rests at 375, the middle of its
    // pages, so 60 ends near the previous day and 2 * 375 - 60 = 690 near the next one.
    void swipeTo(int x) {
        ui::dragScrollView(pager(), QPoint(x, 0));
        spin();
    }
    // Yields null when there is no cell of this type at the index, so callers that cannot be sure
    // of the row assert on the result first.
    QX_RunDayCell *row(int index) const {
        return qobject_cast<QX_RunDayCell *>(day_->dayView()->currentDayView()->dayTab()->cellForRow(IndexPath{0, index}));
    }

    QX_RunDayController *day_ = nullptr;
};
}  // namespace

TEST_F(RunDayTest, ShowsTheDaysOccurrencesOneRowEach) {
    Clock::setNow(at(2016, 8, 5, 9, 0));
    serveWeeks({{"2016-08-05", dayRows("2016-08-05")}});
    openDay("2016-08-05");
    ASSERT_TRUE(waitForRows(3));
    EXPECT_EQ(title(), t("2016年8月5日"));
    // One query must serve the whole page: the neighbouring pages checked below get their rows
    // without asking for themselves.
    ASSERT_EQ(dayRequests().size(), 1);
    EXPECT_EQ(dayRequests().first().query, "userId=10001&startDate=2016-08-05&endDate=2016-08-05");
    EXPECT_TRUE(tabs_->isTabBarHidden());
    // The neighbouring pages show the same list while they are dragged into view.
    EXPECT_EQ(day_->dayView()->nextDayView()->eventArr().size(), 3);

    QX_RunDayCell *allDay = row(0);
    ASSERT_NE(allDay, nullptr);
    EXPECT_EQ(allDay->actTimeLabel()->text(), t("全 天"));
    EXPECT_EQ(allDay->actTimeDetailLabel()->text(), "00:00 - 23:59");
    QX_RunDayCell *course = row(1);
    EXPECT_EQ(course->actNameView()->titleLabel()->text(), t("高等数学"));
    EXPECT_EQ(course->actAddsView()->titleLabel()->text(), t("教学楼A201"));
    EXPECT_EQ(course->actTimeLabel()->text(), "08:00");
    EXPECT_EQ(course->actTimeDetailLabel()->text(), "08:00 - 09:35");
    EXPECT_EQ(course->geometry().height(), 70);
    // 0.7 * 375 is 262.5 and 0.3 * 375 is 112.5, both on half pixels, so the expected rectangle
    // goes through the same rounding helper instead of being written as integers.
    EXPECT_EQ(course->timeView()->geometry(), QX_RunningGeometry::pixelRect(QRectF(0.7 * 375, 0, 0.3 * 375, 70)));
    ui::screenshot("schedule_day_view");
}

// Names, places and organisers in English or mixed with Chinese, and markup-shaped: each row
// shows them as typed on their line, whole or ending in "…", no glyph cut at the line's foot.
TEST_F(RunDayTest, RowsShowEnglishAndMixedTextsAsTyped) {
    Clock::setNow(at(2016, 8, 5, 9, 0));
    const QStringList texts = ui::wordedTexts() + ui::markupShapedTexts() + ui::tallMarkTexts();
    QJsonArray rows;
    // Each text appears once as name, once as place and once as organiser, in different rows. With
    // ten texts, row 0 takes name 0, place 9 and organiser 2, and row 9 wraps to organiser (9 + 2)
    // % 10 = 1.
    for (int i = 0; i < texts.size(); ++i) {
        QJsonObject row = occ(QString::number(i + 1), QString::number(100 + i), texts.at(i), "2016-08-05", "08:00", "09:35");
        row["eventPlace"] = texts.at(texts.size() - 1 - i);
        row["realName"] = texts.at((i + 2) % texts.size());
        rows.append(row);
    }
    serveWeeks({{"2016-08-05", rows}});
    openDay("2016-08-05");
    ASSERT_TRUE(waitForRows(int(texts.size())));
    TableView *table = day_->dayView()->currentDayView()->dayTab();
    for (int i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts.at(i).toStdString());
        // The list may be longer than the screen, so each row is brought to the top and laid out
        // before its cell is fetched.
        table->scrollToRow(IndexPath{0, i}, TableView::ScrollPosition::Top, false);
        spin();
        QX_RunDayCell *shown = row(i);
        ASSERT_NE(shown, nullptr);
        const QString drawn = ui::drawnText(shown->actNameView()->titleLabel());
        // A shortened name passes only if what precedes the ellipsis (U+2026) is a true beginning
        // of the text: "Advanced Ma…" is accepted for "Advanced Mathematics", while altered or
        // dropped characters fail.
        EXPECT_TRUE(drawn == texts.at(i) || (drawn.endsWith(QChar(0x2026)) && texts.at(i).startsWith(drawn.chopped(1))))
            << drawn.toStdString();
        EXPECT_EQ(ui::textFitProblems(), QStringList());
    }
    ui::screenshot("schedule_day_view_worded");
}

TEST_F(RunDayTest, AnEmptyDayShowsThePictureButNotWhileItsReplyIsPending) {
    Clock::setNow(at(2016, 8, 5, 9, 0));
    serveWeeks({{"2016-08-05", dayRows("2016-08-05")}});
    openDay("2016-08-06");
    ASSERT_TRUE(ui::waitFor([&] { return day_->dayView()->currentDayView()->nullDataImgView() != nullptr; }, 5000,
                            "empty picture"));
    EXPECT_TRUE(day_->dayView()->currentDayView()->nullDataImgView()->isVisible());
    ui::screenshot("schedule_day_view_empty");

    // The hold must be in place before the swipe sends its request; otherwise the reply could
    // arrive before the pending state is checked.
    gate_->hold("2016-08-05");
    swipeTo(60);
    EXPECT_EQ(title(), t("2016年8月5日"));
    // The new day starts with neither the old day's rows nor the empty picture: the picture stands
    // for an answered day without occurrences, and this day has no answer yet.
    EXPECT_EQ(shownRows(), 0);
    EXPECT_EQ(day_->dayView()->currentDayView()->nullDataImgView(), nullptr);
    gate_->release("2016-08-05");
    ASSERT_TRUE(waitForRows(3));
}

TEST_F(RunDayTest, SwipesCrossMonthsYearsAndLeapDays) {
    Clock::setNow(at(2016, 8, 5, 9, 0));
    serveWeeks({});
    struct Case {
        const char *from;
        int x;
        const char *to;
        const char *title;
    };
    // 690 moves forward and 60 back. 2016 is a leap year and 2017 is not, so the same step back
    // from 1 March must give 29 February in one case and 28 February in the other.
    const Case cases[] = {{"2016-12-31", 2 * 375 - 60, "2017-01-01", "2017年1月1日"},
                          {"2016-03-01", 60, "2016-02-29", "2016年2月29日"},
                          {"2017-03-01", 60, "2017-02-28", "2017年2月28日"},
                          {"2016-08-31", 2 * 375 - 60, "2016-09-01", "2016年9月1日"}};
    showScheduleTab();
    for (const Case &k : cases) {
        SCOPED_TRACE(k.from);
        pushDay(k.from);
        // Requests pile up over the cases, so the last one is compared. The emptiness test comes
        // first because last() needs a non-empty list.
        ASSERT_TRUE(ui::waitFor([&] { return !dayRequests().isEmpty() && dayRequests().last().queryValue("startDate") == k.from; },
                                5000, "first day"));
        swipeTo(k.x);
        EXPECT_EQ(day_->dateString(), k.to);
        EXPECT_EQ(day_->dayView()->dateStr(), k.to);
        EXPECT_EQ(title(), t(k.title));
        // After each turn the pager is back on its middle page, which leaves room to swipe either
        // way again.
        EXPECT_EQ(pager()->contentOffset(), QPoint(375, 0));
        ASSERT_TRUE(ui::waitFor([&] { return dayRequests().last().queryValue("startDate") == k.to; }, 5000,
                                "day request"));
        nav_->popViewController(false);
        spin();
    }
}

TEST_F(RunDayTest, ADragThatEndsNearTheMiddleSpringsBack) {
    Clock::setNow(at(2016, 8, 5, 9, 0));
    serveWeeks({{"2016-08-05", dayRows("2016-08-05")}});
    openDay("2016-08-05");
    ASSERT_TRUE(waitForRows(3));
    // Offsets 405 and 345 lie only 30 from the resting 375, too little to turn the page in either
    // direction.
    swipeTo(375 + 30);
    EXPECT_EQ(pager()->contentOffset(), QPoint(375, 0));
    swipeTo(375 - 30);
    EXPECT_EQ(day_->dateString(), "2016-08-05");
    EXPECT_EQ(pager()->contentOffset(), QPoint(375, 0));
    // Whatever the drags asked has arrived before the count says they asked nothing.
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_EQ(dayRequests().size(), 1);
    EXPECT_EQ(shownRows(), 3);
}

// A swipe that starts on a row turns the day, either way, and opens nothing: the row is no tap.
TEST_F(RunDayTest, ASwipeOnARowTurnsTheDay) {
    Clock::setNow(at(2016, 8, 5, 9, 0));
    serveWeeks({{"2016-08-05", dayRows("2016-08-05")}, {"2016-08-06", dayRows("2016-08-06")}});
    openDay("2016-08-05");
    ASSERT_TRUE(waitForRows(3));
    struct Case {
        int toX;  // where the finger lifts, in the window
        const char *day;
    };
    // Lifting at x = 20 drags left to the next day, lifting at 355 drags right and returns. The
    // second pass starts from the day the first one reached, so the order of the cases matters.
    for (const Case k : {Case{20, "2016-08-06"}, Case{355, "2016-08-05"}}) {
        SCOPED_TRACE(k.day);
        QX_RunDayCell *course = row(1);
        ASSERT_NE(course, nullptr);
        const QPoint from = course->rect().center();
        // The target is given in window coordinates but the drag wants the cell's own, so x is
        // mapped. y stays at the starting height to keep the movement purely horizontal.
        ASSERT_TRUE(ui::drag(course, from, QPoint(course->mapFrom(course->window(), QPoint(k.toX, 0)).x(), from.y())));
        spin();
        EXPECT_EQ(day_->dateString(), k.day);
        EXPECT_EQ(pager()->contentOffset(), QPoint(375, 0));
        EXPECT_EQ(nav_->topViewController(), day_) << "the swipe opened a screen";
        ASSERT_TRUE(waitForRows(3));
        // Both days have three rows, so the count alone cannot tell them apart. Coming back to
        // 2016-08-05 must also send a new query, because the last one recorded was for the 6th.
        EXPECT_EQ(dayRequests().last().queryValue("startDate"), k.day);
    }
}

// A day longer than the screen scrolls under the mouse wheel down to its last row, and the wheel
// does not run on into the next day.
TEST_F(RunDayTest, TheWheelScrollsALongDayAndStaysOnIt) {
    Clock::setNow(at(2016, 8, 5, 9, 0));
    QJsonArray rows;
    // Hours 8 to 19 give twelve lessons. The hour is padded to two digits, so the first runs from
    // "08:00" to "08:50".
    for (int hour = 8; hour < 20; ++hour) {
        const QString from = QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0'));
        const QString to = QStringLiteral("%1:50").arg(hour, 2, 10, QLatin1Char('0'));
        rows.append(occ(QString::number(hour), QString::number(hour), t("课程"), "2016-08-05", from, to));
    }
    serveWeeks({{"2016-08-05", rows}});
    openDay("2016-08-05");
    ASSERT_TRUE(waitForRows(12));
    TableView *list = day_->dayView()->currentDayView()->dayTab();
    const int end = list->maximumContentOffset().y();
    ASSERT_GT(end, 0);
    // Reckons 60 pixels a notch and goes on until 180 past the end. With end = 240 that is seven
    // notches, 420 pixels, the last three of them pushing against the bottom.
    for (int notch = 0; notch * 60 < end + 180; ++notch) {
        ui::wheel(list, QPoint(0, -120));
        Clock::advance(50);
    }
    // The wheel gesture counts as finished only after this pause, so the resting offset is read
    // afterwards.
    Clock::advance(ScrollView::kWheelSettleMs);
    spin();
    EXPECT_EQ(list->contentOffset(), QPoint(0, end));
    EXPECT_EQ(day_->dateString(), "2016-08-05");
    EXPECT_EQ(pager()->contentOffset(), QPoint(375, 0));
    // Whatever the wheel asked has arrived before the count says it asked nothing.
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_EQ(dayRequests().size(), 1);
}

TEST_F(RunDayTest, FloatingAddProposesTodayWhateverDayIsShown) {
    serveWeeks({});
    struct Case {
        int hour;
        int minute;
        QX_RunCreatTimeEntity slot;
    };
    // The start is rounded up to the next half hour and a full half hour is kept: 14:00 stays,
    // 14:20 gives 14:30, 14:40 gives 15:00. The slot lasts an hour but is cut at 23:59, and 23:40
    // rolls over to midnight of the next day.
    const Case cases[] = {{14, 0, {"2016-08-05", "14:00", "15:00", false}},
                          {14, 20, {"2016-08-05", "14:30", "15:30", false}},
                          {14, 40, {"2016-08-05", "15:00", "16:00", false}},
                          {23, 10, {"2016-08-05", "23:30", "23:59", false}},
                          {23, 40, {"2016-08-06", "00:00", "01:00", false}}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.hour * 100 + k.minute);
        Clock::setNow(at(2016, 8, 5, k.hour, k.minute));
        openDay("2016-09-20");
        ASSERT_TRUE(ui::tap(day_->dayView()->addBtn()));
        auto *editor = qobject_cast<QX_RunCreatActivityController *>(nav_->topViewController());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->creatTime(), k.slot);
        EXPECT_FALSE(editor->isModify());
        nav_->popToRootViewController(false);
        spin();
        // Each case builds its screens afresh. The pointer is cleared along with the delete so
        // that nothing later uses the destroyed window.
        delete window_;
        window_ = nullptr;
        spin();
    }
}

TEST_F(RunDayTest, ARowOpensItsOccurrence) {
    Clock::setNow(at(2016, 8, 5, 9, 0));
    const QJsonArray rows = dayRows("2016-08-05");
    serveWeeks({{"2016-08-05", rows}});
    openDay("2016-08-05");
    ASSERT_TRUE(waitForRows(3));
    ASSERT_TRUE(ui::tap(row(2)));
    auto *detail = qobject_cast<QX_RunActivityMsgController *>(nav_->topViewController());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->rootEntity(), entity(rows[2].toObject()));
}

TEST_F(RunDayTest, SavesElsewhereReloadTheDayAndFailuresKeepTheRows) {
    Clock::setNow(at(2016, 8, 5, 9, 0));
    // The counter is shared with the server's handler, which holds its own reference; it is atomic
    // because the handler may run on another thread.
    std::shared_ptr<std::atomic<int>> calls = std::make_shared<std::atomic<int>>(0);
    const QJsonArray rows = dayRows("2016-08-05");
    server_.on(kModule, kWeekEndpoint, [rows, calls](const LoopbackServer::Request &request) {
        // Week queries get an empty success and do not advance the counter, so the numbered
        // replies below go to day queries only: three rows, then one row, then refusals.
        if (request.queryValue("startDate") != request.queryValue("endDate")) {
            return jsonReply({{"status", 1}, {"data", QJsonArray{}}});
        }
        const int n = (*calls)++;
        if (n == 0) {
            return jsonReply({{"status", 1}, {"data", rows}});
        }
        if (n == 1) {
            return jsonReply({{"status", 1}, {"data", QJsonArray{rows[0]}}});
        }
        return jsonReply({{"status", 0}, {"msg", t("查询失败")}});
    });
    openDay("2016-08-05");
    ASSERT_TRUE(waitForRows(3));
    NotificationCenter::defaultCenter().post("updateRunningRootData");
    ASSERT_TRUE(waitForRows(1));
    EXPECT_EQ(dayRequests().last().queryValue("startDate"), "2016-08-05");
    NotificationCenter::defaultCenter().post("updateRunningRootData");
    ASSERT_TRUE(ui::waitFor([] { return ui::visibleNotices().contains(t("查询失败")); }, 5000, "failure notice"));
    // The refused reload shows its notice but leaves the single row from the second reply in
    // place.
    EXPECT_EQ(shownRows(), 1);
}

TEST_F(RunDayTest, ALateReplyForAnotherDayIsDropped) {
    Clock::setNow(at(2016, 8, 5, 9, 0));
    serveWeeks({{"2016-08-05", dayRows("2016-08-05")},
                {"2016-08-06", QJsonArray{occ("9", "91", t("读书计划"), "2016-08-06", "09:00", "11:00")}}});
    gate_->hold("2016-08-05");
    openDay("2016-08-05");
    // The first query must have reached the server before the swipe, so that its held reply really
    // is the late one.
    ASSERT_TRUE(ui::waitFor([&] { return dayRequests().size() == 1; }, 5000, "held request"));
    swipeTo(2 * 375 - 60);
    ASSERT_TRUE(waitForRows(1));
    gate_->release("2016-08-05");
    // The late reply is handled, and nothing asked since: the shown day is as it was.
    ASSERT_TRUE(ui::waitFor([&] { return day_->weekRequestsUnderWay() == 0; }, 5000, "late reply handled"));
    spin();
    // Just the held query and the one for the 6th: dropping the late reply must not cause another
    // request. One row, not three, shows that the 5th did not overwrite the page.
    EXPECT_EQ(dayRequests().size(), 2);
    ASSERT_EQ(shownRows(), 1);
    EXPECT_EQ(day_->dayView()->currentDayView()->eventArr().first().eventName, t("读书计划"));
    EXPECT_EQ(title(), t("2016年8月6日"));
}

TEST_F(RunDayTest, TodayReturnsToTodayAndTheBackSwipeIsRefused) {
    Clock::setNow(at(2016, 8, 5, 9, 0));
    serveWeeks({{"2016-08-05", dayRows("2016-08-05")}});
    openDay("2016-10-01");
    ASSERT_TRUE(ui::tap(t("今天")));
    // The date and title change during the tap itself, so they are checked without waiting; the
    // rows depend on a reply and are waited for.
    EXPECT_EQ(day_->dateString(), "2016-08-05");
    EXPECT_EQ(day_->dayView()->dateStr(), "2016-08-05");
    EXPECT_EQ(title(), t("2016年8月5日"));
    ASSERT_TRUE(waitForRows(3));
    EXPECT_FALSE(day_->gestureRecognizerShouldBegin(nullptr));
}
