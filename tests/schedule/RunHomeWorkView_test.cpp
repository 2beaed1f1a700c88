/*
 * Shows the homework form alone in a bare window, without its controller or a server, and checks
 * what it draws and which fields it lets the user edit. Each test builds a form through the
 * fixture, hands it file entities made in memory, and lets the event loop run before it looks at
 * rows or texts. The window owns the form, so the two go together.
 */
#include "ScheduleTestSupport.h"

#include "schedule/resources/QX_RunHomeWorkView.h"
#include "schedule/resources/QX_RunResourcesCell.h"

#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

namespace {

class RunHomeWorkViewTest : public schedtest::ScheduleTest {
protected:
    // The form becomes a child of the window and is freed with it, so callers must not delete it
    // or use it after window_ is reset. Its frame starts at 64 and is 603 high, which fills the
    // window exactly down to 667.
    QX_RunHomeWorkView *showForm(bool canEditing) {
        window_ = std::make_unique<QWidget>();
        window_->resize(375, 667);
        auto *view = new QX_RunHomeWorkView(QRect(0, 64, 375, 603), canEditing, window_.get());
        window_->show();
        schedtest::spin();
        return view;
    }
    std::unique_ptr<QWidget> window_;
};

QX_RunHomeworkFileEntity homeWorkViewFile(const char *name) {
    QX_RunHomeworkFileEntity file;
    file.fileName = QString::fromUtf8(name);
    file.filePath = QStringLiteral("homework/2016/") + file.fileName;
    file.uploadTime = QStringLiteral("2016-09-05 08:00:00");
    return file;
}

}  // namespace

// The form shows its two captions, one 80-point row per file, and lets the name and description
// be edited only in editing mode.
TEST_F(RunHomeWorkViewTest, RowsPerFileAndEditingFollowsTheMode) {
    for (const bool editing : {true, false}) {
        SCOPED_TRACE(editing);
        QX_RunHomeWorkView *view = showForm(editing);
        view->setHomeworkArr({homeWorkViewFile("第一章.pdf"), homeWorkViewFile("习题.docx")});
        schedtest::spin();
        EXPECT_EQ(view->homeworkTab()->numberOfRows(0), 2);
        auto *second = qobject_cast<QX_RunResourcesCell *>(view->homeworkTab()->cellForRow(IndexPath{0, 1}));
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->height(), 80);
        EXPECT_TRUE(ui::waitFor([] { return ui::visibleTexts().contains(t("习题.docx")); }, 3000, "the file row"));
        EXPECT_TRUE(ui::visibleTexts().contains(t("作业描述：")));
        EXPECT_EQ(view->publistHomeworkNameTf()->isEnabled(), editing);
        EXPECT_EQ(view->pulistDiscriptionTextView()->isReadOnly(), !editing);
        ASSERT_NE(view->titleLabel(), nullptr);
        ASSERT_NE(view->descriptionLabel(), nullptr);
        if (editing) {
            ui::screenshot("homework-view-form", window_.get());
        }
        // Destroys this pass's form too, so its texts are off the screen before the other mode is
        // checked.
        window_.reset();
    }
}

// The section header is built like the table header; scrolling it away and back leaves the
// form's own fields in place.
TEST_F(RunHomeWorkViewTest, SectionHeadersComeAndGoWithoutTakingTheFields) {
    QX_RunHomeWorkView *view = showForm(true);
    QList<QX_RunHomeworkFileEntity> files;
    // At 80 points a row, twenty files take 1600 points, far more than the 603-point form, so
    // scrolling to the last row really moves the top away.
    for (int i = 0; i < 20; ++i) {
        files << homeWorkViewFile("文件.pdf");
    }
    view->setHomeworkArr(files);
    QLineEdit *name = view->publistHomeworkNameTf();
    view->homeworkTab()->scrollToRow(IndexPath{0, 19}, TableView::ScrollPosition::Bottom, false);
    schedtest::spin();
    view->homeworkTab()->reloadData();
    view->homeworkTab()->scrollToRow(IndexPath{0, 0}, TableView::ScrollPosition::Top, false);
    schedtest::spin();
    EXPECT_EQ(view->publistHomeworkNameTf(), name);
    // The same pointer alone would not show that the field still works, so it must also take typed
    // text.
    ASSERT_TRUE(ui::type(name, t("第三周作业")));
    EXPECT_EQ(name->text(), t("第三周作业"));
}
