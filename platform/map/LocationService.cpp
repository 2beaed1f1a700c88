/*
 * Runs a repeating search for the user's position as a chain of look() calls, each of which queues
 * the next. Start and stop both raise generation_, and a look carrying an older number gives up,
 * so at most one chain stays alive. A one-shot request uses the same chain and stops it at the
 * first report, fix or failure. Delegate calls can start or stop the service, so look() checks the
 * generation again after them.
 */
#include "platform/map/LocationService.h"

#include "platform/foundation/DeploymentConfig.h"
#include "platform/foundation/Dispatch.h"

namespace {

// One source shared by all services, created on first use and empty until setSource fills it.
LocationService::Source &locationSource() {
    static LocationService::Source source;
    return source;
}

bool isValidCoordinate(const LocationCoordinate &coordinate) {
    return coordinate.latitude >= -90 && coordinate.latitude <= 90 && coordinate.longitude >= -180 &&
           coordinate.longitude <= 180;
}

}  // namespace

LocationService::LocationService(QObject *parent) : QObject(parent) {}

LocationService::~LocationService() = default;

void LocationService::setSource(Source source) {
    locationSource() = std::move(source);
}

std::optional<LocationCoordinate> LocationService::configuredCoordinate() {
    bool latOk = false;
    bool lonOk = false;
    const double lat = DeploymentConfig::value(kLatitudeKey).toDouble(&latOk);
    const double lon = DeploymentConfig::value(kLongitudeKey).toDouble(&lonOk);
    // Half a position is no position: latitude 31.2 with longitude 200 gives none.
    if (!latOk || !lonOk || !isValidCoordinate({lat, lon})) {
        return std::nullopt;
    }
    return LocationCoordinate{lat, lon};
}

std::optional<LocationCoordinate> LocationService::currentFix() {
    // A source replaces the configured position entirely: when it has no fix, the configured one
    // is not tried.
    if (const Source &source = locationSource()) {
        const auto fix = source();
        if (fix && !isValidCoordinate(*fix)) {
            return std::nullopt;
        }
        return fix;
    }
    return configuredCoordinate();
}

PrivacyAccess::Status LocationService::authorizationStatus() {
    return PrivacyAccess::status(QString::fromLatin1(PrivacyAccess::kLocation));
}

void LocationService::requestWhenInUseAuthorization() {
    if (authorizationStatus() != PrivacyAccess::Status::NotDetermined) {
        return;
    }
    const auto answer = PrivacyAccess::request(QString::fromLatin1(PrivacyAccess::kLocation));
    Dispatch::async(
        [this, answer] {
            if (LocationServiceDelegate *target = delegate_.get()) {
                target->didChangeAuthorizationStatus(this, answer);
            }
        },
        this);
}

bool LocationService::ensureAuthorized() {
    auto status = authorizationStatus();
    if (status == PrivacyAccess::Status::NotDetermined) {
        status = PrivacyAccess::request(QString::fromLatin1(PrivacyAccess::kLocation));
        // Called directly, inside look(): the delegate may stop or restart the service before this
        // returns.
        if (LocationServiceDelegate *target = delegate_.get()) {
            target->didChangeAuthorizationStatus(this, status);
        }
    }
    return status == PrivacyAccess::Status::Authorized;
}

void LocationService::startUserLocationService() {
    if (running_) {
        return;
    }
    running_ = true;
    // For example, start, stop, start gives 1, 2, 3: the look queued with 1 finds 3 and returns,
    // and just the second one goes on.
    const quint64 generation = ++generation_;
    Dispatch::async([this, generation] { look(generation, true); }, this);
}

void LocationService::stopUserLocationService() {
    running_ = false;
    ++generation_;
}

void LocationService::requestLocation(Fix fix, Failure failure) {
    // Without the stop, a running service would make the start below return early, and there would
    // be no new first look to ask for permission or report a failure.
    stopUserLocationService();
    oneShotFix_ = std::move(fix);
    oneShotFailure_ = std::move(failure);
    if (!oneShotFix_) {
        // A one-shot request needs something to report to; keep it running anyway.
        oneShotFix_ = [](const LocationCoordinate &) {};
    }
    startUserLocationService();
}

void LocationService::look(quint64 generation, bool first) {
    if (!running_ || generation != generation_) {
        return;
    }
    if (first && !ensureAuthorized()) {
        // No fix will ever come: the service stays started until its owner stops it.
        if (generation == generation_) {
            reportFailure(Denied);
        }
        return;
    }
    if (generation != generation_) {
        return;
    }
    if (const auto fix = currentFix()) {
        reportFix(*fix);
    } else if (first) {
        reportFailure(LocationUnknown);
    }
    // The report may have stopped or restarted the service; queueing regardless would leave two
    // chains running.
    if (running_ && generation == generation_) {
        Dispatch::after(kUpdateIntervalMs, [this, generation] { look(generation, false); }, this);
    }
}

void LocationService::reportFix(const LocationCoordinate &coordinate) {
    if (oneShotFix_) {
        // The callback is moved out and the state cleared before it runs, so it can call
        // requestLocation again without its new callbacks being wiped.
        const Fix fix = std::exchange(oneShotFix_, {});
        oneShotFailure_ = {};
        stopUserLocationService();
        fix(coordinate);
        return;
    }
    if (LocationServiceDelegate *target = delegate_.get()) {
        target->didUpdateUserLocation(this, coordinate);
    }
}

void LocationService::reportFailure(int error) {
    if (oneShotFix_) {
        const Failure failure = std::exchange(oneShotFailure_, {});
        oneShotFix_ = {};
        stopUserLocationService();
        if (failure) {
            failure(error);
        }
        return;
    }
    if (LocationServiceDelegate *target = delegate_.get()) {
        target->didFailToLocateUserWithError(this, error);
    }
}
