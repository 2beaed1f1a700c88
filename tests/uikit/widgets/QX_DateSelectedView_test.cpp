/*
 * Drives the date and time card with a finger on its wheels and buttons and compares the chosen
 * value, the wheel rows and the answers it gives. make() pins the project's clock, opens the card
 * without its fade and records answers in results_; turn() then drags a wheel. A wheel holds its
 * values many times over, and after a pick it returns to the same value in the middle copy, so
 * expected rows read as 25 times the length of one copy plus the value's index. The clock is
 * shared state, so TearDown gives it back to the system.
 */
#include "KitTestSupport.h"

#include "platform/foundation/Clock.h"
#include "uikit/QX_DateSelectedView.h"
#include "uikit/QX_KitButton.h"
#include "uikit/QX_KitPickerView.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QTimeZone>

namespace {

QDateTime shanghai(int y, int m, int d, int h = 10, int min = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min), QTimeZone("Asia/Shanghai"));
}

class DateSelectedViewTest : public ::testing::Test {
protected:
    void SetUp() override { screen_ = kit::makeScreen(); }
    void TearDown() override { Clock::useSystemClock(); }

    // The clock is set before the view is built, so whatever the view takes as today is this
    // moment. The screen holds the view until it is cancelled; tests that loop cancel it
    // themselves so that cards do not pile up.
    QX_DateSelectedView *make(const QDateTime &today) {
        Clock::setNow(today);
        auto *view = new QX_DateSelectedView(QRect());
        view->showInView(screen_.get(), false);
        view->getResultStringWithBlock([this](const QString &text) { results_.append(text); });
        kit::spin();
        return view;
    }

    // Turns a wheel by `rows` rows with a finger (positive: later values come into the middle).
    static void turn(QX_DateSelectedView *view, int component, int rows) {
        QX_KitPickerView *picker = view->picker();
        const QRect wheel = picker->rectForComponent(component);
        const int rowHeight = int(picker->rowHeightForComponent(component));
        // The drag starts 40 points from the middle on the side it moves away from: for positive
        // rows it starts below and goes up by that many row heights, for negative rows it starts
        // above and goes down.
        const QPoint from(wheel.center().x(), picker->height() / 2 + (rows > 0 ? 40 : -40));
        kit::drag(picker, from, from - QPoint(0, rows * rowHeight));
        kit::spin();
    }

    std::unique_ptr<QWidget> screen_;
    QStringList results_;
};

TEST_F(DateSelectedViewTest, NewViewShowsTodayOnTheMiddleCopies) {
    auto *view = make(shanghai(2027, 5, 17, 9, 41));
    EXPECT_EQ(view->dateString(), QStringLiteral("2027-05-17"));
    EXPECT_EQ(view->timeString(), QStringLiteral("09:41"));
    QX_KitPickerView *picker = view->picker();
    // One copy holds 45 years and starts at the current one, so this year is index 0 and the row
    // is 1125.
    EXPECT_EQ(picker->selectedRowInComponent(0), 25 * 45);
    EXPECT_EQ(picker->selectedRowInComponent(1), 25 * 12 + 4);
    // May has 31 days, so the day wheel's copy is 31 long and the 17th is index 16: row 791.
    EXPECT_EQ(picker->selectedRowInComponent(2), 25 * 31 + 16);
    EXPECT_EQ(picker->titleForSelectedRow(0), QStringLiteral("2027年"));
    EXPECT_EQ(picker->titleForSelectedRow(1), QStringLiteral("5月"));
    EXPECT_EQ(picker->titleForSelectedRow(2), QStringLiteral("17日"));
    EXPECT_EQ(view->daterLab()->text(), QStringLiteral("选择日期"));
    // The year wheel reads Y − 4 … Y + 40 in circle order.
    EXPECT_EQ(view->yearArr().first(), QStringLiteral("2027"));
    // Index 40 is the last year ahead, 2067; the circle then goes on with 2023 at index 41 and
    // closes with 2026 at index 44.
    EXPECT_EQ(view->yearArr().at(40), QStringLiteral("2067"));
    EXPECT_EQ(view->yearArr().last(), QStringLiteral("2026"));
}

TEST_F(DateSelectedViewTest, ThirtyFirstOfJanuaryToFebruaryTakesTheLastDay) {
    struct Case {
        int year;
        QString expected;
    };
    const Case cases[] = {{2027, "2027-02-28"}, {2028, "2028-02-29"}};
    for (const Case &c : cases) {
        // One fixture serves both rounds, so the answer of the first year must go before the
        // second is checked.
        results_.clear();
        auto *view = make(shanghai(c.year, 1, 31));
        // Moves only the month wheel, from 1 to 2; the day 31 does not exist there and has to come
        // down to 28 or 29.
        turn(view, 1, 1);
        EXPECT_EQ(view->dateString(), c.expected);
        EXPECT_EQ(view->picker()->titleForSelectedRow(1), QStringLiteral("2月"));
        EXPECT_EQ(view->picker()->titleForSelectedRow(2), c.expected.right(2) + QStringLiteral("日"));
        // After the pick the month wheel is back on the middle copy.
        EXPECT_EQ(view->picker()->selectedRowInComponent(1), 25 * 12 + 1);
        kit::tap(view->sureBtn());
        EXPECT_EQ(results_, QStringList{c.expected});
        // The card stays open after it has answered, so it is removed here before the next round
        // opens another.
        view->cancelAction();
        kit::spin();
    }
}

TEST_F(DateSelectedViewTest, DaysInFebruaryFollowTheLeapYearRule) {
    struct Case {
        // The year the clock stands at. It is picked so that the preset lies on the year wheel,
        // which ends 40 years ahead: from 2027 it stops at 2067 and never offers 2100, so that
        // case starts in 2099.
        int today;
        int presetYear;
        int days;
    };
    // 2100 is divisible by 100 and not by 400: a common year. 2000 is a leap year.
    const Case cases[] = {{2027, 2028, 29}, {2027, 2027, 28}, {2099, 2100, 28}, {1999, 2000, 29}};
    for (const Case &c : cases) {
        auto *view = make(shanghai(c.today, 6, 1));
        view->setSelectYear(c.presetYear, 2, 1, true);
        EXPECT_EQ(view->daysInSelectMonth(), c.days) << c.presetYear;
        // The wheel carries 50 copies of the month, 29 * 50 = 1450 rows in a leap February and
        // 1400 otherwise, so a change of month length changes the row count too.
        EXPECT_EQ(view->picker()->numberOfRowsInComponent(2), c.days * 50) << c.presetYear;
        view->cancelAction();
        kit::spin();
    }
}

TEST_F(DateSelectedViewTest, YearWheelWrapsBothWays) {
    auto *view = make(shanghai(2027, 3, 10));
    // Five rows back from index 0 is row 1120, which is index 40 of copy 24: 2067. The wheel then
    // comes to rest on index 40 of copy 25.
    turn(view, 0, -5);  // down past Y − 4
    EXPECT_EQ(view->year(), 2067);
    EXPECT_EQ(view->dateString(), QStringLiteral("2067-03-10"));
    EXPECT_EQ(view->picker()->selectedRowInComponent(0), 25 * 45 + 40);
    turn(view, 0, 1);  // on past Y + 40
    EXPECT_EQ(view->year(), 2023);
    EXPECT_EQ(view->picker()->selectedRowInComponent(0), 25 * 45 + 41);
}

TEST_F(DateSelectedViewTest, DayWheelWrapsAndJumpsBackToTheMiddle) {
    auto *view = make(shanghai(2027, 4, 29));
    // The 29th is row 25 * 30 + 28 = 778; two more make 780, the first row of copy 26. Only the
    // day wraps, and the month stays April.
    turn(view, 2, 2);  // 29 → 30 → 1 of the next copy (April has 30 days)
    EXPECT_EQ(view->dateString(), QStringLiteral("2027-04-01"));
    EXPECT_EQ(view->picker()->selectedRowInComponent(2), 25 * 30);
}

TEST_F(DateSelectedViewTest, PresetsWithZerosTakeToday) {
    auto *view = make(shanghai(2027, 8, 9));
    // A preset that differs from today in year, month and day, so that the zeros below visibly
    // bring back all three.
    view->setSelectYear(2029, 11, 3, true);
    EXPECT_EQ(view->dateString(), QStringLiteral("2029-11-03"));
    EXPECT_EQ(view->picker()->titleForSelectedRow(0), QStringLiteral("2029年"));
    view->setSelectYear(0, 0, 0, true);
    EXPECT_EQ(view->dateString(), QStringLiteral("2027-08-09"));
    EXPECT_EQ(view->picker()->titleForSelectedRow(1), QStringLiteral("8月"));
    EXPECT_EQ(view->picker()->titleForSelectedRow(2), QStringLiteral("9日"));
}

TEST_F(DateSelectedViewTest, TimeModeWrapsHoursAndMinutes) {
    auto *view = make(shanghai(2027, 8, 9, 7, 5));
    view->setDateViewType(1);
    EXPECT_EQ(view->daterLab()->text(), QStringLiteral("选择时间"));
    EXPECT_EQ(view->picker()->numberOfComponents(), 2);
    // Each value wraps on its own: 25 becomes 1 and 61 becomes 1, and the extra minute hour is not
    // carried, or the time would read 02:01.
    view->setSelectHour(25, 61, 0, true);
    EXPECT_EQ(view->timeString(), QStringLiteral("01:01"));
    EXPECT_EQ(view->picker()->titleForSelectedRow(0), QStringLiteral("01时"));

    // Row 601 less 2 is 599, index 23 of copy 24; recentred, it is row 623.
    turn(view, 0, -2);  // 01 → 23 of the copy before, then back to the middle
    EXPECT_EQ(view->timeString(), QStringLiteral("23:01"));
    EXPECT_EQ(view->picker()->selectedRowInComponent(0), 25 * 24 + 23);
    // Minute 01 turns back to 59 while the hour stays 23, so the wheels do not carry into each
    // other.
    turn(view, 1, -2);
    EXPECT_EQ(view->timeString(), QStringLiteral("23:59"));

    kit::tap(view->sureBtn());
    kit::tap(view->sureBtn());
    EXPECT_EQ(results_, (QStringList{"23:59", "23:59"})) << "the view stays and answers each time";
}

TEST_F(DateSelectedViewTest, CancelRemovesWithoutAnswer) {
    // Cancelling deletes the view, so the test holds it by a QPointer, which turns null instead of
    // dangling.
    QPointer<QX_DateSelectedView> view = make(shanghai(2027, 8, 9));
    kit::tap(view->cancelBtn());
    kit::spin();
    EXPECT_TRUE(view.isNull());
    EXPECT_TRUE(results_.isEmpty());
}

TEST_F(DateSelectedViewTest, ScreenshotsShowTheChosenDateAndTime) {
    auto *view = make(shanghai(2027, 8, 9, 14, 30));
    EXPECT_EQ(view->daterContentView()->geometry(), QRect(40, 200, 295, 200));
    kit::screenshot(screen_.get(), QStringLiteral("uikit-dateselectedview-date"));
    EXPECT_EQ(view->daterLab()->text(), QStringLiteral("选择日期"));
    EXPECT_EQ((QStringList{view->picker()->titleForSelectedRow(0), view->picker()->titleForSelectedRow(1),
                           view->picker()->titleForSelectedRow(2)}),
              (QStringList{"2027年", "8月", "9日"}));
    EXPECT_TRUE(view->cancelBtn()->isVisible());
    EXPECT_TRUE(view->sureBtn()->isVisible());
    // The point (5, 5) lies outside the card, whose left edge is at 40, so it shows the veil over
    // the screen alone.
    const QImage dimmed = screen_->grab().toImage();
    EXPECT_LT(dimmed.pixelColor(5, 5).red(), 255) << "the screen behind the card is dimmed";

    view->setDateViewType(1);
    kit::screenshot(screen_.get(), QStringLiteral("uikit-dateselectedview-time"));
    EXPECT_EQ(view->daterLab()->text(), QStringLiteral("选择时间"));
    EXPECT_EQ(view->picker()->numberOfComponents(), 2);
    EXPECT_EQ(view->picker()->titleForSelectedRow(0).left(2), QStringLiteral("14"));
    EXPECT_EQ(view->picker()->titleForSelectedRow(1).left(2), QStringLiteral("30"));
}

// The card fades in over 0.35 s on the project's clock.
TEST_F(DateSelectedViewTest, FadesInOnTheClock) {
    // Does not go through make(), which opens the card without the fade this test is about.
    Clock::setNow(shanghai(2027, 8, 9));
    auto *view = new QX_DateSelectedView(QRect());
    view->showInView(screen_.get(), true);
    auto *fade = qobject_cast<QGraphicsOpacityEffect *>(view->graphicsEffect());
    ASSERT_NE(fade, nullptr);
    EXPECT_DOUBLE_EQ(fade->opacity(), 0.0);
    // Half of the 350 ms. The bounds are wide because the test fixes that the fade is under way,
    // not the shape of its curve.
    Clock::advance(175);
    EXPECT_GT(fade->opacity(), 0.2);
    EXPECT_LT(fade->opacity(), 0.8);
    Clock::advance(175);
    EXPECT_EQ(view->graphicsEffect(), nullptr) << "fully shown, the card paints without the effect";
}

}  // namespace
