#include "uikit/LTPhotoView.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "uikit/QX_ZoomScrollView.h"
#include "uikit/TextMeasure.h"

#include <QResizeEvent>

namespace {
constexpr double kPhotoMinimumZoom = 0.5;
constexpr double kPhotoMaximumZoom = 2.0;
constexpr double kZoomRectSide = 50.0;
}  // namespace

LTPhotoView::LTPhotoView(QWidget *parent) : QWidget(parent) {
    loadNibName();
    loadUI();
}

LTPhotoView::LTPhotoView(const QRect &frame, QWidget *parent) : LTPhotoView(parent) {
    setGeometry(frame);
}

LTPhotoView::~LTPhotoView() = default;

void LTPhotoView::loadNibName() {
    // The page's layout: a content view filling the page, holding a zooming scroll view that fills
    // it; the scroll view's content holds the picture, sized to the screen.
    contentView_ = new QWidget;
    scrollView_ = new QX_ZoomScrollView(contentView_);
    scrollView_->setObjectName(QStringLiteral("photoScrollView"));
    imageView_ = new ImageView;
    imageView_->setObjectName(QStringLiteral("photoImageView"));
    imageView_->setPictureFit(ImageDecoder::Fit::Zoomed);
    scrollContentView_ = imageView_;
    scrollerW_ = qRound(TextMeasure::screenWidth());
    scrollerH_ = qRound(TextMeasure::screenHeight());
    scrollView_->setZoomView(scrollContentView_, QSize(scrollerW_, scrollerH_));
}

void LTPhotoView::loadUI() {
    contentView_->setParent(this);
    contentView_->show();
    scrollView_->setMinimumZoomScale(kPhotoMinimumZoom);
    scrollView_->setMaximumZoomScale(kPhotoMaximumZoom);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setDidZoom([this] { scrollViewDidZoom(); });
    scrollView_->setDoubleTap([this](const QPointF &point) { tapHandler(point); });
    scrollView_->setSingleTap([this](const QPointF &) { onclick(); });
    layoutPage();
}

void LTPhotoView::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    layoutPage();
}

void LTPhotoView::layoutPage() {
    contentView_->setGeometry(rect());
    scrollView_->setGeometry(contentView_->rect());
    scrollerW_ = qRound(TextMeasure::screenWidth());
    scrollerH_ = qRound(TextMeasure::screenHeight());
    scrollView_->setBaseSize(QSize(scrollerW_, scrollerH_));
    scrollViewDidZoom();
}

void LTPhotoView::setUrl(const QString &url) {
    url_ = url;
    imageView_->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    // The viewers' placeholder shows while the picture loads and stays when it fails or is refused,
    // never an empty page.
    imageView_->setImageWithURL(url, Images::named(QStringLiteral("tupian")));
}

void LTPhotoView::tapHandler(const QPointF &point) {
    const double scale = scrollView_->zoomScale();
    if (scale > 1) {
        scrollView_->setZoomScale(1, true);
    } else if (scale < kPhotoMaximumZoom) {
        const double half = kZoomRectSide / 2;
        scrollView_->zoomToRect(QRectF(point.x() - half, point.y() - half, kZoomRectSide, kZoomRectSide), true);
    }
}

void LTPhotoView::onclick() {
    if (block_) {
        // The block may close the browser that owns this page.
        auto block = block_;
        block();
    }
}

void LTPhotoView::scrollViewDidZoom() {
    const QSize content = scrollView_->contentSize();
    const QSize frame = scrollView_->size();
    // Centred while smaller than the frame, at the content's middle once larger.
    const double x = content.width() > frame.width() ? content.width() / 2.0 : frame.width() / 2.0;
    const double y = content.height() > frame.height() ? content.height() / 2.0 : frame.height() / 2.0;
    scrollView_->setZoomViewCenter(QPointF(x, y));
}
