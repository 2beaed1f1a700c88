/*
 * Runs the event form inside a real window and checks it from outside: which rows show, where the
 * blocks sit, what the collected entity holds and what the host is told. A test builds the form
 * with show for a new event or showStored for a stored one, then acts by simulated taps or direct
 * calls. Results are read from the form's getters, from getActivityValueOldEntity and from the
 * counters in the host spy. The blocks stack from top to bottom, so a change to one height moves
 * the expected positions of those under it.
 */
#include "RunCreatTestSupport.h"

#include "schedule/calendar/QX_RunCreatMoreChoiceView.h"
#include "uikit/QX_TapGestureRecognizer.h"
#include "uikit/QX_TwoTitleButton.h"

#include <QLabel>

namespace rct = runcreattest;

namespace {

// The editor screen's part of the form: what the form hands to its host.
struct RunCreatFormHostSpy : QX_RunCreatActivityViewDelegate {
    void unitClick() override { ++unitClicks; }
    void timePartCountOutMsg() override { ++countOuts; }
    // The id is recorded before the answer is given, so a refused id also ends up in reported.
    bool delegatEventTimesPeriodWithPeriodId(const QString &periodId) override {
        reported.append(periodId);
        return takesIds;
    }
    int unitClicks = 0;
    int countOuts = 0;
    QStringList reported;
    // While true, a stored period that is deleted leaves the form; false makes the form keep it.
    bool takesIds = true;
};

QX_RunCreatActTimesEntity formTestPeriod(const char *id, const char *begin, const char *end, const char *place,
                                         const char *cycle = "") {
    QX_RunCreatActTimesEntity p;
    p.eventTimeId = id;
    // The same id as in formTestStoredEvent, so that the periods belong to that event.
    p.eventId = "77";
    p.isAllDay = "0";
    p.eventPlace = t(place);
    p.beginDate = begin;
    p.endDate = end;
    p.cycleValue = cycle;
    return p;
}

// A stored management event with periods A (main), B and C.
QX_RunCreatActEntity formTestStoredEvent() {
    QX_RunCreatActEntity e;
    e.accountId = "10001";
    e.accountName = t("林晓");
    e.eventId = "77";
    e.eventName = t("项目组讨论");
    e.eventType = "1";
    e.eventUnit = t("创新实验室");
    e.remindWay = "";
    e.remark = "";
    e.isPublic = "0";
    // Order matters: the first entry fills the main period, the others become further periods 0
    // and 1. With delete tags of 1000 + 10 * index, 702 answers to tag 1000 and 703 to 1010.
    e.eventTimeEntity = {formTestPeriod("701", "2016-07-25 14:00:00", "2016-07-25 15:00:00", "创新实验室"),
                         formTestPeriod("702", "2016-07-26 14:00:00", "2016-07-26 15:00:00", "会议室B"),
                         formTestPeriod("703", "2016-07-27 14:00:00", "2016-07-27 15:00:00", "会议室C")};
    return e;
}

// The month has no leading zero on purpose of the checks below: the form shows it as 2016年7月26日
// and collects it as 2016-07-26 08:00.
const QX_RunCreatTimeEntity kFormTestSlot{"2016-7-26", "08:00", "09:00", false};

// The form on a screen of its own (the editor screen's place), in a window.
class RunCreatFormTest : public ::testing::Test {
protected:
    void SetUp() override { Application::reset(); }
    void TearDown() override {
        // Deleting a null window_ is harmless, so a test may delete the window itself as long as
        // it then clears the pointer. Events are settled before the application is reset.
        delete window_;
        rct::settle();
        Application::reset();
    }

    // Replaces window_ and form_ without deleting what they held, so a test that shows a second
    // form must delete the first window beforehand.
    QX_RunCreatActivityView *show(bool modify, const std::optional<QX_RunCreatTimeEntity> &slot = kFormTestSlot) {
        window_ = new Window;
        auto *screen = new ViewController;
        window_->setRootViewController(screen);
        // The form is 667 - 64 = 603 high, the figure that decides whether content scrolls.
        form_ = new QX_RunCreatActivityView(QRect(0, 64, 375, 667 - 64), screen);
        // Host and modify flag are set before the form's content is built, and the window is shown
        // last, so layout and visibility can be read once events have settled.
        form_->setActDelegate(&host_);
        form_->setIsModify(modify);
        form_->getCreatActViewWith(slot);
        window_->makeKeyAndVisible();
        rct::settle();
        return form_;
    }
    QX_RunCreatActivityView *showStored(const QX_RunCreatActEntity &event) {
        // A stored event is filled in over a form first built without a slot; the fill needs the
        // blocks that show has created.
        show(true, std::nullopt);
        form_->getModifyActViewWith(event);
        rct::settle();
        return form_;
    }
    void chooseType(const QString &type) {
        // A failed ASSERT in a helper leaves only the helper; the calling test goes on, with the
        // failure recorded.
        ASSERT_TRUE(rct::tapRow(form_, form_->actTypeView()));
        ASSERT_TRUE(rct::chooseInSheet(type));
    }
    // Taps the bottom row of the lowest block: "更多选项" or "添加更多时段".
    void tapLowestBottomRow() {
        QX_RunCreatActView *row = nullptr;
        // Checked from the lowest block upwards, because each block covers the bottom row of the
        // one above it. On a new form the first call therefore opens the panel, the second adds a
        // period from the panel's row, and later calls use the last period's row.
        if (!form_->moreTimesViewArr().isEmpty()) {
            row = form_->moreTimesViewArr().last()->bottomView();
        } else if (form_->moreChoiceView()) {
            row = form_->moreChoiceView()->addView();
        } else {
            row = form_->defaultTimeView()->bottomView();
        }
        ASSERT_TRUE(rct::tapRow(form_, row));
    }
    // Gives the first y below the widget. QRect::bottom() would be one less: for y 410 and height
    // 150 this returns 560, not 559.
    static double bottomOf(const QWidget *w) { return w->geometry().y() + w->geometry().height(); }

    RunCreatFormHostSpy host_;
    Window *window_ = nullptr;
    QX_RunCreatActivityView *form_ = nullptr;
};

}  // namespace

TEST_F(RunCreatFormTest, NewFormShowsNameTypeAndOrganisationAboveTheMainPeriod) {
    show(false);
    EXPECT_EQ(form_->titField()->placeholderText(), t("添加事件名称"));
    EXPECT_TRUE(form_->actTypeView()->isVisible());
    EXPECT_EQ(form_->typeBtn()->text(), "");
    EXPECT_TRUE(form_->unitView()->isVisible());
    EXPECT_FALSE(form_->isPublicView()->isVisible());
    EXPECT_FALSE(form_->isPublic()->isChecked());
    // With no type chosen the top block is laid out as for 管理: organisation row shown, public row
    // hidden.
    EXPECT_EQ(form_->topView()->height(), 160);
    // The main period starts where the top block ends and reaches 160 + 300 = 460, well within the
    // form's 603.
    EXPECT_EQ(form_->defaultTimeView()->geometry(), QRect(0, 160, 375, 300));
    EXPECT_EQ(form_->moreChoiceView(), nullptr);
    // Nothing to scroll until the more-options panel is opened.
    EXPECT_LE(form_->contentSize().height(), form_->height());
    const QStringList shown = ui::visibleTexts();
    for (const char *text : {"事件类型", "组织(单位)", "开始日期", "全天", "重复", "结束日期", "更多选项"}) {
        EXPECT_TRUE(shown.contains(t(text))) << text;
    }
    EXPECT_FALSE(shown.contains(t("公开")));
    // Grows with the form: once the panel and one further period are there, the deletion test
    // expects 4.
    EXPECT_EQ(form_->fildArr().size(), 2);
}

TEST_F(RunCreatFormTest, TypeDecidesTheRowsAndTheTopBlock) {
    struct Case {
        const char *type;
        bool unit;
        bool isPublic;
        int top;
    };
    // The organisation row and the public row each add 50 to a base of 110, giving 160 with one
    // and 210 with both. The order counts: 自学 comes after the organisation was filled in, and 授课
    // comes last so that its row is visible again for the checks after the loop.
    const Case cases[] = {{"管理", true, false, 160}, {"授课", true, true, 210}, {"自学", false, false, 110},
                          {"活动", false, false, 110}, {"授课", true, true, 210}};
    show(false);
    // The sheet opens with its title, preselecting "管理" while no type is chosen.
    ASSERT_TRUE(rct::tapRow(form_, form_->actTypeView()));
    QX_SelectedView *sheet = rct::visibleOverlay<QX_SelectedView>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->titleLabel()->text(), t("请选择事件类型"));
    EXPECT_EQ(sheet->rowsOfList(0), (QStringList{t("管理"), t("授课"), t("自学"), t("活动")}));
    EXPECT_EQ(sheet->chosenRowOfList(0), 0);
    // The sheet's panel is 240 high and sits at the bottom of the 667 high window, so its top is
    // at 427.
    EXPECT_EQ(sheet->backGroundView()->mapTo(window_, QPoint(0, 0)).y(), 667 - 240);
    ASSERT_TRUE(rct::chooseInSheet(t("管理")));
    // Filled after 管理 is chosen, so that there is a text for a later type change to drop.
    form_->unitView()->rigBtn()->setText(t("计算机学院"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        chooseType(t(c.type));
        EXPECT_EQ(form_->typeBtn()->text(), t(c.type));
        EXPECT_EQ(form_->unitView()->isVisible(), c.unit);
        EXPECT_EQ(form_->isPublicView()->isVisible(), c.isPublic);
        EXPECT_EQ(form_->topView()->height(), c.top);
        EXPECT_EQ(form_->defaultTimeView()->geometry().top(), c.top);
    }
    // 自学 dropped the organisation on the way.
    EXPECT_EQ(form_->unitView()->rigBtn()->text(), "");
    // The sheet preselects the current type.
    ASSERT_TRUE(rct::tapRow(form_, form_->actTypeView()));
    // 授课, the last type chosen in the loop, is row 1 counted from 0.
    EXPECT_EQ(rct::visibleOverlay<QX_SelectedView>()->chosenRowOfList(0), 1);
}

TEST_F(RunCreatFormTest, ActivitiesArePublicWhateverTheSwitch) {
    show(false);
    chooseType(t("授课"));
    EXPECT_EQ(form_->getActivityValueOldEntity().isPublic, "0");
    ASSERT_TRUE(rct::tapInForm(form_, form_->isPublic()));
    EXPECT_TRUE(form_->isPublic()->isChecked());
    EXPECT_EQ(form_->getActivityValueOldEntity().isPublic, "1");
    // The switch was turned on under 授课, yet these types collect "0": for them the type decides,
    // not the switch.
    for (const char *type : {"管理", "自学"}) {
        chooseType(t(type));
        EXPECT_EQ(form_->getActivityValueOldEntity().isPublic, "0") << type;
    }
    chooseType(t("活动"));
    EXPECT_EQ(form_->getActivityValueOldEntity().isPublic, "1");
}

TEST_F(RunCreatFormTest, MainPeriodAndFiveFurtherPeriodsThenTheSixthIsRefused) {
    show(false);
    ASSERT_TRUE(rct::tapInForm(form_, form_->defaultTimeView()->addsField()));
    ASSERT_TRUE(ui::type(form_->defaultTimeView()->addsField(), t("教学楼A201")));
    tapLowestBottomRow();  // 更多选项
    QX_RunCreatMoreChoiceView *panel = form_->moreChoiceView();
    ASSERT_NE(panel, nullptr);
    // The panel starts 50 above the end of the main period: 160 + 300 - 50 = 410, and with a
    // height of 150 it ends at 560.
    EXPECT_EQ(panel->geometry(), QRect(0, 160 + 300 - 50, 375, 150));
    // The panel covers the main period's "更多选项" row: a finger there touches the panel.
    QWidget *moreRow = form_->defaultTimeView()->bottomView();
    QWidget *touched = window_->childAt(moreRow->mapTo(window_, moreRow->rect().center()));
    EXPECT_TRUE(touched && panel->isAncestorOf(touched));
    // Scrolled so that the panel's bottom shows.
    EXPECT_EQ(form_->contentSize().height(), bottomOf(panel) + 20);
    // Content is 560 + 20 = 580 here, shorter than the 603 high form, so the difference is
    // negative and the offset stays 0.
    EXPECT_EQ(form_->contentOffset().y(), qMax(0, form_->contentSize().height() - form_->height()));

    for (int i = 0; i < 5; ++i) {
        // The first pass taps the panel's row, later passes the row of the period added before.
        tapLowestBottomRow();
        const QList<QX_RunCreatActMoreTimeView *> further = form_->moreTimesViewArr();
        ASSERT_EQ(further.size(), i + 1);
        QX_RunCreatActMoreTimeView *added = further.last();
        EXPECT_EQ(added->timeTitle()->text(), t("时段%1").arg(i + 1));
        EXPECT_EQ(added->deleteTag(), 1000 + 10 * i);
        const QWidget *above = i == 0 ? static_cast<QWidget *>(panel) : further.at(i - 1);
        // Each period is 350 high and overlaps the block above by 50, so each adds 300. The first
        // runs from 510 to 860, the second from 810 to 1160.
        EXPECT_EQ(added->geometry(), QRect(0, int(bottomOf(above)) - 50, 375, 350));
        // A further period starts from the slot, at the main period's place.
        EXPECT_EQ(added->starDateBtn()->text(), t("2016年7月26日  星期二"));
        EXPECT_EQ(added->addsField()->text(), t("教学楼A201"));
        EXPECT_EQ(form_->contentSize().height(), bottomOf(added) + 20);
        // No qMax is needed now: the first further period already makes the content 860 + 20 =
        // 880, an offset of 277.
        EXPECT_EQ(form_->contentOffset().y(), form_->contentSize().height() - form_->height());
    }
    EXPECT_EQ(form_->slotIndex(), 5);
    EXPECT_EQ(host_.countOuts, 0);
    // With five further periods present the tap adds nothing and tells the host instead.
    tapLowestBottomRow();
    EXPECT_EQ(host_.countOuts, 1);
    EXPECT_EQ(form_->moreTimesViewArr().size(), 5);
    // The panel's own row asks the same.
    form_->addMoreTimeParts();
    EXPECT_EQ(host_.countOuts, 2);
    // The main period is collected along with the five further ones.
    EXPECT_EQ(form_->getActivityValueOldEntity().eventTimeEntity.size(), 6);
}

TEST_F(RunCreatFormTest, DeletingRenumbersTheRest) {
    show(false);
    // The first tap opens the panel, the next two add one period each.
    tapLowestBottomRow();
    tapLowestBottomRow();
    tapLowestBottomRow();
    ASSERT_EQ(form_->moreTimesViewArr().size(), 2);
    // A QPointer turns null if its widget is destroyed, so the comparison after the deletion shows
    // that this very widget survived rather than a rebuilt one.
    QPointer<QX_RunCreatActMoreTimeView> second = form_->moreTimesViewArr().at(1);
    second->addsField()->setText(t("第二处"));
    // Delete the first through its own button and the confirmation.
    ASSERT_TRUE(rct::tapInForm(form_, form_->moreTimesViewArr().at(0)->deleteBtn()));
    ASSERT_TRUE(ui::tapAlertAction(t("删除")));
    rct::settle();
    const QList<QX_RunCreatActMoreTimeView *> left = form_->moreTimesViewArr();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left.first(), second.data());
    EXPECT_EQ(left.first()->timeTitle()->text(), t("时段1"));
    // The tag moves from 1010 to 1000 with the new position. Deletion finds a period by this tag,
    // so a stale one would point at the wrong period.
    EXPECT_EQ(left.first()->deleteBtn()->property("tag").toInt(), 1000);
    EXPECT_EQ(left.first()->geometry().top(), int(bottomOf(form_->moreChoiceView())) - 50);
    EXPECT_EQ(form_->slotIndex(), 1);
    EXPECT_EQ(form_->contentSize().height(), bottomOf(left.first()) + 20);
    // A new form reports nothing: none of its periods is stored.
    EXPECT_TRUE(host_.reported.isEmpty());
    EXPECT_EQ(form_->fildArr().size(), 4);
    // Adding again numbers on from the rest.
    tapLowestBottomRow();
    EXPECT_EQ(form_->moreTimesViewArr().last()->timeTitle()->text(), t("时段2"));
    const QX_RunCreatActEntity event = form_->getActivityValueOldEntity();
    ASSERT_EQ(event.eventTimeEntity.size(), 3);
    // Index 0 is the main period, so the surviving period comes at 1 and the newly added one at 2.
    EXPECT_EQ(event.eventTimeEntity[1].eventPlace, t("第二处"));
}

TEST_F(RunCreatFormTest, StoredPeriodsStayPairedByRecordWhenOthersGo) {
    showStored(formTestStoredEvent());
    ASSERT_EQ(form_->moreTimesViewArr().size(), 2);
    // Delete B: its id is reported once.
    form_->moreViewdeleteMoreTimes(1000);
    EXPECT_EQ(host_.reported, QStringList{"702"});
    // A period added now has no id; deleting it reports nothing.
    form_->addMoreTimeParts();
    ASSERT_EQ(form_->moreTimesViewArr().size(), 2);
    QX_RunCreatActEntity event = form_->getActivityValueOldEntity();
    ASSERT_EQ(event.eventTimeEntity.size(), 3);
    EXPECT_EQ(event.eventTimeEntity[0].eventTimeId, "701");
    EXPECT_EQ(event.eventTimeEntity[1].eventTimeId, "703");
    EXPECT_EQ(event.eventTimeEntity[1].eventPlace, t("会议室C"));
    EXPECT_TRUE(event.eventTimeEntity[2].eventTimeId.isEmpty());
    // The period added just now has no id of its own but still carries the id of the stored event.
    for (const QX_RunCreatActTimesEntity &p : event.eventTimeEntity) {
        EXPECT_EQ(p.eventId, "77");
    }
    // C took over tag 1000 when B went, so the period without an id is now at 1010.
    form_->moreViewdeleteMoreTimes(1010);
    EXPECT_EQ(host_.reported, QStringList{"702"});
    // C, now first, goes too.
    form_->moreViewdeleteMoreTimes(1000);
    EXPECT_EQ(host_.reported, (QStringList{"702", "703"}));
    event = form_->getActivityValueOldEntity();
    ASSERT_EQ(event.eventTimeEntity.size(), 1);
    EXPECT_EQ(event.eventId, "77");
    // Values of the stored event come back in the collected entity even after all its further
    // periods are gone.
    EXPECT_EQ(event.accountName, t("林晓"));
}

TEST_F(RunCreatFormTest, StoredPeriodStaysWhenTheHostDoesNotTakeItsId) {
    host_.takesIds = false;
    showStored(formTestStoredEvent());
    form_->moreViewdeleteMoreTimes(1000);
    EXPECT_EQ(form_->moreTimesViewArr().size(), 2);
    // The refused period keeps both its place after the main period and its id.
    EXPECT_EQ(form_->getActivityValueOldEntity().eventTimeEntity[1].eventTimeId, "702");
}

TEST_F(RunCreatFormTest, ModifyFillOpensThePanelOnlyForRemarkReminderOrMorePeriods) {
    struct Case {
        const char *name;
        const char *remark;
        const char *remind;
        int periods;
        bool panel;
        const char *shownRemind;
    };
    // A reminder of "0" still opens the panel but shows as empty text, while "10" shows with its
    // unit. Each row differs from the first in one respect, so the panel can be traced to a single
    // cause.
    const Case cases[] = {{"one period, nothing optional", "", "", 1, false, ""},
                          {"a remark", "带材料", "", 1, true, ""},
                          {"a reminder", "", "10", 1, true, "10分钟"},
                          {"no reminder as 0", "", "0", 1, true, ""},
                          {"a second period", "", "", 2, true, ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QX_RunCreatActEntity event = formTestStoredEvent();
        event.remark = t(c.remark);
        event.remindWay = c.remind;
        event.eventTimeEntity = event.eventTimeEntity.mid(0, c.periods);
        showStored(event);
        ASSERT_EQ(form_->moreChoiceView() != nullptr, c.panel);
        EXPECT_EQ(form_->moreTimesViewArr().size(), c.periods - 1);
        // Filling leaves the form at its top, unlike adding a period by tap, which scrolls to the
        // end. The case with a second period is the one long enough to scroll.
        EXPECT_EQ(form_->contentOffset().y(), 0);
        if (c.panel) {
            EXPECT_EQ(form_->moreChoiceView()->remBtn()->text(), t(c.shownRemind));
            EXPECT_EQ(form_->moreChoiceView()->comField()->text(), t(c.remark));
        }
        // The stored type shows grey and cannot be changed.
        EXPECT_EQ(form_->typeBtn()->text(), t("管理"));
        EXPECT_EQ(form_->typeBtn()->titleColor(), QColor(160, 160, 160));
        // The tap itself must succeed, so that the missing sheet shows the row ignoring it and not
        // a tap that never landed.
        ASSERT_TRUE(rct::tapRow(form_, form_->actTypeView()));
        EXPECT_EQ(rct::visibleOverlay<QX_SelectedView>(), nullptr);
        EXPECT_EQ(form_->unitView()->rigBtn()->text(), t("创新实验室"));
        EXPECT_EQ(form_->defaultTimeView()->addsField()->text(), t("创新实验室"));
        delete window_;
        // Cleared so that TearDown does not delete the window again. form_ dangles from here until
        // the next showStored sets it.
        window_ = nullptr;
        rct::settle();
    }
}

TEST_F(RunCreatFormTest, StoredTeachingEventShowsItsPublicSwitch) {
    QX_RunCreatActEntity event = formTestStoredEvent();
    // "2" is shown as 授课, the type with both optional rows, hence the top block of 210.
    event.eventType = "2";
    event.isPublic = "1";
    showStored(event);
    EXPECT_TRUE(form_->isPublicView()->isVisible());
    EXPECT_TRUE(form_->isPublic()->isChecked());
    EXPECT_EQ(form_->topView()->height(), 210);
    EXPECT_EQ(form_->defaultTimeView()->geometry().top(), 210);
    // Everything moves down with the taller top block: the panel starts at 210 + 300 - 50 = 460,
    // and the first further period at 460 + 150 - 50 = 560.
    EXPECT_EQ(form_->moreChoiceView()->geometry().top(), 210 + 250);
    EXPECT_EQ(form_->moreTimesViewArr().at(0)->geometry().top(), 210 + 250 + 100);
    EXPECT_EQ(form_->getActivityValueOldEntity().isPublic, "1");
}

TEST_F(RunCreatFormTest, CollectedBeforeThePanelHasNoReminderOrRemark) {
    show(false);
    QX_RunCreatActEntity event = form_->getActivityValueOldEntity();
    // isNull tells a string that was never set from one set to empty; isEmpty would accept both.
    // Null here means the panel was never opened.
    EXPECT_TRUE(event.remindWay.isNull());
    EXPECT_TRUE(event.remark.isNull());
    EXPECT_TRUE(event.eventId.isNull());
    ASSERT_EQ(event.eventTimeEntity.size(), 1);
    // The date and time of the slot are joined, with the month padded to two digits and no seconds
    // added.
    EXPECT_EQ(event.eventTimeEntity[0].beginDate, "2016-07-26 08:00");
    EXPECT_EQ(event.eventTimeEntity[0].endDate, "2016-07-26 09:00");
    EXPECT_TRUE(event.eventTimeEntity[0].eventTimeId.isNull());
    form_->openMoreChoiceView();
    event = form_->getActivityValueOldEntity();
    EXPECT_EQ(event.remindWay, "");
    EXPECT_EQ(event.remark, "");
}

TEST_F(RunCreatFormTest, ReminderSheet) {
    QX_RunCreatActEntity stored = formTestStoredEvent();
    stored.remindWay = "30";
    showStored(stored);
    QX_RunCreatMoreChoiceView *panel = form_->moreChoiceView();
    ASSERT_TRUE(rct::tapInForm(form_, panel->remBtn()));
    QX_SelectedView *sheet = rct::visibleOverlay<QX_SelectedView>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->titleLabel()->text(), t("请选择提醒时间"));
    EXPECT_EQ(sheet->completeButton()->title(), t("完成"));
    EXPECT_EQ(sheet->rowsOfList(0), (QStringList{t("无提醒"), t("5分钟"), t("10分钟"), t("15分钟"), t("30分钟"),
                                                 t("60分钟"), t("120分钟")}));
    // "30" is matched to its row: 无提醒 is 0, then 5, 10 and 15 minutes, and 30分钟 is 4.
    EXPECT_EQ(sheet->chosenRowOfList(0), 4);
    // A tap on the dimmed part closes the sheet and keeps the reminder.
    ASSERT_TRUE(ui::tap(sheet->backButton(), QPoint(100, 100)));
    rct::settle();
    EXPECT_EQ(rct::visibleOverlay<QX_SelectedView>(), nullptr);
    EXPECT_EQ(panel->remBtn()->text(), t("30分钟"));
    ASSERT_TRUE(rct::tapInForm(form_, panel->remBtn()));
    ASSERT_TRUE(rct::chooseInSheet(t("无提醒")));
    EXPECT_EQ(panel->remBtn()->text(), t("无提醒"));
    // The collected value is the row's own text, not a number such as "0".
    EXPECT_EQ(form_->getActivityValueOldEntity().remindWay, t("无提醒"));

    // A panel opened on a new event preselects "无提醒".
    delete window_;
    window_ = nullptr;
    rct::settle();
    show(false);
    form_->openMoreChoiceView();
    ASSERT_TRUE(rct::tapInForm(form_, form_->moreChoiceView()->remBtn()));
    // An empty reminder matches no row's text, and the sheet falls back to the first row.
    EXPECT_EQ(rct::visibleOverlay<QX_SelectedView>()->chosenRowOfList(0), 0);
}

TEST_F(RunCreatFormTest, OrganisationRowGoesToTheHostAndKeyboardsClose) {
    show(false);
    ASSERT_TRUE(rct::tapInForm(form_, form_->titField()));
    // Focus is confirmed first; otherwise its absence after the row tap would prove nothing.
    ASSERT_TRUE(form_->titField()->hasFocus());
    // One tap has two effects: the host is told once, and the name field gives up the focus.
    ASSERT_TRUE(rct::tapRow(form_, form_->unitView()));
    EXPECT_EQ(host_.unitClicks, 1);
    EXPECT_FALSE(form_->titField()->hasFocus());
}
