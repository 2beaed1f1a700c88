// The status timeline driven by taps against the loopback server: the cards with their date
// badge, switch and delete button, edit mode, the add sheet and the rows opening the editors,
// delete and show-or-hide with their notifications, failures, and the reload on a saved status.

#include "StatusFixture.h"
#include "TextFit.h"

#include "me/status/QX_EducationController.h"
#include "me/status/QX_JobController.h"
#include "me/status/QX_StatesController.h"
#include "me/status/QX_TrainingController.h"
#include "uikit/QX_IndexPathSwitch.h"
#include "uikit/QX_KitButton.h"

#include <QLabel>
#include <QPushButton>

namespace {

using namespace statustest;

// Builds one row of the list reply. A null `display` or `deleteFlag`, the default, leaves the key
// out entirely, which lets tests cover rows where the server sends no such field. The list spells
// its time key "statuTime", whereas the detail replies use "statusTime".
QJsonObject entry(const char *id, const char *kind, const char *time, const char *name, const char *content,
                  const QJsonValue &display = QJsonValue(), const QJsonValue &deleteFlag = QJsonValue()) {
    QJsonObject o{{"sId", id}, {"statusCategory", kind}, {"statuTime", time}, {"name", name}, {"logContent", content}};
    if (!display.isNull()) {
        o.insert("displayConfig", display);
    }
    if (!deleteFlag.isNull()) {
        o.insert("deleteFlag", deleteFlag);
    }
    return o;
}

// One row for each of the kinds 1 to 4, varied on purpose: the second has a clock time and both
// flags "0", the last two send no flags, and the fourth has only a year and no content. Several
// tests rely on these positions, ids and flags.
const QJsonArray kFour{entry("11", "1", "2026-02-03", "西安交通大学", "21", "1", "1"),
                       entry("12", "2", "2015-07-09 10:00:00", "新东方", "英语", "0", "0"),
                       entry("13", "3", "2014-12-25", "华为", "研发"),
                       entry("14", "4", "2016", "麦当劳", "")};

class StatesTimelineTest : public StatusTest {
protected:
    // The reply is registered before the controller opens, because opening it already requests the
    // list.
    QX_StatesController *openTimeline(const QJsonArray &rows = kFour) {
        server_.on(kPersonalModule, "querystatuslist.json", ok(rows));
        timeline_ = open(new QX_StatesController);
        return timeline_;
    }
    [[nodiscard]] TableView *table() const { return timeline_->statesView()->stateTab(); }
    // Gives null when there is no cell for the row or it is of another type. Tests scroll the row
    // into view first and ask again after each change rather than keeping the pointer.
    [[nodiscard]] QX_StatesListCell *cell(int row) const {
        return qobject_cast<QX_StatesListCell *>(table()->cellForRow({0, row}));
    }
    // Moves without animation, then lets pending events run, so that the cells are in place before
    // they are read or tapped.
    void scrollTo(int row) {
        table()->scrollToRow({0, row}, TableView::ScrollPosition::Top, false);
        ui::spin();
    }

    // Null until openTimeline() has run; table() and cell() go through it without a check, so a
    // test has to open a timeline first.
    QX_StatesController *timeline_ = nullptr;
};

TEST_F(StatesTimelineTest, CardsShowTheDateBadgeTitleContentAndSwitch) {
    openTimeline();
    EXPECT_EQ(sent("querystatuslist.json").first().query, QStringLiteral("userId=25"));
    EXPECT_TRUE(tabs_->isTabBarHidden());
    EXPECT_TRUE(ui::visibleTexts().contains(QStringLiteral("我的状态")));
    EXPECT_EQ(timeline_->editButton()->text(), QStringLiteral("编辑"));
    EXPECT_EQ(timeline_->statesView()->hintLabel()->text(), QStringLiteral("开关控制此条状态是否显示在求职简历中"));
    ASSERT_EQ(table()->numberOfRows(0), 4);

    // Year text and year visibility are separate, since a date in the current year must have both
    // an empty label and a hidden one.
    struct Row {
        QString day, month, year;
        bool yearShown;
        QString title, content;
        bool on;
    };
    // The project's clock stands in 2026: the year shows only for the other years, a date
    // shorter than "yyyy-MM-dd" shows whole.
    const QList<Row> expected{{"03", "02月", "", false, "西安交通大学", "大学本科", true},
                              {"09", "07月", "2015年", true, "新东方", "英语", false},
                              {"25", "12月", "2014年", true, "华为", "研发", true},
                              {"2016", "", "", false, "麦当劳", "", true}};
    // Row 1 traced: "2015-07-09 10:00:00" gives 09, 07月 and a visible 2015年. Row 3 holds only
    // "2016", which lands in the day label with month and year empty.
    for (int i = 0; i < expected.size(); ++i) {
        scrollTo(i);
        QX_StatesListCell *c = cell(i);
        ASSERT_NE(c, nullptr) << i;
        const Row &want = expected.at(i);
        EXPECT_EQ(c->dayLabel()->text(), want.day) << i;
        EXPECT_EQ(c->monthLabel()->text(), want.month) << i;
        EXPECT_EQ(c->yearLabel()->text(), want.year) << i;
        EXPECT_EQ(c->yearLabel()->isVisible(), want.yearShown) << i;
        EXPECT_EQ(c->titleLabel()->text(), want.title) << i;
        EXPECT_EQ(c->contentLabel()->text(), want.content) << i;
        // Only "0" switches a row off in this data; rows 2 and 3 send no `displayConfig` and count
        // as shown.
        EXPECT_EQ(c->switchBtn()->isOn(), want.on) << i;
        EXPECT_TRUE(c->switchBtn()->isEnabled()) << i;
        EXPECT_FALSE(c->delBtn()->isVisible()) << i;
    }
    scrollTo(0);
    // The title is 255 wide, from x 80 to 335, and ends at y 60; the switch starts at (285, 105),
    // clear below it.
    EXPECT_EQ(cell(0)->titleLabel()->geometry(), QRect(80, 20, 375 - 120, 40));
    EXPECT_EQ(cell(0)->switchBtn()->geometry().topLeft(), QPoint(375 - 90, 20 + 85));
    EXPECT_FALSE(ui::screenshot("status_timeline").isEmpty());
}

// What the user and the server wrote shows as typed on the cards, whole or ending in "…", the
// date badge whole, in and out of edit mode; a tap on a card's title (markup-shaped or not)
// opens its editor.
TEST_F(StatesTimelineTest, CardsShowTextsAsTypedAndATapOnTheTitleOpensTheEntry) {
    const QStringList texts = ui::markupShapedTexts() + ui::wordedTexts() + ui::tallMarkTexts();
    QJsonArray named;
    // Odd rows get a 2014 date and even rows one from 2026, so the texts are tried with and
    // without the year in the badge.
    for (int i = 0; i < texts.size(); ++i) {
        QJsonObject o = entry("0", "3", i % 2 ? "2014-12-25" : "2026-02-03", "", "", "1", "1");
        // entry() takes C strings, so id, name and content are replaced here. Ids start at 20,
        // which is what the tap on row 0 is checked against at the end.
        o["sId"] = QString::number(20 + i);
        o["name"] = texts.at(i);
        // Row 0 gets a content too long for the card. The others take the texts in reverse order,
        // row 1 the second to last, so that a title is usually paired with a different kind of
        // content.
        o["logContent"] = i == 0 ? QStringLiteral("负责校园二手交易平台后端接口设计与实现，完成订单、支付与消息推送三个模块，"
                                                  "日均处理请求十万次以上，并带领三人小组完成性能优化")
                                 : texts.at(texts.size() - 1 - i);
        named.append(o);
    }
    // "2026-0" is shorter than a full date and so shows whole in the badge, next to a long title.
    // The row lies past the end of `texts` and is therefore left out of the title comparison
    // below.
    named.append(entry("40", "3", "2026-0", "中国西部科技创新港智慧学镇管理委员会办公室综合科", "x", "1", "1"));
    openTimeline(named);
    for (int row = 0; row < named.size(); ++row) {
        SCOPED_TRACE(row);
        scrollTo(row);
        EXPECT_EQ(ui::textFitProblems(), QStringList());
        if (row < texts.size()) {
            const QString drawn = ui::drawnLines(cell(row)->titleLabel()).join(QString());
            // Passes when the title is drawn whole, or when it ends in "…" and the rest, with that
            // one character cut off, is the beginning of the original. Text altered or lost in the
            // middle fails both.
            EXPECT_TRUE(drawn == texts.at(row) || (drawn.endsWith(QChar(0x2026)) && texts.at(row).startsWith(drawn.chopped(1))))
                << drawn.toStdString();
        }
    }
    EXPECT_FALSE(ui::screenshot("status_timeline_long_texts").isEmpty());
    ASSERT_TRUE(ui::tap(timeline_->editButton()));
    ui::spin();
    // The last row has the long title and deleteFlag "1", so its delete button shows and competes
    // with the text for room.
    scrollTo(named.size() - 1);
    EXPECT_EQ(ui::textFitProblems(), QStringList()) << "the delete buttons take their room";
    // Edit mode has to be left again, since row taps open nothing while it is on.
    ASSERT_TRUE(ui::tap(timeline_->editButton()));
    ui::spin();

    scrollTo(0);
    QLabel *title = cell(0)->titleLabel();
    // Aims at the middle of the drawn glyphs rather than of the label, so the tap lands on the
    // text itself.
    ASSERT_TRUE(ui::tap(title, ui::drawnInk(title).center().toPoint()));
    ui::spin();
    auto *opened = qobject_cast<QX_JobController *>(nav_->topViewController());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->statusId(), QStringLiteral("20"));
}

TEST_F(StatesTimelineTest, EditModeShowsDeleteButtonsAndSendsNothing) {
    openTimeline();
    // The list request has to be in before the count is taken; arriving later, it would look like
    // one sent by edit mode.
    ASSERT_TRUE(server_.waitUntilAllArrived());
    const int before = server_.requests().size();
    ASSERT_TRUE(ui::tap(timeline_->editButton()));
    ui::spin();
    EXPECT_EQ(timeline_->editButton()->text(), QStringLiteral("保存"));
    EXPECT_FALSE(timeline_->statesView()->stateAddBtn()->isEnabled());
    // Delete buttons only where "deleteFlag" is not "0" (also where it is missing).
    const QList<bool> deletable{true, false, true, true};
    for (int i = 0; i < deletable.size(); ++i) {
        scrollTo(i);
        EXPECT_EQ(cell(i)->delBtn()->isVisible(), deletable.at(i)) << i;
        // Switches are locked for all rows while editing, including row 1, which has no delete
        // button.
        EXPECT_FALSE(cell(i)->switchBtn()->isEnabled()) << i;
    }
    scrollTo(0);
    EXPECT_FALSE(ui::screenshot("status_timeline_edit").isEmpty());
    // A row tap opens nothing in edit mode.
    ASSERT_TRUE(ui::tap(cell(0)->titleLabel()));
    ui::spin();
    EXPECT_EQ(nav_->topViewController(), timeline_);

    // The same button, now labelled 保存, ends edit mode; despite that label nothing is sent, as the
    // final count confirms.
    ASSERT_TRUE(ui::tap(timeline_->editButton()));
    ui::spin();
    EXPECT_EQ(timeline_->editButton()->text(), QStringLiteral("编辑"));
    EXPECT_TRUE(timeline_->statesView()->stateAddBtn()->isEnabled());
    EXPECT_FALSE(cell(0)->delBtn()->isVisible());
    // Waits again before counting, so that a request still on its way cannot be overlooked.
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_EQ(server_.requests().size(), before) << "leaving edit mode sends nothing";
}

TEST_F(StatesTimelineTest, TheAddSheetAndTheRowsOpenTheirEditors) {
    // All five rows share one date and have no content, as only the kind matters here; kind 5 has
    // no editor.
    openTimeline(QJsonArray{entry("11", "1", "2026-02-03", "a", ""), entry("12", "2", "2026-02-03", "b", ""),
                            entry("13", "3", "2026-02-03", "c", ""), entry("14", "4", "2026-02-03", "d", ""),
                            entry("15", "5", "2026-02-03", "e", "")});
    // Sums up the top controller as one text, such as "study:11:edit" or "job1:14:edit". The job
    // editor reports isRead() where the other two report editFlage(), so its two endings are
    // chosen the other way round.
    const auto kindOf = [](ViewController *top) -> QString {
        if (auto *e = qobject_cast<QX_EducationController *>(top)) {
            return "study:" + e->statusId() + (e->editFlage() ? ":edit" : ":read");
        }
        if (auto *t = qobject_cast<QX_TrainingController *>(top)) {
            return "training:" + t->statusId() + (t->editFlage() ? ":edit" : ":read");
        }
        if (auto *j = qobject_cast<QX_JobController *>(top)) {
            return QString("job%1:").arg(j->jobType()) + j->statusId() + (j->isRead() ? ":read" : ":edit");
        }
        return "none";
    };
    const QStringList sheet{"学历教育", "培训进修", "全职工作", "兼职工作"};
    // Pairs with `sheet` by position. The empty place between the colons is the missing status id
    // of a new entry. Full-time and part-time work open the same job editor and differ only in
    // type, 0 and 1.
    const QStringList added{"study::edit", "training::edit", "job0::edit", "job1::edit"};
    for (int i = 0; i < sheet.size(); ++i) {
        ASSERT_TRUE(ui::tap(timeline_->statesView()->stateAddBtn()));
        ui::spin();
        EXPECT_EQ(ui::readAlert().actions, (QStringList{"学历教育", "培训进修", "全职工作", "兼职工作", "取消"}));
        ASSERT_TRUE(ui::tapAlertAction(sheet.at(i)));
        ui::spin();
        EXPECT_EQ(kindOf(nav_->topViewController()), added.at(i));
        // Back to the timeline before the next round, which taps its add button again.
        nav_->popViewController(false);
        ui::spin();
    }
    ASSERT_TRUE(ui::tap(timeline_->statesView()->stateAddBtn()));
    ui::spin();
    ASSERT_TRUE(ui::tapAlertAction("取消"));
    ui::spin();
    EXPECT_EQ(nav_->topViewController(), timeline_);

    const QStringList opened{"study:11:edit", "training:12:edit", "job0:13:edit", "job1:14:edit", "none"};
    for (int i = 0; i < opened.size(); ++i) {
        scrollTo(i);
        ASSERT_TRUE(ui::tap(cell(i)->titleLabel()));
        ui::spin();
        if (opened.at(i) == "none") {
            EXPECT_EQ(nav_->topViewController(), timeline_) << "kind 5 opens nothing";
            // Nothing was pushed for this row, so the pop below must be skipped.
            continue;
        }
        EXPECT_EQ(kindOf(nav_->topViewController()), opened.at(i));
        nav_->popViewController(false);
        ui::spin();
    }
}

TEST_F(StatesTimelineTest, DeleteAfterConfirmationTellsTheOthers) {
    openTimeline();
    // Recording starts before the delete, so that `posted_` holds the notifications it causes.
    observe();
    server_.on(kPersonalModule, "delstatusbyid.json", ok({}, "删除成功"));
    ASSERT_TRUE(ui::tap(timeline_->editButton()));
    ui::spin();
    ASSERT_TRUE(ui::tap(cell(0)->delBtn()));
    ui::spin();
    EXPECT_EQ(alertText(), QStringLiteral("确认删除此状态吗？||确认,取消"));
    ASSERT_TRUE(ui::tapAlertAction("取消"));
    // Checked only after outstanding requests have arrived; otherwise a delete sent in spite of 取消
    // might not show up yet.
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_TRUE(sent("delstatusbyid.json").isEmpty());

    // Cancelling leaves edit mode on, so the delete button is still there to tap.
    ASSERT_TRUE(ui::tap(cell(0)->delBtn()));
    ui::spin();
    ASSERT_TRUE(ui::tapAlertAction("确认"));
    ASSERT_TRUE(waitForSent("delstatusbyid.json"));
    EXPECT_EQ(lastForm("delstatusbyid.json"), (QStringList{"userId=25", "statusId=11"}));
    // The list endpoint still answers with four rows, so a count of 3 means the row was taken out
    // locally and not by a reload.
    ASSERT_TRUE(ui::waitFor([&] { return table()->numberOfRows(0) == 3; }, 5000, "row removed"));
    // The order is checked as well as the names. The third, "queryPersonalInfo", belongs to
    // deleting; the switch test expects only the first two.
    EXPECT_EQ(posted_, (QStringList{"editRefresh", "UpdataConfidentState", "queryPersonalInfo"}));
    EXPECT_EQ(cell(0)->titleLabel()->text(), QStringLiteral("新东方"));
}

TEST_F(StatesTimelineTest, DeletingTheLastEntryLeavesAnEmptyTableAndAFailedDeleteKeepsTheRow) {
    openTimeline(QJsonArray{entry("11", "1", "2026-02-03", "西安交通大学", "21")});
    // The refusal comes first, while there is still a row to keep. The endpoint is then registered
    // again with a good reply for the same row, and edit mode stays on in between.
    server_.on(kPersonalModule, "delstatusbyid.json", refused("删除失败"));
    ASSERT_TRUE(ui::tap(timeline_->editButton()));
    ui::spin();
    ASSERT_TRUE(ui::tap(cell(0)->delBtn()));
    ui::spin();
    ASSERT_TRUE(ui::tapAlertAction("确认"));
    ASSERT_TRUE(waitForNotice("删除失败"));
    EXPECT_EQ(table()->numberOfRows(0), 1);
    // Clears the failure notice before the second attempt.
    takeNotice();

    server_.on(kPersonalModule, "delstatusbyid.json", ok({}, "删除成功"));
    ASSERT_TRUE(ui::tap(cell(0)->delBtn()));
    ui::spin();
    ASSERT_TRUE(ui::tapAlertAction("确认"));
    ASSERT_TRUE(ui::waitFor([&] { return table()->numberOfRows(0) == 0; }, 5000, "emptied"));
}

TEST_F(StatesTimelineTest, TheSwitchShowsOrHidesTheStatusInTheResume) {
    openTimeline();
    observe();
    server_.on(kPersonalModule, "updatedisplay.json", ok({}, "修改成功"));
    ASSERT_TRUE(ui::tap(cell(0)->switchBtn()));
    ASSERT_TRUE(waitForSent("updatedisplay.json"));
    // The form carries the new state, not the old: row 0 was shown, so the tap sends isDisplay=0,
    // and the hidden row 1 sends 1 further down.
    EXPECT_EQ(lastForm("updatedisplay.json"), (QStringList{"userId=25", "statusId=11", "isDisplay=0"}));
    ASSERT_TRUE(ui::waitFor([&] { return posted_.size() == 2; }, 5000, "posted"));
    EXPECT_EQ(posted_, (QStringList{"editRefresh", "UpdataConfidentState"}));
    EXPECT_FALSE(cell(0)->switchBtn()->isOn());
    // The stored entry must change along with the control, or the cell would fall back to the old
    // state when it is filled again.
    EXPECT_EQ(timeline_->statesView()->stateArray().at(0).displayConfig, QStringLiteral("0"));

    ASSERT_TRUE(ui::tap(cell(1)->switchBtn()));
    // Waits for the second request; waiting for just one would return at once and lastForm() could
    // read row 0's form.
    ASSERT_TRUE(waitForSent("updatedisplay.json", 2));
    EXPECT_EQ(lastForm("updatedisplay.json"), (QStringList{"userId=25", "statusId=12", "isDisplay=1"}));
}

TEST_F(StatesTimelineTest, AFailedShowOrHidePutsTheSwitchBack) {
    openTimeline();
    observe();
    // The server refuses a change of a status that is not the signed-in user's.
    UserDefaults::standard().setString("cert", "CERT-OTHER");
    // The change is accepted only with "CERT-25", while the stored cert is now "CERT-OTHER", so
    // the reply is the refusal 无权操作.
    server_.on(kPersonalModule, "updatedisplay.json", ownedBy("CERT-25", ok({}, "修改成功")));
    // A second timeline is opened after the cert has changed, and `timeline_` is pointed at it so
    // that cell() and table() read the new one. Its rows come from the list reply openTimeline()
    // registered.
    auto *fresh = open(new QX_StatesController);
    timeline_ = fresh;
    ASSERT_TRUE(ui::tap(cell(1)->switchBtn()));
    ASSERT_TRUE(waitForNotice("无权操作"));
    // Row 1 starts hidden, so the tap had turned it on; after the refusal both the switch and the
    // stored entry must be back at off, and no notification goes out.
    EXPECT_FALSE(cell(1)->switchBtn()->isOn());
    EXPECT_EQ(timeline_->statesView()->stateArray().at(1).displayConfig, QStringLiteral("0"));
    EXPECT_TRUE(posted_.isEmpty());
}

TEST_F(StatesTimelineTest, AFailedReloadKeepsTheRowsAndASavedStatusReloads) {
    openTimeline();
    // A reload started by "queryStatesList" that fails must leave the four loaded rows standing
    // and only show the notice.
    server_.on(kPersonalModule, "querystatuslist.json", "<html>", 500);
    NotificationCenter::defaultCenter().post("queryStatesList");
    ASSERT_TRUE(waitForNotice("数据请求失败！"));
    EXPECT_EQ(table()->numberOfRows(0), 4);
    takeNotice();
    // The new reply has a single row, so a count of 1 shows that the old rows were replaced and
    // not added to.
    server_.on(kPersonalModule, "querystatuslist.json", ok(QJsonArray{entry("20", "2", "2026-01-01", "新", "")}));
    NotificationCenter::defaultCenter().post("queryStatesList");
    ASSERT_TRUE(ui::waitFor([&] { return table()->numberOfRows(0) == 1; }, 5000, "reloaded"));
    // One request from opening, one from the failed reload and one from the good one: each
    // notification causes a single request.
    EXPECT_EQ(sent("querystatuslist.json").size(), 3);
}

}  // namespace
