#include "schedule/calendar/QX_RunningEventButton.h"

#include "schedule/calendar/QX_RunningGeometry.h"
#include "uikit/QX_KitScreen.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>

QX_RunningEventButton::QX_RunningEventButton(QWidget *parent) : IndexPathButton(parent) {
    setFont(QX_KitScreen::systemFont(10));
    setCornerRadius(3);
}

void QX_RunningEventButton::setFrame(const QRectF &frame) {
    frame_ = frame;
    setGeometry(QX_RunningGeometry::pixelRect(frame));
}

void QX_RunningEventButton::setTitleTopInset(double top) {
    titleTopInset_ = top;
    update();
}

void QX_RunningEventButton::setTitleBottomReserve(double reserve) {
    if (titleBottomReserve_ != reserve) {
        titleBottomReserve_ = reserve;
        linesText_.clear();
        lines_.clear();
        linesSize_ = QSizeF();
        update();
    }
}

QStringList QX_RunningEventButton::shownLines() const {
    if (text() != linesText_ || frame_.size() != linesSize_) {
        lines_ = wrapLines();
        linesText_ = text();
        linesSize_ = frame_.size();
    }
    return lines_;
}

QStringList QX_RunningEventButton::wrapLines() const {
    const QString all = text();
    if (all.isEmpty()) {
        return {};
    }
    const QFontMetricsF metrics(font());
    const int maxLines = int(std::max(0.0, frame_.height() - titleBottomReserve_) / metrics.lineSpacing());
    if (maxLines <= 0) {
        return {};
    }
    const double width = frame_.width();
    QStringList wrapped;
    bool cut = false;
    const QStringList paragraphs = all.split(QLatin1Char('\n'));
    for (const QString &paragraph : paragraphs) {
        QTextLayout layout(paragraph, font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            if (wrapped.size() == maxLines) {
                cut = true;
                break;
            }
            wrapped << paragraph.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
        if (cut) {
            break;
        }
    }
    if (cut && !wrapped.isEmpty()) {
        // The last line that fits ends in an ellipsis: it shows that more text follows.
        wrapped.last() = metrics.elidedText(wrapped.last() + QStringLiteral("……"), Qt::ElideRight, width);
    }
    return wrapped;
}

void QX_RunningEventButton::paintEvent(QPaintEvent *event) {
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    QPainterPath shape;
    shape.addRoundedRect(bounds, cornerRadius(), cornerRadius());
    QColor fill = backgroundColor();
    if (isDown()) {
        fill = fill.darker(115);
    }
    painter.fillPath(shape, fill);
    const QStringList lines = shownLines();
    if (lines.isEmpty()) {
        return;
    }
    const QFontMetricsF metrics(font());
    const double blockHeight = lines.size() * metrics.lineSpacing();
    // A negative top inset lifts the centred text by half of it.
    double y = (bounds.height() - titleBottomReserve_ - blockHeight) / 2 + titleTopInset_ / 2;
    painter.setClipPath(shape);
    painter.setFont(font());
    painter.setPen(Qt::black);
    for (const QString &line : lines) {
        painter.drawText(QRectF(0, y, bounds.width(), metrics.lineSpacing()), Qt::AlignHCenter | Qt::AlignVCenter,
                         line);
        y += metrics.lineSpacing();
    }
}
