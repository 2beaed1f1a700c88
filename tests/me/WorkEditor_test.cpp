// The work status editor driven by taps and typing: the add and update forms keyed by kind, the
// industry from the job search's chooser (only the chooser it opened), the responsibilities
// screen cut at 200, the checks, the experiences of an unsaved status, the four notifications
// even when the editor was closed before the reply, a failed load, and read-only mode passing on
// to the responsibilities and the experiences.

#include "StatusFixture.h"

#include "jobs/QX_FindJobChooseIndustryController.h"
#include "jobs/QX_FindJobIndustryTableViewCell.h"
#include "me/status/QX_JobController.h"
#include "me/status/QX_JobExperienceDetailController.h"
#include "me/status/QX_JobExperienceListController.h"
#include "me/status/QX_JobResponsController.h"

#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

namespace {

using namespace statustest;
using WorkRow = QX_JobStatesView::Row;

// Reply body for the detail queries. "statusTime" carries a time of day, yet the form is expected
// to show "2016-07-01" alone, and there is no "jobName" key, so an update made from this body
// sends an empty "jobName=". Tests that change a field copy the object first.
const QJsonObject kWork{{"statusTime", "2016-07-01 09:00:00"}, {"companyName", "华为"}, {"memberId", "H1001"},
                        {"industry", "互联网/IT"}, {"dept", "终端"}, {"workName", "工程师"},
                        {"responsibilities", "编码与评审"}};

// Each test opens an editor through openEditor(), then works on it through form() and save(),
// which act on whichever editor was opened last. The server answers have to be installed before
// the step that asks for them: the detail query before openEditor(), the add or update before
// save().
class WorkEditorTest : public StatusTest {
protected:
    // Kind 0 talks to the "workfull" endpoints and kind 1 to the "workpart" ones. Without a status
    // id the editor adds; with one it loads the status and later updates it. The id and the
    // read-only flag are set before open(), because the load depends on the id and callers look at
    // the sent query and the filled form as soon as this returns.
    QX_JobController *openEditor(int kind, bool edit, const QString &statusId = QString(), bool isRead = false) {
        auto *editor = new QX_JobController(kind, edit);
        editor->setStatusId(statusId);
        editor->setIsRead(isRead);
        editor_ = open(editor);
        return editor_;
    }
    [[nodiscard]] QX_JobStatesView *form() const { return editor_->jobView(); }
    // Fills just the five rows that the save checks; job name and responsibilities stay empty. The
    // spaces in " 华为 " and "终端 " are deliberate: the sent form is expected to hold
    // "companyName=华为" and "dept=终端", so the test also proves the trimming. Time and industry are
    // set directly instead of typed; the industry row opens a chooser when tapped.
    void fillRequired() {
        form()->setText(WorkRow::Time, "2016-07-01");
        typeInto(form(), WorkRow::CompanyName, " 华为 ");
        typeInto(form(), WorkRow::Num, "H1001");
        form()->setText(WorkRow::Industry, "互联网/IT");
        typeInto(form(), WorkRow::Dept, "终端 ");
    }
    // Saving takes two steps: the button raises the seven-days question, and its answer "确定" sends
    // the request while "取消" sends nothing. A failed ASSERT in here leaves only this helper, not
    // the calling test, so callers still need their own wait for the request.
    void save(const QString &answer) {
        ASSERT_TRUE(tapSave());
        ui::spin();
        ASSERT_EQ(ui::readAlert().message, QX_StatusEditorScreen::kSevenDaysMessage);
        ASSERT_TRUE(ui::tapAlertAction(answer));
        ui::spin();
    }
    // Ticks the industry row named `name` of the chooser on top.
    static bool tickIndustry(QX_FindJobChooseIndustryController *chooser, const QString &name) {
        TableView *table = chooser->industryView()->industryTableView();
        for (int row = 0; row < table->numberOfRows(0); ++row) {
            // The search below sees only visible cells, so each row is brought to the middle and
            // laid out before it is looked for.
            table->scrollToRow(IndexPath{0, row}, TableView::ScrollPosition::Middle, false);
            ui::spin();
            for (TableViewCell *cell : table->visibleCells()) {
                auto *industry = qobject_cast<QX_FindJobIndustryTableViewCell *>(cell);
                // The cast gives null for a cell of another class, which is then passed over. Rows
                // are matched by their label, not by position, so the order of the industries
                // doesn't matter.
                if (industry && industry->nameTitleLabel()->text() == name) {
                    const bool tapped = ui::tap(industry);
                    ui::spin();
                    // Leaves after the first tap. A tap toggles the tick, and the same cell may
                    // still be visible after the next scroll, so going on could untick it again.
                    return tapped;
                }
            }
        }
        // No row has that name; the callers assert on the result, so a missing industry stops the
        // test there.
        return false;
    }

    // The editor opened last. It is not reset when that editor is popped, so afterwards it serves
    // only for comparing addresses with the top controller.
    QX_JobController *editor_ = nullptr;
};

TEST_F(WorkEditorTest, AFullTimeStatusIsAddedWithItsIndustryAndResponsibilities) {
    openEditor(0, true);
    EXPECT_TRUE(ui::visibleTexts().contains(QStringLiteral("全职工作")));
    EXPECT_FALSE(ui::screenshot("status_work_new").isEmpty());
    fillRequired();
    // The industry has to be empty before the chooser opens. The chooser starts from the row's
    // text, so with "互联网/IT" left in place the tap would untick it and the row would end as "不限".
    // It also makes sure that the text checked afterwards came from the chooser.
    form()->setText(WorkRow::Industry, QString());
    ASSERT_TRUE(ui::tap(form()->row(WorkRow::Industry)));
    ui::spin();
    auto *chooser = qobject_cast<QX_FindJobChooseIndustryController *>(nav_->topViewController());
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(tickIndustry(chooser, "互联网/IT"));
    ASSERT_TRUE(ui::tap(QStringLiteral("完成")));
    ASSERT_TRUE(ui::waitFor([&] { return nav_->topViewController() == editor_; }, 5000, "chooser closed"));
    EXPECT_EQ(form()->text(WorkRow::Industry), QStringLiteral("互联网/IT"));

    ASSERT_TRUE(ui::tap(form()->row(WorkRow::Respons)));
    ui::spin();
    auto *respons = qobject_cast<QX_JobResponsController *>(nav_->topViewController());
    ASSERT_NE(respons, nullptr);
    EXPECT_TRUE(respons->jobResView()->placeHolderLab()->isVisible());
    EXPECT_EQ(respons->jobResView()->placeHolderLab()->text(), QStringLiteral("请输入内容（200字以内）"));
    ASSERT_TRUE(ui::type(respons->jobResView()->responsTv(), "负责终端软件"));
    EXPECT_FALSE(respons->jobResView()->placeHolderLab()->isVisible());
    EXPECT_FALSE(ui::screenshot("status_work_responsibilities").isEmpty());
    // The responsibilities screen is on top here, so this taps its save button, not the editor's.
    // It hands the text to the editor's row and returns; the server hears of it only when the
    // editor itself is saved.
    ASSERT_TRUE(tapSave());
    ui::spin();
    ASSERT_EQ(nav_->topViewController(), editor_);
    EXPECT_EQ(form()->text(WorkRow::Respons), QStringLiteral("负责终端软件"));

    observe();
    server_.on(kPersonalModule, "addworkfullstatusversion5.json", ok({}, "保存成功"));
    save("取消");
    // Waits until requests under way have arrived. Without it the next check could pass merely
    // because a wrongly sent request had not reached the server yet.
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_TRUE(sent("addworkfullstatusversion5.json").isEmpty());
    save("确定");
    ASSERT_TRUE(waitForSent("addworkfullstatusversion5.json"));
    // The whole list is compared, so the order of the fields counts too. The untouched job name
    // still goes, as an empty "jobName=", and an add carries no status id.
    EXPECT_EQ(lastForm("addworkfullstatusversion5.json"),
              (QStringList{"userId=25", "statusTime=2016-07-01", "companyName=华为", "memberId=H1001",
                           "industry=互联网/IT", "dept=终端", "jobName=", "responsibilities=负责终端软件",
                           "userName=林晓"}));
    ASSERT_TRUE(ui::waitFor([&] { return posted_ == kSavedStatus; }, 5000, "posted"));
    ASSERT_TRUE(ui::waitFor([&] { return nav_->topViewController() != editor_; }, 5000, "popped"));
}

TEST_F(WorkEditorTest, APartTimeStatusIsLoadedAndUpdatedByItsKindsId) {
    server_.on(kPersonalModule, "queryworkpartstatusdetails.json", ok(kWork));
    openEditor(1, true, "61");
    EXPECT_TRUE(ui::visibleTexts().contains(QStringLiteral("兼职工作")));
    // The part-time kind names its id "workPartId" in the query as well as in the update below.
    EXPECT_EQ(sent("queryworkpartstatusdetails.json").first().query, QStringLiteral("userId=25&workPartId=61"));
    EXPECT_EQ(form()->text(WorkRow::Time), QStringLiteral("2016-07-01"));
    EXPECT_EQ(form()->text(WorkRow::Respons), QStringLiteral("编码与评审"));
    EXPECT_EQ(editor_->jobResStr(), QStringLiteral("编码与评审"));
    EXPECT_FALSE(ui::screenshot("status_work_loaded").isEmpty());
    // Leaves without touching anything. The shown time "2016-07-01" is shorter than the loaded
    // "2016-07-01 09:00:00", and that difference must not count as an edit.
    editor_->backClick();
    ui::spin();
    EXPECT_FALSE(ui::readAlert().present) << "loaded and unchanged";

    openEditor(1, true, "61");
    // Two spaces in an optional row: no check stops them, and they are trimmed to the empty
    // "jobName=" in the update.
    typeInto(form(), WorkRow::JobName, "  ");
    server_.on(kPersonalModule, "updateworkpartstatusversion5.json", ok({}, "修改成功"));
    save("确定");
    ASSERT_TRUE(waitForSent("updateworkpartstatusversion5.json"));
    EXPECT_EQ(lastForm("updateworkpartstatusversion5.json"),
              (QStringList{"userId=25", "workPartId=61", "statusTime=2016-07-01", "companyName=华为",
                           "memberId=H1001", "industry=互联网/IT", "dept=终端", "jobName=",
                           "responsibilities=编码与评审", "userName=林晓"}));
    ASSERT_TRUE(ui::waitFor([&] { return nav_->topViewController() != editor_; }, 5000, "popped"));

    // The full-time kind is keyed by "workFullId".
    server_.on(kPersonalModule, "queryworkfullstatusdetails.json", ok(kWork));
    server_.on(kPersonalModule, "updateworkfullstatusversion5.json", ok({}, "修改成功"));
    openEditor(0, true, "62");
    EXPECT_EQ(sent("queryworkfullstatusdetails.json").first().query, QStringLiteral("userId=25&workFullId=62"));
    save("确定");
    ASSERT_TRUE(waitForSent("updateworkfullstatusversion5.json"));
    // Only the first two fields are compared, since the id's key is what differs from the
    // part-time update checked above.
    EXPECT_EQ(lastForm("updateworkfullstatusversion5.json").mid(0, 2), (QStringList{"userId=25", "workFullId=62"}));
}

TEST_F(WorkEditorTest, TheChecksRunInTheirOrder) {
    openEditor(0, true);
    // The pairs stand in the order in which the editor is expected to check its rows. Moving a
    // check in the editor means moving its pair here.
    const QList<std::pair<int, QString>> steps{{WorkRow::Time, "请选择开始时间"},
                                               {WorkRow::CompanyName, "请输入单位名称"},
                                               {WorkRow::Num, "请输入工号"},
                                               {WorkRow::Industry, "请选择行业方向"},
                                               {WorkRow::Dept, "请输入部门"}};
    for (const auto &[tag, notice] : steps) {
        // A single space instead of an empty text shows that blank input counts as missing. The
        // rows after this one are still unfilled, so the notice also proves the order: at the
        // company step the time holds "x" while number, industry and department are missing too,
        // and only "请输入单位名称" may appear.
        form()->setText(tag, " ");
        ASSERT_TRUE(tapSave());
        ui::spin();
        EXPECT_EQ(takeNotice(), notice);
        // Fills the row so that the next round gets past it. Industry gets "不限", the text the
        // chooser hands back when nothing is ticked, to show that it counts as a choice.
        form()->setText(tag, tag == WorkRow::Industry ? QStringLiteral("不限") : QStringLiteral("x"));
    }
    ASSERT_TRUE(tapSave());
    ui::spin();
    EXPECT_EQ(ui::readAlert().message, QX_StatusEditorScreen::kSevenDaysMessage) << "\"不限\" passes";
}

TEST_F(WorkEditorTest, OnlyTheChooserItOpenedSetsTheIndustry) {
    openEditor(0, true);
    form()->setText(WorkRow::Industry, "教育/培训");
    // A plain object stands in as the sender. The notification has the right name and key, so the
    // sender is the only thing by which the editor can tell it from its own chooser's.
    QObject otherChooser;
    NotificationCenter::defaultCenter().post("refreshIndustryAction", &otherChooser,
                                             {{QX_FindJobChooserController::kChosenNamesKey, "物流/运输"}});
    ui::spin();
    EXPECT_EQ(form()->text(WorkRow::Industry), QStringLiteral("教育/培训"));

    ASSERT_TRUE(ui::tap(form()->row(WorkRow::Industry)));
    ui::spin();
    auto *chooser = qobject_cast<QX_FindJobChooseIndustryController *>(nav_->topViewController());
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->currentString(), QStringLiteral("教育/培训"));
    // The chooser opened with "教育/培训" already ticked, so this tap removes the only tick, and
    // finishing with none hands back "不限" instead of an empty text.
    ASSERT_TRUE(tickIndustry(chooser, "教育/培训")) << "untick";
    ASSERT_TRUE(ui::tap(QStringLiteral("完成")));
    ASSERT_TRUE(ui::waitFor([&] { return nav_->topViewController() == editor_; }, 5000, "chooser closed"));
    EXPECT_EQ(form()->text(WorkRow::Industry), QStringLiteral("不限"));
}

TEST_F(WorkEditorTest, ResponsibilitiesAreCutAt200OnEveryChange) {
    QJsonObject work = kWork;
    // Ten characters over the limit. The character takes one UTF-16 unit, so size() counts it as
    // one and the lengths 210 and 200 below are character counts.
    const QString long210 = QString(210, QChar(u'职'));
    work.insert("responsibilities", long210);
    server_.on(kPersonalModule, "queryworkfullstatusdetails.json", ok(work));
    openEditor(0, true, "62");
    ASSERT_TRUE(ui::tap(form()->row(WorkRow::Respons)));
    ui::spin();
    auto *respons = qobject_cast<QX_JobResponsController *>(nav_->topViewController());
    ASSERT_NE(respons, nullptr);
    QTextEdit *text = respons->jobResView()->responsTv();
    EXPECT_EQ(text->toPlainText().size(), 210) << "a loaded text shows whole until edited";
    EXPECT_FALSE(respons->jobResView()->placeHolderLab()->isVisible());
    // Back hands nothing; the loaded text is sent whole.
    nav_->popViewController(false);
    ui::spin();
    server_.on(kPersonalModule, "updateworkfullstatusversion5.json", ok({}, "修改成功"));
    save("确定");
    ASSERT_TRUE(waitForSent("updateworkfullstatusversion5.json"));
    // contains() on a string list matches a whole entry, so a text cut to 200 would not pass as
    // the start of the long one.
    EXPECT_TRUE(lastForm("updateworkfullstatusversion5.json").contains("responsibilities=" + long210));
    // The first editor must be gone before openEditor() puts a new pointer into editor_; after
    // that this comparison would no longer be about the first one.
    ASSERT_TRUE(ui::waitFor([&] { return nav_->topViewController() != editor_; }, 5000, "popped"));

    openEditor(0, true, "62");
    ASSERT_TRUE(ui::tap(form()->row(WorkRow::Respons)));
    ui::spin();
    respons = qobject_cast<QX_JobResponsController *>(nav_->topViewController());
    text = respons->jobResView()->responsTv();
    // At the end, the typed "a" becomes character 211 and falls away with the ten before it,
    // leaving exactly the first 200 loaded characters. Typed at the start it would survive the
    // cut, and the comparison would fail.
    text->moveCursor(QTextCursor::End);
    ASSERT_TRUE(ui::type(text, "a"));
    EXPECT_EQ(text->toPlainText(), long210.left(200)) << "the first change cuts to 200";
    ASSERT_TRUE(tapSave());
    ui::spin();
    EXPECT_EQ(editor_->jobResStr().size(), 200);
    save("确定");
    // Waits for the second update, because the one from the first half of the test is already
    // recorded and would satisfy a plain wait at once.
    ASSERT_TRUE(waitForSent("updateworkfullstatusversion5.json", 2));
    EXPECT_TRUE(lastForm("updateworkfullstatusversion5.json").contains("responsibilities=" + long210.left(200)));
}

TEST_F(WorkEditorTest, ExperiencesNeedASavedStatus) {
    openEditor(0, true);
    // The editor was opened without a status id, so there is no work id to list experiences by; it
    // gives a notice and stays on top.
    ASSERT_TRUE(ui::tap(form()->row(WorkRow::Experience)));
    ui::spin();
    EXPECT_EQ(takeNotice(), QStringLiteral("请先保存工作的基本内容后再添加！"));
    EXPECT_EQ(nav_->topViewController(), editor_);
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_TRUE(sent("queryworkexpresslist.json").isEmpty());
}

TEST_F(WorkEditorTest, TheNotificationsArePostedAlsoWhenTheEditorClosedBeforeTheReply) {
    server_.on(kPersonalModule, "queryworkfullstatusdetails.json", ok(kWork));
    openEditor(0, true, "62");
    // Shared with the server's handler, which holds its own reference, so the gate lives as long
    // as either side may use it.
    auto gate = std::make_shared<ReplyGate>();
    gate->hold("update");
    server_.on(kPersonalModule, "updateworkfullstatusversion5.json", [gate](const TestServer::Request &) {
        gate->waitWhileHeld("update");
        return jsonReply(ok({}, "修改成功"));
    });
    observe();
    save("确定");
    ASSERT_TRUE(waitForSent("updateworkfullstatusversion5.json"));
    // editor_ would keep a stale address once the editor is destroyed; a QPointer turns null by
    // itself and so can be waited on.
    QPointer<QX_JobController> closed(editor_);
    nav_->popViewController(false);
    ui::spin();
    // The destruction has to come before the release. Otherwise the reply could reach a living
    // editor, and the test would no longer cover the case it is named for.
    ASSERT_TRUE(ui::waitFor([&] { return closed.isNull(); }, 5000, "editor destroyed"));
    gate->release("update");
    // Waits for the count first, then compares the names and their order, since the four may not
    // be recorded in the same turn of the event loop.
    ASSERT_TRUE(ui::waitFor([&] { return posted_.size() == 4; }, 5000, "posted after the editor closed"));
    EXPECT_EQ(posted_, kSavedStatus);
}

TEST_F(WorkEditorTest, AFailedLoadRefusesTheSave) {
    server_.on(kPersonalModule, "queryworkfullstatusdetails.json", refused("状态不存在"));
    openEditor(0, true, "62");
    EXPECT_EQ(takeNotice(), QStringLiteral("状态不存在"));
    // With the required rows filled, the field checks have nothing to object to, so the refusal
    // below can only come from the failed load. It repeats the server's message and never gets as
    // far as the seven-days question.
    fillRequired();
    ASSERT_TRUE(tapSave());
    ui::spin();
    EXPECT_EQ(takeNotice(), QStringLiteral("状态不存在"));
    EXPECT_FALSE(ui::readAlert().present);
}

TEST_F(WorkEditorTest, ReadOnlyModePassesOnToResponsibilitiesAndExperiences) {
    server_.on(kPersonalModule, "queryworkfullstatusdetails.json", ok(kWork));
    server_.on(kPersonalModule, "queryworkexpresslist.json",
               ok(QJsonArray{QJsonObject{{"eId", "81"}, {"time", "2016-08-01"}, {"content", "上线"}}}));
    openEditor(0, false, "62", true);
    EXPECT_FALSE(ui::visibleTexts().contains(QStringLiteral("保存")));
    for (int tag : {WorkRow::Time, WorkRow::CompanyName, WorkRow::Num, WorkRow::Industry, WorkRow::Dept,
                    WorkRow::JobName}) {
        EXPECT_FALSE(form()->row(tag)->isEnabled()) << tag;
    }
    // These two rows stay enabled in read-only mode because they lead to further screens, which
    // must then be read-only themselves; the rest of the test follows both.
    EXPECT_TRUE(form()->row(WorkRow::Respons)->isEnabled());
    EXPECT_TRUE(form()->row(WorkRow::Experience)->isEnabled());
    EXPECT_FALSE(ui::screenshot("status_work_readonly").isEmpty());

    ASSERT_TRUE(ui::tap(form()->row(WorkRow::Respons)));
    ui::spin();
    auto *respons = qobject_cast<QX_JobResponsController *>(nav_->topViewController());
    ASSERT_NE(respons, nullptr);
    EXPECT_TRUE(respons->read());
    EXPECT_FALSE(respons->saveButton()->isVisible());
    EXPECT_TRUE(respons->jobResView()->responsTv()->isReadOnly());
    nav_->popViewController(false);
    ui::spin();

    ASSERT_TRUE(ui::tap(form()->row(WorkRow::Experience)));
    ui::spin();
    auto *list = qobject_cast<QX_JobExperienceListController *>(nav_->topViewController());
    ASSERT_NE(list, nullptr);
    waitUntilLoaded(list);
    EXPECT_EQ(list->workId(), QStringLiteral("62"));
    EXPECT_TRUE(list->isRead());
    EXPECT_FALSE(list->addButton()->isVisible());
    TableView *table = list->jobExpView()->jobExpTab();
    ASSERT_EQ(table->numberOfRows(0), 1);
    table->showSwipeActions({0, 0});
    EXPECT_TRUE(table->swipeActionTitles().isEmpty()) << "no swipe in a read-only list";
    ASSERT_TRUE(ui::tap(table->cellForRow({0, 0})));
    ui::spin();
    auto *detail = qobject_cast<QX_JobExperienceDetailController *>(nav_->topViewController());
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(detail->isRead());
    EXPECT_TRUE(ui::visibleTexts().contains(QStringLiteral("工作经验")));
    EXPECT_FALSE(ui::visibleTexts().contains(QStringLiteral("保存")));
    detail->backClick();
    ui::spin();
    EXPECT_FALSE(ui::readAlert().present);

    // The detail has already left through backClick(), so this pops the list and brings the editor
    // back on top for the last check.
    nav_->popViewController(false);
    ui::spin();
    editor_->backClick();
    ui::spin();
    EXPECT_FALSE(ui::readAlert().present) << "a read-only editor never asks";
}

}  // namespace
