/*
 * Paints plain text whose spans have their own colour, underline or link, and turns taps on links
 * into a signal. Painting and hit testing both read lines(), which caches one laid-out QTextLayout
 * per line, so a link is found where its characters are drawn. A press stores the link under it in
 * pressedLink_, and the release emits linkActivated() if it ends on that same link. A press that
 * hits no link is ignored, which passes it to the parent widget.
 */
#include "platform/ui/AttributedLabel.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

#include <algorithm>
#include <utility>

AttributedLabel::AttributedLabel(QWidget *parent) : QLabel(parent) {
    // QLabel's default would detect markup in the text; span positions count characters as typed,
    // so nothing may be interpreted.
    setTextFormat(Qt::PlainText);
    // Without tracking, moves arrive only while a button is down and the cursor could not change
    // on hover.
    setMouseTracking(true);
}

// Defined here because destroying lines_ needs the complete QTextLayout, which the header only
// declares.
AttributedLabel::~AttributedLabel() = default;

void AttributedLabel::setAttributedText(const QString &text, const QList<Span> &spans) {
    spans_ = spans;
    // The spans are not part of LinesKey, so new spans on an unchanged text would otherwise keep
    // the old layouts.
    linesKey_.reset();
    setText(text);
    // QLabel may skip its own repaint when the text is the same; the spans can still have changed.
    update();
}

const std::vector<AttributedLabel::Line> &AttributedLabel::lines() const {
    const QRect box = contentsRect();
    LinesKey key{text(), font(), box, wordWrap(), alignment()};
    if (linesKey_ == key) {
        return lines_;
    }
    // Stored before the early return below, so an empty text or a box without width is remembered
    // as having no lines.
    linesKey_ = std::move(key);
    lines_.clear();
    if (text().isEmpty() || box.width() <= 0) {
        return lines_;
    }
    const QString &all = text();
    // As a plain label does: the text's first letter of a direction gives every line its direction,
    // and the alignment follows it (a left-aligned text that reads right to left stands right).
    const Qt::LayoutDirection direction = all.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    const PhoneStyle::FittedText text = PhoneStyle::fittedText(all, font(), box.size(), wordWrap());
    for (const PhoneStyle::FittedLine &fitted : text.lines) {
        QList<QTextLayout::FormatRange> formats;
        for (const Span &span : spans_) {
            // Cuts the span to this line and shifts it to line positions. A line of characters 10
            // to 17 and a span starting at 14 with length 10 give from 14 and to 18, so the format
            // covers 4 characters from position 4. A span across several lines is cut once for
            // each.
            const qsizetype from = std::max(span.start, fitted.start);
            const qsizetype to = std::min(span.start + span.length, fitted.start + fitted.length);
            if (from >= to) {
                continue;
            }
            QTextCharFormat format;
            if (span.colour.isValid()) {
                format.setForeground(span.colour);
            }
            format.setFontUnderline(span.underline);
            formats.append({int(from - fitted.start), int(to - from), format});
        }
        auto layout = std::make_unique<QTextLayout>(PhoneStyle::drawnPartOf(fitted.text, direction), font());
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        option.setTextDirection(direction);
        layout->setTextOption(option);
        layout->setFormats(formats);
        layout->beginLayout();
        QTextLine line = layout->createLine();
        layout->endLayout();
        if (!line.isValid()) {
            continue;
        }
        lines_.push_back({fitted, std::move(layout), QPointF()});
    }
    // Each line where the fitting put it, the whole aligned in the box.
    const Qt::Alignment align = QStyle::visualAlignment(direction, alignment());
    double top = box.top();
    if (align & Qt::AlignBottom) {
        // QRect::bottom() is the last row inside the box, hence the + 1. In a box with top 0 and
        // height 40, a text 16 high starts at 24 here and at 12 when centred.
        top = box.bottom() + 1 - text.height;
    } else if (align & Qt::AlignVCenter) {
        top = box.top() + (box.height() - text.height) / 2;
    }
    for (Line &line : lines_) {
        const double width = line.layout->lineAt(0).naturalTextWidth();
        double left = box.left();
        if (align & Qt::AlignRight) {
            left = box.right() + 1 - width;
        } else if (align & Qt::AlignHCenter) {
            left = box.left() + (box.width() - width) / 2;
        }
        line.origin = QPointF(left, top + line.fitted.top);
    }
    return lines_;
}

QString AttributedLabel::linkAt(const QPoint &point) const {
    const std::vector<Line> &laid = lines();
    // Lines stand top to bottom: the first whose bottom lies below the point.
    const auto line = std::partition_point(laid.begin(), laid.end(), [&point](const Line &each) {
        // The search relies on the lines' bottoms growing downwards, the order in which lines()
        // stores them.
        return each.origin.y() + each.layout->lineAt(0).rect().bottom() < point.y();
    });
    if (line == laid.end()) {
        return QString();
    }
    const QTextLine drawn = line->layout->lineAt(0);
    // The natural rect covers just the drawn characters, so the blank space beside a short line
    // does not count as its link.
    if (!drawn.naturalTextRect().translated(line->origin).contains(point)) {
        return QString();
    }
    const int cursor = drawn.xToCursor(point.x() - line->origin.x(), QTextLine::CursorOnCharacter);
    // What is drawn may be longer than the characters the line stands for; a hit beyond them
    // belongs to no span.
    if (cursor < 0 || cursor >= line->fitted.length) {
        return QString();
    }
    const qsizetype at = line->fitted.start + cursor;
    // Where linked spans overlap, the first in the list wins.
    for (const Span &span : spans_) {
        if (!span.link.isEmpty() && at >= span.start && at < span.start + span.length) {
            return span.link;
        }
    }
    return QString();
}

void AttributedLabel::paintEvent(QPaintEvent *event) {
    QPainter painter(this);
    // An inactive window keeps the active colours, as only enabled and disabled are told apart.
    // Spans without a colour are drawn with this pen.
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    painter.setPen(palette().color(group, foregroundRole()));
    painter.setFont(font());
    // A long text in a scrolling page draws only the lines that show.
    const QRectF exposed = event->rect();
    for (const Line &line : lines()) {
        const QRectF box = line.layout->lineAt(0).rect().translated(line.origin);
        if (box.bottom() >= exposed.top() && box.top() <= exposed.bottom()) {
            line.layout->draw(&painter, line.origin);
        }
    }
}

void AttributedLabel::mousePressEvent(QMouseEvent *event) {
    pressedLink_ = event->button() == Qt::LeftButton ? linkAt(event->position().toPoint()) : QString();
    if (pressedLink_.isEmpty()) {
        event->ignore();
        return;
    }
    event->accept();
}

void AttributedLabel::mouseMoveEvent(QMouseEvent *event) {
    setCursor(linkAt(event->position().toPoint()).isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    if (pressedLink_.isEmpty()) {
        // With no link held down, the move also goes on to the parent; during a press on a link it
        // stays here.
        event->ignore();
    }
}

void AttributedLabel::mouseReleaseEvent(QMouseEvent *event) {
    // Cleared before anything else, so the press is over whichever button was released and
    // whatever a receiver of the signal does.
    const QString pressed = std::exchange(pressedLink_, QString());
    if (pressed.isEmpty()) {
        event->ignore();
        return;
    }
    event->accept();
    // Links are compared by value: sliding off and back still counts, and so does ending on
    // another span with an equal link.
    if (event->button() == Qt::LeftButton && linkAt(event->position().toPoint()) == pressed) {
        emit linkActivated(pressed);
    }
}
