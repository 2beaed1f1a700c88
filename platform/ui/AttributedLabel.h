#pragma once

#include "platform/ui/PhoneStyle.h"

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QTextLayout;

// The phone's attributed label: its text is plain, as typed, and spans of it have a colour, an
// underline or a link of their own, set by the screen (never read from the text). It breaks its
// lines and ends in "…" exactly as every other label does (PhoneStyle::fittedText): a text
// wraps between words and inside a word too long for its line, so a box measured for the text
// holds what the label draws. As a plain label, it reads in the direction of the text's first
// letter that has one, and its alignment follows that direction. A tap on a link's characters
// emits linkActivated() with the link; a tap anywhere else goes on to the widget under the label
// (the row, the bubble).
class AttributedLabel final : public QLabel {
    Q_OBJECT
public:
    struct Span {
        qsizetype start = 0;
        qsizetype length = 0;
        QColor colour;  // invalid: the label's text colour
        bool underline = false;
        QString link;  // empty: no link
    };

    explicit AttributedLabel(QWidget *parent = nullptr);
    ~AttributedLabel() override;

    void setAttributedText(const QString &text, const QList<Span> &spans);
    [[nodiscard]] const QList<Span> &spans() const { return spans_; }
    // The link whose characters are drawn at `point` (label coordinates); empty where none is.
    [[nodiscard]] QString linkAt(const QPoint &point) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // One drawn line: which characters of the text, laid out with their spans, and where.
    struct Line {
        PhoneStyle::FittedLine fitted;
        std::unique_ptr<QTextLayout> layout;
        QPointF origin;
    };
    // What the lines were made for; they are made again when any of it changes.
    struct LinesKey {
        QString text;
        QFont font;
        QRect box;
        bool wrap = false;
        Qt::Alignment alignment;
        bool operator==(const LinesKey &) const = default;
    };
    [[nodiscard]] const std::vector<Line> &lines() const;

    QList<Span> spans_;
    mutable std::vector<Line> lines_;
    mutable std::optional<LinesKey> linesKey_;
    QString pressedLink_;
};
