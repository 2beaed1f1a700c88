#include "uikit/QX_SearchTapOverlay.h"

#include <QLineEdit>
#include <QMouseEvent>

QX_SearchTapOverlay::QX_SearchTapOverlay(QLineEdit *searchField, const QRect &frame, QWidget *parent)
    : QWidget(parent), searchField_(searchField) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    QColor veil(Qt::black);
    veil.setAlphaF(0.02f);
    pal.setColor(QPalette::Window, veil);
    setPalette(pal);
    setGeometry(frame);
    show();
    raise();
}

void QX_SearchTapOverlay::dismiss() {
    hide();
    deleteLater();
}

void QX_SearchTapOverlay::mouseReleaseEvent(QMouseEvent *event) {
    QWidget::mouseReleaseEvent(event);
    if (searchField_) {
        searchField_->clearFocus();
    }
}
