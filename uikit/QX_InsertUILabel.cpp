/*
 * Paints a label's text itself, in a rectangle tied to the screen's width, in place of QLabel's
 * own painting.
 */
#include "uikit/QX_InsertUILabel.h"

#include "uikit/QX_KitScreen.h"

#include <QPainter>

QX_InsertUILabel::QX_InsertUILabel(QWidget *parent) : QLabel(parent) {
    setFont(QX_KitScreen::systemFont(17));
}

QX_InsertUILabel::QX_InsertUILabel(const QRect &frame, QWidget *parent) : QX_InsertUILabel(parent) {
    setGeometry(frame);
}

// Only the height of the bounds counts: 40 gives 30, with 5 taken off at the top and at the
// bottom.
QRect QX_InsertUILabel::textRectForBounds(const QRect &bounds, int) const {
    return {10, 5, QX_KitScreen::width() - 20, bounds.height() - 10};
}

QRect QX_InsertUILabel::drawTextRect() const {
    return {15, 5, QX_KitScreen::width() - 20, height() - 10};
}

void QX_InsertUILabel::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    if (autoFillBackground()) {
        painter.fillRect(rect(), palette().color(backgroundRole()));
    }
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    Qt::Alignment align = alignment();
    // Without a vertical flag drawText would put the text at the top of the rectangle.
    if (!(align & Qt::AlignVertical_Mask)) {
        align |= Qt::AlignVCenter;
    }
    painter.drawText(drawTextRect(), int(align) | (wordWrap() ? Qt::TextWordWrap : 0), text());
}
