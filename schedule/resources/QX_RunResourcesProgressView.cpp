/*
 * Paints a flat progress bar from one stored fraction; the setters change the fraction or a colour
 * and ask for a repaint.
 */
#include "schedule/resources/QX_RunResourcesProgressView.h"

#include <QPainter>

QX_RunResourcesProgressView::QX_RunResourcesProgressView(QWidget *parent)
    : QWidget(parent), track_(237, 236, 243), tint_(52, 141, 254) {
    setObjectName(QStringLiteral("progressView"));
}

void QX_RunResourcesProgressView::setProgress(double progress) {
    // Written so that NaN fails the first comparison and becomes 0. An unchanged value causes no
    // repaint.
    const double clamped = progress > 0 ? (progress < 1 ? progress : 1.0) : 0.0;
    if (clamped != progress_) {
        progress_ = clamped;
        update();
    }
}

void QX_RunResourcesProgressView::setTrackTintColor(const QColor &color) {
    track_ = color;
    update();
}

void QX_RunResourcesProgressView::setProgressTintColor(const QColor &color) {
    tint_ = color;
    update();
}

void QX_RunResourcesProgressView::paintEvent(QPaintEvent *event) {
    Q_UNUSED(event)
    QPainter painter(this);
    painter.fillRect(rect(), track_);
    // At a width of 200 and a progress of 0.35 the tint covers the left 70 points.
    painter.fillRect(QRectF(0, 0, width() * progress_, height()), tint_);
}
