/*
 * Shows an interactive map as a widget, with a generated street grid, named places, a scale bar
 * and annotation views as child widgets. center_ and zoom_ define the view, and the projection
 * methods turn them into positions for both painting and child placement, so the two stay aligned.
 * Changes to the region go through regionChanged, which moves the annotation views, repaints and
 * tells the delegate. Presses on the map and, through the event filter, on annotation views meet
 * in pressAt, moveTo and releaseAt, which tell taps, pans and pin drags apart. entries_ pairs
 * annotations with views, and views taken off the map wait in reusable_ for the next annotation.
 */
#include "platform/map/MapView.h"

#include "platform/map/PinAnnotationView.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>
#include <numbers>

namespace {

// The latitude where the Mercator world becomes a square. Nearer the poles y grows without limit,
// so latitudes are clamped to this before projecting.
constexpr double kMapMaxLatitude = 85.05112878;
constexpr double kMapEarthCircumference = 40075016.686;  // metres at the equator
// Measured as horizontal plus vertical distance: a move of (3, 2) is still a tap, (3, 3) starts a
// drag or pan.
constexpr int kMapDragThreshold = 6;
constexpr int kMapReusePoolSize = 8;
// Street spacing in world points at zoom 17: streets, main roads, arterials.
constexpr double kMapStreetSpacing = 64;
constexpr double kMapReferenceZoom = 17;
constexpr double kMapMinLineSpacing = 12;
const char *const kMapDefaultPinIdentifier = "MapViewDefaultPin";

const QColor kMapLand(242, 239, 233);
const QColor kMapPark(200, 228, 188);
const QColor kMapStreet(255, 255, 255);
const QColor kMapMainRoad(255, 233, 168);
const QColor kMapArterial(252, 206, 120);
const QColor kMapRoadEdge(214, 208, 198);
const QColor kMapLabel(90, 90, 90);

// Rounds down, not towards zero: -0.5 gives -1. A plain cast would give cell 0 on both sides of
// the origin.
qint64 mapFloorDiv(double value, double step) {
    return static_cast<qint64>(std::floor(value / step));
}

// Picks about one cell in 13 by hashing its indices, so a cell keeps its look at every repaint and
// zoom level. Cell (0, 0) hashes to 0 and is a park; (1, 0) leaves a remainder of 12 and is not.
// The unsigned products wrap in a defined way, negative indices included.
bool mapIsParkCell(qint64 i, qint64 j) {
    const quint64 h = (quint64(i) * 73856093ULL) ^ (quint64(j) * 19349663ULL);
    return (h % 13) == 0;
}

}  // namespace

MapView::MapView(QWidget *parent) : QWidget(parent), places_(PlaceTable::deployment()) {
    // Holds because paintEvent fills the whole widget before drawing anything else; Qt then skips
    // erasing the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
    callout_ = new QLabel(this);
    callout_->setObjectName(QStringLiteral("mapCallout"));
    callout_->setAlignment(Qt::AlignCenter);
    callout_->setStyleSheet(QStringLiteral(
        "QLabel#mapCallout { background: white; color: #333333; border: 1px solid #c8c8c8;"
        " border-radius: 6px; padding: 4px 8px; font-size: 13px; }"));
    // Clicks on the callout go to whatever lies beneath it.
    callout_->setAttribute(Qt::WA_TransparentForMouseEvents);
    callout_->hide();
}

MapView::~MapView() = default;

// ---- projection -------------------------------------------------------------------------------

double MapView::worldSize() const {
    // The world's side in points; it doubles with each whole zoom level.
    return kTileSize * std::pow(2.0, zoom_);
}

// Web Mercator: x runs from 0 at longitude -180 to the world size at 180, y from 0 at the northern
// limit downwards. Coordinate (0, 0) has a logarithm of 0 and lands in the exact middle, at half
// the size on both axes.
QPointF MapView::worldPoint(const LocationCoordinate &coordinate) const {
    const double size = worldSize();
    const double latitude = std::clamp(coordinate.latitude, -kMapMaxLatitude, kMapMaxLatitude);
    const double phi = latitude * std::numbers::pi / 180;
    const double x = (coordinate.longitude + 180) / 360 * size;
    const double y = (1 - std::log(std::tan(phi) + 1 / std::cos(phi)) / std::numbers::pi) / 2 * size;
    return {x, y};
}

// The inverse of worldPoint. It does not clamp, so a point outside the world square gives a
// coordinate beyond the projection's limits.
LocationCoordinate MapView::coordinateAt(const QPointF &world) const {
    const double size = worldSize();
    const double longitude = world.x() / size * 360 - 180;
    const double n = std::numbers::pi * (1 - 2 * world.y() / size);
    const double latitude = std::atan(std::sinh(n)) * 180 / std::numbers::pi;
    return {latitude, longitude};
}

QPointF MapView::centreWorld() const {
    return worldPoint(center_);
}

LocationCoordinate MapView::convertPoint(const QPointF &point) const {
    // center_ always sits in the middle of the widget, so distance from the middle equals distance
    // from centreWorld() in world points.
    const QPointF offset = point - QPointF(width() / 2.0, height() / 2.0);
    return coordinateAt(centreWorld() + offset);
}

QPointF MapView::convertCoordinate(const LocationCoordinate &coordinate) const {
    return worldPoint(coordinate) - centreWorld() + QPointF(width() / 2.0, height() / 2.0);
}

double MapView::metersPerPoint() const {
    const double latitude = std::clamp(center_.latitude, -kMapMaxLatitude, kMapMaxLatitude);
    // Mercator stretches distances away from the equator by 1 / cos(latitude): at 60 degrees a
    // point covers half the metres it covers at the equator.
    return kMapEarthCircumference * std::cos(latitude * std::numbers::pi / 180) / worldSize();
}

// ---- region -----------------------------------------------------------------------------------

void MapView::setZoomLevel(double level) {
    // std::clamp lets NaN through, and a NaN zoom would then spread into every projected position.
    if (!std::isfinite(level)) {
        return;
    }
    const double clamped = std::clamp(level, kMinZoomLevel, kMaxZoomLevel);
    if (clamped == zoom_) {
        return;
    }
    zoom_ = clamped;
    regionChanged();
}

void MapView::setCenterCoordinate(const LocationCoordinate &coordinate, bool animated) {
    Q_UNUSED(animated)
    if (!std::isfinite(coordinate.latitude) || !std::isfinite(coordinate.longitude)) {
        return;
    }
    // The longitude is wrapped, not clamped: 190 becomes -170. Comparing after this step means
    // that another spelling of the current centre causes no delegate call.
    LocationCoordinate next{std::clamp(coordinate.latitude, -kMapMaxLatitude, kMapMaxLatitude),
                            std::remainder(coordinate.longitude, 360.0)};
    if (next == center_) {
        return;
    }
    center_ = next;
    regionChanged();
}

void MapView::regionChanged() {
    // Views are placed before the delegate is told, so it finds them at their new positions.
    layoutAnnotations();
    update();
    if (MapViewDelegate *target = delegate_.get()) {
        target->regionDidChange(this);
    }
}

void MapView::setPlaceTable(PlaceTable table) {
    places_ = std::move(table);
    update();
}

// ---- annotations ------------------------------------------------------------------------------

QList<AnnotationPointer> MapView::annotations() const {
    QList<AnnotationPointer> list;
    for (const Entry &entry : entries_) {
        list.append(entry.annotation);
    }
    return list;
}

int MapView::indexOf(const AnnotationPointer &annotation) const {
    for (int i = 0; i < entries_.size(); ++i) {
        if (entries_[i].annotation == annotation) {
            return i;
        }
    }
    return -1;
}

int MapView::indexOfView(const QObject *view) const {
    for (int i = 0; i < entries_.size(); ++i) {
        if (entries_[i].view == view) {
            return i;
        }
    }
    return -1;
}

AnnotationView *MapView::viewForAnnotation(const AnnotationPointer &annotation) const {
    const int index = indexOf(annotation);
    return index < 0 ? nullptr : entries_[index].view.data();
}

// Takes a view out of the pool, or returns null when none is left under this identifier. Each
// entry is erased before its view is checked, so those whose view has been deleted are cleared
// away in passing.
AnnotationView *MapView::dequeueReusableAnnotationView(const QString &identifier) {
    auto range = reusable_.equal_range(identifier);
    for (auto it = range.first; it != range.second;) {
        QPointer<AnnotationView> view = it->second;
        it = reusable_.erase(it);
        if (view) {
            view->prepareForReuse();
            return view;
        }
    }
    return nullptr;
}

// The delegate gets the first chance to supply a view; without one, a default pin is taken from
// the pool or created. Null annotations and ones already on the map are ignored, so an annotation
// has at most one entry.
void MapView::addAnnotation(const AnnotationPointer &annotation) {
    if (!annotation || indexOf(annotation) >= 0) {
        return;
    }
    AnnotationView *view = nullptr;
    if (MapViewDelegate *target = delegate_.get()) {
        view = target->viewForAnnotation(this, annotation);
    }
    if (!view) {
        view = dequeueReusableAnnotationView(QString::fromLatin1(kMapDefaultPinIdentifier));
        if (!view) {
            auto *pin = new PinAnnotationView(annotation, QString::fromLatin1(kMapDefaultPinIdentifier));
            // Lifts the view by half the pin's height, so that the bottom of the pin marks the
            // coordinate and not its middle.
            pin->setCenterOffset(QPointF(0, -PinAnnotationView::kHeight / 2.0));
            view = pin;
        }
    }
    // A view still showing another annotation moves to this one.
    if (const int other = indexOfView(view); other >= 0) {
        // The other annotation stays in entries_ without a view, which is one reason the methods
        // here test an entry's view for null.
        entries_[other].view = nullptr;
    }
    // Must come before place(), which reads the coordinate from the view's own annotation.
    view->setAnnotation(annotation);
    if (view->parentWidget() != this) {
        view->setParent(this);
    }
    // Brings mouse events on the view to eventFilter. Installing the same filter again on a reused
    // view does not double the events.
    view->installEventFilter(this);
    entries_.append({annotation, view});
    place(view);
    view->show();
    callout_->raise();
}

void MapView::addAnnotations(const QList<AnnotationPointer> &annotations) {
    for (const AnnotationPointer &annotation : annotations) {
        addAnnotation(annotation);
    }
}

// Strips a view of its selection and annotation and keeps it for dequeueReusableAnnotationView.
// The pool holds up to kMapReusePoolSize views per identifier; with 8 waiting, a ninth is deleted.
void MapView::recycle(AnnotationView *view) {
    if (!view) {
        return;
    }
    view->hide();
    view->setSelected(false);
    view->setAnnotation(nullptr);
    if (reusable_.count(view->reuseIdentifier()) >= kMapReusePoolSize) {
        // Deferred, because the removal may come from a handler that is still running for this
        // very view.
        view->deleteLater();
        return;
    }
    reusable_.emplace(view->reuseIdentifier(), view);
}

void MapView::removeAnnotation(const AnnotationPointer &annotation) {
    const int index = indexOf(annotation);
    if (index < 0) {
        return;
    }
    const Entry entry = entries_.takeAt(index);
    // pressIndex_ points into entries_ and has to follow the removal. With 3 pressed, removing 1
    // makes it 2, while removing 3 ends the drag.
    if (pressed_ && pressIndex_ == index) {
        pressIndex_ = -1;
        draggingPin_ = false;
    } else if (pressed_ && pressIndex_ > index) {
        --pressIndex_;
    }
    recycle(entry.view);
    updateCallout();
}

void MapView::removeAnnotations(const QList<AnnotationPointer> &annotations) {
    for (const AnnotationPointer &annotation : annotations) {
        removeAnnotation(annotation);
    }
}

void MapView::selectAnnotation(const AnnotationPointer &annotation, bool animated) {
    Q_UNUSED(animated)
    const int index = indexOf(annotation);
    if (index < 0) {
        return;
    }
    AnnotationView *view = entries_[index].view;
    if (!view || view->isSelected()) {
        return;
    }
    // One annotation is selected at a time. The loop walks a copied list, and the delegate hears
    // of the old deselection before the new selection.
    for (const AnnotationPointer &selected : selectedAnnotations()) {
        deselectAnnotation(selected);
    }
    view->setSelected(true);
    view->raise();
    updateCallout();
    if (MapViewDelegate *target = delegate_.get()) {
        target->didSelectAnnotationView(this, view);
    }
}

void MapView::deselectAnnotation(const AnnotationPointer &annotation, bool animated) {
    Q_UNUSED(animated)
    AnnotationView *view = viewForAnnotation(annotation);
    if (!view || !view->isSelected()) {
        return;
    }
    view->setSelected(false);
    updateCallout();
    if (MapViewDelegate *target = delegate_.get()) {
        target->didDeselectAnnotationView(this, view);
    }
}

QList<AnnotationPointer> MapView::selectedAnnotations() const {
    QList<AnnotationPointer> list;
    for (const Entry &entry : entries_) {
        if (entry.view && entry.view->isSelected()) {
            list.append(entry.annotation);
        }
    }
    return list;
}

QLabel *MapView::calloutLabel() const {
    // isVisible() is also false while the map itself is hidden, so the result is null then too.
    return callout_->isVisible() ? callout_ : nullptr;
}

// Puts the middle of the view at the projected coordinate plus its centerOffset. move() wants the
// top left corner, hence the half sizes, and whole pixels, hence the rounding.
void MapView::place(AnnotationView *view) {
    if (!view || !view->annotation()) {
        return;
    }
    const QPointF centre = convertCoordinate(view->annotation()->coordinate) + view->centerOffset();
    view->move(QPointF(centre.x() - view->width() / 2.0, centre.y() - view->height() / 2.0).toPoint());
}

void MapView::layoutAnnotations() {
    for (int i = 0; i < entries_.size(); ++i) {
        // A pin being dragged follows the pointer; placing it by its stored coordinate would pull
        // it back to where the drag began.
        if (entries_[i].view && !(draggingPin_ && i == pressIndex_)) {
            place(entries_[i].view);
        }
    }
    updateCallout();
}

// Shows the callout for the selected view, provided the view allows one and the annotation has a
// title. Called after every change of selection, position or size so that the label keeps up with
// its pin.
void MapView::updateCallout() {
    AnnotationView *shown = nullptr;
    for (const Entry &entry : entries_) {
        if (entry.view && entry.view->isSelected() && entry.view->canShowCallout() &&
            !entry.annotation->title.isEmpty()) {
            shown = entry.view;
        }
    }
    if (!shown) {
        callout_->hide();
        return;
    }
    const PointAnnotation &annotation = *shown->annotation();
    callout_->setText(annotation.subtitle.isEmpty()
                          ? annotation.title
                          : annotation.title + QLatin1Char('\n') + annotation.subtitle);
    // Leaves 20 points of the map's width free but never goes below 80: a 300 point map allows
    // 280, a 60 point map 80.
    callout_->setMaximumWidth(qMax(80, width() - 20));
    callout_->setWordWrap(false);
    // The size has to be settled before the move, which centres the label over the pin and leaves
    // a gap of 4 points.
    callout_->adjustSize();
    const QRect pin = shown->geometry();
    callout_->move(pin.center().x() - callout_->width() / 2, pin.top() - callout_->height() - 4);
    callout_->show();
    callout_->raise();
}

// ---- input ------------------------------------------------------------------------------------

void MapView::setDragState(AnnotationView *view, AnnotationView::DragState state) {
    // Read before the change, because the delegate is given both the new and the old state.
    const AnnotationView::DragState old = view->dragState();
    view->setDragState(state);
    if (MapViewDelegate *target = delegate_.get()) {
        target->didChangeDragState(this, view, state, old);
    }
}

// Opens a gesture. The start point, the map centre and the view's position are saved here, and
// moveTo works from them each time, so rounding does not add up over a long drag. An index of -1
// means the press was on the map itself.
void MapView::pressAt(const QPoint &point, int annotationIndex) {
    pressed_ = true;
    panning_ = false;
    draggingPin_ = false;
    pressPoint_ = point;
    pressCentre_ = centreWorld();
    pressIndex_ = annotationIndex;
    if (annotationIndex >= 0 && entries_[annotationIndex].view) {
        pressViewOrigin_ = entries_[annotationIndex].view->pos();
    }
}

void MapView::moveTo(const QPoint &point) {
    if (!pressed_) {
        return;
    }
    const QPoint delta = point - pressPoint_;
    AnnotationView *pressedView = pressIndex_ >= 0 ? entries_[pressIndex_].view.data() : nullptr;
    // The kind of gesture is settled once per press, when the threshold is reached. A draggable
    // view is dragged; otherwise, even on a pin that cannot be dragged, the map pans if scrolling
    // is enabled.
    if (!panning_ && !draggingPin_ && delta.manhattanLength() >= kMapDragThreshold) {
        if (pressedView && pressedView->isDraggable()) {
            draggingPin_ = true;
            setDragState(pressedView, AnnotationView::DragState::Starting);
            // The delegate may have set another state while hearing of Starting; Dragging follows
            // only if it did not.
            if (pressedView->dragState() == AnnotationView::DragState::Starting) {
                setDragState(pressedView, AnnotationView::DragState::Dragging);
            }
        } else if (scrollEnabled_) {
            panning_ = true;
        }
    }
    if (draggingPin_ && pressedView) {
        pressedView->move(pressViewOrigin_ + delta);
        updateCallout();
    } else if (panning_) {
        // The map moves with the pointer, so the centre goes the other way: dragging 10 points
        // right moves it 10 points west. The delegate is not told here but once, on release.
        center_ = coordinateAt(pressCentre_ - QPointF(delta));
        layoutAnnotations();
        update();
    }
}

void MapView::releaseAt(const QPoint &point) {
    if (!pressed_) {
        return;
    }
    // Counts the release point as the last move, so a gesture may cross the threshold right here.
    // pressed_ has to be still set, or moveTo would ignore the call.
    moveTo(point);
    pressed_ = false;
    AnnotationView *pressedView = pressIndex_ >= 0 ? entries_[pressIndex_].view.data() : nullptr;
    if (draggingPin_) {
        draggingPin_ = false;
        if (pressedView && pressedView->annotation()) {
            // Undoes the arithmetic of place(): the middle of the view less its centerOffset is
            // the point the pin marks. That point becomes the annotation's new coordinate.
            const QPointF anchor = QRectF(pressedView->geometry()).center() - pressedView->centerOffset();
            pressedView->annotation()->coordinate = convertPoint(anchor);
            place(pressedView);
            setDragState(pressedView, AnnotationView::DragState::Ending);
            setDragState(pressedView, AnnotationView::DragState::None);
        }
        updateCallout();
        return;
    }
    if (panning_) {
        panning_ = false;
        regionChanged();
        return;
    }
    // Neither dragged nor panned, so this was a tap. On a view it selects the annotation; on the
    // bare map it clears the selection and then runs the tap action.
    if (pressedView) {
        selectAnnotation(pressedView->annotation());
        return;
    }
    for (const AnnotationPointer &selected : selectedAnnotations()) {
        deselectAnnotation(selected);
    }
    if (singleTap_) {
        // Runs from a copy, so the action may replace or clear singleTap_ while it is executing.
        const SingleTapAction action = singleTap_;
        action(point);
    }
}

void MapView::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    pressAt(event->position().toPoint(), -1);
}

void MapView::mouseMoveEvent(QMouseEvent *event) {
    moveTo(event->position().toPoint());
}

void MapView::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    releaseAt(event->position().toPoint());
}

void MapView::wheelEvent(QWheelEvent *event) {
    if (!zoomEnabled_) {
        event->ignore();
        return;
    }
    const double steps = event->angleDelta().y() / 120.0;
    // One notch of a common wheel is 120. Rounding lands on whole levels: from 14.3, one notch up
    // gives 15.
    if (steps != 0) {
        setZoomLevel(std::round(zoom_ + steps));
    }
    event->accept();
}

// Handles the mouse for annotation views on the map. Positions are mapped into the map's
// coordinates, because a dragged view moves under the pointer and its own coordinates move with
// it. Returning true keeps the event from the view. Pooled views keep the filter but have no
// entry, so their events pass through.
bool MapView::eventFilter(QObject *watched, QEvent *event) {
    const int index = indexOfView(watched);
    if (index < 0) {
        return QWidget::eventFilter(watched, event);
    }
    auto *view = static_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            pressAt(view->mapTo(this, mouse->position().toPoint()), index);
        }
        return true;
    }
    case QEvent::MouseMove:
        moveTo(view->mapTo(this, static_cast<QMouseEvent *>(event)->position().toPoint()));
        return true;
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            releaseAt(view->mapTo(this, mouse->position().toPoint()));
        }
        return true;
    }
    case QEvent::MouseButtonDblClick:
        // Takes the place of the second press, so no new gesture starts and the release after it
        // finds pressed_ false.
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void MapView::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // The centre coordinate stays in the middle, so a resize shifts every projected position by
    // half the change.
    layoutAnnotations();
}

// ---- drawing ----------------------------------------------------------------------------------

void MapView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), kMapLand);
    // The world point at the widget's top left corner; subtracting it turns world points into
    // widget points.
    const QPointF origin = centreWorld() - QPointF(width() / 2.0, height() / 2.0);
    drawStreets(painter, origin);
    drawPlaces(painter);
    drawScale(painter);
}

void MapView::drawStreets(QPainter &painter, const QPointF &origin) const {
    // 1 at zoom 17, 0.5 at 16, 0.25 at 15. Spacings shrink along with the world, so roads keep
    // their geographic place at every zoom.
    const double scale = std::pow(2.0, zoom_ - kMapReferenceZoom);
    const double block = kMapStreetSpacing * scale;
    const double right = origin.x() + width();
    const double bottom = origin.y() + height();
    if (block >= kMapMinLineSpacing) {
        for (qint64 i = mapFloorDiv(origin.x(), block); i * block < right; ++i) {
            for (qint64 j = mapFloorDiv(origin.y(), block); j * block < bottom; ++j) {
                if (mapIsParkCell(i, j)) {
                    painter.fillRect(QRectF(i * block - origin.x(), j * block - origin.y(), block, block),
                                     kMapPark);
                }
            }
        }
    }
    struct Level {
        double spacing;
        double width;
        QColor color;
    };
    // From narrow to wide, so larger roads are painted over smaller ones.
    const Level levels[] = {{kMapStreetSpacing, 3, kMapStreet},
                            {kMapStreetSpacing * 4, 6, kMapMainRoad},
                            {kMapStreetSpacing * 16, 9, kMapArterial}};
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const Level &level : levels) {
        const double spacing = level.spacing * scale;
        // Drops a level whose lines would crowd together. At zoom 14 streets would be 8 points
        // apart and are left out, while main roads at 32 and arterials at 128 are drawn.
        if (spacing < kMapMinLineSpacing) {
            continue;
        }
        // Full width from zoom 16 up, then thinner: an arterial of 9 is 2.25 wide at zoom 14. No
        // road gets thinner than 1.
        const double lineWidth = std::max(1.0, level.width * std::min(1.0, scale * 2));
        // All edges of a level come before all its fills; drawn road by road, the edges would cut
        // across the crossings.
        for (int pass = 0; pass < 2; ++pass) {
            // The edge first, then the road over it.
            painter.setPen(QPen(pass == 0 ? kMapRoadEdge : level.color, lineWidth + (pass == 0 ? 2 : 0)));
            for (qint64 i = mapFloorDiv(origin.x(), spacing); i * spacing < right + spacing; ++i) {
                const double x = i * spacing - origin.x();
                painter.drawLine(QPointF(x, 0), QPointF(x, height()));
            }
            for (qint64 j = mapFloorDiv(origin.y(), spacing); j * spacing < bottom + spacing; ++j) {
                const double y = j * spacing - origin.y();
                painter.drawLine(QPointF(0, y), QPointF(width(), y));
            }
        }
    }
}

void MapView::drawPlaces(QPainter &painter) const {
    if (zoom_ < 12) {
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    for (const Place &place : places_.places()) {
        const QPointF at = convertCoordinate(place.location);
        // The margin keeps places just outside the widget, whose dot or name may still reach into
        // view.
        if (!QRectF(rect()).adjusted(-80, -20, 80, 20).contains(at)) {
            continue;
        }
        painter.setPen(QPen(Qt::white, 1.5));
        painter.setBrush(kMapLabel);
        painter.drawEllipse(at, 4, 4);
        const QString name = place.street.isEmpty() ? place.address : place.street + place.number;
        painter.setPen(kMapLabel);
        painter.drawText(at + QPointF(7, 4), name);
    }
}

void MapView::drawScale(QPainter &painter) const {
    const double mpp = metersPerPoint();
    // Written so that NaN is refused as well as zero and negative values.
    if (!(mpp > 0)) {
        return;
    }
    // Picks the longest round distance (1, 2 or 5 times a power of ten) that fits in 90 points. At
    // 10 metres per point the limit is 900: the power is 100, 500 fits, and the bar is 50 points
    // long. At 3 the limit is 270, so 500 fails and 200 is taken. The larger factor has to be
    // tried first.
    const double maxMeters = 90 * mpp;
    double nice = std::pow(10.0, std::floor(std::log10(maxMeters)));
    for (double factor : {5.0, 2.0}) {
        if (nice * factor <= maxMeters) {
            nice *= factor;
            break;
        }
    }
    const double length = nice / mpp;
    const QString label = nice >= 1000 ? QStringLiteral("%1 公里").arg(nice / 1000)
                                       : QStringLiteral("%1 米").arg(nice);
    const QPointF start(12, height() - 14);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor(60, 60, 60), 2));
    painter.drawLine(start, start + QPointF(length, 0));
    painter.drawLine(start, start - QPointF(0, 5));
    painter.drawLine(start + QPointF(length, 0), start + QPointF(length, -5));
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    painter.drawText(start + QPointF(4, -5), label);
}
