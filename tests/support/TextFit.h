#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

class QWidget;

// What the user reads: the text a widget draws, recorded while it paints (its own painting, not
// its children's), and whether it shows whole.
namespace ui {

// The lines of text `widget` itself draws, top to bottom (runs on one baseline joined).
[[nodiscard]] QStringList drawnLines(QWidget *widget);
// The same lines joined with "\n".
[[nodiscard]] QString drawnText(QWidget *widget);
// The lines `widget` draws as they stand on screen, read from left to right: each line's runs in
// the order they stand across it, a run that reads right to left with its characters turned round
// (as they stand), characters that draw nothing (direction marks, isolates) left out; the lines
// joined with "\n". A sentence whose words a name reordered shows here in its new order.
[[nodiscard]] QString drawnLeftToRight(QWidget *widget);
// The union of the glyphs `widget` draws, in its own coordinates; empty when it draws no text.
[[nodiscard]] QRectF drawnInk(QWidget *widget);
// The runs `widget` itself draws, each as one piece of one direction: its characters in the order
// the text holds them, where its glyphs lie and its baseline starts (widget coordinates), and
// whether it reads right to left. Where runs stand across shows a line's reading order.
struct DrawnRun {
    QString text;
    QRectF ink;
    QPointF baseline;
    bool rightToLeft = false;
};
[[nodiscard]] QList<DrawnRun> drawnRuns(QWidget *widget);

// Every visible widget under `root` (default: every visible window) that draws text is checked
// (a text field only while it is not being edited, a widget only while no animation moves it or
// a container of it), and each fault is one line of the answer
// (empty when all is well):
// - a glyph reaches past the widget, or past a container that clips it (a row, a bar; content
//   scrolled out of a list is not counted), so part of the text is cut off;
// - a label, button or field draws something other than its text: neither the whole text (wrapped or
//   not) nor its beginning followed by "…" (markup drawn as rich text, a text cut without a sign,
//   a lost "&");
// - its text runs over the text of a sibling (or of its parent or child).
[[nodiscard]] QStringList textFitProblems(QWidget *root = nullptr);

// Texts shaped like markup, as users and servers may write them (tags, entities, a link, a
// picture of a local file, emoji, quotes, "&"); each one is to be shown as typed.
[[nodiscard]] QStringList markupShapedTexts();

// Texts of several words, in English and in English mixed with Chinese, long enough to wrap in a
// row (one with a link whose address is longer than a line): a wrapped label shows every word
// of them, and only its last line may end in "…".
[[nodiscard]] QStringList wordedTexts();

// Texts that read right to left (Arabic, Uyghur, Hebrew), alone and with Chinese, English and
// digits in the same line, long enough to wrap in a row: a label shows every letter of them,
// each glyph inside it.
[[nodiscard]] QStringList rightToLeftTexts();

// Texts of scripts whose marks stand above or below their font's line (Devanagari, Thai, Arabic
// with its vowel marks, Vietnamese with stacked accents) and a line that mixes them with Chinese and
// English, long enough to wrap in a row: a label shows every letter of them, no glyph cut at its
// top or bottom, in a label as tall as measured or as a line of the app's font.
[[nodiscard]] QStringList tallMarkTexts();

// Texts of scripts whose lines are much taller than the app's font's (Tibetan stacks, Myanmar): a
// label as tall as measured for them shows every letter, no glyph cut; a row's one-line label of
// the app's font is lower than their glyphs.
[[nodiscard]] QStringList tallLineTexts();

}  // namespace ui
