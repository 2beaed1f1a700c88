/*
 * Paints a widget from either one still picture or a repeating sequence of frames, and fetches the
 * still picture from memory, a URL or a file. Setting a picture, address or file raises the
 * counter request_, and an answer that comes back later is applied only if it carries the latest
 * number. Pictures decoded elsewhere go through awaitImage() and then fulfilImage(), which
 * setImageWithFile() uses itself. The frame sequence runs on its own timer beside this, and
 * paintEvent() prefers its current frame while the timer is active.
 */
#include "platform/ui/ImageView.h"

#include "platform/foundation/Dispatch.h"
#include "platform/net/ImageLoader.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>

ImageView::ImageView(QWidget *parent) : QWidget(parent) {}

ImageView::ImageView(const QPixmap &image, QWidget *parent) : QWidget(parent), image_(image) {
    if (!image.isNull()) {
        resize(image.size());
    }
}

ImageView::~ImageView() = default;

void ImageView::setImage(const QPixmap &image) {
    // Raising the counter makes the answer of a load still under way stale, so it can't replace
    // this image later.
    ++request_;
    loading_ = false;
    url_ = QUrl();
    image_ = image;
    update();
    emit imageChanged();
}

void ImageView::setContentMode(ContentMode mode) {
    mode_ = mode;
    update();
}

void ImageView::setCornerRadius(double radius) {
    cornerRadius_ = radius;
    update();
}

void ImageView::setBackgroundColor(const QColor &color) {
    background_ = color;
    update();
}

void ImageView::setImageWithURL(const QString &url, const QPixmap &placeholder,
                                std::function<void(const QPixmap &)> completion) {
    setImageWithURL(QUrl(url), placeholder, std::move(completion));
}

void ImageView::setImageWithURL(const QUrl &url, const QPixmap &placeholder,
                                std::function<void(const QPixmap &)> completion) {
    // The number is taken before the cache is tried, so that even a cache hit outdates an earlier
    // load.
    const quint64 request = ++request_;
    url_ = url;
    // An empty or invalid address skips the cache and falls through to the placeholder. The lookup
    // uses fit_ as well as the address, so the fit has to be set first.
    QPixmap cached = url.isValid() && !url.isEmpty() ? ImageLoader::shared().cachedImage(url, fit_) : QPixmap();
    if (!cached.isNull()) {
        loading_ = false;
        image_ = cached;
        update();
        emit imageChanged();
        // On a hit the completion runs before this function returns, and the placeholder is never
        // shown.
        if (completion) {
            completion(cached);
        }
        return;
    }
    image_ = placeholder;
    update();
    emit imageChanged();
    if (ImageLoader::shared().refuses(url, fit_)) {
        // Refused before: the placeholder stays, with nothing asked.
        loading_ = false;
        if (completion) {
            completion(QPixmap());
        }
        return;
    }
    loading_ = true;
    // The pointer turns null when the view is destroyed, so the callback must test it before it
    // reads any member.
    QPointer<ImageView> self(this);
    ImageLoader::shared().load(
        url,
        [self, request, completion = std::move(completion)](const QPixmap &image, const QUrl &) {
            // If this was request 5 and setImage() has since made the counter 6, the answer is
            // dropped and its completion is not called.
            if (!self || self->request_ != request) {
                return;
            }
            self->loading_ = false;
            if (!image.isNull()) {
                self->image_ = image;
                self->update();
                emit self->imageChanged();
            }
            if (completion) {
                completion(image);
            }
        },
        this, fit_);
}

void ImageView::setImageWithFile(const QString &path, const QPixmap &placeholder,
                                 std::function<void(const QPixmap &)> completion) {
    const quint64 ticket = awaitImage(placeholder);
    // Worked out here so that the decoding job captures just the path and a number, and nothing of
    // the view.
    const qint64 pixels = ImageDecoder::pixelsFor(fit_);
    ImageDecoder::decodeInBackground([path, pixels] { return ImageDecoder::decodeFile(path, pixels); }, this,
                                     [this, ticket, completion = std::move(completion)](const QImage &image) {
                                         // The job yields a QImage, and the pixmap is made only in
                                         // this callback, since QPixmap belongs to the GUI thread.
                                         const QPixmap pixmap = QPixmap::fromImage(image);
                                         if (fulfilImage(ticket, pixmap) && completion) {
                                             completion(pixmap);
                                         }
                                     });
}

quint64 ImageView::awaitImage(const QPixmap &placeholder) {
    const quint64 ticket = ++request_;
    url_ = QUrl();
    image_ = placeholder;
    loading_ = true;
    update();
    emit imageChanged();
    return ticket;
}

bool ImageView::fulfilImage(quint64 ticket, const QPixmap &image) {
    // A ticket isn't used up by a match: it stays valid until another request raises the counter.
    // A null image also returns true, so the caller learns that loading ended although the
    // placeholder stays.
    if (ticket != request_) {
        return false;
    }
    loading_ = false;
    if (!image.isNull()) {
        image_ = image;
        update();
        emit imageChanged();
    }
    return true;
}

void ImageView::setAnimationImages(const QList<QPixmap> &images) {
    frames_ = images;
    // The old index could lie past the end of a shorter list. A running timer keeps the interval
    // it was started with.
    frame_ = 0;
    update();
}

void ImageView::startAnimating() {
    if (frames_.isEmpty()) {
        return;
    }
    // Without a set duration the sequence plays at about 30 frames a second: 12 frames get 400 ms,
    // which is 33 ms each.
    const int duration = durationMs_ > 0 ? durationMs_ : int(frames_.size()) * 1000 / 30;
    delete animation_;
    // Integer division gives 0 when there are more frames than milliseconds (200 frames in 100
    // ms), hence the minimum of 1.
    animation_ = new RepeatingTimer(qMax(1, duration / int(frames_.size())), true, [this] { advanceFrame(); }, this);
    animation_->start();
    frame_ = 0;
    update();
}

void ImageView::stopAnimating() {
    if (animation_) {
        animation_->stop();
    }
    // With the timer stopped, painting goes back to image_, so a repaint is due.
    update();
}

bool ImageView::isAnimating() const {
    return animation_ && animation_->isActive();
}

void ImageView::advanceFrame() {
    // The list may have been emptied while the timer runs, and the modulo below would then divide
    // by zero.
    if (frames_.isEmpty()) {
        return;
    }
    frame_ = (frame_ + 1) % frames_.size();
    update();
}

QSize ImageView::sizeHint() const {
    if (!image_.isNull()) {
        // Logical size: a 200 x 100 pixel image with a device pixel ratio of 2 hints 100 x 50.
        return image_.deviceIndependentSize().toSize();
    }
    return QWidget::sizeHint();
}

void ImageView::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The clip is set before anything is drawn, so it rounds the background as well as the
    // picture.
    if (cornerRadius_ > 0) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), cornerRadius_, cornerRadius_);
        p.setClipPath(path);
    }
    if (background_.isValid()) {
        p.fillRect(rect(), background_);
    }
    const QPixmap pix = isAnimating() && !frames_.isEmpty() ? frames_.value(frame_) : image_;
    if (pix.isNull()) {
        return;
    }
    const QSizeF src = pix.deviceIndependentSize();
    const QRectF area(rect());
    QRectF target;
    // The source rectangle counts the pixmap's own pixels, while src and the target are in logical
    // units.
    QRectF source(QPointF(0, 0), QSizeF(pix.size()));
    switch (mode_) {
    case ContentMode::ScaleToFill:
        target = area;
        break;
    case ContentMode::ScaleAspectFit: {
        // A picture of extreme proportions keeps a point across (bounded to the view), so that
        // it shows as a line: 60000 x 1 fitted into 375 x 667 is 0.006 high, which draws nothing.
        const QSizeF s = src.scaled(area.size(), Qt::KeepAspectRatio).expandedTo(QSizeF(1, 1)).boundedTo(area.size());
        target = QRectF(area.center().x() - s.width() / 2, area.center().y() - s.height() / 2,
                        s.width(), s.height());
        break;
    }
    case ContentMode::ScaleAspectFill: {
        // Only the middle of the picture that shows is drawn, onto the view: the whole picture
        // scaled to cover the view may be millions of pixels long (a picture of 60000 x 1).
        const QSizeF pixels(pix.size());
        const double scale = std::max(area.width() / pixels.width(), area.height() / pixels.height());
        // A 400 x 200 picture in a 100 x 100 view has scale 0.5, so 200 x 200 pixels show, taken
        // from x = 100. The minimum keeps rounding from reaching past the picture's edge.
        const QSizeF shown(std::min(pixels.width(), area.width() / scale), std::min(pixels.height(), area.height() / scale));
        source = QRectF(QPointF((pixels.width() - shown.width()) / 2, (pixels.height() - shown.height()) / 2), shown);
        target = area;
        break;
    }
    case ContentMode::Center:
        target = QRectF(area.center().x() - src.width() / 2, area.center().y() - src.height() / 2,
                        src.width(), src.height());
        break;
    }
    p.drawPixmap(target, pix, source);
}
