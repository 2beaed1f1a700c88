/*
 * Shows one picture in a zoomable black view and takes it down again. The constructor builds
 * everything and hides the status bar; after that, taps and Escape drive the two action methods.
 * Closing runs in two stages, the owner's block at once and the teardown after a delay, with
 * removing_ marking the time between. A non-null backGroundView_ also means that the status bar
 * still has to be restored.
 */
#include "uikit/QX_IconTapScrollView.h"

#include "platform/foundation/Dispatch.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/ScreenBound.h"
#include "uikit/QX_ZoomScrollView.h"


namespace {
constexpr double kZoomStep = 0.8;
// Serves both as the scroll view's limit and as the point where a double tap starts over.
constexpr double kIconMaximumZoom = 3.0;
constexpr int kRemoveMs = 500;
}  // namespace

QX_IconTapScrollView::QX_IconTapScrollView(const QRect &frame, const QString &iconURLString,
                                           QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("QX_IconTapScrollView"));
    setGeometry(frame);
    tapIconWithIconURLString(iconURLString);
    Overlay::install(this, {.escape = [this] { oneTapIconImageAction(); }});
    // Placed on the window, it belongs to the screen at the front, and goes with it.
    ScreenBound::goesWithScreen(this, parent);
}

QX_IconTapScrollView::~QX_IconTapScrollView() {
    // Gone without its tap (its screen went): the status bar comes back all the same.
    if (backGroundView_) {
        Application::shared().setStatusBarHidden(false);
    }
}

void QX_IconTapScrollView::tapIconWithIconURLString(const QString &url) {
    Application::shared().setStatusBarHidden(true);
    const int W = width();
    const int H = height();

    backGroundView_ = new QX_ZoomScrollView(this);
    backGroundView_->setObjectName(QStringLiteral("backGroundView"));
    backGroundView_->setGeometry(0, 0, W, H);
    backGroundView_->setAutoFillBackground(true);
    QPalette pal = backGroundView_->palette();
    pal.setColor(QPalette::Window, Qt::black);
    backGroundView_->setPalette(pal);

    iconImageView_ = new ImageView;
    iconImageView_->setObjectName(QStringLiteral("iconImageView"));
    iconImageView_->setProperty("tag", kIconTag);
    backGroundView_->setMinimumZoomScale(1);
    backGroundView_->setMaximumZoomScale(kIconMaximumZoom);
    backGroundView_->setDidZoom([this] { scrollViewDidZoom(); });
    // The zoomed area starts as a square of side W whatever the picture's proportions;
    // scrollViewDidZoom() places its centre.
    backGroundView_->setZoomView(iconImageView_, QSize(W, W));
    backGroundView_->setZoomScale(1);
    iconImageView_->setPictureFit(ImageDecoder::Fit::Zoomed);
    iconImageView_->setImageWithURL(url, Images::named(QStringLiteral("tupian")));

    backGroundView_->setSingleTap([this](const QPointF &) { oneTapIconImageAction(); });
    backGroundView_->setDoubleTap([this](const QPointF &) { twoTapIconImageAction(); });
    backGroundView_->show();
}

double QX_IconTapScrollView::zoomScale() const {
    return backGroundView_ ? backGroundView_->zoomScale() : 1.0;
}

void QX_IconTapScrollView::scrollViewDidZoom() {
    const QSize content = backGroundView_->contentSize();
    // Half the content plus half of any spare room. In a 300 x 500 view, content of 300 x 300 is
    // centred at (150, 250); at 540 x 540 no room is spare and the centre is (270, 270).
    const double x = content.width() * 0.5 + qMax(0.0, (width() - content.width()) * 0.5);
    const double y = content.height() * 0.5 + qMax(0.0, (backGroundView_->height() - content.height()) * 0.5);
    backGroundView_->setZoomViewCenter(QPointF(x, y));
}

void QX_IconTapScrollView::twoTapIconImageAction() {
    if (!backGroundView_)
        return;
    // From 2.6 the step asks for 3.4, which meets the test below whether or not it is cut to 3, so
    // the zoom returns to 1. A pinched zoom of 2.5 also goes straight back.
    backGroundView_->setZoomScale(backGroundView_->zoomScale() + kZoomStep, false);
    if (backGroundView_->zoomScale() >= kIconMaximumZoom)
        backGroundView_->setZoomScale(1, false);
}

void QX_IconTapScrollView::oneTapIconImageAction() {
    // A second tap or Escape during the delay must neither run the block again nor schedule
    // another removal.
    if (std::exchange(removing_, true))
        return;
    if (removeBlock_) {
        // Running a copy lets the block replace removeBlock_ while it executes.
        auto block = removeBlock_;
        block();
    }
    Dispatch::after(
        kRemoveMs,
        [this] {
            delete backGroundView_;
            // Cleared so that the destructor does not restore the status bar a second time.
            backGroundView_ = nullptr;
            iconImageView_ = nullptr;
            Application::shared().setStatusBarHidden(false);
            hide();
            deleteLater();
        },
        this);
}
