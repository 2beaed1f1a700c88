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
        lines_ = {};
        linesFrame_ = QRectF();
        update();
    }
}

QStringList QX_RunningEventButton::shownLines() const {
    QStringList shown;
    for (const PhoneStyle::FittedLine &line : fittedLines().lines) {
        shown.append(line.text);
    }
    return shown;
}

const PhoneStyle::FittedText &QX_RunningEventButton::fittedLines() const {
    if (text() == linesText_ && frame_ == linesFrame_) {
        return lines_;
    }
    linesText_ = text();
    linesFrame_ = frame_;
    lines_ = {};
    const double room = frame_.height() - titleBottomReserve_;
    // A height that holds no line of the font shows none.
    if (linesText_.isEmpty() || room < QFontMetricsF(font()).lineSpacing()) {
        return lines_;
    }
    // Wrapped within the button as it lies on the pixel grid, so that no line is wider than it.
    lines_ = PhoneStyle::fittedText(linesText_, font(), QSize(width(), qFloor(room)), true);
    return lines_;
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
    const PhoneStyle::FittedText &lines = fittedLines();
    if (lines.lines.isEmpty()) {
        return;
    }
    // A negative top inset lifts the centred text by half of it, never past the button's top.
    const double top =
        std::max(0.0, (bounds.height() - titleBottomReserve_ - lines.height) / 2 + titleTopInset_ / 2);
    painter.setClipPath(shape);
    painter.setFont(font());
    painter.setPen(Qt::black);
    // Every line reads in the direction of the name's first letter of a direction, as a label
    // shows it: a comma or number at the end of a Hebrew or Arabic line stands at its left.
    painter.setLayoutDirection(text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    for (const PhoneStyle::FittedLine &fitted : lines.lines) {
        // A wrapped line's trailing spaces take no room: they would push the centred text left.
        QString line = fitted.text;
        while (!line.isEmpty() && line.back().isSpace()) {
            line.chop(1);
        }
        painter.drawText(QRectF(0, top + fitted.top, bounds.width(), fitted.height),
                         Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextDontClip,
                         line);
    }
}
