#pragma once

#include "platform/media/MediaImage.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <functional>

class QObject;

// Picture helpers shared by the screens: scaling down, orientation repair, plain colour pictures,
// display sizes of remote pictures and crops. Sizes are in points, drawn at scale 1.
class UIImage_Common final {
public:
    // A copy scaled down to cover the target (never enlarged); the picture itself when the target
    // equals its size or nothing can be drawn.
    [[nodiscard]] static QImage scaledToSize(const QImage &image, QSizeF size);
    // With `highQuality` the target's sides are doubled first.
    [[nodiscard]] static QImage scaledToSizeHighQuality(const QImage &image, QSizeF size, bool highQuality);

    // The picture redrawn upright, tagged up; an upright picture comes back unchanged.
    [[nodiscard]] static QImage fixOrientation(const MediaImage &image);

    // A 1 x 1 picture of the colour.
    [[nodiscard]] static QImage imageWithColor(const QColor &color);
    // A picture of the frame's size with the frame rectangle filled with the colour.
    [[nodiscard]] static QImage imageWithColorWithFrame(const QColor &color, const QRectF &frame);

    // Display size of the picture at `url` for a slot as wide as the screen less 20 points: its own
    // size when it fits, else that width and the height in proportion. Both numbers come as "%f"
    // texts, read from the picture's header; a picture that cannot be loaded, or that the picture
    // views refuse as larger than ImageDecoder's bounds, gives two zero texts, and so does an
    // address the HTTP client refuses (anything but http or https with a host), which is never
    // fetched. The download runs in the background; `done` runs later on the main thread, and not
    // at all when `context` is gone.
    static void getImgWidthAndHeight(const QString &url, QObject *context,
                                     std::function<void(const QStringList &size)> done);
    // The same rule for a picture already at hand.
    [[nodiscard]] static QStringList displaySizeFor(QSize imageSize);

    // A crop of the picture shaped like `rect` (only its size counts): centred when `centerBool`
    // is set, else anchored as the rule for wide or tall shapes says. Not scaled.
    [[nodiscard]] static QImage getSubImage(const QImage &image, const QRectF &rect, bool centerBool);
    // The pixels of `rect`: a crop takes whole pixels, so the rectangle grows outward to pixel
    // edges, and it stays inside the picture.
    [[nodiscard]] static QImage cropBitmap(const QImage &image, const QRectF &rect);
};
