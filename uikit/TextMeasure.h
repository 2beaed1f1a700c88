#pragma once

#include <QFlags>
#include <QFont>
#include <QSizeF>
#include <QString>

// The one text measurer every screen uses, so that labels, cells and row heights agree.
// Fonts: the app's system font is "Noto Sans CJK SC" with the pixel size of the point size
// (one point is one pixel here). Layout follows the phone platform's bounding-box rules:
// with line fragments the text wraps inside the box width (Chinese wraps per character, a word
// too long for a line is broken anywhere), lines are kept while they fit the box height (at
// least one; a final line break adds no empty line), and the box is the union of the laid-out
// lines, with what the first line's glyphs reach above it and the last line's below it (the marks
// of some scripts stand outside their font's line), as the label painter draws them; without line
// fragments the text is measured as its first line.
class TextMeasure final {
public:
    enum Option {
        NoOptions = 0x0,
        UsesLineFragmentOrigin = 0x1,
        UsesFontLeading = 0x2,
        TruncatesLastVisibleLine = 0x4,
    };
    Q_DECLARE_FLAGS(Options, Option)

    TextMeasure() = delete;

    [[nodiscard]] static QString systemFontFamily();
    [[nodiscard]] static QFont systemFont(double size);
    [[nodiscard]] static QFont boldSystemFont(double size);

    // Width of the main screen in points (the app window).
    [[nodiscard]] static double screenWidth();
    [[nodiscard]] static double screenHeight();

    // Unrounded size of the text's bounding box; the zero size for an empty text. Results are
    // remembered per text, font, box and options (screens re-measure the same texts on every
    // layout), in a bounded cache of the calling thread.
    [[nodiscard]] static QSizeF boundingSize(const QString &text, const QFont &font, const QSizeF &box,
                                             Options options);
    static void clearCache();

    // Height of the one line `text` makes in `font`, on whole pixel rows: the rows its fonts' line
    // or its glyphs, whichever reach further, take above the baseline and the rows they take below
    // it, each rounded up, so that a box of this height holds the line however its fonts' metrics
    // fall between two pixels and whatever marks stand outside them.
    [[nodiscard]] static double pixelLineHeight(const QString &text, const QFont &font);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TextMeasure::Options)
