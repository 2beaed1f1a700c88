/*
 * Shows one picture in a zooming scroll view, loaded from an https address or a file, and saves it
 * to the album on request. The constructor wires it all up: the loader's callback keeps the
 * picture and reframes it, zooming recentres it, and gestures lead to the action methods. A long
 * press opens an alert, whose save button leads to saveImage, and the outcome is posted as
 * kSaveSucceed or kSaveFailed. picture_ stays null until a real picture arrives, and saving relies
 * on that.
 */
#include "chat/QX_EMZoomView.h"

#include "im/QX_ChatMessageHelper.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/net/ImageLoader.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "uikit/QX_KitLongPressRecognizer.h"
#include "uikit/QX_ZoomScrollView.h"

#include <QUrl>


const QString QX_EMZoomView::kSaveSucceed = QStringLiteral("saveAlertSucceed");
const QString QX_EMZoomView::kSaveFailed = QStringLiteral("saveAlertFailured");

QX_EMZoomView::QX_EMZoomView(const QRectF &frame, ImageView *imageView, const QRectF &imageViewFrame,
                             const QString &urlString, QWidget *parent)
    : QWidget(parent), iconImageView_(imageView), urlString_(urlString) {
    setObjectName(QStringLiteral("chatZoomView"));
    setGeometry(frame.toRect());
    scrollView_ = new QX_ZoomScrollView(this);
    scrollView_->setObjectName(QStringLiteral("chatZoomScrollView"));
    scrollView_->setGeometry(rect());
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setMinimumZoomScale(kMinimumZoom);
    scrollView_->setMaximumZoomScale(kMaximumZoom);
    if (!iconImageView_) {
        iconImageView_ = new ImageView;
    }
    iconImageView_->setObjectName(QStringLiteral("chatZoomImageView"));
    iconImageView_->setProperty("tag", kImageTag);
    iconImageView_->setContentMode(ImageView::ContentMode::ScaleToFill);
    iconImageView_->setPictureFit(ImageDecoder::Fit::Zoomed);
    scrollView_->setDidZoom([this] { scrollViewDidZoom(); });
    scrollView_->setZoomView(iconImageView_, imageViewFrame.size().toSize());
    // The frame given is the size the message claimed; the picture, once decoded, is framed by its
    // own proportions. A missing file, or a picture larger than the viewer shows, keeps the
    // placeholder.
    QPointer<QX_EMZoomView> self(this);
    // Loading can end after the page is gone, hence the weak pointer. A null picture changes
    // neither picture_ nor the frame. The size is taken in device-independent units, so 800 by 600
    // pixels at ratio 2 count as 400 by 300.
    const auto framed = [self](const QPixmap &picture) {
        if (self && !picture.isNull()) {
            self->picture_ = picture;
            self->frameByPicture(picture.deviceIndependentSize().toSize());
        }
    };
    const QPixmap placeholder = Images::named(QStringLiteral("tupian"));
    if (urlString.contains(QLatin1String("https://"))) {
        iconImageView_->setImageWithURL(urlString, placeholder, framed);
    } else if (!urlString.isEmpty()) {
        iconImageView_->setImageWithFile(urlString, placeholder, framed);
    }
    scrollView_->setDoubleTap([this](const QPointF &) { doubleTapAction(); });
    scrollView_->setSingleTap([this](const QPointF &) { singleTapAction(); });
    longPress_ = new QX_KitLongPressRecognizer(iconImageView_, [this](QX_KitLongPressRecognizer *) { longPressAction(); });
    // Centres the picture at its first size, before any zoom has happened.
    scrollViewDidZoom();
}

QX_EMZoomView::~QX_EMZoomView() = default;

double QX_EMZoomView::zoomScale() const { return scrollView_->zoomScale(); }

void QX_EMZoomView::frameByPicture(QSize picture) {
    scrollView_->setBaseSize(QX_ChatMessageHelper::imageDisplaySize(picture, size()).toSize());
}

void QX_EMZoomView::scrollViewDidZoom() {
    const QSize content = scrollView_->contentSize();
    const QSize bounds = scrollView_->size();
    // A picture smaller than the page is moved to its middle, a larger one starts at the content's
    // origin. On a 400 by 800 page, content of 400 by 300 gets centre (200, 400) and content of
    // 800 by 1000 gets (400, 500); without the zero limit the latter would be pushed off to the
    // left and top.
    const double x = content.width() * 0.5 + qMax(0.0, (bounds.width() - content.width()) * 0.5);
    const double y = content.height() * 0.5 + qMax(0.0, (bounds.height() - content.height()) * 0.5);
    scrollView_->setZoomViewCenter(QPointF(x, y));
}

void QX_EMZoomView::doubleTapAction() {
    scrollView_->setZoomScale(scrollView_->zoomScale() + kZoomStep, false);
    // The scale is read back after the step, so this works whether the scroll view stops at the
    // maximum or goes past it. A double tap therefore never rests at the maximum: were the limits
    // 1 and 3 and the step 1, the scale would go 1, 2, 1.
    if (scrollView_->zoomScale() >= kMaximumZoom) {
        scrollView_->setZoomScale(kMinimumZoom, false);
    }
}

void QX_EMZoomView::singleTapAction() {
    if (zoomDelegate_) {
        zoomDelegate_->dismissSelfViewControllerAnimation(true);
    }
}

void QX_EMZoomView::longPressAction() {
    // One alert at a time: a further long press does nothing while the first alert is up.
    if (saveAlert_) {
        return;
    }
    auto *alert = AlertController::alertControllerWithTitle(QStringLiteral("提示"), QString());
    QPointer<QX_EMZoomView> self(this);
    alert->addAction(QStringLiteral("取消"), AlertController::ActionStyle::Cancel, [self] {
        if (self) {
            self->alertViewClickedButtonAtIndex(0);
        }
    });
    alert->addAction(QStringLiteral("保存图片"), AlertController::ActionStyle::Default, [self] {
        if (self) {
            self->alertViewClickedButtonAtIndex(1);
        }
    });
    saveAlert_ = alert;
    ViewController *presenter = presenter_.data();
    // Without a presenter of its own, the page borrows the key window's root controller.
    if (!presenter) {
        Window *window = Application::shared().keyWindow();
        presenter = window ? window->rootViewController() : nullptr;
    }
    if (presenter) {
        presenter->presentViewController(alert, true);
    } else {
        // With nobody to present it, no button could ever end the alert, so it is freed here.
        delete alert;
    }
}

void QX_EMZoomView::alertViewClickedButtonAtIndex(int index) {
    // Both buttons come through here, so the mark is cleared before the index is tested; otherwise
    // cancelling would block later long presses.
    saveAlert_ = nullptr;
    if (index != 1) {
        return;
    }
    // The save is queued rather than run inside the alert's handler, and the page may be gone by
    // then.
    QPointer<QX_EMZoomView> self(this);
    Dispatch::async(
        [self] {
            if (self) {
                self->saveImage();
            }
        },
        this);
}

void QX_EMZoomView::saveImage() {
    // The album gets the picture itself, not the page's copy of a screen's size: decoded again
    // from its file (the image cache's for an address) within the decoder's bounds, off the main
    // thread. The page's copy is saved when that file cannot be had, but only a picture the page
    // got: a page showing its placeholder (the picture refused, damaged or missing) saves nothing
    // and says so, never the placeholder as the picture.
    const QImage shown = picture_.toImage();
    const QString file = urlString_.contains(QLatin1String("https://"))
                             ? ImageLoader::shared().cachePathForURL(QUrl(urlString_))
                             : urlString_;
    ImageDecoder::decodeInBackground(
        [file] { return file.isEmpty() ? QImage() : ImageDecoder::decodeFile(file, ImageDecoder::kMaxDecodePixels); },
        nullptr, [shown](const QImage &picture) {
            // A null decode result, which an empty file path gives too, selects the page's copy.
            // An empty error text means success.
            PhotoAlbum::saveImage(picture.isNull() ? shown : picture, [](const QString &error) {
                NotificationCenter::defaultCenter().post(error.isEmpty() ? kSaveSucceed : kSaveFailed);
            });
        });
}
