// The photo-grid cell and the resource row that no screen shows yet, and the detail view's
// answer to a long press on a photo: who may delete it, what the question offers, and the add
// sheet held back while it is open.

#include "ScheduleTestSupport.h"

#include "platform/ui/AlertController.h"
#include "platform/ui/ImageView.h"
#include "schedule/detail/QX_RunActDetailResCell.h"
#include "schedule/detail/QX_RunActDetailResCltCell.h"
#include "schedule/detail/QX_RunActivityDetailView.h"
#include "uikit/QX_ImageButton.h"
#include "uikit/QX_IndexLongPressGestureRecognizer.h"

#include <QLabel>

using schedtest::at;
using schedtest::spin;

namespace {

struct CltCellRecorder final : QX_RunActDetailResCltCellDelegate {
    QList<int> pressedRows;
    QList<int> deleted;
    int cancels = 0;
    void longPressClick(QX_IndexLongPressGestureRecognizer *recognizer) override {
        pressedRows << recognizer->indexPath().row;
    }
    void deleteActMomentWithIndex(int row) override { deleted << row; }
    void cancelDelete() override { ++cancels; }
};

struct PhotoSource final : QX_RunActivityDetailViewDataSource {
    int reminders = 0;
    int cameras = 0;
    QList<QPair<QString, int>> deletions;  // (account of the photo, row)
    void remindUser() override { ++reminders; }
    void takePhotoFromcamera() override { ++cameras; }
    void delCourseWare(const QX_RunResourcesEntity &record, int row) override {
        deletions << qMakePair(record.accountId, row);
    }
};

QX_RunResourcesEntity photoBy(const QString &accountId, const QString &name) {
    QX_RunResourcesEntity e;
    e.accountId = accountId;
    e.fileName = name;
    e.downloadPath = QStringLiteral("http://127.0.0.1:9/photos/") + name;
    return e;
}

class RunActDetailResCellsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Clock::setNow(at(2016, 9, 5, 8, 0));  // the long press is held on the project's clock
        window_ = std::make_unique<Window>();
        root_ = new ViewController;
        window_->setRootViewController(root_);
        window_->makeKeyAndVisible();
        spin();
    }
    void TearDown() override {
        window_.reset();
        spin();
    }
    // An activity's detail view (type "4") of user 10001 with two photos, the second one the user's.
    QX_RunActivityDetailView *activityView(bool canEditing) {
        auto *view = new QX_RunActivityDetailView(QRect(0, 64, 375, 603), QStringLiteral("4"),
                                                  QStringLiteral("10001"), root_->view());
        view->setDataResourcesDelegate(&source_);
        QX_RunEventTimeEntity period;
        period.eventName = QStringLiteral("秋游");
        view->setDetailViewType(canEditing ? 5 : 6, period, canEditing);
        view->setResourcesDataWithResArr(
            QList<QX_RunResourcesEntity>{photoBy("20002", "a.jpg"), photoBy("10001", "b.jpg")}, 1, false, 0);
        view->show();
        spin();
        return view;
    }
    // A thumbnail of row `row` whose long press goes to `view`.
    QX_RunActDetailResCltCell *thumbnail(QX_RunActDetailResCltCellDelegate *delegate, int row) {
        auto *cell = new QX_RunActDetailResCltCell(root_->view());
        cell->setGeometry(10, 100, QX_RunActDetailResCltCell::imageSide(), QX_RunActDetailResCltCell::imageSide());
        cell->setDelegate(delegate);
        cell->setIndexPath(IndexPath{0, row});
        cell->show();
        spin();
        return cell;
    }

    std::unique_ptr<Window> window_;
    ViewController *root_ = nullptr;
    PhotoSource source_;
};

}  // namespace

TEST_F(RunActDetailResCellsTest, TheThumbnailCellReportsItsLongPressAndItsDeleteBadge) {
    CltCellRecorder recorder;
    QX_RunActDetailResCltCell *cell = thumbnail(&recorder, 4);
    // w = (375 - 40) / 3
    EXPECT_EQ(QX_RunActDetailResCltCell::imageSide(), 111);
    EXPECT_EQ(cell->imageView()->geometry(), QRect(0, 0, 111, 111));
    EXPECT_EQ(cell->palette().color(QPalette::Window), QColor(Qt::white));

    ASSERT_TRUE(ui::longPress(cell, 600));
    EXPECT_EQ(recorder.pressedRows, QList<int>{4});

    cell->setDelete();
    QX_ImageButton *badge = cell->deleteButton();
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->geometry(), QRect(0, 0, 120, 120));
    EXPECT_EQ(badge->imageRect(), QRectF(102, -9, 18, 18));
    EXPECT_EQ(badge->property("tag").toInt(), 2004);
    ASSERT_TRUE(ui::tap(badge));
    EXPECT_EQ(recorder.deleted, QList<int>{4});
    cell->removeDelete();
    spin();
    EXPECT_EQ(cell->deleteButton(), nullptr);
    cell->cancelDeleteClick();
    EXPECT_EQ(recorder.cancels, 1);
}

TEST_F(RunActDetailResCellsTest, TheResourceRowLaysOutPictureTitleAndDetail) {
    QX_RunActDetailResCell cell(QStringLiteral("res"));
    cell.resize(375, 100);
    EXPECT_EQ(cell.imgView()->geometry(), QRect(11, 11, 78, 78));
    auto *border = cell.findChild<QLabel *>(QStringLiteral("resImageBorder"));
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(border->geometry(), QRect(10, 10, 80, 80));
    EXPECT_EQ(cell.titleLabel()->geometry(), QRect(100, 10, 265, 20));
    EXPECT_EQ(cell.titleLabel()->font().pixelSize(), 14);
    EXPECT_EQ(cell.detailLabel()->geometry(), QRect(100, 40, 265, 50));
    EXPECT_EQ(cell.detailLabel()->font().pixelSize(), 12);
    EXPECT_TRUE(cell.detailLabel()->wordWrap());
}

TEST_F(RunActDetailResCellsTest, ALongPressOnAPhotoAsksItsUploaderOrAnEditorAndRemindsAnyoneElse) {
    QX_RunActivityDetailView *view = activityView(false);
    // Someone else's photo: the reminder, no question.
    ASSERT_TRUE(ui::longPress(thumbnail(view, 0), 600));
    EXPECT_EQ(source_.reminders, 1);
    EXPECT_FALSE(ui::readAlert().present);
    EXPECT_FALSE(view->isDeletePhoto());

    // The user's own photo: "确定删除？"; while it is open the add sheet's choices are not taken.
    ASSERT_TRUE(ui::longPress(thumbnail(view, 1), 600));
    ASSERT_TRUE(ui::waitFor([] { return ui::readAlert().present; }, 5000, "question"));
    EXPECT_EQ(ui::readAlert().title, t("确定删除？"));
    EXPECT_EQ(ui::readAlert().actions, (QStringList{t("取消"), t("删除")}));
    EXPECT_TRUE(view->isDeletePhoto());
    QPointer<AlertController> question = ui::visibleAlert();
    view->addMoreTapped();
    spin();
    ASSERT_TRUE(ui::tapAlertAction(t("拍照")));
    spin();
    EXPECT_EQ(source_.cameras, 0);
    ASSERT_TRUE(question);
    ASSERT_TRUE(ui::waitFor([&] { return ui::visibleAlert() == question.data(); }, 5000, "question again"));
    ASSERT_TRUE(ui::tapAlertAction(t("删除")));
    spin();
    EXPECT_EQ(source_.deletions, (QList<QPair<QString, int>>{{"10001", 1}}));
    EXPECT_FALSE(view->isDeletePhoto());
    EXPECT_EQ(source_.reminders, 1);
}

TEST_F(RunActDetailResCellsTest, AnEditorIsAskedForEveryPhotoAndCancellingDeletesNothing) {
    QX_RunActivityDetailView *view = activityView(true);
    ASSERT_TRUE(ui::longPress(thumbnail(view, 0), 600));
    ASSERT_TRUE(ui::waitFor([] { return ui::readAlert().present; }, 5000, "question"));
    ASSERT_TRUE(ui::tapAlertAction(t("取消")));
    spin();
    EXPECT_FALSE(view->isDeletePhoto());
    EXPECT_TRUE(source_.deletions.isEmpty());
    EXPECT_EQ(source_.reminders, 0);
}
