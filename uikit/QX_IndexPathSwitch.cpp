#include "uikit/QX_IndexPathSwitch.h"

#include <QPainter>

QX_IndexPathSwitch::QX_IndexPathSwitch(QWidget *parent) : QAbstractButton(parent) {
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    resize(sizeHint());
}

QX_IndexPathSwitch::QX_IndexPathSwitch(const QRect &frame, QWidget *parent)
    : QX_IndexPathSwitch(parent) {
    // A switch keeps its own size; the frame gives its origin.
    move(frame.topLeft());
}

void QX_IndexPathSwitch::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A switch that takes no taps shows it, faded as the phone fades one.
    if (!isEnabled()) {
        painter.setOpacity(0.5);
    }
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    const double radius = track.height() / 2;
    painter.setPen(isOn() ? Qt::NoPen : QPen(QColor(229, 229, 234), 1.5));
    painter.setBrush(isOn() ? onTint_ : QColor(Qt::white));
    painter.drawRoundedRect(track, radius, radius);
    const double knob = track.height() - 2;
    const double x = isOn() ? track.right() - knob - 1 : track.left() + 1;
    painter.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(x, track.top() + 1, knob, knob));
}
