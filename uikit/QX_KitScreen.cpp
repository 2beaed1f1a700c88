/*
 * Rounds the screen size from TextMeasure to whole numbers, forwards font and picture lookups, and
 * computes label frames at least one text line high.
 */
#include "uikit/QX_KitScreen.h"

#include "platform/ui/Images.h"
#include "uikit/TextMeasure.h"

namespace QX_KitScreen {

QSize size() { return {width(), height()}; }
int width() { return qRound(TextMeasure::screenWidth()); }
int height() { return qRound(TextMeasure::screenHeight()); }

QFont systemFont(double pointSize) { return TextMeasure::systemFont(pointSize); }

QRect lineFrame(const QRectF &frame, const QFont &font, const QString &text) {
    // Chinese and Latin letters with ascenders and descenders: the tallest line a name makes.
    const double line = TextMeasure::pixelLineHeight(QStringLiteral("国Ag") + text, font);
    if (frame.height() >= line) {
        return pixelFrame(frame);
    }
    // A frame at y 10, 12 high, with a line of 19.2 becomes 20 high about the middle 16, so its
    // top moves to 6.
    const int height = qCeil(line);
    const double middle = frame.y() + frame.height() / 2;
    return QRect(qRound(frame.x()), qRound(middle - height / 2.0), qCeil(frame.width()), height);
}

QPixmap imageNamed(const QString &name) {
    if (name.isEmpty()) {
        return {};
    }
    return Images::named(name);
}

}  // namespace QX_KitScreen
