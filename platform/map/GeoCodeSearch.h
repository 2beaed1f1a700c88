#pragma once

#include "platform/map/LocationService.h"
#include "platform/ui/WeakDelegate.h"

#include <QObject>
#include <QString>

struct AddressComponent {
    QString province;
    QString city;
    QString district;
    QString streetName;
    QString streetNumber;
};

struct ReverseGeoCodeResult {
    QString address;
    AddressComponent addressDetail;
    LocationCoordinate location;
};

class GeoCodeSearch;

class GeoCodeSearchDelegate {
public:
    virtual ~GeoCodeSearchDelegate() = default;
    // `error` 0 means success; the result is empty otherwise.
    virtual void onGetReverseGeoCodeResult(GeoCodeSearch *searcher, const ReverseGeoCodeResult &result,
                                           int error) {
        Q_UNUSED(searcher) Q_UNUSED(result) Q_UNUSED(error)
    }
};

// Reverse geocoding. There is no geocoding service here: the answer is the address configured for
// the deployment ("devGeoAddress", "devGeoProvince", "devGeoCity", "devGeoDistrict",
// "devGeoStreet", "devGeoStreetNumber"); without an address the result carries the error code
// "devGeoError" (kErrorResultNotFound when that is not a number). The answer arrives from the event
// loop; a request for a coordinate out of range is refused at once.
class GeoCodeSearch final : public QObject {
    Q_OBJECT
public:
    static constexpr int kErrorNone = 0;
    static constexpr int kErrorResultNotFound = 4;

    explicit GeoCodeSearch(QObject *parent = nullptr);

    void setDelegate(GeoCodeSearchDelegate *delegate) { delegate_ = delegate; }
    [[nodiscard]] GeoCodeSearchDelegate *delegate() const { return delegate_.get(); }

    // True when the request was accepted (the answer will follow).
    bool reverseGeoCode(const LocationCoordinate &coordinate);

private:
    WeakDelegate<GeoCodeSearchDelegate> delegate_;
};
