#include "trade/home/QX_TradeHeaderCell.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"

#include <QLabel>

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
    const int side = width() - 20;
    picImgView_->setGeometry(10, 0, side, side);
    titleLabel_->setGeometry(0, width() - 15, width(), 15);
}
