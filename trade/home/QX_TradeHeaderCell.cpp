#include "trade/home/QX_TradeHeaderCell.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"

#include <QLabel>

#include <algorithm>

QX_TradeHeaderCell::QX_TradeHeaderCell(QWidget *parent) : CollectionViewCell(parent) {
    picImgView_ = new ImageView(this);
    picImgView_->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    titleLabel_ = new QLabel(this);
    titleLabel_->setAlignment(Qt::AlignCenter);
    QFont font = titleLabel_->font();
    font.setPixelSize(12);
    titleLabel_->setFont(font);
    titleLabel_->setStyleSheet(QStringLiteral("color: #333333;"));
}

void QX_TradeHeaderCell::setTile(const QString &title, const QString &imageName) {
    titleLabel_->setText(title);
    picImgView_->setImage(Images::named(imageName));
}

void QX_TradeHeaderCell::resizeEvent(QResizeEvent *event) {
    CollectionViewCell::resizeEvent(event);
    // The picture's side is the tile's width less 20, and the title lies 5 below it; on a phone
    // whose screen is short for its width the tile is lower than that, and the picture gives up
    // height (centred) so that the title stays whole inside the tile.
    constexpr int kTitleHeight = 15;
    constexpr int kTitleGap = 5;
    const int side = std::max(0, std::min(width() - 20, height() - kTitleHeight));
    picImgView_->setGeometry((width() - side) / 2, 0, side, side);
    titleLabel_->setGeometry(0, std::min(side + kTitleGap, height() - kTitleHeight), width(), kTitleHeight);
}
