/*
 * Draws a row of segments straight from stored state and turns a press and lift on the same
 * segment into a selection. segmentRect() is the one source of geometry: painting and hit testing
 * both go through it, so what is drawn and what reacts to a finger stay in step. The setters store
 * a value and schedule a repaint, while the mouse path alone emits valueChanged.
 */
#include "platform/ui/SegmentedControl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr double kCornerRadius = 4;
}  // namespace

// The width list gets one zero per title, so the two lists can be indexed together.
SegmentedControl::SegmentedControl(const QStringList &items, QWidget *parent)
    : QWidget(parent), items_(items), widths_(QList<double>(items.size(), 0.0)), font_(QWidget::font()) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void SegmentedControl::setSelectedSegmentIndex(int index) {
    // An index outside the row clears the selection instead of being ignored.
    selected_ = (index >= 0 && index < numberOfSegments()) ? index : kNoSegment;
    update();
}

void SegmentedControl::setWidthForSegment(double width, int index) {
    if (index >= 0 && index < numberOfSegments()) {
        // Negative widths become 0, which segmentRect() reads as "take a share of the rest".
        widths_[index] = qMax(0.0, width);
        update();
    }
}

void SegmentedControl::setTintColor(const QColor &tint) {
    tint_ = tint;
    update();
}

void SegmentedControl::setSelectedTitleColor(const QColor &color) {
    selectedTitle_ = color;
    update();
}

void SegmentedControl::setTitleFont(const QFont &font) {
    font_ = font;
    update();
}

QRectF SegmentedControl::segmentRect(int index) const {
    if (index < 0 || index >= numberOfSegments()) {
        return {};
    }
    // Zero-width segments split what the fixed ones leave. With a width of 300 and widths 100, 0,
    // 0 the share is (300 - 100) / 2 = 100 and the row starts at 0. With widths 80, 80 nothing is
    // shared, the total is 160 and the row starts at 70.
    double fixed = 0;
    int shared = 0;
    for (double w : widths_) {
        fixed += w;
        shared += w <= 0 ? 1 : 0;
    }
    const double share = shared > 0 ? qMax(0.0, (width() - fixed) / shared) : 0;
    const double total = fixed + share * shared;
    const double height = qMin(double(kControlHeight), double(this->height()));
    double x = (width() - total) / 2;
    for (int i = 0; i < index; ++i) {
        x += widths_[i] > 0 ? widths_[i] : share;
    }
    return {x, 0, widths_[index] > 0 ? widths_[index] : share, height};
}

int SegmentedControl::segmentAt(const QPointF &point) const {
    // QRectF::contains() includes the edges, so a point exactly on a shared border goes to the
    // left segment.
    for (int i = 0; i < numberOfSegments(); ++i) {
        if (segmentRect(i).contains(point)) {
            return i;
        }
    }
    return kNoSegment;
}

void SegmentedControl::paintEvent(QPaintEvent *) {
    if (items_.isEmpty()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-point inset keeps the one-point outline inside the row's bounds.
    const QRectF whole = segmentRect(0).united(segmentRect(numberOfSegments() - 1)).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(whole, kCornerRadius, kCornerRadius);
    painter.setClipPath(outline);
    painter.setFont(font_);
    for (int i = 0; i < numberOfSegments(); ++i) {
        const QRectF r = segmentRect(i);
        if (i == selected_) {
            painter.fillRect(r, tint_);
        }
        if (i > 0) {
            painter.setPen(QPen(tint_, 1));
            painter.drawLine(QPointF(r.left(), r.top()), QPointF(r.left(), r.bottom()));
        }
        QColor selectedTitle = selectedTitle_;
        // Without a colour set, the title borrows the parent's background colour, or this
        // control's own window colour when it has no parent.
        if (!selectedTitle.isValid()) {
            selectedTitle = parentWidget() ? parentWidget()->palette().color(parentWidget()->backgroundRole())
                                           : palette().color(QPalette::Window);
        }
        painter.setPen(i == selected_ ? selectedTitle : tint_);
        painter.drawText(r, Qt::AlignCenter, items_.at(i));
    }
    // Drawn last and unclipped: the clip follows the middle of this line and would cut off its
    // outer half.
    painter.setClipping(false);
    painter.setPen(QPen(tint_, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
}

void SegmentedControl::mousePressEvent(QMouseEvent *event) {
    pressed_ = segmentAt(event->position());
    event->accept();
}

void SegmentedControl::mouseReleaseEvent(QMouseEvent *event) {
    const int lifted = segmentAt(event->position());
    const int pressed = pressed_;
    // Reset before the early return, so a finished press cannot pair with a later lift.
    pressed_ = kNoSegment;
    event->accept();
    if (lifted == kNoSegment || lifted != pressed || lifted == selected_) {
        return;
    }
    selected_ = lifted;
    update();
    emit valueChanged(lifted);
}
