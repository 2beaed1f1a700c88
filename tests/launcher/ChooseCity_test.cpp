// The province and city picker over the shipped reference database: the header, the sections and
// their index, the rows of the regions chosen whole, what each choice returns, and the letter
// overlay on the project's clock.

#include "LauncherFixture.h"

#include "core/refdb/QX_SqliteManager.h"
#include "launcher/QX_DirectChooseCityViewController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <QLabel>
#include <QPushButton>

namespace {

using namespace launchertest;

class Receiver final : public QX_DirectChooseCityViewControllerDelegate {
public:
    void passCityString(const QString &city) override { received << city; }
    QStringList received;
};

class ChooseCityTest : public LauncherTest {
protected:
    void SetUp() override {
        LauncherTest::SetUp();
        QX_SqliteManager::resetDataBase();
    }
    void TearDown() override {
        LauncherTest::TearDown();
        QX_SqliteManager::resetDataBase();
    }

    // The picker pushed over a root screen, as the callers open it.
    QX_DirectChooseCityViewController *open(const QString &cityName) {
        show(new QX_BaseViewController);
        picker_ = new QX_DirectChooseCityViewController;
        picker_->setCityName(cityName);
        picker_->setCityDelegate(&receiver_);
        picker_->setRefreshAction([this](const QString &name) { refreshed_ << name; });
        nav_->pushViewController(picker_, false);
        ui::spin();
        return picker_;
    }
    [[nodiscard]] QStringList sectionNames() const {
        QStringList names;
        for (const QX_SchoolEntity &province : picker_->provinceArr()) {
            names << province.schoolName;
        }
        return names;
    }
    [[nodiscard]] int sectionOf(const QString &name) const { return int(sectionNames().indexOf(name)); }
    bool waitForPop() {
        return ui::waitFor([&] { return nav_->viewControllers().size() == 1; }, 5000, "picker popped");
    }

    Receiver receiver_;
    QStringList refreshed_;
    QX_DirectChooseCityViewController *picker_ = nullptr;
};

// Sections by index letter with 重庆市 under C; the index always holds C; the regions chosen
// whole show their own name in every row.
TEST_F(ChooseCityTest, SectionsIndexAndRows) {
    open("西安市");
    EXPECT_TRUE(ui::visibleTexts().contains("选择地区"));
    EXPECT_EQ(picker_->locCityBtn()->text(), "   当前位置：西安市");
    EXPECT_EQ(picker_->locCityBtn()->geometry(), QRect(0, 64, 375, 46));
    EXPECT_EQ(picker_->cityTab()->geometry(), QRect(0, 110, 375, 557));
    EXPECT_EQ(picker_->provinceFirstStrArr().join(' '), "A B C F G H J L N Q S T X Y Z");
    EXPECT_EQ(sectionNames().mid(0, 5).join(' '), "安徽省 澳门特别行政区 北京市 重庆市 福建省");
    EXPECT_EQ(sectionNames().size(), 34);
    EXPECT_EQ(sectionNames().last(), "浙江省");

    struct Case {
        const char *province;
        int rows;
        int row;
        const char *shows;
    };
    for (const Case &c : {Case{"重庆市", 2, 1, "重庆市"}, Case{"北京市", 1, 0, "北京市"},
                          Case{"香港特别行政区", 3, 2, "香港特别行政区"}, Case{"台湾省", 20, 19, "台湾省"},
                          Case{"陕西省", 10, 0, "西安市"}, Case{"陕西省", 10, 9, "商洛市"}}) {
        SCOPED_TRACE(c.province);
        const int section = sectionOf(QString::fromUtf8(c.province));
        ASSERT_GE(section, 0);
        EXPECT_EQ(picker_->numberOfRows(picker_->cityTab(), section), c.rows);
        EXPECT_EQ(picker_->nameForRow(section, c.row), QString::fromUtf8(c.shows));
    }
    // A letter without provinces of its own moves to the next letter's first section.
    EXPECT_EQ(picker_->sectionForSectionIndexTitle(picker_->cityTab(), "D", 0), sectionOf("福建省"));
    EXPECT_EQ(picker_->sectionForSectionIndexTitle(picker_->cityTab(), "C", 2), sectionOf("重庆市"));
    EXPECT_EQ(QX_DirectChooseCityViewController::sectionLetter("长沙市"), "C");
    EXPECT_EQ(QX_DirectChooseCityViewController::firstLetter("重庆市"), "Z");
}

// A tap on a row returns the city to the delegate, pops, then calls the block with it.
TEST_F(ChooseCityTest, RowReturnsItsCityThenTheBlock) {
    open("西安市");
    const int section = sectionOf("陕西省");
    picker_->cityTab()->scrollToRow(IndexPath{section, 0}, TableView::ScrollPosition::Top, false);
    ui::spin();
    TableViewCell *xian = nullptr;
    for (TableViewCell *cell : picker_->cityTab()->visibleCells()) {
        if (cell->textLabel()->text() == "西安市") {
            xian = cell;
        }
    }
    ASSERT_NE(xian, nullptr);
    ASSERT_TRUE(ui::tap(xian));
    ASSERT_TRUE(waitForPop());
    EXPECT_EQ(receiver_.received, QStringList{"西安市"});
    EXPECT_EQ(refreshed_, QStringList{"西安市"});
}

// The header returns the caller's text as given, the empty text too; a section header returns
// its province; neither calls the block.
TEST_F(ChooseCityTest, HeaderAndSectionHeaderReturnTheirNames) {
    struct Case {
        QString cityName;
        QString header;
    };
    for (const Case &c : {Case{"", "   当前位置：定位失败..."}, Case{"  ", "   当前位置：定位失败..."},
                          Case{"陕西省", "   当前位置：陕西省"}}) {
        SCOPED_TRACE(c.header.toStdString());
        receiver_.received.clear();
        open(c.cityName);
        EXPECT_EQ(picker_->locCityBtn()->text(), c.header);
        ASSERT_TRUE(ui::tap(picker_->locCityBtn()));
        ASSERT_TRUE(waitForPop());
        EXPECT_EQ(receiver_.received, QStringList{c.cityName});
    }

    receiver_.received.clear();
    open("西安市");
    QPushButton *anhui = ui::find<QPushButton>("安徽省");
    ASSERT_NE(anhui, nullptr);
    ASSERT_TRUE(ui::tap(anhui));
    ASSERT_TRUE(waitForPop());
    EXPECT_EQ(receiver_.received, QStringList{"安徽省"});
    EXPECT_TRUE(refreshed_.isEmpty());
}

// Touching index letters shows the letter and moves the table to its first section; the overlay
// goes 0.5 seconds after the last touch.
TEST_F(ChooseCityTest, IndexOverlayStaysUntilHalfASecondAfterTheLastTouch) {
    open("");
    QWidget *index = picker_->cityTab()->sectionIndexView();
    ASSERT_NE(index, nullptr);
    const QStringList letters = picker_->provinceFirstStrArr();
    // Near the bottom of the letters, then near the top.
    const int rows = int(letters.size());
    ASSERT_TRUE(ui::tap(index, QPoint(index->width() / 2, index->height() / 2 + rows * 4)));
    ASSERT_TRUE(picker_->lable()->isVisible());
    const QString first = picker_->lable()->text();
    EXPECT_TRUE(letters.contains(first));
    EXPECT_FALSE(ui::screenshot("launcher_city_picker_index").isEmpty());
    Clock::advance(400);
    ASSERT_TRUE(ui::tap(index, QPoint(index->width() / 2, index->height() / 2 - rows * 4)));
    const QString second = picker_->lable()->text();
    EXPECT_NE(first, second);
    Clock::advance(400);
    ui::spin();
    EXPECT_TRUE(picker_->lable()->isVisible());
    Clock::advance(100);
    ui::spin();
    EXPECT_FALSE(picker_->lable()->isVisible());
    // The table stands at the first section of the letter.
    const QList<IndexPath> visible = picker_->cityTab()->indexPathsForVisibleRows();
    ASSERT_FALSE(visible.isEmpty());
    EXPECT_EQ(QX_DirectChooseCityViewController::sectionLetter(picker_->provinceArr().at(visible.first().section).schoolName),
              second);
}

TEST(ChooseCityLetters, LettersOfNames) {
    EXPECT_EQ(QX_DirectChooseCityViewController::firstLetter("安徽省"), "A");
    EXPECT_EQ(QX_DirectChooseCityViewController::sectionLetter("澳门特别行政区"), "A");
    EXPECT_TRUE(QX_DirectChooseCityViewController::isDirectChoiceRegion("台湾省"));
    EXPECT_FALSE(QX_DirectChooseCityViewController::isDirectChoiceRegion("陕西省"));
}

}  // namespace
