/*
 * Turns the readings of one installed source into stateChanged signals, passing on a reading only
 * while monitoring is on and the value differs from the last one. Installing a source hooks its
 * callback to take(), which holds both checks.
 */
#include "platform/media/ProximitySensor.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

// A desktop's sensor: there is none.
class NoProximitySensor final : public ProximitySensor::Source {
public:
    [[nodiscard]] bool isAvailable() const override { return false; }
};

}  // namespace

ProximitySensor &ProximitySensor::shared() {
    // The pointer clears itself when the application object deletes the sensor, so a later call
    // makes a new one instead of returning a dead one.
    static QPointer<ProximitySensor> sensor;
    if (!sensor) {
        sensor = new ProximitySensor(QCoreApplication::instance());
    }
    return *sensor;
}

ProximitySensor::ProximitySensor(QObject *parent) : QObject(parent) {}

std::unique_ptr<ProximitySensor::Source> ProximitySensor::systemSource() {
    return std::make_unique<NoProximitySensor>();
}

void ProximitySensor::setSource(std::unique_ptr<Source> source) {
    // Must come before the swap: setMonitoringEnabled() does nothing once the source is
    // unavailable, which would leave near_ at true.
    if (!source || !source->isAvailable()) {
        setMonitoringEnabled(false);
    }
    if (source_) {
        source_->reported = nullptr;
    }
    source_ = std::move(source);
    if (source_) {
        source_->reported = [this](bool near) { take(near); };
    }
}

bool ProximitySensor::setMonitoringEnabled(bool enabled) {
    if (!isAvailable()) {
        return false;
    }
    monitoring_ = enabled;
    if (!enabled && near_) {
        near_ = false;
        emit stateChanged(false);
    }
    return true;
}

void ProximitySensor::take(bool near) {
    if (!monitoring_ || near == near_) {
        return;
    }
    near_ = near;
    emit stateChanged(near);
}
