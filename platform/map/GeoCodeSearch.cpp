#include "platform/map/GeoCodeSearch.h"

#include "platform/foundation/DeploymentConfig.h"
#include "platform/foundation/Dispatch.h"

GeoCodeSearch::GeoCodeSearch(QObject *parent) : QObject(parent) {}

bool GeoCodeSearch::reverseGeoCode(const LocationCoordinate &coordinate) {
    if (coordinate.latitude < -90 || coordinate.latitude > 90 || coordinate.longitude < -180 ||
        coordinate.longitude > 180) {
        return false;
    }
    ReverseGeoCodeResult result;
    int error = kErrorNone;
    const QString address = DeploymentConfig::value("devGeoAddress");
    if (address.isEmpty()) {
        bool ok = false;
        error = DeploymentConfig::value("devGeoError").toInt(&ok);
        if (!ok || error == kErrorNone) {
            error = kErrorResultNotFound;
        }
    } else {
        result.address = address;
        result.addressDetail.province = DeploymentConfig::value("devGeoProvince");
        result.addressDetail.city = DeploymentConfig::value("devGeoCity");
        result.addressDetail.district = DeploymentConfig::value("devGeoDistrict");
        result.addressDetail.streetName = DeploymentConfig::value("devGeoStreet");
        result.addressDetail.streetNumber = DeploymentConfig::value("devGeoStreetNumber");
        result.location = coordinate;
    }
    Dispatch::async(
        [this, result, error] {
            if (GeoCodeSearchDelegate *target = delegate_.get()) {
                target->onGetReverseGeoCodeResult(this, result, error);
            }
        },
        this);
    return true;
}
