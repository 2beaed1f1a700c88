#include "uikit/QX_KitLongPressRecognizer.h"

#include <QMouseEvent>

QX_KitLongPressRecognizer::QX_KitLongPressRecognizer(QWidget *view, Action action)
    : QObject(view), view_(view), action_(std::move(action)) {
    timer_.setSingleShot(true);
    timer_.setInterval(500);
    connect(&timer_, &QTimer::timeout, this, &QX_KitLongPressRecognizer::fire);
    if (view) {
        view->installEventFilter(this);
    }
}

void QX_KitLongPressRecognizer::fire() {
    QPointer<QX_KitLongPressRecognizer> self(this);
    emit recognized(this);
    if (self && action_) {
        auto action = action_;
        action(this);
    }
}

bool QX_KitLongPressRecognizer::eventFilter(QObject *watched, QEvent *event) {
    if (watched != view_) {
        return QObject::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            pressAt_ = mouse->position().toPoint();
            timer_.start();
        }
        break;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if ((mouse->position().toPoint() - pressAt_).manhattanLength() > kSlop) {
            timer_.stop();
        }
        break;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::Hide:
        timer_.stop();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
