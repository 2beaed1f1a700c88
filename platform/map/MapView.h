#pragma once

#include "platform/map/AnnotationView.h"
#include "platform/map/LocationService.h"
#include "platform/map/PlaceTable.h"
#include "platform/map/PointAnnotation.h"
#include "platform/ui/WeakDelegate.h"

#include <QList>
#include <QPointF>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>

class QLabel;
class QPainter;
class MapView;

class MapViewDelegate {
public:
    virtual ~MapViewDelegate() = default;
    // The view for an annotation (dequeue one by identifier first); null gives a red pin.
    virtual AnnotationView *viewForAnnotation(MapView *mapView, const AnnotationPointer &annotation) {
        Q_UNUSED(mapView) Q_UNUSED(annotation)
        return nullptr;
    }
    virtual void didSelectAnnotationView(MapView *mapView, AnnotationView *view) {
        Q_UNUSED(mapView) Q_UNUSED(view)
    }
    virtual void didDeselectAnnotationView(MapView *mapView, AnnotationView *view) {
        Q_UNUSED(mapView) Q_UNUSED(view)
    }
    virtual void didChangeDragState(MapView *mapView, AnnotationView *view,
                                    AnnotationView::DragState newState,
                                    AnnotationView::DragState oldState) {
        Q_UNUSED(mapView) Q_UNUSED(view) Q_UNUSED(newState) Q_UNUSED(oldState)
    }
    // The centre or the zoom level changed.
    virtual void regionDidChange(MapView *mapView) { Q_UNUSED(mapView) }
};

// The map canvas, drawn here without any map service: a Web Mercator canvas of 256-point
// tiles at a zoom level (world width 256·2^zoom points), centred on a coordinate, with our own
// styling (streets on a grid, parks, the known places of the geocoder's table by street name) and
// a scale bar. Annotations are shown by annotation views (pins), selected with a tap (the callout
// shows the title) and moved by dragging when draggable. Dragging the map moves its centre; the
// wheel zooms. A tap on the map outside the pins goes to the single-tap action with the tapped
// point, which convertPoint() turns into a coordinate. Selection and centring are immediate.
class MapView final : public QWidget {
    Q_OBJECT
public:
    static constexpr double kMinZoomLevel = 3;
    static constexpr double kMaxZoomLevel = 21;
    static constexpr double kTileSize = 256;
    using SingleTapAction = std::function<void(const QPoint &point)>;

    explicit MapView(QWidget *parent = nullptr);
    ~MapView() override;

    void setDelegate(MapViewDelegate *delegate) { delegate_ = delegate; }
    [[nodiscard]] MapViewDelegate *delegate() const { return delegate_.get(); }

    [[nodiscard]] double zoomLevel() const { return zoom_; }
    void setZoomLevel(double level);
    [[nodiscard]] LocationCoordinate centerCoordinate() const { return center_; }
    void setCenterCoordinate(const LocationCoordinate &coordinate, bool animated = false);
    void setScrollEnabled(bool on) { scrollEnabled_ = on; }
    void setZoomEnabled(bool on) { zoomEnabled_ = on; }

    [[nodiscard]] QList<AnnotationPointer> annotations() const;
    void addAnnotation(const AnnotationPointer &annotation);
    void addAnnotations(const QList<AnnotationPointer> &annotations);
    void removeAnnotation(const AnnotationPointer &annotation);
    void removeAnnotations(const QList<AnnotationPointer> &annotations);
    void selectAnnotation(const AnnotationPointer &annotation, bool animated = false);
    void deselectAnnotation(const AnnotationPointer &annotation, bool animated = false);
    [[nodiscard]] QList<AnnotationPointer> selectedAnnotations() const;
    // The view showing an annotation of this map, else null.
    [[nodiscard]] AnnotationView *viewForAnnotation(const AnnotationPointer &annotation) const;
    [[nodiscard]] AnnotationView *dequeueReusableAnnotationView(const QString &identifier);

    // Between points of this view and coordinates, at the current centre and zoom.
    [[nodiscard]] LocationCoordinate convertPoint(const QPointF &point) const;
    [[nodiscard]] QPointF convertCoordinate(const LocationCoordinate &coordinate) const;
    // Ground distance of one point at the centre, in metres.
    [[nodiscard]] double metersPerPoint() const;

    // The single-tap recogniser's action; an empty action removes it.
    void setSingleTapAction(SingleTapAction action) { singleTap_ = std::move(action); }

    // The places drawn by name (the geocoder's table of the deployment by default).
    void setPlaceTable(PlaceTable table);

    // The callout of the selected annotation (a label named "mapCallout"), null when none shows.
    [[nodiscard]] QLabel *calloutLabel() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry {
        AnnotationPointer annotation;
        QPointer<AnnotationView> view;
    };
    [[nodiscard]] double worldSize() const;
    [[nodiscard]] QPointF worldPoint(const LocationCoordinate &coordinate) const;
    [[nodiscard]] LocationCoordinate coordinateAt(const QPointF &world) const;
    [[nodiscard]] QPointF centreWorld() const;
    [[nodiscard]] int indexOf(const AnnotationPointer &annotation) const;
    [[nodiscard]] int indexOfView(const QObject *view) const;
    void place(AnnotationView *view);
    void layoutAnnotations();
    void updateCallout();
    void recycle(AnnotationView *view);
    void regionChanged();
    void pressAt(const QPoint &point, int annotationIndex);
    void moveTo(const QPoint &point);
    void releaseAt(const QPoint &point);
    void setDragState(AnnotationView *view, AnnotationView::DragState state);
    void drawStreets(QPainter &painter, const QPointF &origin) const;
    void drawPlaces(QPainter &painter) const;
    void drawScale(QPainter &painter) const;

    WeakDelegate<MapViewDelegate> delegate_;
    LocationCoordinate center_;
    double zoom_ = 16;
    QList<Entry> entries_;
    std::multimap<QString, QPointer<AnnotationView>> reusable_;
    PlaceTable places_;
    SingleTapAction singleTap_;
    QLabel *callout_ = nullptr;
    // The press under way: where it started, on which annotation (-1: the map), and what it
    // turned into.
    QPoint pressPoint_;
    QPointF pressCentre_;
    QPoint pressViewOrigin_;
    int pressIndex_ = -1;
    bool pressed_ = false;
    bool panning_ = false;
    bool draggingPin_ = false;
    bool scrollEnabled_ = true;
    bool zoomEnabled_ = true;
};
