#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <memory>

class QPainter;
class QTextDocument;
class QTextLayout;

// The layout of a chat text with emoticon tokens, worked out once per text and shape and kept, so
// a bubble, its row height and its drawing share one layout of the text however long it is.
//
// The text is laid out by Qt's text layout, each token standing in it as one picture of
// `pictureSide` points square: lines break only where the text's script lets them, as every
// label's lines do (between words, between Chinese characters, between Myanmar syllables, inside a
// word too long for a line, never inside a character of joined letters and marks), a picture
// changing none of them (it takes the break of the place it stands in: inside a Khmer or Lao word
// it ends no line, and Thai breaks around it where its dictionary breaks the whole text), each
// run of text is shaped whole, and a text whose first strong letter reads right to left is a
// right-to-left paragraph, its lines flush with the right edge of its lines' box (a wrapped
// paragraph of one line is its own box, as its bubble shrinks to it). A line's spaces stay at its
// end, so no continuation line starts with one. A picture stands centred on its line; a line of
// pictures alone is as tall as a line of the font.
//
// Only what is shown is laid out, so a text's length costs no more than a text without tokens
// does: one line's worth for a paragraph of one line, the lines its room holds for a wrapped
// paragraph of limited height, the whole text only for a paragraph without a limit (a page that
// scrolls), which is laid out once and drawn line by line.
//
// Lines are stacked as the label painter stacks them: each on a whole point below the one above,
// the first lowered by what its glyphs reach above it (marks above a Devanagari headline), and
// the paragraph's height holds what the last line's glyphs reach below it.
//
// Positions are relative to the top left of the box the lines are laid out in; `lineStart` is
// where a line's box begins across.
class EmoticonParagraph final {
public:
    struct Shape {
        double fontSize = 16;
        // The room of a line: a wrapped paragraph breaks its lines to it; a paragraph of one line
        // that is wider, or that goes on after a line break, ends in "..." within it.
        double lineWidth = 0;
        double lineStart = 8;
        double pictureSide = 20;
        bool wrap = true;
        // The room of a wrapped paragraph's lines, down from the top of its first: the lines that
        // fit are shown, the last ending in "…" where text is left over. 0: every line.
        double height = 0;

        [[nodiscard]] bool operator==(const Shape &) const = default;
    };
    struct Line {
        qsizetype start = 0;   // where the line begins in the text (a token counted whole)
        qsizetype length = 0;  // how many characters of the text it shows
        QRectF box;            // its glyphs' line: x from where its first glyph stands, its natural width
    };
    // One token drawn as its picture.
    struct Picture {
        QString token;
        QRectF rect;
        qsizetype line = 0;
    };

    // The layout of `text` in `shape`, from the cache when it was laid out before.
    [[nodiscard]] static std::shared_ptr<const EmoticonParagraph> of(const QString &text, const Shape &shape);

    ~EmoticonParagraph();
    EmoticonParagraph(const EmoticonParagraph &) = delete;
    EmoticonParagraph &operator=(const EmoticonParagraph &) = delete;

    [[nodiscard]] const QString &text() const { return text_; }
    [[nodiscard]] const Shape &shape() const { return shape_; }
    [[nodiscard]] bool rightToLeft() const { return rightToLeft_; }
    // Lines top to bottom; their tops never decrease.
    [[nodiscard]] const QList<Line> &lines() const { return lines_; }
    // Pictures line by line, so their lines never decrease.
    [[nodiscard]] const QList<Picture> &pictures() const { return pictures_; }
    // The widest line's natural width.
    [[nodiscard]] double width() const { return width_; }
    // From 0 to what the last line's glyphs reach.
    [[nodiscard]] double height() const { return height_; }
    // Whether text is left over: the last line ends in "…" (a wrapped paragraph) or "..." (a
    // paragraph of one line), after the most of the text that fits with it.
    [[nodiscard]] bool elided() const { return elided_; }
    // What each line shows, in the order the text holds it, a picture written as its token, and
    // the last followed by its ellipsis where the text was shortened.
    [[nodiscard]] QStringList lineTexts() const;

    // Draws the text of the lines that reach between `top` and `bottom` (paragraph coordinates)
    // with the painter's font pen, the paragraph's origin at `origin`. Pictures are the caller's.
    void drawText(QPainter &painter, const QPointF &origin, double top, double bottom) const;

private:
    EmoticonParagraph(const QString &text, const Shape &shape);

    QString text_;
    Shape shape_;
    bool rightToLeft_ = false;
    bool elided_ = false;
    double width_ = 0;
    double height_ = 0;
    QList<Line> lines_;
    QList<Picture> pictures_;
    QList<double> lineBottoms_;  // each line's bottom, for the lines a paint reaches
    std::unique_ptr<QTextDocument> document_;
    QTextLayout *layout_ = nullptr;  // the document's one block's
};
