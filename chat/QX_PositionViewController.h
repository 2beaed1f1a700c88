#pragma once

#include "core/QX_BaseViewController.h"
#include "platform/map/GeoCodeSearch.h"
#include "platform/map/LocationService.h"
#include "platform/map/MapView.h"
#include "platform/ui/WeakDelegate.h"

#include <QPointer>
#include <functional>

class QX_PositionViewControllerDelegate {
public:
    virtual ~QX_PositionViewControllerDelegate() = default;
    virtual void getPositionLatitude(double latitude, double longitude, const QString &address) = 0;
};

// The chat's map screen. Pick mode: locates the user, shows the street address in the callout of
// a pin, moves the point to where the user taps on the map, and "发送" hands latitude, longitude
// and address to the delegate, then returns 1.5 seconds later. Dragging the pin moves only the pin:
// the position sent is the last located or tapped point. View mode (`ifClickToView`) shows the
// stored point of a received location with its address; a tap on the map comes back to that point
// and there is no send button.
class QX_PositionViewController final : public QX_BaseViewController,
                                        public MapViewDelegate,
                                        public LocationServiceDelegate,
                                        public GeoCodeSearchDelegate {
    Q_OBJECT
public:
    static const QString kPinIdentifier;  // "xidanMark"
    static constexpr double kZoomLevel = 18;
    static constexpr int kReturnDelayMs = 1500;

    explicit QX_PositionViewController(QWidget *parent = nullptr);
    ~QX_PositionViewController() override;

    bool ifClickToView = false;
    double latd = 0;
    double longt = 0;
    QString positionName;

    void setDelegate(QX_PositionViewControllerDelegate *delegate) { delegate_ = delegate; }
    [[nodiscard]] QX_PositionViewControllerDelegate *delegate() const { return delegate_.get(); }
    // Told the point and address each time the screen is about to disappear.
    void setKeepPosition(std::function<void(double, double, const QString &)> keep) { keep_ = std::move(keep); }

    [[nodiscard]] MapView *mapView();
    [[nodiscard]] LocationService *locationService();
    [[nodiscard]] GeoCodeSearch *geocodesearch();
    [[nodiscard]] QPushButton *sendButton() const { return buttonDone; }

    void configureNavigation() override;
    void layoutSubviews() override;

    void tapPress(const QPoint &point);
    void sendPositionClick();

    // MapViewDelegate
    AnnotationView *viewForAnnotation(MapView *mapView, const AnnotationPointer &annotation) override;
    // LocationServiceDelegate
    void didUpdateUserLocation(LocationService *service, const LocationCoordinate &coordinate) override;
    // GeoCodeSearchDelegate
    void onGetReverseGeoCodeResult(GeoCodeSearch *searcher, const ReverseGeoCodeResult &result, int error) override;

protected:
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void updatePosition(const LocationCoordinate &coordinate);

    WeakDelegate<QX_PositionViewControllerDelegate> delegate_;
    QPointer<MapView> mapView_;
    QPointer<LocationService> locationService_;
    QPointer<GeoCodeSearch> geocodesearch_;
    std::function<void(double, double, const QString &)> keep_;
};
