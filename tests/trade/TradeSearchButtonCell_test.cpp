// The filter option row: its parts laid out for the row height it was made for, the grey
// 14-point text of an option, and the check mark with the orange text of the chosen one.

#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "trade/search/QX_TradeSearchButtonCell.h"

#include "Ui.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

struct RowCase {
    double cellHeight;
    int rowWidth;
    QRect mark;
    QRect text;
};

TEST(TradeSearchButtonCell, LaysOutMarkAndTextForTheRowHeight) {
    // Mark: side 0.6 h, 0.2 h down, right edge 5% of the width in; text from 5% of the width,
    // level with the mark and as tall.
    const RowCase cases[] = {
        {35, 320, QRect(283, 7, 21, 21), QRect(16, 7, 267, 21)},
        {35, 375, QRect(335, 7, 21, 21), QRect(19, 7, 316, 21)},
        {50, 200, QRect(160, 10, 30, 30), QRect(10, 10, 150, 30)},
    };
    for (const RowCase &c : cases) {
        SCOPED_TRACE(c.cellHeight);
        QX_TradeSearchButtonCell cell(TableViewCell::Style::Default, QStringLiteral("cell"), c.cellHeight);
        cell.resize(c.rowWidth, int(c.cellHeight));
        cell.show();
        ui::processEvents();
        EXPECT_EQ(cell.selectImageView()->geometry(), c.mark);
        EXPECT_EQ(cell.titleLabel()->geometry(), c.text);
    }
}

TEST(TradeSearchButtonCell, ShowsTheOptionGreyAndTheChosenOneOrangeWithTheCheckMark) {
    QX_TradeSearchButtonCell cell(TableViewCell::Style::Default, QStringLiteral("cell"), 35);
    cell.resize(320, 35);
    cell.show();
    EXPECT_FALSE(cell.selectImageView()->isVisible()) << "no mark before the row is filled";
    EXPECT_FALSE(cell.selectImageView()->image().isNull()) << "the mark is the image iconfont_dui";

    cell.getValueSearchButtonCellWithTitle(QStringLiteral("智能排序"), false);
    EXPECT_EQ(cell.titleLabel()->text(), QStringLiteral("智能排序"));
    EXPECT_EQ(cell.titleLabel()->font().pixelSize(), 14);
    EXPECT_EQ(cell.titleLabel()->palette().color(QPalette::WindowText), QColor::fromRgbF(0.4f, 0.4f, 0.4f));
    EXPECT_FALSE(cell.selectImageView()->isVisible());

    cell.getValueSearchButtonCellWithTitle(QStringLiteral("时间最新"), true);
    EXPECT_EQ(cell.titleLabel()->text(), QStringLiteral("时间最新"));
    EXPECT_EQ(cell.titleLabel()->palette().color(QPalette::WindowText), QColor::fromRgbF(1.0f, 0.5f, 0.0f));
    EXPECT_TRUE(cell.selectImageView()->isVisible());

    // A reused row filled for an option that is not chosen loses the mark and the orange.
    cell.getValueSearchButtonCellWithTitle(QStringLiteral("价格最低"), false);
    EXPECT_EQ(cell.titleLabel()->palette().color(QPalette::WindowText), QColor::fromRgbF(0.4f, 0.4f, 0.4f));
    EXPECT_FALSE(cell.selectImageView()->isVisible());
}

TEST(TradeSearchButtonCell, OpenListArrowIsInTheBundle) {
    EXPECT_FALSE(Images::named(QStringLiteral("求购--搜索结果2")).isNull());
    EXPECT_FALSE(Images::named(QStringLiteral("trade_filter_gray_down")).isNull());
}

}  // namespace
