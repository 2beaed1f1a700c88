#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QRectF>
#include <QVariant>
#include <QWidget>
#include <QtMath>

// Geometry shared by the schedule screens. Positions are computed in points with fractions (the
// grid unit c = width / 8 is 46.875 on a 375-point screen); widgets are placed on the pixel grid
// by rounding each edge, so that neighbours computed from the same unit meet without gaps.
namespace QX_RunningGeometry {

// The grid unit c: the column width and the hour-row height of the week grid.
[[nodiscard]] inline double unit(double screenWidth) { return screenWidth / 8.0; }

[[nodiscard]] inline QRect pixelRect(const QRectF &frame) {
    const int left = qRound(frame.left());
    const int top = qRound(frame.top());
    const int right = qRound(frame.left() + frame.width());
    const int bottom = qRound(frame.top() + frame.height());
    return QRect(left, top, qMax(0, right - left), qMax(0, bottom - top));
}

// Places a widget at a frame in points and remembers the frame; frameOf() gives it back (the
// widget's pixel geometry for a widget placed otherwise).
inline void setFrame(QWidget *widget, const QRectF &frame) {
    widget->setProperty("runFrame", frame);
    widget->setGeometry(pixelRect(frame));
}
[[nodiscard]] inline QRectF frameOf(const QWidget *widget) {
    const QVariant frame = widget->property("runFrame");
    return frame.isValid() ? frame.toRectF() : QRectF(widget->geometry());
}

// Grid lines of the week grid.
[[nodiscard]] inline QColor gridLineColor() { return QColor(237, 236, 243); }
// Today's date circle and the app's bar colour.
[[nodiscard]] inline QColor todayColor() { return QColor(52, 141, 254); }

// The bold face the week grid uses for its numbers and names.
[[nodiscard]] inline QFont boldFont(int pixelSize) {
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(pixelSize);
    font.setBold(true);
    return font;
}

}  // namespace QX_RunningGeometry
