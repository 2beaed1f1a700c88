#pragma once

#include "platform/map/LocationService.h"
#include "platform/map/PlaceTable.h"
#include "platform/ui/WeakDelegate.h"

#include <QObject>
#include <QString>
#include <optional>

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

// Reverse geocoding from a table of places (PlaceTable: the deployment's, or one set on this
// searcher): the nearest place whose radius holds the point gives the address and its parts, and
// the result's location is the point asked about. The deployment's own position may carry an
// address too ("devGeoAddress", with "devGeoProvince", "devGeoCity", "devGeoDistrict",
// "devGeoStreet", "devGeoStreetNumber"): it counts as one more place at "devLatitude" /
// "devLongitude". A point near no place is answered with the error "devGeoError"
// (kErrorResultNotFound when that is not a positive number).
//
// The answer arrives from the event loop; a request for a coordinate out of range is refused at
// once.
class GeoCodeSearch final : public QObject {
    Q_OBJECT
public:
    static constexpr int kErrorNone = 0;
    static constexpr int kErrorResultNotFound = 4;

    explicit GeoCodeSearch(QObject *parent = nullptr);

    void setDelegate(GeoCodeSearchDelegate *delegate) { delegate_ = delegate; }
    [[nodiscard]] GeoCodeSearchDelegate *delegate() const { return delegate_.get(); }
    // Answers from this table instead of the deployment's.
    void setPlaceTable(PlaceTable table) { table_ = std::move(table); }

    // True when the request was accepted (the answer will follow).
    bool reverseGeoCode(const LocationCoordinate &coordinate);

    // The answer for a point, as the delegate will get it.
    [[nodiscard]] ReverseGeoCodeResult lookUp(const LocationCoordinate &coordinate, int *error) const;

private:
    [[nodiscard]] PlaceTable places() const;

    WeakDelegate<GeoCodeSearchDelegate> delegate_;
    std::optional<PlaceTable> table_;
};
