/*
 * Builds the fixed parts of a sell post's page once, then fills and re-stacks them each time a
 * record arrives. The carousel is the exception: it is made anew for each record and does not
 * exist before the first one. Filling ends with adaptToHeight, which stacks the blocks downwards
 * from the carousel, because a block's place depends on the height of what lies above it. Taps
 * reach the delegate through the contactPublisher and collectPost overrides and the carousel's own
 * callback.
 */
#include "trade/detail/QX_TradeSellDetailView.h"

#include "core/QX_BaseViewController.h"
#include "core/refdb/QX_TypeExchange.h"
#include "platform/ui/AdvertCarouselView.h"
#include "platform/ui/Images.h"
#include "platform/ui/ScrollView.h"
#include "trade/home/QX_TradeCellStyle.h"
#include "trade/home/QX_TradeSellCell.h"
#include "uikit/NSDate_Common.h"

#include <QLabel>

QX_TradeSellDetailView::QX_TradeSellDetailView(const QRect &frame, bool isMyTrade, QWidget *parent)
    : QX_TradeDetailView(frame, isMyTrade, parent) {
    const int width = QX_BaseViewController::screenSize().width();
    block1_ = block(QRect(0, 10, width, 100));
    titleLabel_ = label(block1_, QRect(20, 10, width - 40, 30), 16);
    priceLabel_ = label(block1_, QRect(20, 40, width - 40, 25));
    // The colour is written into the style sheet as hex text, here #ff505e.
    priceLabel_->setStyleSheet(QStringLiteral("color: %1;").arg(QX_TradeCellStyle::kPriceColour.name()));
    timeLabel_ = label(block1_, QRect(20, 65, width / 2, 25));
    viewsLabel_ = label(block1_, QRect(width - 150, 65, 130, 25));
    viewsLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // QRect::bottom() is y + height - 1, so 1 is added to get the first free row: block 1 at y =
    // 10 and 100 high has bottom 109, and this block starts at 110 + 10 = 120.
    block2_ = block(QRect(0, block1_->geometry().bottom() + 1 + 10, width, 100));
    categoryLabel_ = label(block2_, QRect(20, 10, width / 2, 25));
    qualityLabel_ = label(block2_, QRect(20, 35, width / 2, 25));
    makeDescription(block2_, 60, 10);
    makeContactBlock(block2_);
}

void QX_TradeSellDetailView::setupTopScrollViewWithSellEntity(const QX_TradeSellDetailEntity &entity) {
    const QSize screen = QX_BaseViewController::screenSize();
    const QStringList urls = entity.photoUrls();
    // Removes the previous record's carousel so that two never lie on top of each other; on the
    // first call the pointer is null and nothing happens.
    delete carousel_;
    carousel_ = new AdvertCarouselView(scrollView()->contentView());
    carousel_->setGeometry(0, 0, screen.width(), screen.height() / 3 - 30);
    carousel_->setPlaceholderImage(Images::named(QStringLiteral("default_imageview.jpg")));
    carousel_->setCurrentPageDotColor(QColor(52, 141, 254));
    carousel_->setAutoScroll(false);
    carousel_->setInfiniteLoop(false);
    carousel_->setImageURLStringsGroup(urls);
    // The callback holds its own copy of the addresses, so the list it passes on matches the
    // pictures shown. The delegate is looked up at the tap, so one set later still gets the call.
    carousel_->setDidSelectItem([this, urls](int index) {
        if (QX_TradeSellDetailViewDelegate *delegate = delegate_.get()) {
            delegate->browseTopPicture(urls, index);
        }
    });
    carousel_->show();
}

void QX_TradeSellDetailView::getValueToLabelWithEntity(const QX_TradeSellDetailEntity &entity, const QString &userId) {
    setupTopScrollViewWithSellEntity(entity);
    titleLabel_->setText(entity.commodityName);
    priceLabel_->setText(QX_TradeSellCell::priceText(entity.price));
    NSDate_Common::dateFomateForItIsToday(entity.publishTime, timeLabel_);
    viewsLabel_->setText(QStringLiteral("浏览%1次").arg(entity.browseCnt));
    const QColor grey = QX_TradeCellStyle::kGrey;
    // The 3 is the length of the prefix "类别：", colon included; "成色：" below has the same length.
    setLabelled(categoryLabel_,
                QStringLiteral("类别：%1").arg(QX_TypeExchange::getCommodityCategory(entity.commodityCategory)), 3, grey);
    setLabelled(qualityLabel_, QStringLiteral("成色：%1").arg(entity.quality), 3, grey);
    descriptionLabel()->setText(entity.introduce);
    fillContactBlock(entity.realName, entity.school, entity.address);
    applyRecord(entity.accountId, entity.collectId, userId);
    // Has to come last: it measures the description text and reads the carousel's geometry, both
    // set above.
    adaptToHeight();
}

void QX_TradeSellDetailView::adaptToHeight() {
    const int width = QX_BaseViewController::screenSize().width();
    // Without a carousel the stack starts at 0. On a 375 by 667 screen the carousel is 667 / 3 -
    // 30 = 192 high, so block 1 moves to 202 and block 2, after 100 points and a gap of 10, to
    // 312.
    const int top = carousel_ ? carousel_->geometry().bottom() + 1 : 0;
    block1_->move(0, top + 10);

    QLabel *description = descriptionLabel();
    const QRect describe = description->geometry();
    const int describeHeight = textHeight(description->text(), 14, describe.width());
    // The 80 extra points are the 65 above the description and 15 below it: a text 40 high makes
    // the block 120 high.
    block2_->setGeometry(0, block1_->geometry().bottom() + 1 + 10, width, describeHeight + 80);
    description->setGeometry(describe.x(), 65, describe.width(), describeHeight);
    // Comes after block 2 has its final height, as the address block is placed relative to it.
    placeAddressBlock(block2_);
}

// Passes the publisher's id on to the delegate; with no delegate the call does nothing.
void QX_TradeSellDetailView::contactPublisher(const QString &tradeUserId) {
    if (QX_TradeSellDetailViewDelegate *delegate = delegate_.get()) {
        delegate->contactButtonClickInSellDetailWithTradeUserId(tradeUserId);
    }
}

void QX_TradeSellDetailView::collectPost(const QString &collectId, bool isCollected) {
    if (QX_TradeSellDetailViewDelegate *delegate = delegate_.get()) {
        delegate->collectButtonClickInSellDetailWithCollectId(collectId, isCollected);
    }
}
