/*
 * Runs a map screen that either picks a position to send or shows one already received, depending
 * on ifClickToView. Location fixes and map taps both enter updatePosition, which settles the
 * point, centres the map and asks for its address. The answer arrives in
 * onGetReverseGeoCodeResult, which fills positionName and replaces the pin. latd, longt and
 * positionName are the shared state that the send button and the keep callback read. The map,
 * location service and geocoder are created on first use through their accessors, so code that
 * must not create one tests the member pointer instead.
 */
#include "chat/QX_PositionViewController.h"

#include "platform/foundation/Dispatch.h"
#include "platform/map/PinAnnotationView.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"

#include <QLabel>
#include <QPushButton>

const QString QX_PositionViewController::kPinIdentifier = QStringLiteral("xidanMark");

QX_PositionViewController::QX_PositionViewController(QWidget *parent) : QX_BaseViewController(parent) {
    setObjectName(QStringLiteral("QX_PositionViewController"));
    setHidesBottomBarWhenPushed(true);
}

// Tests the member rather than calling locationService(), which would create a service during
// destruction just to stop it.
QX_PositionViewController::~QX_PositionViewController() {
    if (locationService_) {
        locationService_->stopUserLocationService();
    }
}

void QX_PositionViewController::configureNavigation() {
    titleLab->setText(QStringLiteral("位置"));
    buttonDone->setText(QStringLiteral("发送"));
    // The button is 40 wide and starts 50 from the right edge, leaving a margin of 10: on a
    // 375-wide screen it spans 325 to 365.
    buttonDone->setGeometry(screenSize().width() - 50, 25, 40, 30);
    connect(buttonDone, &QPushButton::clicked, this, &QX_PositionViewController::sendPositionClick);
    // ifClickToView is read here once, so it has to be set before the navigation bar is configured
    // for the button to match the mode.
    buttonDone->setVisible(!ifClickToView);
}

void QX_PositionViewController::layoutSubviews() { (void)mapView(); }

MapView *QX_PositionViewController::mapView() {
    if (!mapView_) {
        auto *map = new MapView(this);
        map->setObjectName(QStringLiteral("positionMapView"));
        map->setGeometry(contentRect());
        map->setZoomLevel(kZoomLevel);
        map->setSingleTapAction([this](const QPoint &point) { tapPress(point); });
        map->show();
        mapView_ = map;
    }
    return mapView_;
}

LocationService *QX_PositionViewController::locationService() {
    if (!locationService_) {
        locationService_ = new LocationService(this);
        locationService_->setDelegate(this);
    }
    return locationService_;
}

GeoCodeSearch *QX_PositionViewController::geocodesearch() {
    if (!geocodesearch_) {
        geocodesearch_ = new GeoCodeSearch(this);
        geocodesearch_->setDelegate(this);
    }
    return geocodesearch_;
}

void QX_PositionViewController::viewWillAppear(bool animated) {
    QX_BaseViewController::viewWillAppear(animated);
    // updatePosition clears this delegate after handling a point, so it must be set again on each
    // appearance or no fix would arrive.
    locationService()->setDelegate(this);
    mapView()->setDelegate(this);
    locationService()->startUserLocationService();
}

void QX_PositionViewController::viewWillDisappear(bool animated) {
    QX_BaseViewController::viewWillDisappear(animated);
    // Runs in both modes, and before any pin was placed the address may still be empty.
    if (keep_) {
        keep_(latd, longt, positionName);
    }
    if (mapView_) {
        mapView_->setDelegate(nullptr);
    }
}

void QX_PositionViewController::didUpdateUserLocation(LocationService *, const LocationCoordinate &coordinate) {
    updatePosition(coordinate);
}

void QX_PositionViewController::tapPress(const QPoint &point) {
    locationService()->setDelegate(this);
    updatePosition(mapView()->convertPoint(point));
}

void QX_PositionViewController::updatePosition(const LocationCoordinate &coordinate) {
    if (!ifClickToView) {
        latd = coordinate.latitude;
        longt = coordinate.longitude;
    }
    mapView()->setCenterCoordinate({latd, longt});
    // The point asked about goes through "%f" texts read back as 32-bit floats.
    const LocationCoordinate point{QString::asprintf("%f", latd).toFloat(), QString::asprintf("%f", longt).toFloat()};
    // A false return means the request was not accepted, so the notice is shown at once. Only the
    // request is rounded: neighbouring floats between 64 and 128 are about 0.0000076 degrees
    // apart, while latd and longt keep their double values for sending.
    if (!geocodesearch()->reverseGeoCode(point)) {
        showNoticeView(QStringLiteral("定位失败!"));
    }
    // Later fixes are ignored until the screen shows again (or the next tap).
    locationService()->setDelegate(nullptr);
}

// A lookup error leaves the previous pin and address untouched. An empty address is treated
// differently: it overwrites positionName and raises an alert, but returns before the old pin is
// removed. The location service is stopped only once a pin with an address has been placed.
void QX_PositionViewController::onGetReverseGeoCodeResult(GeoCodeSearch *, const ReverseGeoCodeResult &result,
                                                          int error) {
    if (error != 0) {
        return;
    }
    auto annotation = std::make_shared<PointAnnotation>();
    annotation->coordinate = result.location;
    annotation->title = result.address;
    positionName = result.address;
    if (annotation->title.isEmpty()) {
        auto *alert = AlertController::alertControllerWithTitle(QStringLiteral("定位失败！"), QString());
        alert->addAction(QStringLiteral("知道了！"), AlertController::ActionStyle::Cancel);
        presentViewController(alert, true);
        return;
    }
    MapView *map = mapView();
    map->removeAnnotations(map->annotations());
    map->addAnnotation(annotation);
    map->selectAnnotation(annotation, true);
    locationService()->stopUserLocationService();
}

AnnotationView *QX_PositionViewController::viewForAnnotation(MapView *mapView, const AnnotationPointer &annotation) {
    // The cast gives null both when nothing is queued for reuse and when the queued view is of
    // another type; either way a new pin is built.
    auto *view = qobject_cast<PinAnnotationView *>(mapView->dequeueReusableAnnotationView(kPinIdentifier));
    if (!view) {
        view = new PinAnnotationView(annotation, kPinIdentifier);
        view->setPinColor(PinAnnotationView::Green);
        view->setAnimatesDrop(true);
    }
    // Lifts the view by half its height so that its bottom edge, not its middle, rests on the
    // coordinate: a view 40 high is moved by -20.
    view->setCenterOffset(QPointF(0, -view->height() / 2.0));
    view->setAnnotation(annotation);
    view->setCanShowCallout(true);
    view->setDraggable(true);
    return view;
}

void QX_PositionViewController::sendPositionClick() {
    if (ifClickToView || !delegate_) {
        return;
    }
    // The delegate gets the point immediately; the delay below only postpones leaving the screen.
    delegate_->getPositionLatitude(latd, longt, positionName);
    startLoading();
    // The screen can be destroyed during the delay, so the callback holds a guarded pointer and
    // does nothing once it is null.
    QPointer<QX_PositionViewController> self(this);
    Dispatch::after(
        kReturnDelayMs,
        [self] {
            if (!self) {
                return;
            }
            self->stopLoading();
            if (NavigationController *nav = self->navigationController()) {
                nav->popViewController(true);
            }
        },
        this);
}
