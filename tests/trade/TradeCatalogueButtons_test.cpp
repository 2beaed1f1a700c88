// The trade filter bar: equal buttons 2 points apart, one drop-down list opened, switched and
// closed by the buttons, the ticked row, a choice reporting every button's text, and the school
// list replaced while another list is shown.

#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "trade/search/QX_TradeCatalogueButtonsView.h"
#include "trade/search/QX_TradeSearchButtonCell.h"
#include "uikit/QX_ImageButton.h"

#include "Ui.h"

#include <QLabel>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QStringList kCatalogues{"全部", "图书/音像", "文体户外", "生活用品", "小家电", "电脑/配件", "数码产品", "其他"};
const QStringList kCompares{"智能排序", "价格由高到低", "价格由低到高", "时间最新"};

struct Reporter : QX_TradeCatalogueButtonsViewDelegate {
    QList<QStringList> reports;
    void tradeCatalogueButtonsClickRequestData(const QStringList &titles) override { reports.append(titles); }
};

class TradeCatalogueButtonsTest : public ::testing::Test {
protected:
    void make(const QStringList &titles, const QList<QStringList> &classes, int width = 320) {
        host_ = std::make_unique<QWidget>();
        host_->resize(width, 500);
        results_ = new QWidget(host_.get());
        results_->setGeometry(0, 0, width, 500);
        bar_ = new QX_TradeCatalogueButtonsView(QRect(0, 0, width, 500), QRect(0, 0, width, 40), classes, titles,
                                                host_.get());
        bar_->setDelegate(&reporter_);
        host_->show();
        ui::processEvents();
    }
    void makeSellBar() {
        make({"全部", "全部院校", "排序"}, {kCatalogues, {"全部院校", "复旦大学", "同济大学"}, kCompares});
    }
    QX_ImageButton *button(int i) const { return bar_->buttons().at(i); }
    void tapButton(int i) {
        ASSERT_TRUE(ui::tap(button(i)));
        ui::processEvents();
    }
    void tapRow(int row) {
        TableViewCell *cell = bar_->catalogueTab()->cellForRow(IndexPath{0, row});
        ASSERT_NE(cell, nullptr);
        ASSERT_TRUE(ui::tap(cell));
        ui::processEvents();
    }
    // The rows shown, with a "✓" after the ticked ones.
    QStringList shownRows() const {
        QStringList rows;
        TableView *table = bar_->catalogueTab();
        for (int row = 0; row < table->numberOfRows(0); ++row) {
            auto *cell = static_cast<QX_TradeSearchButtonCell *>(table->cellForRow(IndexPath{0, row}));
            if (cell == nullptr) {
                continue;
            }
            rows.append(cell->titleLabel()->text() + (cell->selectImageView()->isVisible() ? "✓" : ""));
        }
        return rows;
    }

    std::unique_ptr<QWidget> host_;
    QWidget *results_ = nullptr;
    QX_TradeCatalogueButtonsView *bar_ = nullptr;
    Reporter reporter_;
};

TEST_F(TradeCatalogueButtonsTest, ButtonsShareTheBarTwoPointsApart) {
    makeSellBar();
    EXPECT_EQ(bar_->geometry(), QRect(0, 0, 320, 40));
    const double width = 316.0 / 3;
    const double xs[] = {0, 107.333333, 214.666667};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(bar_->buttonFrame(i).x(), xs[i], 0.001);
        EXPECT_NEAR(bar_->buttonFrame(i).width(), width, 0.001);
        EXPECT_EQ(bar_->buttonFrame(i).height(), 39);
        EXPECT_EQ(button(i)->property("tag").toInt(), 20 + i);
        EXPECT_EQ(button(i)->titleColor(), QColor(Qt::black));
    }
    EXPECT_EQ(button(0)->title(), "全部");
    EXPECT_EQ(button(1)->title(), "全部院校");
    EXPECT_EQ(button(2)->title(), "排序");
    EXPECT_TRUE(bar_->catalogueTab()->isHidden());
    // Two buttons on 375 points.
    make({"全部", "范围"}, {kCatalogues, {"1千米", "3千米", "5千米"}}, 375);
    EXPECT_NEAR(bar_->buttonFrame(1).x(), 188.5, 0.001);
    EXPECT_NEAR(bar_->buttonFrame(1).width(), 186.5, 0.001);
}

TEST_F(TradeCatalogueButtonsTest, OpeningTicksTheButtonsTextOrTheFirstRowOfAnUntouchedOrder) {
    makeSellBar();
    tapButton(2);
    EXPECT_TRUE(bar_->isOpen());
    EXPECT_EQ(bar_->geometry(), QRect(0, 0, 320, 500)) << "the open list covers the results";
    EXPECT_EQ(bar_->catalogueTab()->geometry(), QRect(0, 41, 320, 459));
    EXPECT_TRUE(button(2)->isSelect());
    EXPECT_EQ(button(2)->titleColor(), QColor::fromRgbF(1.0f, 0.5f, 0.0f));
    EXPECT_EQ(shownRows(), QStringList({"智能排序✓", "价格由高到低", "价格由低到高", "时间最新"}));
    ui::screenshot("trade-filter-order-open", host_.get());

    tapRow(3);
    EXPECT_FALSE(bar_->isOpen());
    EXPECT_EQ(button(2)->title(), "时间最新");
    tapButton(2);
    EXPECT_EQ(shownRows(), QStringList({"智能排序", "价格由高到低", "价格由低到高", "时间最新✓"}));

    // The school list ticks its first row because it is the button's text.
    tapButton(1);
    EXPECT_EQ(shownRows(), QStringList({"全部院校✓", "复旦大学", "同济大学"}));
    EXPECT_TRUE(button(1)->isSelect());
    EXPECT_FALSE(button(2)->isSelect()) << "switching straight to another button's list";
    EXPECT_EQ(button(2)->titleColor(), QColor(Qt::black));
    EXPECT_EQ(bar_->currentIndex(), 1);
    // A category never chosen ticks "全部", the button's text.
    tapButton(0);
    EXPECT_EQ(shownRows().first(), "全部✓");
}

TEST_F(TradeCatalogueButtonsTest, AnUntouchedDistanceTicksOneKilometre) {
    make({"全部", "范围", "排序"}, {kCatalogues, {"1千米", "3千米", "5千米"}, kCompares});
    tapButton(1);
    EXPECT_EQ(shownRows(), QStringList({"1千米✓", "3千米", "5千米"}));
}

TEST_F(TradeCatalogueButtonsTest, TheOpenButtonTappedAgainClosesWithoutReporting) {
    makeSellBar();
    tapButton(0);
    ASSERT_TRUE(bar_->isOpen());
    tapButton(0);
    EXPECT_FALSE(bar_->isOpen());
    EXPECT_EQ(bar_->geometry(), QRect(0, 0, 320, 40));
    EXPECT_FALSE(button(0)->isSelect());
    EXPECT_EQ(button(0)->titleColor(), QColor(Qt::black));
    EXPECT_TRUE(reporter_.reports.isEmpty());
}

TEST_F(TradeCatalogueButtonsTest, AChoiceReportsEveryButtonsText) {
    makeSellBar();
    tapButton(0);
    tapRow(3);
    ASSERT_EQ(reporter_.reports.size(), 1);
    EXPECT_EQ(reporter_.reports.at(0), QStringList({"生活用品", "全部院校", "排序"}));
    EXPECT_EQ(bar_->geometry(), QRect(0, 0, 320, 40));
    EXPECT_TRUE(bar_->catalogueTab()->isHidden());
    EXPECT_TRUE(bar_->tradeCatalogueArr().isEmpty());
    // The option the button already shows still reaches the delegate.
    tapButton(0);
    tapRow(3);
    ASSERT_EQ(reporter_.reports.size(), 2);
    EXPECT_EQ(reporter_.reports.at(1), QStringList({"生活用品", "全部院校", "排序"}));
    tapButton(1);
    tapRow(2);
    EXPECT_EQ(reporter_.reports.last(), QStringList({"生活用品", "同济大学", "排序"}));
}

TEST_F(TradeCatalogueButtonsTest, ReplacingTheSchoolsLeavesTheShownCategoriesUntilTheSchoolListOpens) {
    makeSellBar();
    tapButton(0);
    bar_->getValueUpdateDataWith({"全部院校", "西安交通大学"}, 1);
    EXPECT_EQ(bar_->tradeCatalogueArr(), kCatalogues);
    tapButton(1);
    EXPECT_EQ(shownRows(), QStringList({"全部院校✓", "西安交通大学"}));
    // Replaced while it shows: the shown rows follow at once.
    bar_->getValueUpdateDataWith({"全部院校", "西北工业大学", "西安交通大学"}, 1);
    EXPECT_EQ(shownRows(), QStringList({"全部院校✓", "西北工业大学", "西安交通大学"}));
    // An index without a list changes nothing.
    bar_->getValueUpdateDataWith({"x"}, 7);
    EXPECT_EQ(bar_->classes(1).size(), 3);
}

}  // namespace
