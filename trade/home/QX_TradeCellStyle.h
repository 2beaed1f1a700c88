#pragma once

#include <QColor>
#include <QRect>
#include <QString>

class QLabel;
class QWidget;

// The look the trade rows and details share: their colours and one way to make a label.
namespace QX_TradeCellStyle {
inline const QColor kDarkGrey(51, 51, 51);
inline const QColor kGrey(0x66, 0x66, 0x66);
// Red 1.0, green 0.315, blue 0.369.
inline const QColor kPriceColour = QColor::fromRgbF(1.0f, 0.315f, 0.369f);
// A shown plain-text label of `parent` at `frame` in the system font of `pixelSize` and `colour`.
[[nodiscard]] QLabel *label(QWidget *parent, const QRect &frame, int pixelSize, const QColor &colour,
                            Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
}  // namespace QX_TradeCellStyle
