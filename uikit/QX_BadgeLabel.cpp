/*
 * Paints the rounded shape first, then lets QLabel draw the white text over it.
 */
#include "uikit/QX_BadgeLabel.h"

#include <QPainter>

#include <algorithm>

QX_BadgeLabel::QX_BadgeLabel(const QColor &fill, double cornerRadius, QWidget *parent)
    : QLabel(parent), fill_(fill), cornerRadius_(cornerRadius) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);
}

void QX_BadgeLabel::paintEvent(QPaintEvent *event) {
    {
        // The inner block ends this painter before QLabel opens its own.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill_);
        // Capped at half the shorter side: 10 on a 30 x 16 badge becomes 8.
        const double radius = std::min({cornerRadius_, width() / 2.0, height() / 2.0});
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
    }
    QLabel::paintEvent(event);
}
