/*
 * Keeps the frame, chat type and sender flag a content view is made with, and passes its taps to
 * the delegate if one is set.
 */
#include "chat/QX_EMBaseView.h"

#include "uikit/QX_KitScreen.h"

QX_EMBaseView::QX_EMBaseView(QWidget *parent) : QWidget(parent) {}

QX_EMBaseView::QX_EMBaseView(const QRectF &frame, quint64 vcTypes, bool sendFlage, QWidget *parent)
    : QWidget(parent), rect_(frame), vcTypes_(vcTypes), sendFlage_(sendFlage) {
    setGeometry(QX_KitScreen::pixelFrame(frame));
}

void QX_EMBaseView::messageTapAction() {
    if (QX_EMBaseViewDelegate *d = delegate()) {
        d->_messageTapAction();
    }
}
