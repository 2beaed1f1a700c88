#include "schedule/calendar/QX_RunningEventButton.h"

#include "platform/ui/PhoneStyle.h"
#include "schedule/calendar/QX_RunningGeometry.h"
#include "uikit/QX_KitScreen.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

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
        linesFrame_ = QRectF();
        update();
    }
}

QStringList QX_RunningEventButton::shownLines() const {
    if (text() != linesText_ || frame_ != linesFrame_) {
        lines_ = wrapLines();
        linesText_ = text();
        linesFrame_ = frame_;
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
    // Wrapped within the button as it lies on the pixel grid, so that no line is wider than it.
    return PhoneStyle::fittedLines(all, font(), QSize(width(), qFloor(maxLines * metrics.lineSpacing())), true);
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
    // Every line reads in the direction of the name's first letter of a direction, as a label
    // shows it: a comma or number at the end of a Hebrew or Arabic line stands at its left.
    painter.setLayoutDirection(text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    for (QString line : lines) {
        // A wrapped line's trailing spaces take no room: they would push the centred text left.
        while (!line.isEmpty() && line.back().isSpace()) {
            line.chop(1);
        }
        painter.drawText(QRectF(0, y, bounds.width(), metrics.lineSpacing()), Qt::AlignHCenter | Qt::AlignVCenter,
                         line);
        y += metrics.lineSpacing();
    }
}
