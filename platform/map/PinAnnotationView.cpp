/*
 * Draws a map pin in the widget's fixed rectangle. Changing the colour stores it and asks for a
 * repaint; the paint step then maps it to a shade and also reads the selection state of the base
 * class.
 */
#include "platform/map/PinAnnotationView.h"

#include <QPainter>
#include <QPainterPath>

PinAnnotationView::PinAnnotationView(AnnotationPointer annotation, const QString &reuseIdentifier,
                                     QWidget *parent)
    : AnnotationView(std::move(annotation), reuseIdentifier, parent) {
    setFixedSize(kWidth, kHeight);
}

void PinAnnotationView::setPinColor(int color) {
    pinColor_ = color;
    update();
}

QColor PinAnnotationView::colorOf(int pinColor) {
    switch (pinColor) {
    case Green:
        return QColor(46, 178, 86);
    case Purple:
        return QColor(142, 84, 199);
    // Red and values outside the enum both end here.
    default:
        return QColor(230, 64, 52);
    }
}

void PinAnnotationView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = colorOf(pinColor_);
    const qreal w = width();
    const qreal h = height();
    // With a width of 24 the radius is 11, so the head is centred at (12, 12) and the margin of 1
    // leaves room for the outline.
    const qreal r = w / 2 - 1;
    // A round head over a point that ends at the bottom centre (the marked spot).
    QPainterPath path;
    path.moveTo(w / 2, h - 1);
    path.cubicTo(w / 2 - r * 0.35, h - r * 1.1, 1, r * 1.9, 1, r + 1);
    // The negative sweep runs clockwise over the top, from (1, 12) to (23, 12), where the
    // right-hand curve begins.
    path.arcTo(QRectF(1, 1, 2 * r, 2 * r), 180, -180);
    path.cubicTo(w - 1, r * 1.9, w / 2 + r * 0.35, h - r * 1.1, w / 2, h - 1);
    painter.setPen(QPen(color.darker(isSelected() ? 160 : 130), 1.5));
    painter.setBrush(color);
    painter.drawPath(path);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(w / 2, r + 1), r * 0.4, r * 0.4);
}
