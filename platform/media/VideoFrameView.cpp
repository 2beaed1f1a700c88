/*
 * Keeps the latest picture and repaints the widget with it, scaled to fit and centred on black.
 */
#include "platform/media/VideoFrameView.h"

#include <QPainter>

VideoFrameView::VideoFrameView(QWidget *parent) : QWidget(parent) {
    // paintEvent() fills the whole widget, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void VideoFrameView::setFrame(const QImage &frame) {
    frame_ = frame;
    update();
}

QRect VideoFrameView::pictureRect() const {
    if (frame_.isNull()) {
        return {};
    }
    const QSize fitted = frame_.size().scaled(size(), Qt::KeepAspectRatio);
    // A 1920x1080 picture in an 800x600 view becomes 800x450 at (0, 75).
    return QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
}

void VideoFrameView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!frame_.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(pictureRect(), frame_);
    }
}
