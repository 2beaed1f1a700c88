/*
 * Scales, turns, fills and crops pictures, and works out display sizes for remote ones. The
 * picture helpers return a new or shared QImage and leave their input as it was. The remote size
 * path is asynchronous: it downloads the body, reads only the header, and passes the size through
 * displaySizeFor(), with 0 x 0 standing for failure.
 */
#include "uikit/UIImage_Common.h"

#include "platform/net/HttpClient.h"
#include "platform/ui/ImageDecoder.h"
#include "uikit/TextMeasure.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QTransform>
#include <QtMath>

namespace {

QImage rotated(const QImage &image, int degrees) {
    return image.transformed(QTransform().rotate(degrees));
}

}  // namespace

QImage UIImage_Common::cropBitmap(const QImage &image, const QRectF &rect) {
    // Growing to whole pixels turns x 0.5 to 10.5 into 0 to 11. Clipping comes next because
    // QImage::copy() would pad the parts outside the picture with transparent pixels.
    return image.copy(rect.toAlignedRect().intersected(image.rect()));
}

QImage UIImage_Common::scaledToSize(const QImage &image, QSizeF size) {
    if (image.isNull() || QSizeF(image.size()) == size)
        return image;
    const double w = image.width();
    const double h = image.height();
    // The larger ratio makes both sides cover the target, and the cap of 1 prevents enlarging: 400
    // x 300 for 100 x 100 gives 1/3, a canvas of 133 x 100.
    const double s = qMin(1.0, qMax(size.width() / w, size.height() / h));
    // Narrowing to float first absorbs tiny errors in the double product, so a side of
    // 99.9999999999 floors to 100 and not 99.
    const int canvasW = int(qFloor(float(w * s)));
    const int canvasH = int(qFloor(float(h * s)));
    if (canvasW <= 0 || canvasH <= 0)
        return image;
    QImage canvas(canvasW, canvasH, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Drawn at the rounded-up size, 134 wide on the 133 canvas, so the last column and row are
    // fully covered and not blended with the transparent fill.
    painter.drawImage(QRectF(0, 0, qCeil(w * s), qCeil(h * s)), image);
    painter.end();
    return canvas;
}

QImage UIImage_Common::scaledToSizeHighQuality(const QImage &image, QSizeF size, bool highQuality) {
    // Doubling still cannot enlarge: a 400 x 400 picture for 100 x 100 becomes 200 x 200, while
    // one of 150 x 150 keeps its size.
    return scaledToSize(image, highQuality ? size * 2 : size);
}

QImage UIImage_Common::fixOrientation(const MediaImage &image) {
    const QImage &bitmap = image.bitmap;
    if (bitmap.isNull())
        return bitmap;
    // Angles are clockwise, so 270 is a quarter turn to the left. Quarter turns swap width and
    // height.
    switch (image.orientation) {
    case ImageOrientation::Up: return bitmap;
    case ImageOrientation::Down: return rotated(bitmap, 180);
    case ImageOrientation::Left: return rotated(bitmap, 270);
    case ImageOrientation::Right: return rotated(bitmap, 90);
    case ImageOrientation::UpMirrored: return bitmap.mirrored(true, false);
    case ImageOrientation::DownMirrored: return bitmap.mirrored(false, true);
    // The stored rows are the shown columns: a flip about the main diagonal.
    case ImageOrientation::LeftMirrored: return rotated(bitmap.mirrored(false, true), 90);
    // The flip about the other diagonal.
    case ImageOrientation::RightMirrored: return rotated(bitmap.mirrored(true, false), 90);
    }
    return bitmap;
}

QImage UIImage_Common::imageWithColor(const QColor &color) {
    return imageWithColorWithFrame(color, QRectF(0, 0, 1, 1));
}

QImage UIImage_Common::imageWithColorWithFrame(const QColor &color, const QRectF &frame) {
    // At least one pixel each way, so an empty frame still gives a valid picture, though a
    // transparent one.
    const QSize size(qMax(1, qCeil(frame.width())), qMax(1, qCeil(frame.height())));
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.fillRect(frame, color);
    painter.end();
    return canvas;
}

QStringList UIImage_Common::displaySizeFor(QSize imageSize) {
    const float w = float(imageSize.width());
    const float h = float(imageSize.height());
    const float limit = float(TextMeasure::screenWidth()) - 20;
    if (w <= limit)
        return {QString::asprintf("%f", double(w)), QString::asprintf("%f", double(h))};
    // On a 375 point screen the limit is 355, so 710 x 400 becomes "355.000000" and "200.000000".
    // Zero sizes leave by the branch above, before the division.
    return {QString::asprintf("%f", double(limit)), QString::asprintf("%f", double(limit / w * h))};
}

void UIImage_Common::getImgWidthAndHeight(const QString &url, QObject *context,
                                          std::function<void(const QStringList &size)> done) {
    QPointer<QObject> guard(context);
    // A null guard alone cannot tell a context that died from one never given; without a context
    // the answer is always delivered.
    const bool guarded = context != nullptr;
    auto finish = [guard, guarded, done = std::move(done)](QSize size) {
        if ((guarded && !guard) || !done)
            return;
        done(displaySizeFor(size));
    };
    // A client of its own for each picture, gone once it has answered: the request runs to its
    // end even when the asker goes first (only the answer is dropped then).
    auto *client = new HttpClient(QCoreApplication::instance());
    client->getRaw(
        url, {},
        [client, finish](const QByteArray &body) {
            // Deferred deletion, because this callback is still running on the client's behalf.
            client->deleteLater();
            // The header says the size; the picture itself is never decoded here. One the views
            // would refuse as too large counts as one that cannot be loaded.
            const ImageDecoder::Header header = ImageDecoder::readHeader(body);
            finish(header.acceptsAtMost(ImageDecoder::pixelsFor(ImageDecoder::Fit::Screen)) ? header.shown : QSize(0, 0));
        },
        [client, finish] {
            client->deleteLater();
            finish(QSize(0, 0));
        });
}

QImage UIImage_Common::getSubImage(const QImage &image, const QRectF &rect, bool centerBool) {
    if (image.isNull() || rect.width() <= 0 || rect.height() <= 0)
        return image;
    const double W = image.width();
    const double H = image.height();
    const double wr = rect.width();
    const double hr = rect.height();
    QRectF crop;
    if (centerBool) {
        // Taken at the rect's own size, unscaled. A rect larger than the picture starts at
        // negative coordinates, and cropBitmap() clips it back.
        crop = QRectF((W - wr) / 2, (H - hr) / 2, wr, hr);
    } else if (wr > hr) {
        // Width the shape would need at full picture height. For a 400 x 300 picture, 120 x 100
        // needs 360 and is cropped centred from x 20; 200 x 100 needs 600, so the full width is
        // kept and the top 200 rows are taken.
        const double fullHeightWidth = wr * H / hr;
        if (W > H && fullHeightWidth < W)
            crop = QRectF((W - fullHeightWidth) / 2, 0, fullHeightWidth, H);
        else
            crop = QRectF(0, 0, W, hr * W / wr);
    } else if (W > H) {
        // Tall or square shape on a wide picture: 100 x 200 on 400 x 300 takes a centred strip 150
        // wide.
        const double cw = wr * H / hr;
        crop = cw < W ? QRectF((W - cw) / 2, 0, cw, H) : QRectF(0, 0, W, H);
    } else {
        // Tall or square shape on a tall or square picture, anchored at the top left: on 300 x
        // 400, 100 x 120 gives 300 x 360, while 100 x 200 would need 600 rows and gives 200 x 400
        // instead.
        const double hh = hr * W / wr;
        crop = hh < H ? QRectF(0, 0, W, hh) : QRectF(0, 0, wr * H / hr, H);
    }
    return cropBitmap(image, crop);
}
