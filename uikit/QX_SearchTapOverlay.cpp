#include "uikit/QX_SearchTapOverlay.h"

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

void QX_SearchTapOverlay::mouseReleaseEvent(QMouseEvent *event) {
    QWidget::mouseReleaseEvent(event);
    if (searchField_) {
        searchField_->clearFocus();
    }
}
