// The training status editor driven by taps and typing: the one-second title alerts of the checks
// on the project's clock, the add and update forms with the trimmed rows written back, the 7-day
// alert, the notifications, a failed load, read-only, leaving.

#include "StatusFixture.h"

#include "me/status/QX_TrainingController.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/Keyboard.h"
#include "uikit/QX_TitleAlert.h"

#include <QTest>
#include <QTextEdit>

namespace {

using namespace statustest;
using TrainRow = QX_TrainingStatesView::Row;

// Details reply of a training status. Its keys change on the way back: name is sent as
// position1Name and trainContent as content. The content has a line break, so loading must keep
// more than one line.
const QJsonObject kTraining{{"statusTime", "2016-07-01 09:00:00"}, {"name", "新东方"}, {"memberId", "T007"},
                            {"position4Name", "雅思一班"}, {"trainContent", "听说读写\n口语"}};

// The counterpart of the study fixture: openEditor() has to run before form(), fill() or save(),
// as all of them work on editor_.
class TrainingEditorTest : public StatusTest {
protected:
    QX_TrainingController *openEditor(bool edit, const QString &statusId = QString()) {
        auto *editor = new QX_TrainingController(edit);
        // Set before the screen is opened, because the load starts with it; the details reply must
        // be registered by then.
        editor->setStatusId(statusId);
        editor_ = open(editor);
        return editor_;
    }
    [[nodiscard]] QX_TrainingStatesView *form() const { return editor_->trainView(); }
    // Fills every row with values that pass the checks but carry stray spaces, so the tests can
    // tell trimmed text from typed text. The content also ends in a line break.
    void fill() {
        form()->setText(TrainRow::Time, "2016-07-01");
        typeInto(form(), TrainRow::School, " 新东方 ");
        typeInto(form(), TrainRow::StuNum, "  T007 ");
        typeInto(form(), TrainRow::ClassName, " 雅思一班");
        form()->trainContentTv()->setPlainText("  听说读写\n");
    }
    void save(const QString &answer) {
        ASSERT_TRUE(tapSave());
        ui::spin();
        // Only the message is compared. A missing field would put up a title alert with an empty
        // message instead, so this fails if the checks did not pass.
        ASSERT_EQ(ui::readAlert().message, QX_StatusEditorScreen::kSevenDaysMessage);
        ASSERT_TRUE(ui::tapAlertAction(answer));
        ui::spin();
    }

    QX_TrainingController *editor_ = nullptr;
};

TEST_F(TrainingEditorTest, MissingFieldsAreNamedByAOneSecondTitleAlert) {
    openEditor(true);
    EXPECT_FALSE(ui::screenshot("status_training_new").isEmpty());
    struct Step {
        int tag;
        QString value;
        QString alert;
    };
    // In the order of the checks: every round fills one more row, so the alert moves on to the
    // next one. Spaces alone count as empty here too.
    const QList<Step> steps{{TrainRow::Time, "2016-07-01", "请选择开始时间"},
                            {TrainRow::School, "新东方", "请输入培训机构名称"},
                            {TrainRow::StuNum, "T007", "请输入学号"},
                            {TrainRow::ClassName, "雅思一班", "请输入班级"}};
    for (const Step &step : steps) {
        form()->setText(step.tag, "  ");
        ASSERT_TRUE(tapSave());
        ui::spin();
        const ui::AlertInfo alert = ui::readAlert();
        EXPECT_EQ(alert.title, step.alert);
        EXPECT_EQ(alert.message, QString());
        // With no action to tap, the alert has to go away by itself, which the clock steps below
        // follow.
        EXPECT_TRUE(alert.actions.isEmpty());
        if (step.tag == TrainRow::Time) {
            EXPECT_FALSE(ui::screenshot("status_training_alert").isEmpty());
        }
        // Stops 100 ms short of the display time; the 150 ms added afterwards end 50 ms past it.
        // Both sides of the limit are tested without real waiting.
        Clock::advance(QX_TitleAlert::kShowMs - 100);
        ui::spin();
        EXPECT_TRUE(ui::readAlert().present) << "still up before its second";
        Clock::advance(150);
        ui::spin(8);
        EXPECT_FALSE(ui::readAlert().present) << "gone after one second";
        // Filled only after the alert has gone, so the next round reads its own alert and not the
        // one before.
        form()->setText(step.tag, step.value);
    }
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_TRUE(sent("addtrainstatusandupdatecircleversion5.json").isEmpty());
}

TEST_F(TrainingEditorTest, TheAddFormIsTrimmedAndTheRowsWrittenBack) {
    openEditor(true);
    fill();
    observe();
    server_.on(kPersonalModule, "addtrainstatusandupdatecircleversion5.json", ok({}, "保存成功"));
    save("取消");
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_TRUE(sent("addtrainstatusandupdatecircleversion5.json").isEmpty());
    // The rows are trimmed only once 确定 is tapped, not when the checks run.
    EXPECT_EQ(form()->text(TrainRow::StuNum), QStringLiteral("  T007 ")) << "取消 leaves the rows untrimmed";

    save("确定");
    ASSERT_TRUE(waitForSent("addtrainstatusandupdatecircleversion5.json"));
    // Trimming the content takes spaces but not line breaks: "  听说读写\n" goes out as "听说读写\n". The
    // rows lose the spaces on both sides.
    EXPECT_EQ(lastForm("addtrainstatusandupdatecircleversion5.json"),
              (QStringList{"userId=25", "statusTime=2016-07-01", "position1Name=新东方", "position4Name=雅思一班",
                           "memberId=T007", "content=听说读写\n", "userName=林晓"}));
    ASSERT_TRUE(ui::waitFor([&] { return posted_ == kSavedStatus; }, 5000, "posted"));
}

TEST_F(TrainingEditorTest, AFailedSaveKeepsTheTrimmedRows) {
    openEditor(true);
    fill();
    server_.on(kPersonalModule, "addtrainstatusandupdatecircleversion5.json", refused("保存失败"));
    save("确定");
    ASSERT_TRUE(waitForNotice("保存失败"));
    // The trimmed values are written into the rows before the reply is known, so they stay trimmed
    // when the server refuses the save: "  T007 " has become "T007".
    EXPECT_EQ(form()->text(TrainRow::StuNum), QStringLiteral("T007"));
    EXPECT_EQ(form()->text(TrainRow::ClassName), QStringLiteral("雅思一班"));
    EXPECT_EQ(nav_->topViewController(), editor_);
}

TEST_F(TrainingEditorTest, AnExistingStatusIsLoadedAndUpdated) {
    server_.on(kPersonalModule, "querytrainstatusdetails.json", ok(kTraining));
    openEditor(true, "52");
    EXPECT_EQ(sent("querytrainstatusdetails.json").first().query, QStringLiteral("userId=25&trainId=52"));
    EXPECT_EQ(form()->text(TrainRow::Time), QStringLiteral("2016-07-01"));
    EXPECT_EQ(form()->text(TrainRow::School), QStringLiteral("新东方"));
    EXPECT_EQ(form()->trainContentTv()->toPlainText(), QStringLiteral("听说读写\n口语"));
    EXPECT_FALSE(ui::screenshot("status_training_loaded").isEmpty());
    // The content is optional: emptied, it passes the checks and is sent as an empty field, which
    // clears the old text instead of leaving it out of the form.
    form()->trainContentTv()->setPlainText("");
    server_.on(kPersonalModule, "updatetrainstatusandupdatecircleversion5.json", ok({}, "修改成功"));
    save("确定");
    ASSERT_TRUE(waitForSent("updatetrainstatusandupdatecircleversion5.json"));
    EXPECT_EQ(lastForm("updatetrainstatusandupdatecircleversion5.json"),
              (QStringList{"userId=25", "trainId=52", "statusTime=2016-07-01", "position1Name=新东方",
                           "position4Name=雅思一班", "memberId=T007", "content=", "userName=林晓"}));
}

TEST_F(TrainingEditorTest, AFailedLoadRefusesTheSave) {
    server_.on(kPersonalModule, "querytrainstatusdetails.json", "oops", 500);
    openEditor(true, "52");
    EXPECT_EQ(takeNotice(), QStringLiteral("数据请求失败！"));
    // All rows are valid now, so a refused save can come only from the failed load, whose notice
    // is repeated in place of the 7-day alert.
    fill();
    ASSERT_TRUE(tapSave());
    ui::spin();
    EXPECT_EQ(takeNotice(), QStringLiteral("数据请求失败！"));
    EXPECT_FALSE(ui::readAlert().present);
    ASSERT_TRUE(server_.waitUntilAllArrived());
    EXPECT_TRUE(sent("updatetrainstatusandupdatecircleversion5.json").isEmpty());
}

TEST_F(TrainingEditorTest, ReadOnlyAndLeaving) {
    server_.on(kPersonalModule, "querytrainstatusdetails.json", ok(kTraining));
    openEditor(false, "52");
    EXPECT_FALSE(ui::visibleTexts().contains(QStringLiteral("保存")));
    // The content box is made read-only, while the field of a row is disabled.
    EXPECT_TRUE(form()->trainContentTv()->isReadOnly());
    EXPECT_FALSE(form()->row(TrainRow::School)->rightTf()->isEnabled());
    EXPECT_FALSE(ui::screenshot("status_training_readonly").isEmpty());
    ASSERT_TRUE(ui::tap(form()->row(TrainRow::Time)));
    ui::spin();
    // No sheet at all: the date row does not react in a read-only editor.
    EXPECT_EQ(form()->selectView(), nullptr);
    editor_->backClick();
    ui::spin();
    EXPECT_FALSE(ui::readAlert().present);

    // The reply registered above serves this second load. Loaded and unchanged leaves without
    // asking, while the new form after it asks although nothing was typed.
    openEditor(true, "52");
    editor_->backClick();
    ui::spin();
    EXPECT_FALSE(ui::readAlert().present) << "loaded and unchanged";
    openEditor(true);
    editor_->backClick();
    ui::spin();
    EXPECT_EQ(ui::readAlert().message, QStringLiteral("您是否放弃编辑？"));
}

// The training content is typed in a box that runs under the keyboard: the form shows the box above
// it, and the line being typed stays in view as the box fills, on a 375 x 667 and a 320 x 480
// phone, and in a window so low that the box is taller than the room above the keyboard (the form
// follows the line being typed down the box).
TEST_F(TrainingEditorTest, TheLineBeingTypedStaysAboveTheKeyboard) {
    for (const QSize size : {QSize(375, 667), QSize(320, 480), QSize(320, 400)}) {
        SCOPED_TRACE(size.height());
        // Each size gets a window of its own; the one of the round before was deleted at the end
        // of the loop.
        show(new ViewController);
        ui::setPhoneSize(size);
        ui::spin();
        openEditor(true);
        QTextEdit *box = form()->trainContentTv();
        ASSERT_TRUE(ui::tap(box));
        ASSERT_TRUE(Keyboard::shared().isVisible());
        // Read after the tap has brought the keyboard up; this is the line the caret must not
        // cross.
        const int keysTop = Keyboard::shared().frame().top();
        for (int line = 1; line <= 14; ++line) {
            ASSERT_TRUE(ui::type(box, QStringLiteral("第%1行 English and 中文").arg(line)));
            // Return moves the caret to a new empty line, so what is measured is the place where
            // the next text will go and not the line just typed.
            QTest::keyClick(box, Qt::Key_Return);
            // Gives a running scroll or keyboard animation its full time before the caret is
            // measured.
            Clock::advance(Keyboard::kAnimationDurationMs);
            ui::spin();
            const QRect caret = box->cursorRect();
            // The caret's rectangle is in the coordinates of the viewport and has to be mapped to
            // the window to be compared with the keyboard. QRect::bottom() is the last row inside,
            // so 1 is added to get the edge: top 100 and height 20 give 119, and the edge is 120.
            const int caretBottom = box->viewport()->mapTo(window_, QPoint(0, caret.bottom() + 1)).y();
            const int caretTop = box->viewport()->mapTo(window_, caret.topLeft()).y();
            EXPECT_LE(caretBottom, keysTop) << "line " << line;
            // The other side of the same rule: following the line must not push it out at the top
            // either.
            EXPECT_GE(caretTop, 64) << "line " << line;
        }
        EXPECT_FALSE(ui::screenshot(QStringLiteral("status_training_typing_%1").arg(size.height())).isEmpty());
        Keyboard::shared().dismiss();
        ui::spin();
        // Cleared after the delete so that the next round starts without a window. The box and
        // editor_ belong to the closed screen from here on; openEditor() sets editor_ anew before
        // form() is used again.
        delete window_;
        window_ = nullptr;
        ui::spin();
    }
}

}  // namespace
