#pragma once

#include <QList>
#include <QProxyStyle>
#include <QSize>
#include <QStringList>

class QFont;

// The phone's look for Qt's widgets, on top of Qt's Fusion style:
// - a label's text is plain text unless the screen chose rich text for it (a screen that builds
//   markup says so and escapes every outside piece), so what users and servers wrote is shown
//   as typed and never taken for markup;
// - text is drawn as the phone draws a label: wrapped lines break at word boundaries and
//   anywhere inside a word too long for the line, and a text that does not fit its box ends in
//   "…" on its last visible line instead of being cut; "&" is a character like any other (a
//   phone has no keyboard shortcuts to underline); a text field not being edited shows its text
//   the same way, not scrolled to a cut through a glyph;
// - Qt's own dialogs (the photo album is Qt's file dialog) are drawn as Qt means them: their
//   texts mark shortcut keys with "&", and they lay themselves out for Qt's drawing;
// - a scroll area shows a thin indicator over its content instead of a desktop scroll bar that
//   takes width from it.
class PhoneStyle final : public QProxyStyle {
    Q_OBJECT
public:
    PhoneStyle();

    // Makes it the application's style, and makes the press watch that keeps a finger's drags
    // from editing text (PressWatch). Call once, after the QApplication exists.
    static void install();

    // One line of a fitted text: the characters of the text it shows and what it draws.
    struct FittedLine {
        qsizetype start = 0;   // where the line begins in the text
        qsizetype length = 0;  // how many characters of the text it shows
        QString text;          // those characters, followed by "…" where it was shortened
    };

    // The lines a text of `font` is drawn in within a box of `box`: wrapped to the width when
    // `wrap` is set (at word boundaries, and inside a word too long for a line; a wrapped line
    // keeps its trailing spaces, which take no room), else one line per line break; as many as
    // the box holds (at least one). A wrapped line is never shortened: only the last shown line
    // ends in "…", and only when text is left over. Without wrapping, each line wider than the
    // box ends in "…" too.
    [[nodiscard]] static QList<FittedLine> fittedTextLines(const QString &text, const QFont &font, const QSize &box,
                                                           bool wrap);
    // How many characters of a long text to lay out first for `lines` lines of `width` points:
    // seldom fewer than they hold. A caller lays out twice as many again while that falls short,
    // so that laying out the lines a box shows costs what they hold, not the whole text.
    [[nodiscard]] static qsizetype wrappingPrefix(double lines, double width);
    // The texts of those lines.
    [[nodiscard]] static QStringList fittedLines(const QString &text, const QFont &font, const QSize &box,
                                                 bool wrap);

    // What of a fitted line is drawn in a text laid out in `direction`. The spaces a line ends in
    // take no room (a line is as wide as its last glyph): read left to right they hang past its
    // right end, but read right to left they stand at its left, where they would push its glyphs
    // past the width the line was fitted to; there the line is drawn without them.
    [[nodiscard]] static QString drawnPartOf(const QString &line, Qt::LayoutDirection direction);

    // Whether `widget` lies in one of Qt's own dialogs, whose texts are drawn as Qt means them.
    [[nodiscard]] static bool drawnAsQtMeans(const QWidget *widget);

    void polish(QWidget *widget) override;
    using QProxyStyle::polish;
    void drawItemText(QPainter *painter, const QRect &rect, int flags, const QPalette &palette, bool enabled,
                      const QString &text, QPalette::ColorRole textRole) const override;
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override;
};
