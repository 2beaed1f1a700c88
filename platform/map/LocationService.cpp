#include "platform/map/LocationService.h"

#include "platform/foundation/DeploymentConfig.h"
#include "platform/foundation/Dispatch.h"

LocationService::LocationService(QObject *parent) : QObject(parent) {}

LocationService::~LocationService() = default;

std::optional<LocationCoordinate> LocationService::configuredCoordinate() {
    bool latOk = false;
    bool lonOk = false;
    const double lat = DeploymentConfig::value(kLatitudeKey).toDouble(&latOk);
    const double lon = DeploymentConfig::value(kLongitudeKey).toDouble(&lonOk);
    if (!latOk || !lonOk || lat < -90 || lat > 90 || lon < -180 || lon > 180) {
        return std::nullopt;
    }
    return LocationCoordinate{lat, lon};
}

void LocationService::startUserLocationService() {
    if (running_) {
        return;
    }
    running_ = true;
    const quint64 generation = ++generation_;
    if (configuredCoordinate()) {
        Dispatch::async([this, generation] { deliver(generation); }, this);
    }
}

void LocationService::stopUserLocationService() {
    running_ = false;
    ++generation_;
}

void LocationService::deliver(quint64 generation) {
    if (!running_ || generation != generation_) {
        return;
    }
    const auto coordinate = configuredCoordinate();
    if (!coordinate) {
        return;
    }
    if (LocationServiceDelegate *target = delegate_.get()) {
        target->didUpdateUserLocation(this, *coordinate);
    }
    if (running_ && generation == generation_) {
        Dispatch::after(kUpdateIntervalMs, [this, generation] { deliver(generation); }, this);
    }
}
