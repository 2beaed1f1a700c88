#pragma once

#include <QImage>
#include <QSizeF>

// Resizing and cropping of pictures for fixed-size slots (thumbnails, page dots, avatars).
// Sizes are in points; pictures are drawn at scale 1, so one point is one pixel of the result.
class UIImage_cutFigure final {
public:
    // Centre crop to the target's proportions, then drawn at exactly the target size. A picture
    // that is not larger than the target on either side comes back as it is.
    [[nodiscard]] static QImage handleImage(const QImage &image, QSizeF size);
    // Aspect fill into a canvas of exactly the target size, centred on the overflowing side,
    // the overflow cut off.
    [[nodiscard]] static QImage imageCompressForSize(const QImage &image, QSizeF targetSize);
    // Width that keeps the picture's proportions at the given height (0 without a picture).
    [[nodiscard]] static float widthForImage(const QImage &image, float high);
    // Height that keeps the picture's proportions at the given width (0 without a picture).
    [[nodiscard]] static float highForImage(const QImage &image, float width);
};
