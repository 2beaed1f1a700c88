/*
 * Places an icon and a word-wrapped caption in the rectangles given to the constructor, then sets
 * the view's height to the lower bottom edge of the two. A later setTitle measures the new text
 * and may enlarge both the caption and the view. It measures with the size kept by setTitleSize,
 * which does not measure again itself, so the size has to be set first.
 */
#include "uikit/QX_ImgWordView.h"

#include "uikit/QX_KitScreen.h"
#include "uikit/UIView_ViewStringRect.h"

namespace {
// The platform's default label font until the owner sets a caption size.
constexpr double kDefaultLabelFontSize = 17;
}  // namespace

QX_ImgWordView::QX_ImgWordView(const QRect &frame, const QRectF &titleFrame, const QString &title,
                               const QRectF &imgViewFrame, const QString &imgName, QWidget *parent)
    : QWidget(parent),
      defaultFrame_(frame),
      labeltitle_(title),
      lableImg_(QX_KitScreen::imageNamed(imgName)),
      imgRect_(imgViewFrame),
      titleRect_(titleFrame) {
    setGeometry(frame);
    layoutImgWordSubviews();
    // The frame's own height is replaced: a title ending at 54.5 beside an icon ending at 40 gives
    // a height of 55.
    setGeometry(defaultFrame_.x(), defaultFrame_.y(), defaultFrame_.width(), qCeil(maxY_));
}

void QX_ImgWordView::layoutImgWordSubviews() {
    imgView_ = new QLabel(this);
    imgView_->setObjectName(QStringLiteral("imgView"));
    imgView_->setGeometry(QX_KitScreen::pixelFrame(imgRect_));
    imgView_->setPixmap(lableImg_);
    imgView_->setScaledContents(true);

    titleLabel_ = new QLabel(this);
    titleLabel_->setObjectName(QStringLiteral("titleLabel"));
    titleLabel_->setGeometry(QX_KitScreen::pixelFrame(titleRect_));
    titleLabel_->setText(labeltitle_);
    titleLabel_->setWordWrap(true);
    titleLabel_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    titleLabel_->setFont(QX_KitScreen::systemFont(kDefaultLabelFontSize));

    maxY_ = qMax(imgRect_.bottom(), titleRect_.bottom());
    if (titleLabel_->height() < titleRect_.height()) {
        titleLabel_->setGeometry(QX_KitScreen::pixelFrame(titleRect_));
    }
    setGeometry(x(), y(), width(), qCeil(maxY_));
}

void QX_ImgWordView::setTitleSize(double size) {
    titleSize_ = size;
    titleLabel_->setFont(QX_KitScreen::systemFont(size));
}

void QX_ImgWordView::setTitle(const QString &title) {
    titleLabel_->setText(title);
    if (isUnFit_) {
        return;
    }
    // The text may run from the caption's left edge to the screen's width, whatever the width of
    // titleRect_.
    const QSizeF measured = UIView_ViewStringRect::getRectWithStringStringFontWithLabelWidth(
        title, QX_KitScreen::systemFont(titleSize_), QX_KitScreen::width() - titleRect_.x());
    const QRectF caption(titleRect_.topLeft(), measured);
    titleLabel_->setGeometry(QX_KitScreen::pixelFrame(caption));
    // The view only grows here: a caption 60 high from y = 10 ends at 70 and stretches a 50-high
    // view to 70.
    if (caption.bottom() > height()) {
        setGeometry(x(), y(), width(), qCeil(caption.bottom()));
    }
    // A caption lower than its given rectangle gets that rectangle back, so the label centres the
    // text vertically in it.
    if (caption.height() < titleRect_.height()) {
        titleLabel_->setGeometry(QX_KitScreen::pixelFrame(titleRect_));
    }
}
