#pragma once

#include "platform/ui/WeakDelegate.h"

#include <QObject>
#include <optional>

struct LocationCoordinate {
    double latitude = 0;
    double longitude = 0;
};

class LocationService;

class LocationServiceDelegate {
public:
    virtual ~LocationServiceDelegate() = default;
    virtual void didUpdateUserLocation(LocationService *service, const LocationCoordinate &coordinate) {
        Q_UNUSED(service) Q_UNUSED(coordinate)
    }
};

// The device's user-location service. This machine has no positioning hardware: the fix is the
// position configured for the deployment ("devLatitude" / "devLongitude", decimal degrees).
// Without one (or with values out of range) the service behaves like a device on which the user
// refused location: it starts and never reports a fix.
//
// Updates arrive from the event loop after startUserLocationService(), every second while the
// service runs (a phone keeps reporting), and never after stopUserLocationService().
class LocationService final : public QObject {
    Q_OBJECT
public:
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

    // The configured position, if any.
    [[nodiscard]] static std::optional<LocationCoordinate> configuredCoordinate();

private:
    void deliver(quint64 generation);

    WeakDelegate<LocationServiceDelegate> delegate_;
    quint64 generation_ = 0;
    bool running_ = false;
    bool background_ = false;
};
