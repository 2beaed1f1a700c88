#include "ScheduleTestSupport.h"

#include "platform/ui/ScrollView.h"
#include "schedule/calendar/QX_RunningGeometry.h"
#include "schedule/calendar/QX_LunarCalendar.h"
#include "schedule/calendar/QX_RunningGridView.h"
#include "schedule/calendar/QX_RunningView.h"
#include "uikit/QX_ButtonInButton.h"
#include "uikit/QX_TwoTitleButton.h"

#include <QLabel>

using schedtest::at;
using schedtest::scrollHoursToShow;
using schedtest::spin;

namespace {
constexpr double kGridC = 375.0 / 8.0;

struct GridRecorder : QX_RunningViewDelegate {
    QList<QX_RunCreatTimeEntity> itemSlots;
    QList<QX_RunCreatTimeEntity> allDaySlots;
    QList<QX_TwoTitleButton *> circles;
    void runningViewItemAddButtonClickedWithEntity(const QX_RunCreatTimeEntity &slot) override { itemSlots << slot; }
    void runningViewAllDaysAddButtonClickedWithEntity(const QX_RunCreatTimeEntity &slot) override {
        allDaySlots << slot;
    }
    void runningViewTopDateButtonClicked(QX_TwoTitleButton *circle) override { circles << circle; }
};

// A week page shown on its own, 375 x 534 as under the schedule screen's bar.
class RunningViewTest : public ::testing::Test {
protected:
    void TearDown() override {
        host_.reset();
        spin();
    }
    QX_RunningView *showWeek(const QDate &sunday) {
        host_ = std::make_unique<QWidget>();
        host_->resize(375, 534);
        view_ = new QX_RunningView(QRect(0, 0, 375, 534), sunday, sunday.toString("yyyy-MM-dd"), host_.get());
        view_->setDelegate(&recorder_);
        host_->show();
        view_->reloadGrid();
        spin();
        return view_;
    }
    QX_RunningRootCell *cell(int column, int row) const {
        return qobject_cast<QX_RunningRootCell *>(view_->eventColView()->cellForItem(IndexPath{0, row * 7 + column}));
    }

    std::unique_ptr<QWidget> host_;
    QX_RunningView *view_ = nullptr;
    GridRecorder recorder_;
};
}  // namespace

TEST(RunningViewLunar, DayNamesThroughTheChineseCalendar) {
    struct Case {
        QDate date;
        const char *name;
    };
    const Case cases[] = {
        {QDate(2017, 1, 28), "正月"},  // Spring Festival: the first day shows the month
        {QDate(2016, 11, 29), "冬月"}, {QDate(2016, 12, 29), "腊月"}, {QDate(2017, 1, 27), "三十"},
        {QDate(2016, 8, 7), "初五"},   {QDate(2016, 8, 13), "十一"},  {QDate(2016, 8, 17), "十五"},
        {QDate(2016, 8, 23), "廿一"},  {QDate(2016, 8, 3), "七月"},
        {QDate(2017, 7, 23), "六月"},  // the leap sixth month is named like the sixth
        {QDate(2017, 7, 24), "初二"},
        // The New Years of 2027 and 2030, where a calculated calendar is a day off.
        {QDate(2027, 2, 5), "廿九"},   {QDate(2027, 2, 6), "正月"},  {QDate(2027, 2, 7), "初二"},
        {QDate(2027, 3, 7), "三十"},   {QDate(2027, 3, 8), "二月"},  {QDate(2030, 2, 2), "三十"},
        {QDate(2030, 2, 3), "正月"},   {QDate(2030, 2, 4), "初二"},
        // The ends of the table: nothing is named outside lunar 1900 to 2100.
        {QDate(1900, 1, 30), ""},      {QDate(1900, 1, 31), "正月"}, {QDate(1901, 1, 1), "十一"},
        {QDate(2100, 12, 31), "腊月"}, {QDate(2101, 1, 28), "廿九"}, {QDate(2101, 1, 29), ""},
    };
    for (const Case &k : cases) {
        EXPECT_EQ(QX_RunningView::chineseCalendarOfDate(k.date), t(k.name)) << k.date.toString().toStdString();
    }
}

namespace {
struct ReferenceMonth {
    int year;
    int month;
    int leap;
    const char *first;
    const char *fifteenth;
};
// Written by other lunar calendars than the app's table: see data/make-lunar-reference.
constexpr ReferenceMonth kReferenceMonths[] = {
#include "data/lunar-reference.inc"
};
}  // namespace

TEST(RunningViewLunar, EveryMonthOf1900To2100AgreesWithAnIndependentTable) {
    ASSERT_EQ(std::size(kReferenceMonths), 2486u);
    int newYears = 0;
    int leapMonths = 0;
    for (const ReferenceMonth &ref : kReferenceMonths) {
        const bool leap = ref.leap != 0;
        const QDate first = QDate::fromString(QString::fromLatin1(ref.first), Qt::ISODate);
        const QDate fifteenth = QDate::fromString(QString::fromLatin1(ref.fifteenth), Qt::ISODate);
        const std::string where = std::to_string(ref.year) + "/" + std::to_string(ref.month) + (leap ? " leap" : "");
        EXPECT_EQ(QX_LunarCalendar::dayOfDate(first), (QX_LunarCalendar::Day{ref.year, ref.month, leap, 1})) << where;
        EXPECT_EQ(QX_LunarCalendar::dayOfDate(fifteenth), (QX_LunarCalendar::Day{ref.year, ref.month, leap, 15}))
            << where;
        EXPECT_EQ(QX_RunningView::chineseCalendarOfDate(fifteenth), t("十五")) << where;
        const auto before = QX_LunarCalendar::dayOfDate(first.addDays(-1));
        if (before) {
            EXPECT_TRUE(before->day == 29 || before->day == 30) << where;
        }
        newYears += ref.month == 1 && !leap;
        leapMonths += leap;
    }
    EXPECT_EQ(newYears, 201);
    EXPECT_EQ(leapMonths, 74);
}

TEST_F(RunningViewTest, DateRowMarksTodayWithLunarNames) {
    Clock::setNow(at(2016, 8, 8, 10, 0));
    showWeek(QDate(2016, 8, 7));
    EXPECT_EQ(view_->topDateArr(), (QStringList{"2016-08-07", "2016-08-08", "2016-08-09", "2016-08-10", "2016-08-11",
                                                "2016-08-12", "2016-08-13"}));
    const auto &circles = view_->topDateBtnArr();
    ASSERT_EQ(circles.size(), 7);
    EXPECT_EQ(circles[0]->topLabel()->text(), "07");
    EXPECT_EQ(circles[0]->bottomLabel()->text(), t("初五"));
    EXPECT_TRUE(circles[1]->property("isToday").toBool());
    EXPECT_EQ(circles[1]->backgroundColor(), QColor(52, 141, 254));
    EXPECT_EQ(circles[2]->backgroundColor(), QColor(Qt::white));
    const double c = kGridC;
    EXPECT_EQ(QX_RunningGeometry::frameOf(circles[3]), QRectF(4 * c + 5, 5, c - 10, c - 10));

    // A week without today marks no circle.
    view_->calculateTopDateWithFirstDate(QDate(2016, 8, 14), "2016-08-14");
    for (QX_TwoTitleButton *circle : circles) {
        EXPECT_FALSE(circle->property("isToday").toBool());
    }
}

TEST_F(RunningViewTest, ShadingOfTheElapsedPartOfToday) {
    const double c = kGridC;
    struct Case {
        int minute;
        double shade;
    };
    // 10:00 shades one twelfth, 10:59 the whole slot; the line sits in the last twelfth.
    for (const Case k : {Case{0, c / 12}, Case{4, c / 12}, Case{5, 2 * c / 12}, Case{59, c}}) {
        SCOPED_TRACE(k.minute);
        Clock::setNow(at(2016, 8, 8, 10, k.minute));
        showWeek(QDate(2016, 8, 7));
        QX_RunningRootCell *now = cell(1, 10);
        ASSERT_NE(now, nullptr);
        EXPECT_FALSE(now->bgView()->isHidden());
        EXPECT_EQ(now->bgViewFrame(), QRectF(0, 0, c, k.shade));
        EXPECT_EQ(now->bgLineViewFrame(), QRectF(0, k.shade - c / 12, c, c / 12));
        EXPECT_FALSE(now->bgLineView()->isHidden());
        // Earlier slots of today and every slot of an earlier day are fully shaded; later ones not.
        EXPECT_EQ(cell(1, 9)->bgViewFrame(), QRectF(0, 0, c, c));
        EXPECT_FALSE(cell(1, 9)->bgView()->isHidden());
        EXPECT_FALSE(cell(0, 23)->bgView()->isHidden());
        EXPECT_TRUE(cell(1, 11)->bgView()->isHidden());
        EXPECT_TRUE(cell(2, 0)->bgView()->isHidden());
    }
}

TEST_F(RunningViewTest, LineCallbackTakesTheLineInGridCoordinates) {
    const double c = kGridC;
    Clock::setNow(at(2016, 8, 10, 14, 20));
    showWeek(QDate(2016, 8, 7));
    QList<QRectF> reported;
    view_->setCellBgLineBlock([&reported](const QRectF &rect) { reported << rect; });
    view_->reloadGrid();
    spin();
    ASSERT_EQ(reported.size(), 1);
    // Wednesday is column 3, 14:20 is the fifth step of the 14:00 row.
    EXPECT_EQ(reported[0], QRectF(3 * c, 14 * c + 4 * c / 12, c, c / 12));
    EXPECT_TRUE(cell(3, 14)->bgLineView()->isHidden());
}

TEST_F(RunningViewTest, AWeekWithoutTodayHasNoShadeOrLineInTheFuture) {
    Clock::setNow(at(2016, 8, 8, 10, 0));
    showWeek(QDate(2016, 8, 14));
    for (int column = 0; column < 7; ++column) {
        EXPECT_TRUE(cell(column, 10)->bgView()->isHidden());
    }
    showWeek(QDate(2016, 7, 31));
    EXPECT_FALSE(cell(6, 23)->bgView()->isHidden());
}

TEST_F(RunningViewTest, HourAreaScrollsSoTheCurrentHourIsTheFourthRow) {
    const double c = kGridC;
    const double visible = 534 - 2 * c;
    struct Case {
        int hour;
        double offset;
    };
    for (const Case k : {Case{1, 0}, Case{3, 0}, Case{10, 7 * c}, Case{23, 24 * c - visible}}) {
        SCOPED_TRACE(k.hour);
        Clock::setNow(at(2016, 8, 8, k.hour, 30));
        showWeek(QDate(2016, 8, 7));
        EXPECT_EQ(view_->verticalScrollView()->contentOffset(), QPoint(0, qRound(k.offset)));
    }
}

TEST_F(RunningViewTest, SlotPlusProposesTheSlotsHour) {
    Clock::setNow(at(2016, 8, 5, 9, 0));
    showWeek(QDate(2016, 7, 31));
    struct Case {
        int row;
        const char *start;
        const char *stop;
    };
    // 09:00 shows the rows from 06:00 on: 23:00 and 00:00 are scrolled to first.
    for (const Case k : {Case{8, "08:00", "09:00"}, Case{23, "23:00", "23:59"}, Case{0, "00:00", "01:00"}}) {
        SCOPED_TRACE(k.row);
        scrollHoursToShow(view_, k.row);
        // Friday 5 August is column 5.
        QX_RunningRootCell *slot = cell(5, k.row);
        ASSERT_NE(slot, nullptr);
        ASSERT_TRUE(ui::tap(slot));
        EXPECT_EQ(view_->currentItemIndex(), k.row * 7 + 5);
        EXPECT_TRUE(slot->addBtn()->isVisible());
        ASSERT_TRUE(ui::tap(slot->addBtn()));
        ASSERT_FALSE(recorder_.itemSlots.isEmpty());
        const QX_RunCreatTimeEntity proposed = recorder_.itemSlots.last();
        EXPECT_EQ(proposed.curDate, "2016-8-5");
        EXPECT_EQ(proposed.staTime, k.start);
        EXPECT_EQ(proposed.stopTime, k.stop);
        EXPECT_FALSE(proposed.isAllDay);
    }
    // Only the slot tapped last shows its "+"; hiding clears it.
    EXPECT_FALSE(cell(5, 8)->addBtn()->isVisible());
    view_->hiddenAddButton();
    EXPECT_FALSE(cell(5, 0)->addBtn()->isVisible());
}

TEST_F(RunningViewTest, AllDayPlusProposesTheNextHalfHourOnThatDay) {
    struct Case {
        int hour;
        int minute;
        const char *start;
        const char *stop;
    };
    // Past 23:00 the proposal stays on the tapped day and never reads 24:00 or later.
    const Case cases[] = {{9, 0, "09:00", "10:00"},   {9, 10, "09:30", "10:30"}, {9, 30, "09:30", "10:30"},
                          {9, 31, "10:00", "11:00"},  {9, 45, "10:00", "11:00"}, {23, 0, "23:00", "23:59"},
                          {23, 10, "23:30", "23:59"}, {23, 45, "23:30", "23:59"}};
    for (const Case &k : cases) {
        SCOPED_TRACE(std::to_string(k.hour) + ":" + std::to_string(k.minute));
        Clock::setNow(at(2016, 8, 8, k.hour, k.minute));
        showWeek(QDate(2016, 7, 31));
        QX_ButtonInButton *friday = view_->allDayEventBtnArr().at(6);
        ASSERT_TRUE(ui::tap(friday));
        EXPECT_TRUE(friday->insideBtn()->isVisible());
        EXPECT_FALSE(view_->allDayEventBtnArr().at(5)->insideBtn()->isVisible());
        ASSERT_TRUE(ui::tap(friday->insideBtn()));
        ASSERT_FALSE(recorder_.allDaySlots.isEmpty());
        const QX_RunCreatTimeEntity proposed = recorder_.allDaySlots.last();
        EXPECT_EQ(proposed.curDate, "2016-8-5");
        EXPECT_EQ(proposed.staTime, k.start);
        EXPECT_EQ(proposed.stopTime, k.stop);
        EXPECT_TRUE(proposed.isAllDay);
    }
}

TEST_F(RunningViewTest, SelectingASlotAndAnAllDayCellExcludeEachOther) {
    Clock::setNow(at(2016, 8, 8, 9, 0));
    showWeek(QDate(2016, 8, 7));
    scrollHoursToShow(view_, 1);
    QX_RunningRootCell *slot = cell(2, 1);
    ASSERT_TRUE(ui::tap(slot));
    EXPECT_TRUE(slot->addBtn()->isVisible());
    QX_ButtonInButton *monday = view_->allDayEventBtnArr().at(2);
    ASSERT_TRUE(ui::tap(monday));
    EXPECT_FALSE(slot->addBtn()->isVisible());
    EXPECT_TRUE(monday->insideBtn()->isVisible());
    ASSERT_TRUE(ui::tap(slot));
    EXPECT_FALSE(monday->insideBtn()->isVisible());
}

TEST_F(RunningViewTest, DateCircleIsDisabledUntilItsReceiverEnablesIt) {
    Clock::setNow(at(2016, 8, 8, 9, 0));
    showWeek(QDate(2016, 8, 7));
    QX_TwoTitleButton *wednesday = view_->topDateBtnArr().at(3);
    ASSERT_TRUE(ui::tap(wednesday));
    ASSERT_EQ(recorder_.circles.size(), 1);
    EXPECT_EQ(recorder_.circles[0], wednesday);
    EXPECT_EQ(wednesday->property("tag").toInt(), 103);
    EXPECT_FALSE(wednesday->isEnabled());
}

TEST(RunCreatTimeEntity, ProposalsFromNowNeverPassMidnight) {
    struct Case {
        QTime now;
        bool mayMove;
        const char *start;
        const char *stop;
        bool nextDay;
    };
    const Case cases[] = {
        {QTime(14, 0), true, "14:00", "15:00", false},  {QTime(14, 20), true, "14:30", "15:30", false},
        {QTime(14, 40), true, "15:00", "16:00", false}, {QTime(22, 50), true, "23:00", "23:59", false},
        {QTime(23, 0), true, "23:00", "23:59", false},  {QTime(23, 30), true, "23:30", "23:59", false},
        {QTime(23, 31), true, "00:00", "01:00", true},  {QTime(23, 59), false, "23:30", "23:59", false},
        {QTime(0, 0), false, "00:00", "01:00", false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.now.toString().toStdString());
        const auto times = QX_RunCreatTimeEntity::proposedTimesAt(k.now, k.mayMove);
        EXPECT_EQ(times.staTime, k.start);
        EXPECT_EQ(times.stopTime, k.stop);
        EXPECT_EQ(times.nextDay, k.nextDay);
    }
    EXPECT_EQ(QX_RunCreatTimeEntity::dayWithoutLeadingZeros(QDate(2016, 8, 5)), "2016-8-5");
    EXPECT_EQ(QX_RunCreatTimeEntity::dayWithoutLeadingZeros(QDate(2016, 12, 25)), "2016-12-25");
}
