#pragma once

#include <QColor>
#include <QRect>
#include <Qt>

class QLabel;

class UILabel_configure final {
public:
    UILabel_configure() = delete;

    // A new label (no parent) with that frame, text colour, alignment and the system font, showing
    // its text as plain text.
    [[nodiscard]] static QLabel *configureLabelWithFrame(const QRect &frame, const QColor &textColor,
                                                         Qt::Alignment textAlignment, float fontSize);
};
