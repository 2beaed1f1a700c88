/*
 * Builds one selectable option row from a label and a check-mark image, both sized in proportion
 * to the row height given at construction. Filling the cell sets the text, its colour and the
 * mark's visibility together, so a reused cell keeps nothing of its previous option. The parts are
 * placed once at construction and again on every layout pass, because the width may change while
 * the stored height does not.
 */
#include "trade/search/QX_TradeSearchButtonCell.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "uikit/QX_KitScreen.h"

#include <QLabel>
#include <cmath>

QX_TradeSearchButtonCell::QX_TradeSearchButtonCell(Style style, const QString &reuseIdentifier, double cellHeight,
                                                   QWidget *parent)
    : TableViewCell(reuseIdentifier, style, parent), cellHeight_(cellHeight) {
    selectImageView_ = new ImageView(Images::named(QStringLiteral("iconfont_dui")), contentView());
    selectImageView_->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    selectImageView_->hide();
    titleLabel_ = new QLabel(contentView());
    titleLabel_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    titleLabel_->setFont(QX_KitScreen::systemFont(14));
    titleLabel_->show();
    resize(width(), int(std::lround(cellHeight)));
    layoutCellSubViewsWithHeight(cellHeight_);
}

QColor QX_TradeSearchButtonCell::normalColor() {
    return QColor::fromRgbF(0.4f, 0.4f, 0.4f);
}

QColor QX_TradeSearchButtonCell::selectedColor() {
    return QColor::fromRgbF(1.0f, 0.5f, 0.0f);
}

void QX_TradeSearchButtonCell::getValueSearchButtonCellWithTitle(const QString &title, bool isSelect) {
    titleLabel_->setText(title);
    titleLabel_->setFont(QX_KitScreen::systemFont(14));
    // Works on a copy of the label's own palette and changes one role, so the other palette
    // entries survive.
    QPalette palette = titleLabel_->palette();
    palette.setColor(QPalette::WindowText, isSelect ? selectedColor() : normalColor());
    titleLabel_->setPalette(palette);
    selectImageView_->setVisible(isSelect);
}

void QX_TradeSearchButtonCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    layoutCellSubViewsWithHeight(cellHeight_);
}

// The content view's width is used once it has one, and the cell's own width until then. For w =
// 300 and h = 40 the mark is a 24 by 24 square at x = 261, y = 8, and the text runs from x = 15
// for 246 pixels, ending where the mark begins.
void QX_TradeSearchButtonCell::layoutCellSubViewsWithHeight(double h) {
    const double w = contentView()->width() > 0 ? contentView()->width() : width();
    const double side = 0.6 * h;
    const double top = 0.2 * h;
    const QRectF mark(w - 0.05 * w - side, top, side, side);
    selectImageView_->setGeometry(mark.toRect());
    const double left = 0.05 * w;
    // The text width works out as 0.9 * w - 0.6 * h, which is negative for a very narrow row,
    // hence the floor at zero.
    const QRectF text(left, top, std::max(0.0, mark.left() - left), side);
    titleLabel_->setGeometry(text.toRect());
}
