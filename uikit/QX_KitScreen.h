#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QRect>
#include <QtMath>
#include <QSize>
#include <QString>

// What the kit's widgets need to know about the phone they run on: the screen size in points,
// the system font, colours given as 0-255 components, and bundle pictures by name.
namespace QX_KitScreen {

[[nodiscard]] QSize size();
[[nodiscard]] int width();
[[nodiscard]] int height();

// The platform's system font at a size in points (one point is one pixel here).
[[nodiscard]] QFont systemFont(double pointSize);

[[nodiscard]] inline QColor rgb(int r, int g, int b, double alpha = 1.0) {
    QColor c(r, g, b);
    c.setAlphaF(float(alpha));
    return c;
}

// The app's accent blue, used by the pickers' titles and buttons.
[[nodiscard]] inline QColor accentBlue() { return rgb(52, 141, 254); }
// The pickers' thin separator line.
[[nodiscard]] inline QColor separatorGrey() { return rgb(237, 236, 243); }

// A frame in points as whole pixels: the origin rounded, the size rounded up so text never clips.
[[nodiscard]] inline QRect pixelFrame(const QRectF &frame) {
    return QRect(qRound(frame.x()), qRound(frame.y()), qCeil(frame.width()), qCeil(frame.height()));
}

// A one-line label's frame, made as tall as a line of `font` where the design drew it shorter
// (a box shorter than the line cuts its glyphs), about the same middle; `text` joins the sample
// the line is measured with (emoji make a line taller).
[[nodiscard]] QRect lineFrame(const QRectF &frame, const QFont &font, const QString &text = QString());

// A bundle picture by name (without extension); a null pixmap when the bundle has none.
[[nodiscard]] QPixmap imageNamed(const QString &name);

}  // namespace QX_KitScreen
