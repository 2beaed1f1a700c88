#include "uikit/QX_SearchTapOverlay.h"

#include "platform/ui/PressWatch.h"

#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>

QX_SearchTapOverlay::QX_SearchTapOverlay(QLineEdit *searchField, const QRect &frame, QWidget *parent)
    : QWidget(parent), searchField_(searchField), watchedField_(searchField) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    QColor veil(Qt::black);
    veil.setAlphaF(0.02f);
    pal.setColor(QPalette::Window, veil);
    setPalette(pal);
    setGeometry(frame);
    hide();
    if (searchField_) {
        searchField_->installEventFilter(this);
        if (searchField_->hasFocus()) {
            cover();
        }
    }
}

void QX_SearchTapOverlay::cover() {
    if (isShown()) {
        return;
    }
    // The field itself stays the field's where the sheet lies over it: a tap there places the
    // cursor, a drag there edits nothing, and neither ends the typing.
    QRegion reach(rect());
    if (searchField_ && parentWidget() && searchField_->window() == window()) {
        reach -= QRect(mapFrom(window(), searchField_->mapTo(window(), QPoint(0, 0))), searchField_->size());
    }
    if (reach != QRegion(rect())) {
        setMask(reach);
    } else {
        clearMask();
    }
    show();
    raise();
}

void QX_SearchTapOverlay::dismiss() {
    hide();
}

bool QX_SearchTapOverlay::eventFilter(QObject *watched, QEvent *event) {
    // Compared by address: the field sends its last focus change from its destructor, when it is
    // no longer a line edit that the guarded pointer could hand out.
    if (watched == watchedField_) {
        if (event->type() == QEvent::FocusIn) {
            cover();
        } else if (event->type() == QEvent::FocusOut) {
            dismiss();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void QX_SearchTapOverlay::mousePressEvent(QMouseEvent *event) {
    QWidget::mousePressEvent(event);
    pressedAt_ = event->position().toPoint();
    event->accept();
}

void QX_SearchTapOverlay::mouseReleaseEvent(QMouseEvent *event) {
    QWidget::mouseReleaseEvent(event);
    // Only a tap ends the typing; a finger that moved was a drag.
    const bool tap = pressedAt_ && (event->position().toPoint() - *pressedAt_).manhattanLength() < PressWatch::kDragSlop;
    pressedAt_.reset();
    if (tap && searchField_) {
        searchField_->clearFocus();
    }
}
