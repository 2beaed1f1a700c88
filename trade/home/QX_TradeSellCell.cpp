/*
 * Lays out one sell post as a picture and four labels at fixed places, measured from the screen
 * width when the row is built. Filling the row overwrites the picture and every label, so a reused
 * row shows nothing of its earlier post.
 */
#include "trade/home/QX_TradeSellCell.h"

#include "core/QX_BaseViewController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "trade/home/QX_TradeCellStyle.h"
#include "uikit/NSDate_Common.h"
#include "uikit/NSString_Common.h"

#include <QLabel>

// An alias, not a using-directive: the unity build compiles other files after this one.
namespace tradeStyle = QX_TradeCellStyle;

QX_TradeSellCell::QX_TradeSellCell(const QString &reuseIdentifier) : TableViewCell(reuseIdentifier) {
    const int width = QX_BaseViewController::screenSize().width();
    imgView_ = new ImageView(contentView());
    imgView_->setGeometry(10, 5, 70, 70);
    imgView_->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    imgView_->setStyleSheet(QStringLiteral("border: 0.5px solid #cccccc;"));
    imgView_->show();
    // The title starts 10 points right of the picture, which ends at 80, and stops 10 points short
    // of the edge: on a screen 375 wide it covers 90 to 365.
    titleLabel_ = tradeStyle::label(contentView(), QRect(90, 5, width - 100, 20), 16, tradeStyle::kDarkGrey);
    schoolLabel_ = tradeStyle::label(contentView(), QRect(90, 30, width / 2, 20), 12, tradeStyle::kGrey);
    priceLabel_ = tradeStyle::label(contentView(), QRect(90, 55, width - 145, 20), 14, tradeStyle::kPriceColour);
    timeLabel_ = tradeStyle::label(contentView(), QRect(width - 100, 55, 80, 20), 12, tradeStyle::kGrey,
                                   Qt::AlignRight | Qt::AlignVCenter);
}

QString QX_TradeSellCell::priceText(const QString &price) {
    return QStringLiteral("￥%1元").arg(NSString_Common::countNumAndChangeformat(price));
}

void QX_TradeSellCell::getValueTradeSellCellWithSellEntity(const QX_TradeEntity &entity) {
    // The row keeps its own copy of the post, so sellEntity() answers for what is shown whatever
    // happens to the list's rows later.
    sellEntity_ = entity;
    imgView_->setImageWithURL(entity.picPath, Images::named(QStringLiteral("default_imageview.jpg")));
    titleLabel_->setText(entity.commodityName);
    schoolLabel_->setText(entity.school);
    priceLabel_->setText(priceText(entity.price));
    NSDate_Common::dateFomateForItIsToday(entity.publishTime, timeLabel_);
}
