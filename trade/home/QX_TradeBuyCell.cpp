/*
 * Shows an ask-to-buy post as a row of three labels, created once with the cell and rewritten for
 * each post. The cell keeps its own copy of the post shown.
 */
#include "trade/home/QX_TradeBuyCell.h"

#include "core/QX_BaseViewController.h"
#include "trade/home/QX_TradeCellStyle.h"
#include "uikit/NSDate_Common.h"

#include <QLabel>

// An alias, not a using-directive: the unity build compiles other files after this one.
namespace tradeStyle = QX_TradeCellStyle;

QX_TradeBuyCell::QX_TradeBuyCell(const QString &reuseIdentifier) : TableViewCell(reuseIdentifier) {
    // The labels are sized from the screen's width when the cell is created, not from the cell. At
    // 375 the time label runs from 275 to 355, leaving 20 points at the right, and the school
    // label ends at 202.
    const int width = QX_BaseViewController::screenSize().width();
    titleLabel_ = tradeStyle::label(contentView(), QRect(15, 0, width - 30, 40), 16, tradeStyle::kDarkGrey);
    titleLabel_->setWordWrap(true);
    schoolLabel_ = tradeStyle::label(contentView(), QRect(15, 45, width / 2, 20), 12, tradeStyle::kGrey);
    timeLabel_ = tradeStyle::label(contentView(), QRect(width - 100, 45, 80, 20), 12, tradeStyle::kGrey,
                                   Qt::AlignRight | Qt::AlignVCenter);
}

// Sets all three labels on every call, so a reused cell keeps no text from its former post. The
// date helper writes into the time label itself.
void QX_TradeBuyCell::getValueTradeBuyCellWithBuyEntity(const QX_TradeEntity &entity) {
    buyEntity_ = entity;
    titleLabel_->setText(entity.commodityName);
    schoolLabel_->setText(entity.school);
    NSDate_Common::dateFomateForItIsToday(entity.publishTime, timeLabel_);
}
