#pragma once

#include <QList>
#include <QPointF>
#include <QString>

#include <memory>

// The several-line layout of a chat text with emoticon tokens, worked out once per text and shape
// and kept, so a bubble, its row height and its drawing share one walk of the text however long
// it is.
//
// The walk places characters one after another from the line start: each character advances the
// pen by its own measured width (system font of `fontSize`, measured within `textLimit`), and a
// character that takes the pen past `textLimit` ends its line, the next line starting one such
// character's height lower. A text piece sits 4 points below its line. A picture is a square of
// `pictureSide` at the pen on the line itself and ends its line when the pen reaches
// `pictureLimit`, the next line starting `pictureSide` lower.
//
// Positions are relative to where the first line starts (y 0): the callers add their own top.
class EmoticonParagraph final {
public:
    struct Shape {
        double fontSize = 16;
        double textLimit = 0;
        double pictureLimit = 0;
        double lineStart = 8;
        double pictureSide = 20;

        [[nodiscard]] bool operator==(const Shape &) const = default;
    };
    // Characters of one text piece that share a line, drawn from (x, y): the top of the band the
    // characters sit in.
    struct Run {
        qsizetype start = 0;
        qsizetype length = 0;
        double x = 0;
        double y = 0;
    };
    // One token drawn as its picture at (x, y).
    struct Picture {
        qsizetype start = 0;
        qsizetype length = 0;
        double x = 0;
        double y = 0;
    };

    // The layout of `text` in `shape`, from the cache when it was laid out before.
    [[nodiscard]] static std::shared_ptr<const EmoticonParagraph> of(const QString &text, const Shape &shape);

    [[nodiscard]] const QString &text() const { return text_; }
    [[nodiscard]] const Shape &shape() const { return shape_; }
    // Runs in reading order, so their y never decreases.
    [[nodiscard]] const QList<Run> &runs() const { return runs_; }
    [[nodiscard]] const QList<Picture> &pictures() const { return pictures_; }
    // Where the pen stands after the last piece (the walk's y, not the last band's).
    [[nodiscard]] QPointF end() const { return end_; }
    // The text of a run or a picture's token.
    [[nodiscard]] QString textOf(const Run &run) const { return text_.mid(run.start, run.length); }
    [[nodiscard]] QString tokenOf(const Picture &picture) const { return text_.mid(picture.start, picture.length); }

private:
    EmoticonParagraph(const QString &text, const Shape &shape);

    QString text_;
    Shape shape_;
    QList<Run> runs_;
    QList<Picture> pictures_;
    QPointF end_;
};
