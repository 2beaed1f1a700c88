#pragma once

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
// - a scroll area shows a thin indicator over its content instead of a desktop scroll bar that
//   takes width from it.
class PhoneStyle final : public QProxyStyle {
    Q_OBJECT
public:
    PhoneStyle();

    // Makes it the application's style. Call once, after the QApplication exists.
    static void install();

    // The lines a text of `font` is drawn in within a box of `box`: wrapped to the width when
    // `wrap` is set, else one line per line break; as many as the box holds (at least one), the
    // last of them elided with "…" when text is left over or it is too wide.
    [[nodiscard]] static QStringList fittedLines(const QString &text, const QFont &font, const QSize &box,
                                                 bool wrap);

    void polish(QWidget *widget) override;
    using QProxyStyle::polish;
    void drawItemText(QPainter *painter, const QRect &rect, int flags, const QPalette &palette, bool enabled,
                      const QString &text, QPalette::ColorRole textRole) const override;
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override;
};
