/*
 * Leaves the placing of picture and title to the owner: both overrides ignore the content
 * rectangle and return the stored ones.
 */
#include "uikit/QX_ImageButton.h"

QX_ImageButton::QX_ImageButton(QWidget *parent) : QX_KitButton(parent) {
    setTitleAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

// Delegates so that the left alignment is set here too.
QX_ImageButton::QX_ImageButton(const QRect &frame, QWidget *parent) : QX_ImageButton(parent) {
    setGeometry(frame);
}

void QX_ImageButton::setImageRect(const QRectF &rect) {
    imageRect_ = rect;
    update();
}

void QX_ImageButton::setTitleRect(const QRectF &rect) {
    titleRect_ = rect;
    update();
}

QRectF QX_ImageButton::imageRectForContentRect(const QRectF &) const { return imageRect_; }

QRectF QX_ImageButton::titleRectForContentRect(const QRectF &) const { return titleRect_; }
