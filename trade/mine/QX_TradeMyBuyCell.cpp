/*
 * Builds one own ask-to-buy row from two white panels and passes its button taps to the list. The
 * taps carry the index path the list set last, not the post, so the list must set the path anew
 * whenever it fills the row for another position.
 */
#include "trade/mine/QX_TradeMyBuyCell.h"

#include "core/QX_BaseViewController.h"
#include "trade/home/QX_TradeCellStyle.h"
#include "trade/mine/QX_TradeMineStyle.h"
#include "uikit/NSDate_Common.h"

#include <QLabel>
#include <QPushButton>

// An alias, not a using-directive: the unity build compiles other files after this one.
namespace tradeStyle = QX_TradeCellStyle;


QX_TradeMyBuyCell::QX_TradeMyBuyCell(const QString &reuseIdentifier) : TableViewCell(reuseIdentifier) {
    const int width = QX_BaseViewController::screenSize().width();
    QWidget *panel = QX_TradeMineStyle::whitePanel(contentView(), QRect(0, 0, width, 70));
    titleLabel_ = tradeStyle::label(panel, QRect(15, 0, width - 30, 40), 14, tradeStyle::kDarkGrey);
    titleLabel_->setWordWrap(true);
    browseCntLabel_ = tradeStyle::label(panel, QRect(15, 45, width / 2, 20), 13, QX_TradeMineStyle::kLightGrey);
    timeLabel_ = tradeStyle::label(panel, QRect(width - 100, 45, 80, 20), 13, QX_TradeMineStyle::kLightGrey,
                                   Qt::AlignRight | Qt::AlignVCenter);
    // The bar starts at 71 under a panel 70 high, leaving a gap of one point; it ends at 101, and
    // the remaining 9 points of the row's 110 keep it apart from the next row.
    QWidget *bar = QX_TradeMineStyle::whitePanel(contentView(), QRect(0, 71, width, 30));
    // The buttons are 40 wide and start 45 apart, so 5 points lie between them: at width 375 they
    // start at 325, 280 and 235.
    deleteBtn_ = QX_TradeMineStyle::barButton(bar, QStringLiteral("删除"), width - 50);
    refreshBtn_ = QX_TradeMineStyle::barButton(bar, QStringLiteral("刷新"), width - 95);
    updateBtn_ = QX_TradeMineStyle::barButton(bar, QStringLiteral("修改"), width - 140);
    connect(deleteBtn_, &QPushButton::clicked, this, [this] {
        // The path is read at the tap, not when the button is connected; with no delegate left the
        // tap does nothing.
        if (QX_TradeMyBuyCellDelegate *delegate = delegate_.get()) {
            delegate->deleteMyBuyIndexPathRow(indexPath_.row);
        }
    });
    connect(refreshBtn_, &QPushButton::clicked, this, [this] {
        if (QX_TradeMyBuyCellDelegate *delegate = delegate_.get()) {
            delegate->refreshMyBuyIndexPath(indexPath_);
        }
    });
    connect(updateBtn_, &QPushButton::clicked, this, [this] {
        if (QX_TradeMyBuyCellDelegate *delegate = delegate_.get()) {
            delegate->updateMybuyIndexPathRow(indexPath_.row);
        }
    });
}

void QX_TradeMyBuyCell::getValueMyBuyEntity(const QX_TradeMyBuyEntity &entity) {
    myBuyEntity_ = entity;
    titleLabel_->setText(entity.commodityName);
    browseCntLabel_->setText(QStringLiteral("浏览%1次").arg(entity.browseCnt));
    NSDate_Common::dateFomateForItIsToday(entity.publishTime, timeLabel_);
}
