#include "uikit/QX_KitTapRecognizer.h"

#include <QMouseEvent>

QX_KitTapRecognizer::QX_KitTapRecognizer(QWidget *view, Action action)
    : QObject(view), view_(view), action_(std::move(action)) {
    if (view) {
        view->installEventFilter(this);
    }
}

bool QX_KitTapRecognizer::eventFilter(QObject *watched, QEvent *event) {
    if (watched != view_ || !enabled_) {
        return QObject::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            tracking_ = true;
            pressAt_ = mouse->position().toPoint();
        }
        break;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (tracking_ && (mouse->position().toPoint() - pressAt_).manhattanLength() > kSlop) {
            tracking_ = false;
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (tracking_ && mouse->button() == Qt::LeftButton) {
            tracking_ = false;
            const QPoint at = mouse->position().toPoint();
            if ((at - pressAt_).manhattanLength() <= kSlop && view_->rect().contains(at)) {
                location_ = at;
                // The action may delete the view (and this recognizer with it).
                QPointer<QX_KitTapRecognizer> self(this);
                emit recognized(this);
                if (self && action_) {
                    auto action = action_;
                    action(this);
                }
                return self.isNull();
            }
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
