#pragma once

#include "platform/ui/ScrollView.h"

#include <QPointer>
#include <QRectF>
#include <QSize>
#include <functional>

class RepeatingTimer;

// A scroll view that zooms one view of its content (the zoom view) between a minimum and a
// maximum scale, and tells single taps from double taps: a single tap is reported only once the
// time for a second tap (the platform's double-click interval, on the project's clock) has passed
// without one. A tap is a press and release without a drag. Used by the photo pages and the
// avatar viewer.
class QX_ZoomScrollView final : public ScrollView {
    Q_OBJECT
public:
    using TapHandler = std::function<void(const QPointF &point)>;

    explicit QX_ZoomScrollView(QWidget *parent = nullptr);
    ~QX_ZoomScrollView() override;

    // `view` becomes a child of this scroll view, moving with the content; `baseSize` is its size
    // at scale 1.
    void setZoomView(QWidget *view, const QSize &baseSize);
    [[nodiscard]] QWidget *zoomView() const { return zoomView_; }
    void setBaseSize(const QSize &baseSize);
    [[nodiscard]] QSize zoomBaseSize() const { return baseSize_; }

    [[nodiscard]] double zoomScale() const { return scale_; }
    // Clamped to the range; `animated` is accepted, the change is immediate.
    void setZoomScale(double scale, bool animated = false);
    [[nodiscard]] double minimumZoomScale() const { return minimum_; }
    [[nodiscard]] double maximumZoomScale() const { return maximum_; }
    void setMinimumZoomScale(double scale) { minimum_ = scale; }
    void setMaximumZoomScale(double scale) { maximum_ = scale; }
    // Zooms so that `rect` (in the zoom view's unscaled coordinates) fills the view as far as the
    // maximum scale allows, centred on it.
    void zoomToRect(const QRectF &rect, bool animated = false);

    // Called after every change of scale and size; the owner may then move the zoom view's
    // centre (it starts at the content's middle, sized base x scale).
    void setDidZoom(std::function<void()> didZoom) { didZoom_ = std::move(didZoom); }
    // The zoom view's centre in content coordinates.
    void setZoomViewCenter(const QPointF &center);
    [[nodiscard]] QRectF zoomViewFrame() const { return zoomFrame_; }

    // Tap points are in the scroll view's coordinates (content coordinates: the offset included).
    void setSingleTap(TapHandler handler) { singleTap_ = std::move(handler); }
    void setDoubleTap(TapHandler handler) { doubleTap_ = std::move(handler); }

protected:
    void tapAt(const QPoint &point) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyScale();
    void placeZoomView();
    void fireSingleTap();

    QPointer<QWidget> zoomView_;
    QSize baseSize_;
    QRectF zoomFrame_;
    double scale_ = 1.0;
    double minimum_ = 1.0;
    double maximum_ = 1.0;
    std::function<void()> didZoom_;
    TapHandler singleTap_;
    TapHandler doubleTap_;
    RepeatingTimer *tapTimer_ = nullptr;
    QPointF pendingTap_;
};
