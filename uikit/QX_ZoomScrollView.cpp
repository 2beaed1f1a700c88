/*
 * Zooms one child view by resizing it and the content area together, and sorts taps into single
 * and double. A new view, base size or scale goes through applyScale(), which derives the content
 * size and zoomFrame_; placeZoomView() turns that frame from content coordinates into widget
 * geometry, again after each scroll.
 */
#include "uikit/QX_ZoomScrollView.h"

#include "platform/foundation/Dispatch.h"

#include <QApplication>
#include <QtMath>

QX_ZoomScrollView::QX_ZoomScrollView(QWidget *parent) : ScrollView(parent) {
    tapTimer_ = new RepeatingTimer(QApplication::doubleClickInterval(), false, [this] { fireSingleTap(); }, this);
    connect(this, &ScrollView::didScroll, this, &QX_ZoomScrollView::placeZoomView);
}

QX_ZoomScrollView::~QX_ZoomScrollView() = default;

void QX_ZoomScrollView::setZoomView(QWidget *view, const QSize &baseSize) {
    zoomView_ = view;
    if (view)
        view->setParent(this);
    baseSize_ = baseSize;
    applyScale();
    // setParent() hides the widget, so it is shown here, once applyScale() has placed it.
    if (view)
        view->show();
}

void QX_ZoomScrollView::setBaseSize(const QSize &baseSize) {
    if (baseSize_ == baseSize)
        return;
    baseSize_ = baseSize;
    applyScale();
}

void QX_ZoomScrollView::setZoomScale(double scale, bool) {
    // qMax() keeps the upper bound from falling below the lower: a minimum of 2 with a maximum of
    // 1 pins the scale at 2.
    scale_ = qBound(minimum_, scale, qMax(minimum_, maximum_));
    applyScale();
}

void QX_ZoomScrollView::zoomToRect(const QRectF &rect, bool) {
    if (rect.isEmpty())
        return;
    const double wanted = qMin(width() / rect.width(), height() / rect.height());
    scale_ = qBound(minimum_, wanted, qMax(minimum_, maximum_));
    applyScale();
    // In a 300 x 600 view with a maximum of 2, a 100 x 100 rect centred on (150, 150) wants scale
    // 3, gets 2, and asks for offset (150, 0) before clamping.
    const QPointF centre = rect.center() * scale_;
    const QPoint offset(qRound(centre.x() - width() / 2.0), qRound(centre.y() - height() / 2.0));
    const QPoint low = minimumContentOffset();
    const QPoint high = maximumContentOffset();
    setContentOffset(QPoint(qBound(low.x(), offset.x(), qMax(low.x(), high.x())),
                            qBound(low.y(), offset.y(), qMax(low.y(), high.y()))));
}

void QX_ZoomScrollView::applyScale() {
    const QSize scaled(qRound(baseSize_.width() * scale_), qRound(baseSize_.height() * scale_));
    setContentSize(scaled);
    zoomFrame_ = QRectF(QPointF(0, 0), QSizeF(scaled));
    // Keep the offset inside the new range.
    const QPoint low = minimumContentOffset();
    const QPoint high = maximumContentOffset();
    const QPoint now = contentOffset();
    const QPoint bounded(qBound(low.x(), now.x(), qMax(low.x(), high.x())),
                         qBound(low.y(), now.y(), qMax(low.y(), high.y())));
    if (bounded != now)
        setContentOffset(bounded);
    // Runs after zoomFrame_ went back to the origin, so a centre set by the handler survives. A
    // handler that sets the scale re-enters applyScale().
    if (didZoom_)
        didZoom_();
    placeZoomView();
}

void QX_ZoomScrollView::setZoomViewCenter(const QPointF &center) {
    zoomFrame_.moveCenter(center);
    placeZoomView();
}

void QX_ZoomScrollView::placeZoomView() {
    if (!zoomView_)
        return;
    const QRectF onScreen = zoomFrame_.translated(-QPointF(contentOffset()));
    zoomView_->setGeometry(onScreen.toRect());
}

void QX_ZoomScrollView::resizeEvent(QResizeEvent *event) {
    ScrollView::resizeEvent(event);
    if (didZoom_)
        didZoom_();
    placeZoomView();
}

void QX_ZoomScrollView::tapAt(const QPoint &point) {
    const QPointF at = QPointF(point) + QPointF(contentOffset());
    if (!doubleTap_) {
        if (singleTap_)
            singleTap_(at);
        return;
    }
    if (tapTimer_->isActive()) {
        // The second tap cancels the pending single tap, and its own point is the one reported.
        tapTimer_->stop();
        doubleTap_(at);
        return;
    }
    // Kept in content coordinates, so scrolling before the timer fires does not shift it.
    pendingTap_ = at;
    tapTimer_->start();
}

void QX_ZoomScrollView::fireSingleTap() {
    if (singleTap_)
        singleTap_(pendingTap_);
}
