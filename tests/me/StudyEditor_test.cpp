// The study status editor driven by taps and typing: the add form built through the school
// chooser, the date sheet and the level sheet; the update form; the checks in their order; the
// 7-day alert; the notifications; a failed load; an unknown level code; read-only; leaving.

#include "ScrollGestures.h"
#include "StatusFixture.h"

#include "me/status/QX_EducationChooseController.h"
#include "me/status/QX_EducationController.h"
#include "me/status/QX_StatesController.h"
#include "platform/ui/Keyboard.h"
#include "uikit/QX_FormScrollView.h"
#include "uikit/QX_KitDatePicker.h"
#include "uikit/QX_KitPickerToolbar.h"
#include "uikit/QX_SelectedView.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QTableView>
#include <QPushButton>

namespace {

using namespace statustest;
using EduRow = QX_EducationStatesView::Row;

// Details reply for the tests that load a status. The form drops the clock part of the time, so
// "2015-09-01 00:00:00" is shown and sent as "2015-09-01". The level is a code: "21" is shown as
// 大学本科 and goes out as "21" again. Two keys change their names on the way back: name is sent as
// schoolName and postName as positionName.
const QJsonObject kStudy{{"statusTime", "2015-09-01 00:00:00"}, {"name", "西安交通大学"}, {"dept", "软件学院"},
                         {"professional", "软件工程"}, {"className", "软件51"}, {"studentNo", "2150001"},
                         {"postName", "班长"}, {"postLevel", "21"}};

// Drives one editor at a time through editor_. The void helpers use ASSERT_*, which ends only the
// helper and not the test that called it, so after a failed helper the later failures of the same
// test are often just its consequences.
class StudyEditorTest : public StatusTest {
protected:
    // The id is set before the screen is opened, since the tests look for the details request, or
    // the notice of its failure, as soon as this returns. For the same reason a test registers the
    // details reply before calling this. Without an id the editor is an add form.
    QX_EducationController *openEditor(bool edit, const QString &statusId = QString()) {
        auto *editor = new QX_EducationController(edit);
        editor->setStatusId(statusId);
        editor_ = open(editor);
        return editor_;
    }
    // Goes through editor_, so it may be used only after openEditor() or after the test has set
    // editor_ itself.
    [[nodiscard]] QX_EducationStatesView *form() const { return editor_->eduView(); }
    [[nodiscard]] QString rowText(int tag) const { return form()->text(tag); }

    // Opens the chooser of `tag`, types `text`, taps the result row `pick` (none: -1) and saves.
    void choose(int tag, const QString &text, int pick) {
        ASSERT_TRUE(ui::tap(form()->row(tag)));
        ui::spin();
        // The cast gives null when the tap left another screen on top, so a chooser that did not
        // open fails on the next line and not through a bad pointer.
        auto *chooser = qobject_cast<QX_EducationChooseController *>(nav_->topViewController());
        ASSERT_NE(chooser, nullptr);
        QLineEdit *input = chooser->chooseView()->inputTf();
        input->clear();
        ASSERT_TRUE(ui::type(input, text));
        ui::spin();
        // With -1 no row is tapped and the chooser is saved with nothing but the typed text.
        if (pick >= 0) {
            ASSERT_TRUE(ui::tap(chooser->chooseView()->selectTab()->cellForRow({0, pick})));
            ui::spin();
        }
        // The same helper as in save(): here it acts on the chooser, because that is the screen on
        // top.
        ASSERT_TRUE(tapSave());
        ui::spin();
        // Saving has to bring the editor back on top, or the next row tap of the test would be
        // aimed at a covered form.
        ASSERT_EQ(nav_->topViewController(), editor_);
    }
    void pickDate(const QDate &date) {
        ASSERT_TRUE(ui::tap(form()->row(EduRow::Time)));
        ui::spin();
        QX_SelectedView *sheet = form()->selectView();
        ASSERT_NE(sheet, nullptr);
        ASSERT_NE(sheet->datePicker(), nullptr);
        // The hour only fills the QDateTime; the row keeps the day alone, so 2015-09-01 10:00
        // reads back as "2015-09-01".
        sheet->datePicker()->setDate(QDateTime(date, QTime(10, 0)));
        ASSERT_TRUE(ui::tap(sheet->toolbar()->doneButton()));
        ui::spin();
    }
    // Confirms the sheet without moving its list. On an empty row that takes the first level,
    // 博士研究生, which the add form then sends as postLevel=11.
    void pickFirstLevel() {
        ASSERT_TRUE(ui::tap(form()->row(EduRow::PostLevel)));
        ui::spin();
        QX_SelectedView *sheet = form()->selectView();
        ASSERT_NE(sheet, nullptr);
        EXPECT_TRUE(ui::visibleTexts().contains(QStringLiteral("选择学历")));
        ASSERT_TRUE(ui::tap(sheet->completeButton()));
        ui::spin();
    }
    // Taps "保存" and answers the 7-day alert with `answer`.
    void save(const QString &answer) {
        ASSERT_TRUE(tapSave());
        ui::spin();
        // The text is title, message and actions joined by bars; this alert has no title, hence
        // the leading bar. It appears only once the required rows have passed their checks, so the
        // form must be filled before calling this.
        ASSERT_EQ(alertText(), QStringLiteral("|个人状态创建7天后不可删除|取消,确定"));
        ASSERT_TRUE(ui::tapAlertAction(answer));
        ui::spin();
    }

    // Set by openEditor(), or by a test that reaches the editor through the timeline. Once the
    // editor has been popped the tests only compare this pointer with the top screen and do not
    // call through it.
    QX_EducationController *editor_ = nullptr;
};

TEST_F(StudyEditorTest, ANewStatusIsBuiltThroughTheChooserAndTheSheets) {
    openEditor(true);
    EXPECT_TRUE(ui::visibleTexts().contains(QStringLiteral("学历教育")));
    EXPECT_TRUE(ui::visibleTexts().contains(QStringLiteral("取消")));
    EXPECT_TRUE(tabs_->isTabBarHidden());
    // These five rows are the ones the save insists on; the order in which it checks them is
    // tested further down.
    for (int tag : {EduRow::Time, EduRow::School, EduRow::ClassName, EduRow::StudentNo, EduRow::PostLevel}) {
        EXPECT_EQ(form()->row(tag)->rightTf()->placeholderText(), QStringLiteral("必填")) << tag;
    }
    EXPECT_EQ(form()->row(EduRow::Department)->rightTf()->placeholderText(), QString());
    EXPECT_FALSE(ui::screenshot("status_study_new").isEmpty());

    // The school goes first because the department chooser works from the school's code. The row
    // holds just the name, so the code 10698 expected below can only come from this pick.
    choose(EduRow::School, "西安", 0);
    EXPECT_EQ(rowText(EduRow::School), QStringLiteral("西安交通大学"));
    // The department chooser lists the school's departments at once and narrows them by typing.
    ASSERT_TRUE(ui::tap(form()->row(EduRow::Department)));
    ui::spin();
    auto *chooser = qobject_cast<QX_EducationChooseController *>(nav_->topViewController());
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->naviTitle(), QStringLiteral("请输入院系名称"));
    EXPECT_EQ(chooser->schoolCode(), QStringLiteral("10698"));
    EXPECT_GT(chooser->chooseView()->dataSourceArr().size(), 5);
    // Leaves the chooser without saving, so the department row must still be empty before the real
    // choice is made.
    nav_->popViewController(false);
    ui::spin();
    EXPECT_EQ(rowText(EduRow::Department), QString()) << "back hands nothing";
    choose(EduRow::Department, "软件", 0);
    EXPECT_EQ(rowText(EduRow::Department), QStringLiteral("软件学院"));
    choose(EduRow::Profession, "软件", 0);
    EXPECT_EQ(rowText(EduRow::Profession), QStringLiteral("软件工程"));
    pickDate(QDate(2015, 9, 1));
    EXPECT_EQ(rowText(EduRow::Time), QStringLiteral("2015-09-01"));
    // The stray spaces are deliberate: the request below must carry className=软件51 and
    // studentNo=2150001. The post name is optional, so its two spaces pass the checks and go out
    // as an empty positionName.
    typeInto(form(), EduRow::ClassName, " 软件51 ");
    typeInto(form(), EduRow::StudentNo, "2150001 ");
    typeInto(form(), EduRow::PostName, "  ");
    pickFirstLevel();
    EXPECT_EQ(rowText(EduRow::PostLevel), QStringLiteral("博士研究生"));

    // Observing starts before the save so that posted_ holds the notifications from the first one
    // on.
    observe();
    server_.on(kPersonalModule, "addstudystatusandupdatecircleversion5.json", ok({}, "保存成功"));
    save("取消");
    // Absence can be judged only after everything under way has reached the server; without this
    // wait a request still travelling would go unnoticed.
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_TRUE(sent("addstudystatusandupdatecircleversion5.json").isEmpty()) << "取消 sends nothing";
    EXPECT_EQ(nav_->topViewController(), editor_);

    save("确定");
    ASSERT_TRUE(waitForSent("addstudystatusandupdatecircleversion5.json"));
    // Compared as a list, so the order of the fields counts as well as their values. The level
    // name in the row has become its code again, and userId and userName are added although no row
    // holds them.
    EXPECT_EQ(lastForm("addstudystatusandupdatecircleversion5.json"),
              (QStringList{"userId=25", "statusTime=2015-09-01", "schoolName=西安交通大学", "dept=软件学院",
                           "professional=软件工程", "className=软件51", "studentNo=2150001", "positionName=",
                           "postLevel=11", "userName=林晓"}));
    // Waits for the number first and compares the contents afterwards, so a wrong notification
    // shows as a difference between two lists and not as a bare timeout.
    ASSERT_TRUE(ui::waitFor([&] { return posted_.size() == 4; }, 5000, "posted"));
    EXPECT_EQ(posted_, kSavedStatus);
    ASSERT_TRUE(ui::waitFor([&] { return nav_->topViewController() != editor_; }, 5000, "popped"));
}

TEST_F(StudyEditorTest, AnExistingStatusIsLoadedAndUpdated) {
    // Registered before the editor opens, because opening it sends the request.
    server_.on(kPersonalModule, "querystudystatusdetails.json", ok(kStudy));
    openEditor(true, "31");
    EXPECT_EQ(sent("querystudystatusdetails.json").first().query, QStringLiteral("userId=25&studyId=31"));
    const QStringList shown{rowText(EduRow::Time),      rowText(EduRow::School),    rowText(EduRow::Department),
                            rowText(EduRow::Profession), rowText(EduRow::ClassName), rowText(EduRow::StudentNo),
                            rowText(EduRow::PostName),  rowText(EduRow::PostLevel)};
    EXPECT_EQ(shown, (QStringList{"2015-09-01", "西安交通大学", "软件学院", "软件工程", "软件51", "2150001", "班长",
                                  "大学本科"}));
    EXPECT_FALSE(ui::screenshot("status_study_loaded").isEmpty());
    // Unchanged, and changed and changed back: leaving asks nothing.
    typeInto(form(), EduRow::PostName, "团支书");
    // typeInto replaces the row's text, so the form equals the loaded status again. What decides
    // about asking is the comparison with the loaded values, not whether a row was ever touched.
    typeInto(form(), EduRow::PostName, "班长");
    editor_->backClick();
    ui::spin();
    EXPECT_FALSE(ui::readAlert().present);
    EXPECT_NE(nav_->topViewController(), editor_);

    // The first editor is gone, so a second one loads the same status; the reply registered at the
    // top serves this request too.
    openEditor(true, "31");
    typeInto(form(), EduRow::ClassName, "软件52");
    editor_->backClick();
    ui::spin();
    EXPECT_EQ(alertText(), QStringLiteral("提示|您是否放弃编辑？|取消,确定"));
    // In this alert 取消 means staying: the edited form is kept and is saved by the steps that
    // follow.
    ASSERT_TRUE(ui::tapAlertAction("取消"));
    ui::spin();
    observe();
    server_.on(kPersonalModule, "updatestudystatusandupdatecircleversion5.json", ok({}, "修改成功"));
    save("确定");
    ASSERT_TRUE(waitForSent("updatestudystatusandupdatecircleversion5.json"));
    // Only className differs from what was loaded. The other values make the round trip unchanged,
    // the level as code 21, and studyId tells the server which status is meant.
    EXPECT_EQ(lastForm("updatestudystatusandupdatecircleversion5.json"),
              (QStringList{"userId=25", "studyId=31", "statusTime=2015-09-01", "schoolName=西安交通大学",
                           "dept=软件学院", "professional=软件工程", "className=软件52", "studentNo=2150001",
                           "positionName=班长", "postLevel=21", "userName=林晓"}));
    ASSERT_TRUE(ui::waitFor([&] { return posted_ == kSavedStatus; }, 5000, "posted"));
}

TEST_F(StudyEditorTest, TheChecksRunInTheirOrder) {
    openEditor(true);
    struct Step {
        int tag;
        QString value;
        QString noticeBefore;  // the notice while this row is still empty
    };
    // The rows stand in the order of the checks. In each round the earlier rows are filled and the
    // later ones still empty, so the notice must name the first empty row: in the third round time
    // and school are set, and the class is asked for.
    const QList<Step> steps{{EduRow::Time, "2015-09-01", "请选择开始时间"},
                            {EduRow::School, "西安交通大学", "请输入学校名称"},
                            {EduRow::ClassName, "软件51", "请输入班级"},
                            {EduRow::StudentNo, "2150001", "请输入学号"},
                            {EduRow::PostLevel, "大学本科", "请选择学历"}};
    for (const Step &step : steps) {
        // Spaces alone count as empty.
        form()->setText(step.tag, "   ");
        ASSERT_TRUE(tapSave());
        ui::spin();
        EXPECT_EQ(takeNotice(), step.noticeBefore);
        // The 7-day alert must not show while a required row is empty.
        EXPECT_FALSE(ui::readAlert().present);
        form()->setText(step.tag, step.value);
    }
    // Department, profession and post name are still empty here, so reaching the alert also shows
    // that they are optional.
    ASSERT_TRUE(tapSave());
    ui::spin();
    EXPECT_EQ(ui::readAlert().message, QStringLiteral("个人状态创建7天后不可删除"));
    // The alert has not been answered, and until 确定 is tapped nothing may go out.
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_TRUE(sent("addstudystatusandupdatecircleversion5.json").isEmpty());
}

TEST_F(StudyEditorTest, AnUnknownLevelCodeIsSentBackAsItCame) {
    // A copy, so kStudy stays as it is for the other tests; insert() replaces the value of a key
    // that is already there.
    QJsonObject study = kStudy;
    study.insert("postLevel", "99");
    study.insert("statusTime", "2015");
    server_.on(kPersonalModule, "querystudystatusdetails.json", ok(study));
    openEditor(true, "31");
    // A code without a name is shown as itself. That lets it survive an edit of other rows: the
    // update below sends postLevel=99 and not some known level in its place.
    EXPECT_EQ(rowText(EduRow::PostLevel), QStringLiteral("99"));
    EXPECT_EQ(rowText(EduRow::Time), QStringLiteral("2015")) << "a short time shows whole";
    // The level sheet cannot rest on "99": it starts on its first level.
    ASSERT_TRUE(ui::tap(form()->row(EduRow::PostLevel)));
    ui::spin();
    ASSERT_NE(form()->selectView(), nullptr);
    // value() returns an empty string for a row outside the list, so a sheet resting on no level
    // fails the comparison and does not crash the test.
    EXPECT_EQ(form()->selectView()->rowsOfList(0).value(form()->selectView()->chosenRowOfList(0)),
              QStringLiteral("博士研究生"));
    // Closes the sheet without choosing, so the row must keep "99" although the sheet stood on
    // another level.
    form()->selectView()->removeAction();
    ui::spin();
    server_.on(kPersonalModule, "updatestudystatusandupdatecircleversion5.json", ok({}, "修改成功"));
    save("确定");
    ASSERT_TRUE(waitForSent("updatestudystatusandupdatecircleversion5.json"));
    // From here on this list hides the form() helper, so anything read from the rows has to come
    // before it.
    const QStringList form = lastForm("updatestudystatusandupdatecircleversion5.json");
    EXPECT_TRUE(form.contains("postLevel=99")) << form.join(",").toStdString();
    EXPECT_TRUE(form.contains("statusTime=2015"));
}

TEST_F(StudyEditorTest, AFailedLoadRefusesTheSave) {
    server_.on(kPersonalModule, "querystudystatusdetails.json", refused("状态不存在"));
    openEditor(true, "31");
    EXPECT_EQ(takeNotice(), QStringLiteral("状态不存在"));
    // Every required row is filled by hand, so the row checks cannot be what stops the save. Only
    // the remembered failure of the load can, and it repeats the server's own text.
    form()->setText(EduRow::Time, "2015-09-01");
    form()->setText(EduRow::School, "西安交通大学");
    form()->setText(EduRow::ClassName, "软件51");
    form()->setText(EduRow::StudentNo, "1");
    form()->setText(EduRow::PostLevel, "大学本科");
    ASSERT_TRUE(tapSave());
    ui::spin();
    EXPECT_EQ(takeNotice(), QStringLiteral("状态不存在"));
    EXPECT_FALSE(ui::readAlert().present);
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_TRUE(sent("updatestudystatusandupdatecircleversion5.json").isEmpty());
    // Nothing was loaded: leaving asks.
    editor_->backClick();
    ui::spin();
    EXPECT_EQ(ui::readAlert().message, QStringLiteral("您是否放弃编辑？"));
}

TEST_F(StudyEditorTest, AnIdThatIsNotDigitsNeverReachesTheUrl) {
    // Put into the query as it stands, this id would add a second userId. It has to be turned down
    // before any request is made, with the same notice as a request that failed.
    openEditor(true, "31&userId=26");
    EXPECT_EQ(takeNotice(), QStringLiteral("数据请求失败！"));
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_TRUE(sent("querystudystatusdetails.json").isEmpty());
    // Nothing loaded for that id: saving is refused as after any failed load.
    form()->setText(EduRow::Time, "2015-09-01");
    ASSERT_TRUE(tapSave());
    ui::spin();
    EXPECT_EQ(takeNotice(), QStringLiteral("数据请求失败！"));
    EXPECT_FALSE(ui::readAlert().present);
}

TEST_F(StudyEditorTest, AFailedSaveStaysWithTheForm) {
    server_.on(kPersonalModule, "querystudystatusdetails.json", ok(kStudy));
    openEditor(true, "31");
    observe();
    // An empty body with status 500 carries no message of the server, so the general failure text
    // is shown.
    server_.on(kPersonalModule, "updatestudystatusandupdatecircleversion5.json", "", 500);
    save("确定");
    ASSERT_TRUE(waitForNotice("数据请求失败！"));
    EXPECT_EQ(nav_->topViewController(), editor_);
    // Notifications belong to a successful save; after a failure the screens listening for them
    // must hear nothing.
    EXPECT_TRUE(posted_.isEmpty());
    EXPECT_EQ(rowText(EduRow::School), QStringLiteral("西安交通大学"));
}

TEST_F(StudyEditorTest, ReadOnlyShowsTheStatusOnly) {
    server_.on(kPersonalModule, "querystudystatusdetails.json", ok(kStudy));
    openEditor(false, "31");
    EXPECT_FALSE(ui::visibleTexts().contains(QStringLiteral("保存")));
    EXPECT_FALSE(ui::visibleTexts().contains(QStringLiteral("取消")));
    EXPECT_EQ(rowText(EduRow::School), QStringLiteral("西安交通大学"));
    // Row and text field are checked separately, since a disabled row alone would not tell whether
    // its field still takes typing; the image on the right is hidden as well.
    for (QX_FieldButton *row : form()->rows()) {
        EXPECT_FALSE(row->isEnabled());
        EXPECT_FALSE(row->rightTf()->isEnabled());
        EXPECT_FALSE(row->rightImg()->isVisible());
    }
    EXPECT_FALSE(ui::screenshot("status_study_readonly").isEmpty());
    // The tap itself has to succeed although the row is disabled; what matters is that it opens
    // nothing.
    ASSERT_TRUE(ui::tap(form()->row(EduRow::School)));
    ui::spin();
    EXPECT_EQ(nav_->topViewController(), editor_) << "no chooser opens";
    // Setting the text from code gets past the disabled field. The form now differs from the
    // loaded status, which would make an editable editor ask.
    form()->setText(EduRow::ClassName, "changed");
    editor_->backClick();
    ui::spin();
    EXPECT_FALSE(ui::readAlert().present) << "a read-only editor never asks";
    EXPECT_NE(nav_->topViewController(), editor_);
}

TEST_F(StudyEditorTest, TheFormKeepsTheTypedRowAboveTheKeyboard) {
    // A small phone: the keyboard with its bar (246 points) covers the lower rows.
    show(new ViewController);
    // The size is set before the editor opens, so the form is laid out for the small screen from
    // the start.
    ui::setPhoneSize(QSize(320, 568));
    ui::spin();
    openEditor(true);
    QX_FormScrollView *scroll = QX_FormScrollView::of(form());
    ASSERT_NE(scroll, nullptr);
    ASSERT_TRUE(ui::tap(form()->row(EduRow::ClassName)->rightTf()));
    // The keyboard's animation runs on the project's clock, so moving the clock by its whole
    // length finishes it without real waiting.
    Clock::advance(Keyboard::kAnimationDurationMs);
    ui::spin();
    EXPECT_EQ(scroll->contentOffset(), QPoint(0, 0)) << "the class row and the next stay above the keyboard";
    EXPECT_TRUE(ui::showsAboveKeyboard(form()->row(EduRow::ClassName)));
    // The keyboard stays up while the typing moves on to the post row, which it covers (as a
    // phone's next key moves it): the form follows, the row after it too.
    form()->row(EduRow::PostName)->rightTf()->setFocus();
    Clock::advance(Keyboard::kAnimationDurationMs);
    ui::spin();
    EXPECT_TRUE(ui::showsAboveKeyboard(form()->row(EduRow::PostName)));
    // A row above the keyboard could also mean that nothing needed to move; the offset shows that
    // the form really scrolled.
    EXPECT_GT(scroll->contentOffset().y(), 0);
    form()->dismissInputKeyBoard();
    Clock::advance(Keyboard::kAnimationDurationMs);
    ASSERT_TRUE(ui::waitFor([&] { return scroll->contentOffset() == QPoint(0, 0); }, 5000, "form back in place"));
}

// The counterpart of the loaded and unchanged status: a new form has no loaded values to be equal
// to, so leaving asks even when nothing was typed.
TEST_F(StudyEditorTest, ANewUntouchedStatusAsksBeforeLeaving) {
    openEditor(true);
    editor_->backClick();
    ui::spin();
    EXPECT_EQ(alertText(), QStringLiteral("提示|您是否放弃编辑？|取消,确定"));
    ASSERT_TRUE(ui::tapAlertAction("确定"));
    ui::spin();
    EXPECT_NE(nav_->topViewController(), editor_);
}

TEST_F(StudyEditorTest, ASavedStudyReloadsTheTimeline) {
    server_.on(kPersonalModule, "querystatuslist.json", ok(QJsonArray{}));
    auto *timeline = open(new QX_StatesController);
    ASSERT_TRUE(ui::tap(timeline->statesView()->stateAddBtn()));
    ui::spin();
    ASSERT_TRUE(ui::tapAlertAction("学历教育"));
    ui::spin();
    // This editor was created by the timeline and not by openEditor(), so the pointer that form()
    // relies on is taken from the navigation stack.
    editor_ = qobject_cast<QX_EducationController *>(nav_->topViewController());
    ASSERT_NE(editor_, nullptr);
    form()->setText(EduRow::Time, "2015-09-01");
    form()->setText(EduRow::School, "西北工业大学");
    form()->setText(EduRow::ClassName, "1");
    form()->setText(EduRow::StudentNo, "2");
    form()->setText(EduRow::PostLevel, "大学本科");
    server_.on(kPersonalModule, "addstudystatusandupdatecircleversion5.json", ok({}, "保存成功"));
    // Takes the place of the empty list registered at the top. It must be set before the save,
    // because the timeline asks for its list again once the status is saved.
    server_.on(kPersonalModule, "querystatuslist.json",
               ok(QJsonArray{QJsonObject{{"sId", "40"}, {"statusCategory", "1"}, {"statuTime", "2015-09-01"},
                                         {"name", "西北工业大学"}, {"logContent", "21"}}}));
    save("确定");
    ASSERT_TRUE(ui::waitFor([&] { return nav_->topViewController() == timeline; }, 5000, "back on the timeline"));
    ASSERT_TRUE(ui::waitFor([&] { return timeline->statesView()->stateTab()->numberOfRows(0) == 1; }, 5000,
                            "reloaded"));
    // The reply held the code "21", so the timeline has turned it into the level's name while
    // reading the entry.
    EXPECT_EQ(timeline->statesView()->stateArray().first().logContent, QStringLiteral("大学本科"));
}

// On a row with no date the date sheet highlights the device's day, also a second before
// midnight, and "完成" writes that day: what the user sees is what is saved.
TEST_F(StudyEditorTest, TheDateSheetOfAnEmptyRowHighlightsTheDayItSaves) {
    // The clock is set before the editor and its sheet exist, so both see the same moment. One
    // second later it would be the 10th, which exposes a day taken from another time.
    Clock::setNow(QDateTime(QDate(2026, 3, 9), QTime(23, 59, 59)));
    openEditor(true);
    ASSERT_EQ(rowText(EduRow::Time), QString());
    ASSERT_TRUE(ui::tap(form()->row(EduRow::Time)));
    ui::spin();
    QX_SelectedView *sheet = form()->selectView();
    ASSERT_NE(sheet, nullptr);
    // QCalendarWidget draws its days in an inner table view, and the highlighted day is the
    // selected cell of that table.
    auto *cells = sheet->datePicker()->calendar()->findChild<QTableView *>();
    ASSERT_NE(cells, nullptr);
    const QModelIndexList highlighted = cells->selectionModel()->selectedIndexes();
    ASSERT_EQ(highlighted.size(), 1);
    // A cell holds the number of the day alone; month and year are covered by the row text at the
    // end.
    EXPECT_EQ(highlighted.first().data().toString(), "9");
    EXPECT_TRUE(cells->visualRect(highlighted.first()).intersects(cells->viewport()->rect()));
    EXPECT_FALSE(ui::screenshot("study_editor_date_sheet_empty_row").isEmpty());
    // Confirmed without touching the calendar, so the day written can only be the one it opened
    // on.
    ASSERT_TRUE(ui::tap(sheet->toolbar()->doneButton()));
    ui::spin();
    EXPECT_EQ(rowText(EduRow::Time), "2026-03-09");
}

}  // namespace
