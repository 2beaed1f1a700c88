#include "KitTestSupport.h"

#include "uikit/QX_KitButton.h"
#include "uikit/QX_KitPickerToolbar.h"
#include "uikit/QX_KitPickerView.h"
#include "uikit/QX_ToolbarPickView.h"

#include <QImage>
#include <QLabel>

namespace {

class PickListener : public QObject, public QX_ToolbarPickViewDelegate {
public:
    void toobarDonBtnHaveClick(QX_ToolbarPickView *, const QString &text) override { results.append(text); }
    void pickerViewDoneBtnClicked(QX_ToolbarPickView *) override { ++done; }
    QStringList results;
    int done = 0;
};

QVariantList provinces() {
    return {QVariantMap{{"江苏", QStringList{"南京", "苏州"}}}, QVariantMap{{"浙江", QStringList{"杭州", "宁波"}}}};
}

class ToolbarPickViewTest : public ::testing::Test {
protected:
    void SetUp() override { screen_ = kit::makeScreen(); }
    QX_ToolbarPickView *shown(QX_ToolbarPickView *view) {
        view->setParent(screen_.get());
        view->setDelegate(&listener_);
        view->QWidget::show();
        return view;
    }
    void pick(QX_ToolbarPickView *view, int component, int rows) {
        QX_KitPickerView *wheels = view->pickerView();
        const QRect wheel = wheels->rectForComponent(component);
        const QPoint from(wheel.center().x(), wheels->height() / 2);
        kit::drag(wheels, from, from - QPoint(0, rows * int(wheels->rowHeightForComponent(component))));
    }
    std::unique_ptr<QWidget> screen_;
    PickListener listener_;
};

TEST_F(ToolbarPickViewTest, ListColumnsUnpickedGiveTheirFirstRows) {
    QPointer<QX_ToolbarPickView> view = shown(new QX_ToolbarPickView(
        QStringLiteral("选择"), QVariantList{QStringList{"A", "B"}, QStringList{"1", "2"}}, false, 0));
    EXPECT_EQ(view->geometry(), QRect(0, 667 - 216 - 40, 375, 256));
    kit::tap(view->toolbar()->doneButton());
    EXPECT_EQ(listener_.results, QStringList{"A1"});
    EXPECT_EQ(listener_.done, 1);
    kit::spin();
    EXPECT_TRUE(view.isNull());
}

TEST_F(ToolbarPickViewTest, ListColumnsJoinWhatWasPicked) {
    auto *view = shown(new QX_ToolbarPickView(
        QStringLiteral("选择"), QVariantList{QStringList{"A", "B"}, QStringList{"1", "2"}}, true, 0));
    EXPECT_EQ(view->y(), 667 - 256 - 50);
    pick(view, 1, 1);
    EXPECT_EQ(view->resultString(), QStringLiteral("A2"));
    kit::tap(view->toolbar()->doneButton());
    EXPECT_EQ(listener_.results, QStringList{"A2"});
}

TEST_F(ToolbarPickViewTest, LinkedThirdColumnAnswersWithItsTextAtThePickedRow) {
    // Linked columns (linkageStutas 2): a pick in the second column turns the third to the same
    // row; the third column here is shorter than the second.
    auto *view = shown(new QX_ToolbarPickView(
        QStringLiteral("选择"),
        QVariantList{QStringList{"A", "B"}, QStringList{"1", "2", "3"}, QStringList{"x", "y"}}, false, 2));
    pick(view, 1, 1);
    EXPECT_EQ(view->pickerView()->titleForSelectedRow(2), QStringLiteral("y"));
    EXPECT_EQ(view->resultString(), QStringLiteral("A2y"));
    pick(view, 1, 1);
    EXPECT_EQ(view->pickerView()->selectedRowInComponent(1), 2);
    EXPECT_EQ(view->resultString(), QStringLiteral("A3"));
    kit::tap(view->toolbar()->doneButton());
    EXPECT_EQ(listener_.results, QStringList{"A3"});
}

TEST_F(ToolbarPickViewTest, TwoLevelsUnpickedGiveTheFirstKeyAndItsFirstText) {
    auto *view = shown(new QX_ToolbarPickView(QStringLiteral("城市"), provinces(), false, 0));
    kit::tap(view->toolbar()->doneButton());
    EXPECT_EQ(listener_.results, QStringList{"江苏南京"});
}

TEST_F(ToolbarPickViewTest, TwoLevelsFollowThePickedKeyAndPreset) {
    auto *view = shown(new QX_ToolbarPickView(QStringLiteral("城市"), provinces(), false, 0));
    view->selectComponent0WithStr0(QStringLiteral("浙江"), QStringLiteral("宁波"));
    EXPECT_EQ(view->pickerView()->titleForSelectedRow(0), QStringLiteral("浙江"));
    EXPECT_EQ(view->pickerView()->titleForSelectedRow(1), QStringLiteral("宁波"));
    pick(view, 1, -1);
    pick(view, 0, -1);
    EXPECT_EQ(view->pickerView()->titleForSelectedRow(1), QStringLiteral("南京"));
    kit::tap(view->toolbar()->doneButton());
    // The city picked under 浙江 is dropped with the key: the answer is what the wheels show.
    EXPECT_EQ(listener_.results, QStringList{"江苏南京"});
}

TEST_F(ToolbarPickViewTest, RemoveReportsAnEmptyText) {
    QPointer<QX_ToolbarPickView> view =
        shown(new QX_ToolbarPickView(QStringLiteral("选择"), QVariantList{"甲", "乙"}, false, 0));
    view->remove();
    EXPECT_EQ(listener_.results, QStringList{QString()});
    EXPECT_EQ(listener_.done, 0);
    kit::spin();
    EXPECT_TRUE(view.isNull());
}

TEST_F(ToolbarPickViewTest, MissingPropertyListGivesAnEmptyPicker) {
    auto *view = shown(new QX_ToolbarPickView(QStringLiteral("选择"), QStringLiteral("noSuchList"), false));
    EXPECT_EQ(view->pickerView()->numberOfComponents(), 0);
    kit::tap(view->toolbar()->doneButton());
    EXPECT_EQ(listener_.results, QStringList{QString()});
}

// Dark pixels (text) in `area` of the picture.
int inkIn(const QImage &picture, const QRect &area) {
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            ink += c.red() < 110 && c.green() < 110 && c.blue() < 110;
        }
    }
    return ink;
}

// The picture shows the white screen above, the toolbar with its blue title across the top of
// the sheet, and the picked province and city in the middle row of their wheels.
TEST_F(ToolbarPickViewTest, Screenshot) {
    auto *view = shown(new QX_ToolbarPickView(QStringLiteral("选择城市"), provinces(), false, 0));
    view->selectComponent0WithStr0(QStringLiteral("浙江"), QStringLiteral("宁波"));
    kit::screenshot(screen_.get(), QStringLiteral("uikit-toolbarpickview"));
    const QImage picture = screen_->grab().toImage();
    ASSERT_EQ(picture.size(), QSize(375, 667));
    EXPECT_EQ(view->geometry(), QRect(0, 411, 375, 256));
    for (const QPoint &at : {QPoint(10, 10), QPoint(187, 200), QPoint(370, 400)}) {
        EXPECT_EQ(picture.pixelColor(at), QColor(Qt::white)) << at.x() << "," << at.y();
    }

    QLabel *title = view->toolbar()->titleLabel();
    ASSERT_TRUE(title->isVisible());
    EXPECT_EQ(title->text().trimmed(), QStringLiteral("选择城市"));
    const QRect titleArea(title->mapTo(screen_.get(), QPoint(0, 0)), title->size());
    int blue = 0;
    for (int y = titleArea.top(); y <= titleArea.bottom(); ++y) {
        for (int x = titleArea.left(); x <= titleArea.right(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            blue += c.blue() > c.red() + 60 && c.blue() > c.green() + 20;
        }
    }
    EXPECT_GT(blue, 40) << "the title is written in blue";

    QX_KitPickerView *wheels = view->pickerView();
    EXPECT_EQ(wheels->titleForSelectedRow(0), QStringLiteral("浙江"));
    EXPECT_EQ(wheels->titleForSelectedRow(1), QStringLiteral("宁波"));
    const QPoint wheelsAt = wheels->mapTo(screen_.get(), QPoint(0, 0));
    const int rowHeight = int(wheels->rowHeightForComponent(0));
    for (int component = 0; component < 2; ++component) {
        const QRect wheel = wheels->rectForComponent(component).translated(wheelsAt);
        const QRect middleRow(wheel.left(), wheelsAt.y() + wheels->height() / 2 - rowHeight / 2, wheel.width(), rowHeight);
        EXPECT_GT(inkIn(picture, middleRow), 30) << "the picked row of wheel " << component << " shows its name";
    }
}

}  // namespace
