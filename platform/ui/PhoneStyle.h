#pragma once

#include <QList>
#include <QProxyStyle>
#include <QSize>
#include <QStringList>

class QFont;
class QTextLine;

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

    // What one line of text takes up and down, laid out on its own: its fonts' largest ascent and
    // descent (the line Qt stacks), and how far its glyphs reach past them. The marks of some
    // scripts stand outside their font's line: a vowel sign above a Devanagari headline, a Tibetan
    // stack below its letter.
    struct LineBox {
        double ascent = 0;
        double descent = 0;
        double inkAbove = 0;  // how far glyphs reach above the ascent; 0 when none does
        double inkBelow = 0;  // how far glyphs reach below the descent; 0 when none does
        [[nodiscard]] double height() const { return ascent + descent; }
    };
    [[nodiscard]] static LineBox lineBox(const QString &line, const QFont &font);
    // The same of a line as it lies in a layout that is still being laid out.
    [[nodiscard]] static LineBox lineBoxOf(const QTextLine &line);

    // One line of a fitted text: the characters of the text it shows, what it draws and where.
    struct FittedLine {
        qsizetype start = 0;   // where the line begins in the text
        qsizetype length = 0;  // how many characters of the text it shows
        QString text;          // those characters, followed by "…" where it was shortened
        double top = 0;        // where its line begins, down from the top of the text (whole points)
        double height = 0;     // its fonts' line (LineBox::height)
    };
    // A text's lines as the painter draws them: one under the other as Qt stacks lines (each on
    // a whole point below the one above), the first lowered and the whole made taller by what the
    // first line's glyphs reach above it and the last line's below it.
    struct FittedText {
        QList<FittedLine> lines;
        double height = 0;  // from the top of the text to what its last line reaches
    };

    // The lines a text of `font` is drawn in within a box of `box`: wrapped to the width when
    // `wrap` is set (at word boundaries, and inside a word too long for a line; a wrapped line
    // keeps its trailing spaces, which take no room), else one line per line break; as many as
    // the box holds stacked as they are drawn, each as tall as the fonts that draw it (at least
    // one line; a last line may reach one point past the box, its fonts' blank space). A wrapped
    // line is never shortened: only the last shown line ends in "…", and only when text is left
    // over. Without wrapping, each line wider than the box ends in "…" too.
    [[nodiscard]] static FittedText fittedText(const QString &text, const QFont &font, const QSize &box, bool wrap);
    // How many characters of a long text to lay out first for `lines` lines of `width` points:
    // seldom fewer than they hold. A caller lays out twice as many again while that falls short,
    // so that laying out the lines a box shows costs what they hold, not the whole text.
    [[nodiscard]] static qsizetype wrappingPrefix(double lines, double width);
    // The texts of the lines of fittedText().
    [[nodiscard]] static QStringList fittedLines(const QString &text, const QFont &font, const QSize &box,
                                                 bool wrap);

    // Lays the next line of a wrapped layout out `width` wide as every wrapped line of the app is:
    // where Qt ends it, except inside a Myanmar syllable. Qt lets a Myanmar line break between
    // any two of its letters, so that a line could end before a consonant its asat closes or
    // after a virama that stacks the next letter under it; such a line ends before the syllable
    // instead, unless the syllable is the line's only break (a word longer than the line breaks
    // where it must). `text` is the layout's text. The line may be left narrower than `width`.
    static void wrapLine(QTextLine &line, QStringView text, double width);
    // Whether a line ending before `at` in `text` would split a syllable that Qt's breaks do not
    // keep whole (Myanmar).
    [[nodiscard]] static bool splitsASyllable(QStringView text, qsizetype at);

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
