/*
 * Lays out and fills the page of one ask-to-buy post on top of the shared detail view. The
 * constructor builds the blocks from top to bottom at starting sizes;
 * getValueToLabelWithBuyEntity() writes the record into the labels, then has adaptToHeight()
 * measure those texts and move what lies below them. Taps on the bar come back through
 * contactPublisher() and collectPost(), which pass them to the delegate if one is set.
 */
#include "trade/detail/QX_TradeBuyDetailView.h"

#include "core/QX_BaseViewController.h"
#include "core/refdb/QX_TypeExchange.h"
#include "trade/home/QX_TradeCellStyle.h"
#include "uikit/NSString_Common.h"

#include <QLabel>

QX_TradeBuyDetailView::QX_TradeBuyDetailView(const QRect &frame, bool isMyTrade, QWidget *parent)
    : QX_TradeDetailView(frame, isMyTrade, parent) {
    const int width = QX_BaseViewController::screenSize().width();
    block1_ = block(QRect(0, 0, width, 100));
    titleLabel_ = label(block1_, QRect(20, 10, width - 40, 30), 16);
    titleLabel_->setWordWrap(true);
    titleLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    priceLabel_ = label(block1_, QRect(20, 45, width / 2, 25));
    timeLabel_ = label(block1_, QRect(20, 70, width / 2, 25));
    viewsLabel_ = label(block1_, QRect(width - 150, 70, 130, 25));
    viewsLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // QRect::bottom() is the last row inside the block, hence the + 1: block 1 covers rows 0 to
    // 99, so this one starts at 110, leaving a gap of 10.
    block2_ = block(QRect(0, block1_->geometry().bottom() + 1 + 10, width, 75));
    categoryLabel_ = label(block2_, QRect(20, 10, width / 2, 25));
    makeDescription(block2_, 40, 40);
    makeContactBlock(block2_);
}

void QX_TradeBuyDetailView::getValueToLabelWithBuyEntity(const QX_TradeBuyDetailEntity &entity, const QString &userId) {
    titleLabel_->setText(entity.commodityName);
    // The first ten characters keep just the day of a time that starts as yyyy-MM-dd; a shorter
    // text stays whole.
    timeLabel_->setText(entity.publishTime.left(10));
    viewsLabel_->setText(QStringLiteral("浏览%1次").arg(entity.browseCnt));
    setLabelled(priceLabel_,
                QStringLiteral("期望价格：￥%1元").arg(NSString_Common::countNumAndChangeformat(entity.price)), 5,
                QX_TradeCellStyle::kPriceColour);
    // Ask-to-buy posts are saved with the category codes "1" to "7", as sell posts are.
    setLabelled(categoryLabel_,
                QStringLiteral("类别：%1").arg(QX_TypeExchange::getCommodityCategory(entity.commodityCategory)), 3,
                QX_TradeCellStyle::kGrey);
    descriptionLabel()->setText(entity.commodityDetails);
    fillContactBlock(entity.realName, entity.school, entity.address);
    applyRecord(entity.userId, entity.collectId, userId);
    // Last, because it measures the texts set above.
    adaptToHeight();
}

void QX_TradeBuyDetailView::adaptToHeight() {
    const int width = QX_BaseViewController::screenSize().width();
    // Never under the 30 of a one-line title. A title 60 high gives a block of 135 and a shift of
    // 30: the price moves to 75, the date to 100, and 10 stay free below the date.
    const int titleHeight = qMax(30, textHeight(titleLabel_->text(), 16, width - 40));
    block1_->setGeometry(0, 0, width, titleHeight + 75);
    titleLabel_->setGeometry(20, 10, width - 40, titleHeight);
    // The lines below the title follow it down, so a long title never runs into the price.
    const int shift = titleHeight - 30;
    priceLabel_->move(20, 45 + shift);
    timeLabel_->move(20, 70 + shift);
    viewsLabel_->move(width - 150, 70 + shift);

    QLabel *description = descriptionLabel();
    const int left = description->x();
    const int describeWidth = width - 10 - left;
    const int describeHeight = textHeight(description->text(), 14, describeWidth);
    description->setGeometry(left, 45, describeWidth, describeHeight);
    // The description starts at 45, so 55 more than its height leaves 10 below it. This must come
    // after block 1 has its new height and before the contact block, which is placed from this
    // one.
    block2_->setGeometry(0, block1_->geometry().bottom() + 1 + 10, width, describeHeight + 55);
    placeAddressBlock(block2_);
}

void QX_TradeBuyDetailView::contactPublisher(const QString &tradeUserId) {
    if (QX_TradeBuyDetailViewDelegate *delegate = delegate_.get()) {
        delegate->contactButtonClickInBuyDetailWithTradeUserId(tradeUserId);
    }
}

void QX_TradeBuyDetailView::collectPost(const QString &collectId, bool isCollected) {
    if (QX_TradeBuyDetailViewDelegate *delegate = delegate_.get()) {
        delegate->collectButtonClickInBuyDetailWithCollectId(collectId, isCollected);
    }
}
