// The training entry "找培训": the city button's text forms, the picker at once without a located
// place, the search's keyword and place handed to the course search, and the menu to the booked
// and collected courses.

#include "TrainSearchFixture.h"
#include "launcher/QX_DirectChooseCityViewController.h"
#include "tests/launcher/PickerRow.h"
#include "training/QX_FindTrainMainViewController.h"
#include "training/QX_FindTrainMyApplyController.h"
#include "training/QX_FindTrainMyCollectController.h"
#include "training/QX_FindTrainSearchViewController.h"
#include "uikit/QX_ImageButton.h"
#include "uikit/QX_KitButton.h"
#include "uikit/QX_KitScreen.h"

#include <QLineEdit>

namespace {

class TrainEntryTest : public TrainSearchFixture {
protected:
    void SetUp() override {
        TrainSearchFixture::SetUp();
        serveTrain("searchtrain.json", page({}, 0, 0));
        serveTrain("queryenroll.json", page({}, 0, 0));
        serveTrain("querycollect.json", page({}, 0, 0));
    }
    QX_FindTrainMainViewController *open() {
        entry_ = new QX_FindTrainMainViewController;
        push(entry_);
        return entry_;
    }
    [[nodiscard]] QX_ImageButton *cityButton() const { return entry_->findTrainView()->localBtn(); }
    void search(const QString &typed) {
        QLineEdit *bar = entry_->findTrainView()->searchBarView()->searchBar();
        bar->clear();
        if (!typed.isEmpty()) {
            ASSERT_TRUE(ui::type(bar, typed));
        }
        ASSERT_TRUE(ui::tap(reinterpret_cast<QWidget *>(entry_->findTrainView()->searchBarView()->searchBtn())));
        ASSERT_TRUE(ui::waitFor([&] { return topClass() == "QX_FindTrainSearchViewController"; }, 5000, "search"));
    }

    QX_FindTrainMainViewController *entry_ = nullptr;
};

// The band, the button and the header where the entry puts them; the located province on the
// button (a 3-character name in its own title rectangle, a longer one cut to 3 + "..."), and a
// search carrying the whole place and the keyword as typed (blank → "").
TEST_F(TrainEntryTest, CityButtonTextsAndTheSearchArguments) {
    struct Case {
        const char *province;
        const char *button;
        QRectF titleRect;
        const char *typed;
        const char *keyWords;
    };
    // The button is 375 / 5 + 20 = 95 wide.
    for (const Case &c : {Case{"北京市", "北京市", QRectF(10, 0, 86.25, 40), "  Java  ", "  Java  "},
                          Case{"广西壮族自治区", "广西壮...", QRectF(5, 0, 91.25, 40), "   ", ""},
                          Case{"澳门", "澳门", QRectF(5, 0, 91.25, 40), "会计&x=1", "会计&x=1"}}) {
        SCOPED_TRACE(c.province);
        session_.locModel.provinceStr = QString::fromUtf8(c.province);
        open();
        EXPECT_TRUE(ui::visibleTexts().contains("找培训"));
        EXPECT_EQ(entry_->findTrainView()->geometry(), QRect(0, 64, 375, 603));
        EXPECT_EQ(entry_->findTrainView()->topBgView()->geometry(), QRect(0, 0, 375, 60));
        EXPECT_EQ(cityButton()->geometry(), QRect(15, 10, 95, 40));
        EXPECT_EQ(entry_->findTrainView()->searchBarView()->geometry(), QRect(120, 10, 250, 40));
        EXPECT_EQ(entry_->findTrainView()->searchBarView()->searchBar()->placeholderText(), "课程名、机构名");
        EXPECT_EQ(cityButton()->text(), QString::fromUtf8(c.button));
        EXPECT_EQ(cityButton()->titleRect(), c.titleRect);
        EXPECT_EQ(topClass(), "QX_FindTrainMainViewController") << "a located place opens no picker";

        search(QString::fromUtf8(c.typed));
        auto *results = qobject_cast<QX_FindTrainSearchViewController *>(nav_->topViewController());
        ASSERT_NE(results, nullptr);
        EXPECT_EQ(results->keyWords(), QString::fromUtf8(c.keyWords));
        EXPECT_EQ(results->cityStringName(), QString::fromUtf8(c.province));
        waitHandled();
        nav_->popToViewController(home_, false);
        ui::spin();
    }
}

// Without a located province the picker opens at once; its header (the failure text) gives an
// empty place and the button no title; a row gives that city, which the search then carries.
TEST_F(TrainEntryTest, WithoutAPlaceThePickerOpensAtOnce) {
    session_.locModel = QX_PositionModel{};
    open();
    ASSERT_TRUE(ui::waitFor([&] { return topClass() == "QX_DirectChooseCityViewController"; }, 5000, "picker"));
    auto *picker = qobject_cast<QX_DirectChooseCityViewController *>(nav_->topViewController());
    EXPECT_TRUE(picker->cityName().isEmpty());
    ASSERT_TRUE(ui::tap(picker->locCityBtn()));
    ASSERT_TRUE(ui::waitFor([&] { return nav_->topViewController() == entry_; }, 5000, "the picker popped"));
    EXPECT_EQ(entry_->cityName(), "");
    EXPECT_EQ(cityButton()->text(), "");

    ASSERT_TRUE(ui::tap(cityButton()));
    ASSERT_TRUE(ui::waitFor([&] { return topClass() == "QX_DirectChooseCityViewController"; }, 5000, "picker"));
    picker = qobject_cast<QX_DirectChooseCityViewController *>(nav_->topViewController());
    ASSERT_TRUE(ui::tap(pickerRow(picker, QStringLiteral("西安市"))));
    ASSERT_TRUE(ui::waitFor([&] { return nav_->topViewController() == entry_; }, 5000, "the picker popped"));
    EXPECT_EQ(cityButton()->text(), "西安市");
    EXPECT_EQ(cityButton()->titleRect(), QRectF(10, 0, 86.25, 40));
    search("");
    auto *results = qobject_cast<QX_FindTrainSearchViewController *>(nav_->topViewController());
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->cityStringName(), "西安市");
    EXPECT_EQ(results->keyWords(), "");
    waitHandled();
}

// The menu drops down under the bar at the right; a tap outside its panel closes it, an entry
// opens its screen and closes it.
TEST_F(TrainEntryTest, MenuOpensTheBookedAndCollectedCourses) {
    session_.locModel.provinceStr = QStringLiteral("陕西省");
    open();
    EXPECT_EQ(entry_->menuButton()->geometry(), QRect(340, 30, 25, 25));
    struct Case {
        const char *entry;
        const char *opens;
        const char *title;
    };
    for (const Case &c : {Case{nullptr, "QX_FindTrainMainViewController", "找培训"},
                          Case{"我的预约", "QX_FindTrainMyApplyController", "我预约的课程"},
                          Case{"我的收藏", "QX_FindTrainMyCollectController", "我收藏的课程"}}) {
        SCOPED_TRACE(c.title);
        ASSERT_TRUE(ui::tap(entry_->menuButton()));
        ui::spin();
        QX_FindTrainRootView *menu = entry_->rootView();
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(menu->isVisible());
        EXPECT_EQ(menu->geometry(), QRect(0, 64, 375, 667));
        EXPECT_EQ(menu->backView()->geometry(), QRect(245, 0, 130, 90));
        ASSERT_EQ(menu->buttons().size(), 2);
        EXPECT_EQ(menu->buttons().at(0)->text(), "我的预约");
        EXPECT_EQ(menu->buttons().at(0)->geometry(), QRect(0, 0, 130, 44));
        EXPECT_EQ(menu->buttons().at(1)->text(), "我的收藏");
        EXPECT_EQ(menu->buttons().at(1)->geometry(), QRect(0, 45, 130, 44));
        if (!c.entry) {
            ui::screenshot("training-entry-menu");
            ASSERT_TRUE(ui::tap(menu, QPoint(100, 300)));
        } else {
            ASSERT_TRUE(ui::tap(QString::fromUtf8(c.entry)));
        }
        ASSERT_TRUE(ui::waitFor([&] { return topClass() == c.opens; }, 5000, "opened"));
        ui::spin();
        EXPECT_TRUE(entry_->rootView() == nullptr || !entry_->rootView()->isVisible());
        EXPECT_TRUE(ui::visibleTexts().contains(QString::fromUtf8(c.title)));
        waitHandled();
        nav_->popToViewController(entry_, false);
        ui::spin();
    }
}

// The menu's "我的收藏" shows the collect star, the very picture of the trade menu's entry.
TEST_F(TrainEntryTest, TheCollectionsEntryShowsTheCollectStar) {
    const QImage collect = QX_KitScreen::imageNamed(QStringLiteral("shoucang")).toImage();
    ASSERT_FALSE(collect.isNull());
    EXPECT_EQ(collect.size(), QSize(20, 20));
    EXPECT_EQ(collect, QX_KitScreen::imageNamed(QStringLiteral("我的收藏")).toImage());
}

}  // namespace
