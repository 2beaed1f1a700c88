#pragma once

#include "platform/foundation/PrivacyAccess.h"
#include "platform/ui/WeakDelegate.h"

#include <QObject>
#include <functional>
#include <optional>

struct LocationCoordinate {
    double latitude = 0;
    double longitude = 0;
    friend bool operator==(const LocationCoordinate &, const LocationCoordinate &) = default;
};

class LocationService;

class LocationServiceDelegate {
public:
    virtual ~LocationServiceDelegate() = default;
    virtual void didUpdateUserLocation(LocationService *service, const LocationCoordinate &coordinate) {
        Q_UNUSED(service) Q_UNUSED(coordinate)
    }
    // The service could not locate the user; `error` is one of LocationService::Error.
    virtual void didFailToLocateUserWithError(LocationService *service, int error) {
        Q_UNUSED(service) Q_UNUSED(error)
    }
    virtual void didChangeAuthorizationStatus(LocationService *service, PrivacyAccess::Status status) {
        Q_UNUSED(service) Q_UNUSED(status)
    }
};

// The device's user-location service. This machine has no positioning hardware: a fix comes from
// a source that tests script (setSource), else from the position configured for the deployment
// ("devLatitude" / "devLongitude", decimal degrees; empty or out of range: no fix).
//
// Permission: starting asks for location access when it is not determined yet (PrivacyAccess,
// answered by "devLocationAccess"). Denied or restricted: the delegate is told
// didFailToLocateUserWithError(Denied) and no fix ever follows. Authorised: the service looks for a
// fix at once and then every kUpdateIntervalMs while it runs; each fix is reported (a phone keeps
// reporting). When the first look finds none, didFailToLocateUserWithError(LocationUnknown) is
// reported once per start, and a fix found later is still reported.
//
// Everything arrives from the event loop of the main thread (the interval on the project's clock),
// after the call that caused it, and nothing arrives after stopUserLocationService().
class LocationService final : public QObject {
    Q_OBJECT
public:
    enum Error { LocationUnknown = 0, Denied = 1 };
    using Source = std::function<std::optional<LocationCoordinate>()>;
    using Fix = std::function<void(const LocationCoordinate &coordinate)>;
    using Failure = std::function<void(int error)>;

    static constexpr const char *kLatitudeKey = "devLatitude";
    static constexpr const char *kLongitudeKey = "devLongitude";
    static constexpr int kUpdateIntervalMs = 1000;

    explicit LocationService(QObject *parent = nullptr);
    ~LocationService() override;

    void setDelegate(LocationServiceDelegate *delegate) { delegate_ = delegate; }
    [[nodiscard]] LocationServiceDelegate *delegate() const { return delegate_.get(); }
    void setAllowsBackgroundLocationUpdates(bool allows) { background_ = allows; }
    [[nodiscard]] bool allowsBackgroundLocationUpdates() const { return background_; }

    void startUserLocationService();
    void stopUserLocationService();
    [[nodiscard]] bool isRunning() const { return running_; }

    // One fix: exactly one of `fix` or `failure` runs later on the main thread, and the service
    // stops. Replaces a one-shot request still under way (its callbacks are dropped).
    void requestLocation(Fix fix, Failure failure);

    [[nodiscard]] static PrivacyAccess::Status authorizationStatus();
    // Asks for access when it is not determined; the delegate hears the answer from the event loop.
    void requestWhenInUseAuthorization();

    // Where fixes come from. An empty source brings back the deployment's position. Each look for
    // a fix calls the source once; std::nullopt means no fix this time.
    static void setSource(Source source);
    // The configured position, if any.
    [[nodiscard]] static std::optional<LocationCoordinate> configuredCoordinate();

private:
    [[nodiscard]] static std::optional<LocationCoordinate> currentFix();
    // Decides the permission when needed, telling the delegate. False when access is refused.
    bool ensureAuthorized();
    void look(quint64 generation, bool first);
    void reportFix(const LocationCoordinate &coordinate);
    void reportFailure(int error);

    WeakDelegate<LocationServiceDelegate> delegate_;
    Fix oneShotFix_;
    Failure oneShotFailure_;
    quint64 generation_ = 0;
    bool running_ = false;
    bool background_ = false;
};
