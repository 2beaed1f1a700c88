/*
 * Drives a period editor and a labelled row through taps in a window, then checks button texts,
 * enabled states, collected periods and posted notices. The fixture holds the window, a delegate
 * spy and a list of notices. A test calls show() or showSlot() first, fills the editor from a
 * slot, a stored period or nothing, taps, and reads the result back through collectPeriod() or the
 * buttons. Weekday codes run from 0 for Sunday to 6 for Saturday, and the chosen days decide
 * whether the end date counts at all.
 */
#include "RunCreatTestSupport.h"

#include "platform/ui/AlertController.h"
#include "uikit/QX_TapGestureRecognizer.h"
#include "uikit/QX_TwoTitleButton.h"

#include "uikit/QX_KitScreen.h"

#include <QLabel>

namespace rct = runcreattest;

namespace {

// Records what the period editor asks of its form.
struct MoreTimeFormSpy : QX_RunCreatActMoreTimeViewDelegate {
    // Stores the button's text rather than its pointer, so the list can still be compared once the
    // row is gone. A null recognizer or a missing left button still adds an entry, a null string,
    // so the call itself is not lost.
    void addMoreTimes(QX_TapGestureRecognizer *tap) override {
        taps.append(tap && tap->leftBtn() ? tap->leftBtn()->text() : QString());
    }
    void moreViewdeleteMoreTimes(qint64 tag) override { deleted.append(tag); }
    // One entry per call, in call order; comparing with a one-element list therefore also proves
    // that the report came once and not twice.
    QStringList taps;
    QList<qint64> deleted;
};

// Builds a stored period without checking its texts, so that tests can pass cut-off dates such as
// "2016". The cycle is a comma-separated list of weekday codes in picking order, and allDay is the
// text "0" or "1".
QX_RunCreatActTimesEntity moreTimePeriod(const QString &begin, const QString &end, const QString &cycle,
                                         const QString &place = QStringLiteral("A201"),
                                         const QString &allDay = QStringLiteral("0")) {
    QX_RunCreatActTimesEntity p;
    // The stored-period test reads this id back through loadedPeriod() to see that the editor kept
    // the period it was filled with.
    p.eventTimeId = "701";
    p.eventId = "77";
    p.isAllDay = allDay;
    p.eventPlace = place;
    p.beginDate = begin;
    p.endDate = end;
    p.cycleValue = cycle;
    return p;
}

// One period editor on a screen of its own, in a window.
class RunCreatMoreTimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application::reset();
        NotificationCenter::defaultCenter().addObserver(&recorder_, QString(), [this](const Notification &n) {
            // The prefix lets in both RunSelectDateNoti and RunSelectTimeNoti, the two names the
            // tests compare with, in the order they arrive.
            if (n.name.startsWith(QLatin1String("RunSelect"))) {
                posted_.append(n.name);
            }
        });
    }
    void TearDown() override {
        // The observer's lambda captures this fixture, so it has to go before the fixture does; a
        // notice posted later would otherwise write into a destroyed posted_.
        NotificationCenter::defaultCenter().removeObserver(&recorder_);
        delete window_;
        rct::settle();
        Application::reset();
        // The rounding test sets the clock to fixed moments in July 2016. Without this step, later
        // tests in the same process would go on reading that time.
        Clock::useSystemClock();
    }

    // Replaces the previous window and editor, so a loop over cases can call it again and start
    // without the last case's choices. Pointers taken from the earlier editor must not be used
    // afterwards. The spy and posted_ are not cleared here and carry over.
    QX_RunCreatActMoreTimeView *show(bool isMore, qint64 index = 0) {
        delete window_;
        rct::settle();
        window_ = new Window;
        auto *screen = new ViewController;
        window_->setRootViewController(screen);
        // The frame has to fit the kind of editor: the tests expect 300 for the main period and
        // 350 for a further one, the extra 50 being the header with title and delete button.
        const int height = isMore ? QX_RunCreatActMoreTimeView::kMoreHeight : QX_RunCreatActMoreTimeView::kMainHeight;
        editor_ = new QX_RunCreatActMoreTimeView(QRectF(0, 64, 375, height), index, isMore, screen);
        // The spy is a member of the fixture and TearDown deletes the window before members are
        // destroyed, so the delegate is still there while the window is taken down.
        editor_->setDelegate(&spy_);
        window_->makeKeyAndVisible();
        rct::settle();
        return editor_;
    }
    // Fills a fresh editor with an empty place, which is why the place field then shows its
    // placeholder.
    QX_RunCreatActMoreTimeView *showSlot(const QX_RunCreatTimeEntity &slot, bool isMore = false) {
        show(isMore);
        editor_->getCreatActMoreTimesViewWith(slot, QString());
        return editor_;
    }
    // A failed ASSERT leaves just this helper, not the calling test; the test runs on and its
    // later expectations may fail as a consequence. Look at the first failure reported. The same
    // holds for tapDate() and tapWeekday().
    void tapTime(QX_KitButton *button, int hour, int minute) {
        ASSERT_TRUE(ui::tap(button));
        ASSERT_TRUE(rct::pickTime(hour, minute));
    }
    // The button must be enabled for its picker to open. For the end date this means choosing a
    // repeat day first. The month counts from 1, so 7 is July.
    void tapDate(QX_KitButton *button, int year, int month, int day) {
        ASSERT_TRUE(ui::tap(button));
        ASSERT_TRUE(rct::pickDate(year, month, day));
    }
    // Toggles the day: a second tap on the same code takes it out of the selection again.
    void tapWeekday(int code) { ASSERT_TRUE(ui::tap(editor_->weekdayButton(code))); }

    QObject recorder_;
    // Collects over the whole test; a test with several phases clears it before the phase whose
    // notices it wants to check.
    QStringList posted_;
    MoreTimeFormSpy spy_;
    // Owned by the fixture and deleted in show() and TearDown(). It starts as null, so the delete
    // in the first show() does nothing.
    Window *window_ = nullptr;
    QX_RunCreatActMoreTimeView *editor_ = nullptr;
};

// A Tuesday, weekday code 2. The month has no leading zero: the buttons show it as 7月, while
// collectPeriod() pads it to "2016-07-26". The last value is the all-day flag.
const QX_RunCreatTimeEntity kMoreTimeSlot{"2016-7-26", "08:00", "09:00", false};

}  // namespace

// ---- The labelled row -------------------------------------------------------------------------

TEST(RunCreatLabelledRow, PartsExistOnlyOnceTheirFrameIsGiven) {
    QWidget host;
    host.resize(375, 100);
    auto *row = new QX_RunCreatActView(QRectF(0, 10, 375, 40), &host);
    row->setTitleFrame(QRectF(10, 5, 80, 30));
    host.show();
    rct::settle();
    EXPECT_NE(row->titleLabel(), nullptr);
    EXPECT_TRUE(row->titleLabel()->isVisible());
    EXPECT_EQ(row->titleLabel()->geometry(), QRect(10, 5, 80, 30));
    EXPECT_EQ(row->titleLabel()->font().pixelSize(), QX_KitScreen::systemFont(14).pixelSize());
    // Unlike the buttons, the text field already exists before it has a frame; it is merely
    // hidden. Code that tests for a missing field must look at visibility, not at null.
    EXPECT_FALSE(row->titleTf()->isVisible());
    EXPECT_EQ(row->leftBtn(), nullptr);
    EXPECT_EQ(row->midBtn(), nullptr);
    EXPECT_EQ(row->imgView(), nullptr);
    EXPECT_EQ(row->tapCover(), nullptr);
    row->setTitleTfFrame(QRectF(100, 5, 200, 30));
    EXPECT_TRUE(row->titleTf()->isVisible());
    EXPECT_EQ(row->titleTf()->geometry(), QRect(100, 5, 200, 30));
    row->setLeftBtnFrame(QRectF(300, 5, 60, 30));
    // After cleaning, the accessors return null again, so part pointers fetched earlier must be
    // dropped.
    row->cleanSubViews();
    rct::settle();
    EXPECT_EQ(row->titleLabel(), nullptr);
    EXPECT_EQ(row->titleTf(), nullptr);
    EXPECT_EQ(row->leftBtn(), nullptr);
}

TEST(RunCreatLabelledRow, TappableRowReportsTapsOnItsButtonsThroughTheRecognizer) {
    Application::reset();
    Window window;
    auto *screen = new ViewController;
    window.setRootViewController(screen);
    auto *row = new QX_RunCreatActView(QRectF(0, 100, 375, 40), screen);
    row->setLeftBtnFrame(QRectF(0, 5, 200, 30));
    row->leftBtn()->setText(t("更多选项"));
    row->setRigBtnFrame(QRectF(250, 5, 100, 30));
    int clicks = 0;
    QObject::connect(row->leftBtn(), &QAbstractButton::clicked, [&] { ++clicks; });
    QList<QAbstractButton *> reported;
    QX_TapGestureRecognizer *tap = row->tap();
    tap->setAction([&](QX_KitTapRecognizer *r) {
        // The action receives the base recognizer type. The downcast holds because the action is
        // set on the QX_TapGestureRecognizer that the row itself returned.
        reported.append(static_cast<QX_TapGestureRecognizer *>(r)->leftBtn());
    });
    // Asking again must return the same recognizer and leave a single cover in the row.
    EXPECT_EQ(row->tap(), tap);
    EXPECT_EQ(row->findChildren<QWidget *>("runCreatRowCover").size(), 1);
    EXPECT_EQ(tap->leftBtn(), row->leftBtn());
    EXPECT_EQ(tap->rightBtn(), row->rigBtn());
    window.makeKeyAndVisible();
    rct::settle();
    // The button lies under the cover: the finger reaches the cover, not the button.
    EXPECT_TRUE(ui::tap(row->tapCover(), row->leftBtn()->geometry().center()));
    rct::settle();
    EXPECT_EQ(clicks, 0);
    ASSERT_EQ(reported.size(), 1);
    EXPECT_EQ(reported.first(), row->leftBtn());
    Application::reset();
}

// ---- Fills and display dates ------------------------------------------------------------------

TEST_F(RunCreatMoreTimeTest, NewPeriodFromASlot) {
    showSlot(kMoreTimeSlot);
    EXPECT_EQ(editor_->starDateBtn()->text(), t("2016年7月26日  星期二"));
    EXPECT_EQ(editor_->stopDateBtn()->text(), t("2016年7月26日  星期二"));
    EXPECT_EQ(editor_->startimeBtn()->text(), "08:00");
    EXPECT_EQ(editor_->stopTimeBtn()->text(), "09:00");
    EXPECT_TRUE(editor_->repArr().isEmpty());
    for (int code = 0; code < 7; ++code) {
        EXPECT_FALSE(editor_->weekdayButton(code)->isChecked());
        // The tag is 5000 plus the weekday code, so Sunday has 5000 and Saturday 5006.
        EXPECT_EQ(editor_->weekdayButton(code)->property("tag").toInt(), 5000 + code);
    }
    // No repeat day is chosen yet, so the end date is tied to the start date and cannot be picked.
    EXPECT_FALSE(editor_->stopDateBtn()->isEnabled());
    EXPECT_FALSE(editor_->isAllDay());
    EXPECT_EQ(editor_->height(), 300);
    EXPECT_EQ(editor_->bottomView()->leftBtn()->text(), t("更多选项"));
    EXPECT_EQ(editor_->timesNameView(), nullptr);
    EXPECT_EQ(editor_->addsField()->placeholderText(), t("添加地点"));
    // The day view's slots carry zeros; they are shown as given and read back alike.
    editor_->getCreatActMoreTimesViewWith(QX_RunCreatTimeEntity{"2016-08-05", "09:00", "10:00", true}, "B102");
    EXPECT_EQ(editor_->starDateBtn()->text(), t("2016年08月05日  星期五"));
    EXPECT_EQ(editor_->addsField()->text(), "B102");
    EXPECT_TRUE(editor_->isAllDay());
    EXPECT_FALSE(editor_->startimeBtn()->isEnabled());
    // The start button is disabled for an all-day period, yet its time is still collected.
    EXPECT_EQ(editor_->collectPeriod().beginDate, "2016-08-05 09:00");
}

TEST_F(RunCreatMoreTimeTest, FurtherPeriodHeaderAndDeleteTag) {
    show(true, 2);
    EXPECT_EQ(editor_->height(), 350);
    EXPECT_EQ(editor_->timeTitle()->text(), t("时段3"));
    // The tag is 1000 plus ten times the index: index 2 gives 1020, index 0 gives 1000. The title
    // counts from one, so the same index 2 reads 时段3.
    EXPECT_EQ(editor_->deleteBtn()->property("tag").toInt(), 1020);
    EXPECT_EQ(editor_->bottomView()->leftBtn()->text(), t("添加更多时段"));
    // Below the 50 of the header come 250 of fields, which leaves the last 50 of the 350 for the
    // bottom row.
    EXPECT_EQ(editor_->bottomView()->geometry().top(), 50 + 250);
    // Renumbering a live editor has to change title and delete tag together, or the form would be
    // told to delete another period than the one shown.
    editor_->setSlotIndex(0);
    EXPECT_EQ(editor_->timeTitle()->text(), t("时段1"));
    EXPECT_EQ(editor_->deleteBtn()->property("tag").toInt(), 1000);

    // Delete asks first; "取消" keeps the period, "删除" reports the tag.
    ASSERT_TRUE(ui::tap(editor_->deleteBtn()));
    rct::settle();
    ui::AlertInfo sheet = ui::readAlert();
    ASSERT_TRUE(sheet.present);
    EXPECT_EQ(sheet.title, t("确定删除"));
    EXPECT_TRUE(sheet.actions.contains(t("删除")));
    EXPECT_TRUE(sheet.actions.contains(t("取消")));
    ASSERT_TRUE(ui::tapAlertAction(t("取消")));
    rct::settle();
    EXPECT_TRUE(spy_.deleted.isEmpty());
    ASSERT_TRUE(ui::tap(editor_->deleteBtn()));
    rct::settle();
    ASSERT_TRUE(ui::tapAlertAction(t("删除")));
    rct::settle();
    // The tag reported is the renumbered 1000, not the 1020 the editor was built with.
    EXPECT_EQ(spy_.deleted, QList<qint64>{1000});

    // The bottom row reports its button, whatever part of it is tapped.
    ASSERT_TRUE(ui::tap(editor_->bottomView()->tapCover(), QPoint(20, 20)));
    rct::settle();
    EXPECT_EQ(spy_.taps, QStringList{t("添加更多时段")});
}

TEST_F(RunCreatMoreTimeTest, StoredPeriodFillKeepsThePickingOrderOfItsRepeatDays) {
    show(true);
    editor_->getModifyActMoreTimesViewWith(
        moreTimePeriod("2016-07-25 08:00:00", "2016-09-30 09:35:00", "3,1", t("计算机楼B102"), "1"), t("别处"));
    EXPECT_EQ(editor_->starDateBtn()->text(), t("2016年7月25日  星期一"));
    EXPECT_EQ(editor_->stopDateBtn()->text(), t("2016年9月30日  星期五"));
    EXPECT_EQ(editor_->startimeBtn()->text(), "08:00");
    EXPECT_EQ(editor_->stopTimeBtn()->text(), "09:35");
    // The days stay in stored order, 3 before 1; sorting them would change the cycle text that
    // collectPeriod() writes back.
    EXPECT_EQ(editor_->repArr(), (QStringList{"3", "1"}));
    EXPECT_TRUE(editor_->weekdayButton(3)->isChecked());
    EXPECT_TRUE(editor_->weekdayButton(1)->isChecked());
    EXPECT_FALSE(editor_->weekdayButton(2)->isChecked());
    EXPECT_TRUE(editor_->stopDateBtn()->isEnabled());
    // A place stored in the period wins over the one passed as second argument.
    EXPECT_EQ(editor_->addsField()->text(), t("计算机楼B102"));
    EXPECT_TRUE(editor_->isAllDay());
    ASSERT_TRUE(editor_->loadedPeriod());
    EXPECT_EQ(editor_->loadedPeriod()->eventTimeId, "701");
    const QX_RunCreatActTimesEntity collected = editor_->collectPeriod();
    EXPECT_EQ(collected.cycleValue, "3,1");
    EXPECT_EQ(collected.beginDate, "2016-07-25 08:00");
    EXPECT_EQ(collected.endDate, "2016-09-30 09:35");
    EXPECT_EQ(collected.isAllDay, "1");
}

TEST_F(RunCreatMoreTimeTest, ShortOrMissingTextsFillWithoutFailing) {
    show(false);
    editor_->getModifyActMoreTimesViewWith(moreTimePeriod("2016", "", "9,x,,2", ""), QString());
    // Splitting "9,x,,2" drops the empty piece but keeps codes that have no weekday button, so
    // repArr() may hold more entries than there are checked buttons.
    EXPECT_EQ(editor_->repArr(), (QStringList{"9", "x", "2"}));
    EXPECT_TRUE(editor_->weekdayButton(2)->isChecked());
    const QX_RunCreatActTimesEntity collected = editor_->collectPeriod();
    // Missing month and day are filled with zeros and a missing time leaves nothing after the
    // space. The collected text is thus not sure to be a real date.
    EXPECT_EQ(collected.beginDate, "2016-00-00 ");
    EXPECT_EQ(collected.endDate, "0000-00-00 ");
    EXPECT_FALSE(editor_->repeatDateIsAllow());
}

TEST_F(RunCreatMoreTimeTest, WithoutRepeatDaysTheEndDateIsTheStartDate) {
    showSlot({"2016-7-26", "08:30", "09:30", false});
    // Whatever the (disabled) end-date button shows, a period without repeat days ends on its start day.
    editor_->stopDateBtn()->setText(t("2016年7月28日  星期四"));
    QX_RunCreatActTimesEntity collected = editor_->collectPeriod();
    EXPECT_EQ(collected.beginDate, "2016-07-26 08:30");
    EXPECT_EQ(collected.endDate, "2016-07-26 09:30");
    EXPECT_EQ(collected.cycleValue, "");
    // With a repeat day the end-date button counts.
    tapWeekday(2);
    tapDate(editor_->stopDateBtn(), 2016, 7, 28);
    collected = editor_->collectPeriod();
    EXPECT_EQ(collected.endDate, "2016-07-28 09:30");
    EXPECT_EQ(collected.cycleValue, "2");
}

// ---- The repeat rule --------------------------------------------------------------------------

TEST_F(RunCreatMoreTimeTest, RepeatRule) {
    struct Case {
        const char *start;
        const char *end;
        const char *chosen;
        bool allowed;
    };
    // Each chosen day has to occur between start and end, both included. From 26 to 28 July the
    // codes are 2, 3 and 4, so "2,4" passes and "1" fails.
    const Case cases[] = {
        {"2016-07-26", "2016-07-28", "2,4", true},   // Tuesday to Thursday: 二, 四
        {"2016-07-26", "2016-07-28", "1", false},    // 一 lies outside
        {"2016-07-30", "2016-08-01", "0,1", true},   // Saturday to Monday wraps: 日, 一
        {"2016-07-25", "2016-07-31", "5,3,0", true}, // a whole week: every day occurs
        {"2016-07-26", "2016-07-26", "3", false},    // one Tuesday allows only 二
        {"2016-07-26", "2016-07-26", "", true},      // no repeat days
        {"2016-07-28", "2016-07-26", "4", false},    // an end before the start allows nothing
    };
    for (const Case &c : cases) {
        show(false);
        editor_->getModifyActMoreTimesViewWith(
            moreTimePeriod(QString::fromLatin1(c.start) + " 08:00:00", QString::fromLatin1(c.end) + " 09:00:00",
                           QString::fromLatin1(c.chosen)),
            QString());
        EXPECT_EQ(editor_->repeatDateIsAllow(), c.allowed) << c.start << " " << c.end << " " << c.chosen;
    }
    // Choosing 一 on a new period of Tuesday 26 July fails the rule.
    showSlot(kMoreTimeSlot);
    // Choosing a day leaves the end date at 26 July, so the range still holds just that Tuesday.
    tapWeekday(1);
    EXPECT_FALSE(editor_->repeatDateIsAllow());
}

// ---- Half-hour rounding of a period added while modifying ------------------------------------

TEST_F(RunCreatMoreTimeTest, NewPeriodStartsAtTheNextHalfHourAndNeverPastMidnight) {
    struct Case {
        int hour;
        int minute;
        const char *date;
        const char *start;
        const char *stop;
    };
    // Minutes round up to the next half hour, and a full hour stays: 8:01 gives 08:30, 8:31 gives
    // 09:00. The end is an hour later but is held at 23:59 on the same day, so 22:45 gives 23:00
    // to 23:59. At 23:45 the start itself rounds to midnight, and both dates move to 27 July.
    const Case cases[] = {
        {8, 0, "2016年07月26日  星期二", "08:00", "09:00"},
        {8, 1, "2016年07月26日  星期二", "08:30", "09:30"},
        {8, 31, "2016年07月26日  星期二", "09:00", "10:00"},
        {14, 10, "2016年07月26日  星期二", "14:30", "15:30"},
        {22, 45, "2016年07月26日  星期二", "23:00", "23:59"},
        {23, 10, "2016年07月26日  星期二", "23:30", "23:59"},
        {23, 45, "2016年07月27日  星期三", "00:00", "01:00"},
    };
    for (const Case &c : cases) {
        // The time is set before the editor is built and filled, as the fill without a stored
        // period takes its start from the clock.
        Clock::setNow(rct::at(2016, 7, 26, c.hour, c.minute));
        show(true);
        editor_->getModifyActMoreTimesViewWith(std::nullopt, t("教学楼A201"));
        // Dates taken from the clock keep their zeros, 07月, whereas a stored period or a picked
        // date shows 7月.
        EXPECT_EQ(editor_->starDateBtn()->text(), t(c.date)) << c.hour << ":" << c.minute;
        EXPECT_EQ(editor_->stopDateBtn()->text(), t(c.date));
        EXPECT_EQ(editor_->startimeBtn()->text(), c.start) << c.hour << ":" << c.minute;
        EXPECT_EQ(editor_->stopTimeBtn()->text(), c.stop) << c.hour << ":" << c.minute;
        EXPECT_EQ(editor_->addsField()->text(), t("教学楼A201"));
        EXPECT_FALSE(editor_->loadedPeriod());
    }
}

// ---- Keeping an end after its start -----------------------------------------------------------

TEST_F(RunCreatMoreTimeTest, EndDateBeforeStartSnapsBack) {
    showSlot(kMoreTimeSlot);
    tapWeekday(2);
    ASSERT_TRUE(editor_->stopDateBtn()->isEnabled());
    // One day before the start: the end goes to the start date and a single date notice is posted.
    tapDate(editor_->stopDateBtn(), 2016, 7, 25);
    EXPECT_EQ(editor_->stopDateBtn()->text(), t("2016年7月26日  星期二"));
    EXPECT_EQ(posted_, QStringList{"RunSelectDateNoti"});

    // A start moved past the end takes the end along, without a notice.
    posted_.clear();
    tapDate(editor_->stopDateBtn(), 2016, 7, 28);
    EXPECT_EQ(editor_->stopDateBtn()->text(), t("2016年7月28日  星期四"));
    tapDate(editor_->starDateBtn(), 2016, 7, 30);
    EXPECT_EQ(editor_->starDateBtn()->text(), t("2016年7月30日  星期六"));
    EXPECT_EQ(editor_->stopDateBtn()->text(), t("2016年7月30日  星期六"));
    EXPECT_TRUE(posted_.isEmpty());
    // A picked date loses its zeros.
    tapDate(editor_->starDateBtn(), 2016, 8, 5);
    EXPECT_EQ(editor_->starDateBtn()->text(), t("2016年8月5日  星期五"));
}

TEST_F(RunCreatMoreTimeTest, EndTimeBeforeStartSnapsBackUnlessTheEndIsALaterDay) {
    showSlot(kMoreTimeSlot);
    tapTime(editor_->stopTimeBtn(), 7, 0);
    // The end falls back to the start time, 08:00, not to the 09:00 it showed before.
    EXPECT_EQ(editor_->stopTimeBtn()->text(), "08:00");
    EXPECT_EQ(posted_, QStringList{"RunSelectTimeNoti"});

    posted_.clear();
    tapTime(editor_->stopTimeBtn(), 9, 0);
    // Moving the start past the 09:00 end pulls the end to 10:00, and no notice is posted, since
    // the user did not pick a wrong end.
    tapTime(editor_->startimeBtn(), 10, 0);
    EXPECT_EQ(editor_->startimeBtn()->text(), "10:00");
    EXPECT_EQ(editor_->stopTimeBtn()->text(), "10:00");
    EXPECT_TRUE(posted_.isEmpty());

    // With a repeat day and a later end date an earlier end time is a time of day: kept.
    showSlot(kMoreTimeSlot);
    tapWeekday(2);
    tapDate(editor_->stopDateBtn(), 2016, 8, 30);
    tapTime(editor_->stopTimeBtn(), 7, 0);
    EXPECT_EQ(editor_->stopTimeBtn()->text(), "07:00");
    EXPECT_TRUE(posted_.isEmpty());
    // Removing the only repeat day brings the end date back to the start date, and the end time.
    tapWeekday(2);
    EXPECT_EQ(editor_->stopDateBtn()->text(), t("2016年7月26日  星期二"));
    EXPECT_EQ(editor_->stopTimeBtn()->text(), "08:00");
    EXPECT_FALSE(editor_->stopDateBtn()->isEnabled());
    // With the end back on 26 July, the kept 07:00 lies before the 08:00 start and is corrected.
    // That correction posts the time notice; the change of date posts none.
    EXPECT_EQ(posted_, QStringList{"RunSelectTimeNoti"});
}

TEST_F(RunCreatMoreTimeTest, WeekdaysToggleInPickingOrder) {
    showSlot(kMoreTimeSlot);
    tapWeekday(3);
    tapWeekday(1);
    EXPECT_EQ(editor_->repArr(), (QStringList{"3", "1"}));
    EXPECT_TRUE(editor_->weekdayButton(3)->isChecked());
    EXPECT_EQ(editor_->weekdayButton(3)->backgroundColor(), QColor(52, 141, 254));
    tapWeekday(3);
    // Taking out the first pick leaves the rest in order; the collected cycle follows this list.
    EXPECT_EQ(editor_->repArr(), QStringList{"1"});
    EXPECT_EQ(editor_->weekdayButton(3)->backgroundColor(), QColor(Qt::white));
    EXPECT_EQ(editor_->collectPeriod().cycleValue, "1");
}

TEST_F(RunCreatMoreTimeTest, AllDayGreysTheTimesAndKeepsThem) {
    showSlot(kMoreTimeSlot);
    ASSERT_TRUE(ui::tap(editor_->isAllDayBtn()));
    EXPECT_TRUE(editor_->isAllDay());
    EXPECT_FALSE(editor_->startimeBtn()->isEnabled());
    EXPECT_FALSE(editor_->stopTimeBtn()->isEnabled());
    EXPECT_EQ(editor_->collectPeriod().isAllDay, "1");
    // All-day changes the flag alone. The times stay in the greyed buttons and in the collected
    // period, so switching it off can bring them back.
    EXPECT_EQ(editor_->collectPeriod().beginDate, "2016-07-26 08:00");
    ASSERT_TRUE(ui::tap(editor_->isAllDayBtn()));
    EXPECT_FALSE(editor_->isAllDay());
    EXPECT_TRUE(editor_->startimeBtn()->isEnabled());
    EXPECT_EQ(editor_->startimeBtn()->text(), "08:00");
    EXPECT_EQ(editor_->stopTimeBtn()->text(), "09:00");
}

TEST_F(RunCreatMoreTimeTest, ScreenshotOfAFurtherPeriodWithRepeatDays) {
    show(true, 1);
    editor_->getModifyActMoreTimesViewWith(
        moreTimePeriod("2016-07-25 08:00:00", "2016-09-30 09:35:00", "1,3", t("教学楼A201")), QString());
    ui::screenshot("run_creat_period_editor");
    ASSERT_TRUE(ui::tap(editor_->startimeBtn()));
    QX_DateSelectedView *picker = rct::visibleOverlay<QX_DateSelectedView>();
    ASSERT_NE(picker, nullptr);
    // The picker fades in; the picture is taken once it is fully shown.
    ASSERT_TRUE(ui::waitFor([&] { return picker->graphicsEffect() == nullptr; }, 5000, "fade-in"));
    // Type 1 is what a tap on a time button opens, and the picker starts from the button's own
    // 08:00 rather than from the current time.
    EXPECT_EQ(picker->dateViewType(), 1);
    EXPECT_EQ(picker->hour(), 8);
    EXPECT_EQ(picker->miniute(), 0);
    ui::screenshot("run_creat_period_time_picker");
}
