/*
 * Fits pictures to a requested size by painting them, smoothly scaled, on a transparent canvas.
 * handleImage cuts out a source rectangle and draws that over the whole canvas, while
 * imageCompressForSize draws the whole picture into a rectangle that may overhang the canvas. Both
 * return the source for a null picture or an empty size.
 */
#include "uikit/UIImage_cutFigure.h"

#include <QPainter>
#include <QRectF>
#include <QtMath>

namespace {

// A width of 0.3 rounds to 0, and a QImage with a zero side is null and cannot be painted on,
// hence the minimum of 1.
QSize canvasSize(QSizeF size) {
    return QSize(qMax(1, qRound(size.width())), qMax(1, qRound(size.height())));
}

QImage blankCanvas(QSizeF size) {
    QImage canvas(canvasSize(size), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    return canvas;
}

// A crop takes whole pixels: the rectangle grows outward to pixel edges and stays inside the bitmap.
QImage cutFigureCropBitmap(const QImage &image, const QRectF &rect) {
    return image.copy(rect.toAlignedRect().intersected(image.rect()));
}

}  // namespace

QImage UIImage_cutFigure::handleImage(const QImage &image, QSizeF size) {
    if (image.isNull() || size.isEmpty())
        return image;
    const double w = image.width();
    const double h = image.height();
    const double a = size.width();
    const double b = size.height();
    if (w <= a && h <= b)
        return image;

    QRectF crop;
    if (w > a && h > b) {
        // The smaller ratio gives the largest crop that fits: 400x200 into 100x100 has ratios 4
        // and 2, so the crop is 200x200 from x = 100.
        const double s = qMin(w / a, h / b);
        if (h / b > w / a)
            crop = QRectF(0, h * 0.5 - b * s * 0.5, w, b * s);
        else
            crop = QRectF(w * 0.5 - a * s * 0.5, 0, a * s, h);
    } else if (w > a) {
        crop = QRectF(w * 0.5 - a * 0.5, 0, a, h);
    } else {
        crop = QRectF(0, h * 0.5 - b * 0.5, w, b);
    }

    QImage canvas = blankCanvas(size);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, a, b), cutFigureCropBitmap(image, crop));
    painter.end();
    return canvas;
}

QImage UIImage_cutFigure::imageCompressForSize(const QImage &image, QSizeF targetSize) {
    if (image.isNull() || targetSize.isEmpty())
        return image;
    const double w = image.width();
    const double h = image.height();
    const double a = targetSize.width();
    const double b = targetSize.height();

    QRectF target(0, 0, a, b);
    if (QSizeF(w, h) != targetSize) {
        const double wf = a / w;
        const double hf = b / h;
        // The larger factor covers both sides: 400x200 into 100x100 has factors 0.25 and 0.5, so
        // it is drawn 200x100 at x = -50.
        const double s = qMax(wf, hf);
        const double sw = w * s;
        const double sh = h * s;
        if (wf > hf)
            target = QRectF(0, (b - sh) / 2, sw, sh);
        else if (wf < hf)
            target = QRectF((a - sw) / 2, 0, sw, sh);
        else
            target = QRectF(0, 0, sw, sh);
    }
    QImage canvas = blankCanvas(targetSize);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
    painter.end();
    return canvas;
}

float UIImage_cutFigure::widthForImage(const QImage &image, float high) {
    if (image.isNull())
        return 0;
    return high * (float(image.width()) / float(image.height()));
}

float UIImage_cutFigure::highForImage(const QImage &image, float width) {
    if (image.isNull())
        return 0;
    return width / (float(image.width()) / float(image.height()));
}
