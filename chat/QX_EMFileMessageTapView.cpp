/*
 * Covers its frame in opaque black and swallows mouse presses until a tap hides it at once and
 * frees it.
 */
#include "chat/QX_EMFileMessageTapView.h"

#include "uikit/QX_KitTapRecognizer.h"

#include <QMouseEvent>
#include <QPainter>

QX_EMFileMessageTapView::QX_EMFileMessageTapView(const QRect &frame, QWidget *parent) : QWidget(parent) {
    setGeometry(frame);
    new QX_KitTapRecognizer(this, [this](QX_KitTapRecognizer *) { tapActions(); });
}

void QX_EMFileMessageTapView::tapActions() {
    hide();
    // The recognizer's callback is still running here, so deletion waits for the event loop.
    deleteLater();
}

void QX_EMFileMessageTapView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0));
}

void QX_EMFileMessageTapView::mousePressEvent(QMouseEvent *event) {
    event->accept();
}
