#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>

// Text boxes for labels, measured with the shared TextMeasure; results are unrounded.
class UIView_ViewStringRect final {
public:
    UIView_ViewStringRect() = delete;

    // Multi-line box in (width, 1000); the zero size for a text that is not present
    // (empty or only spaces).
    [[nodiscard]] static QSizeF getRectWithStringStringFontWithLabelWidth(const QString &text, const QFont &font,
                                                                          double width);
    // Box in (1000, height), for single-line labels of a fixed height.
    [[nodiscard]] static QSizeF getRectWithStringStringFontWithLabelHeight(const QString &text, const QFont &font,
                                                                           double height);
    // The text measured as one line, truncated to the width, in (width, 1000).
    [[nodiscard]] static QSizeF getRetureFlageRectWithString(const QString &text, const QFont &font, double width);
};
