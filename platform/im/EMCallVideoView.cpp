/*
 * Paints the two flat surfaces of a call and attaches them to the session, which hands the other
 * party's name to the remote one.
 */
#include "platform/im/EMCallVideoView.h"

#include "platform/im/EMCallSession.h"

#include <QPainter>

EMCallLocalView::EMCallLocalView(QWidget *parent) : QWidget(parent) {
    // Qt does not clear the background first with this set, so paintEvent must cover the whole
    // rect or old pixels stay visible.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void EMCallLocalView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(40, 40, 40));
}

EMCallRemoteView::EMCallRemoteView(QWidget *parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void EMCallRemoteView::setRemoteUsername(const QString &name) {
    remoteUsername_ = name;
    update();
}

void EMCallRemoteView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(20, 20, 20));
    if (!remoteUsername_.isEmpty()) {
        painter.setPen(QColor(160, 160, 160));
        painter.drawText(rect(), Qt::AlignCenter, remoteUsername_);
    }
}

void EMCallSession::setLocalVideoView(EMCallLocalView *view) {
    localVideoView = view;
}

// The view keeps its own copy of the name, taken here, so a later change of the session's
// remoteUsername does not reach it by itself. Null detaches the view.
void EMCallSession::setRemoteVideoView(EMCallRemoteView *view) {
    remoteVideoView = view;
    if (view) view->setRemoteUsername(remoteUsername);
}
