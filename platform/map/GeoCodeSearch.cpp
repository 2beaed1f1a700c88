/*
 * Answers "what address is here" from a table of places held in memory. reverseGeoCode checks the
 * range, does the whole lookup at once through lookUp and posts just the delivery, so a table set
 * after the call does not change an answer already on its way. lookUp can also be called directly
 * and does no range check of its own.
 */
#include "platform/map/GeoCodeSearch.h"

#include "platform/foundation/DeploymentConfig.h"
#include "platform/foundation/Dispatch.h"

GeoCodeSearch::GeoCodeSearch(QObject *parent) : QObject(parent) {}

// A table set by the caller is used alone, without the configured position. Otherwise the table is
// put together afresh on each call.
PlaceTable GeoCodeSearch::places() const {
    if (table_) {
        return *table_;
    }
    PlaceTable table = PlaceTable::deployment();
    const QString address = DeploymentConfig::value(QStringLiteral("devGeoAddress"));
    const auto fix = LocationService::configuredCoordinate();
    if (!address.isEmpty() && fix) {
        Place own;
        own.location = *fix;
        own.radius = PlaceTable::kDefaultRadius;
        own.address = address;
        own.province = DeploymentConfig::value(QStringLiteral("devGeoProvince"));
        own.city = DeploymentConfig::value(QStringLiteral("devGeoCity"));
        own.district = DeploymentConfig::value(QStringLiteral("devGeoDistrict"));
        own.street = DeploymentConfig::value(QStringLiteral("devGeoStreet"));
        own.number = DeploymentConfig::value(QStringLiteral("devGeoStreetNumber"));
        table.append(own);
    }
    return table;
}

ReverseGeoCodeResult GeoCodeSearch::lookUp(const LocationCoordinate &coordinate, int *error) const {
    ReverseGeoCodeResult result;
    const auto place = places().nearest(coordinate);
    if (!place) {
        bool ok = false;
        int code = DeploymentConfig::value(QStringLiteral("devGeoError")).toInt(&ok);
        // Zero would read as success, so it counts as unset: "7" gives 7, while "0", "-3" or "abc"
        // give kErrorResultNotFound.
        if (!ok || code <= kErrorNone) {
            code = kErrorResultNotFound;
        }
        if (error) {
            *error = code;
        }
        return result;
    }
    result.address = place->address;
    result.addressDetail.province = place->province;
    result.addressDetail.city = place->city;
    result.addressDetail.district = place->district;
    result.addressDetail.streetName = place->street;
    result.addressDetail.streetNumber = place->number;
    result.location = coordinate;
    if (error) {
        *error = kErrorNone;
    }
    return result;
}

bool GeoCodeSearch::reverseGeoCode(const LocationCoordinate &coordinate) {
    // Every comparison with NaN is false, so the negated form refuses it too; the limits
    // themselves are accepted.
    if (!(coordinate.latitude >= -90 && coordinate.latitude <= 90 && coordinate.longitude >= -180 &&
          coordinate.longitude <= 180)) {
        return false;  // out of range or not a number
    }
    int error = kErrorNone;
    const ReverseGeoCodeResult result = lookUp(coordinate, &error);
    Dispatch::async(
        [this, result, error] {
            // Read on delivery, so a delegate changed since the request gets the answer.
            if (GeoCodeSearchDelegate *target = delegate_.get()) {
                target->onGetReverseGeoCodeResult(this, result, error);
            }
        },
        this);
    return true;
}
