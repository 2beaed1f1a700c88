#pragma once

#include <QObject>

// The sensor that tells when the phone is held to the ear. A desktop has none: it reports itself
// unavailable, monitoring cannot be switched on, and nothing is ever near. Tests install a
// scripted sensor and say when something comes near.
class ProximitySensor final : public QObject {
    Q_OBJECT
public:
    [[nodiscard]] static ProximitySensor &shared();

    [[nodiscard]] bool isAvailable() const { return scripted_; }
    // Switches monitoring; false (and no change) without a sensor.
    bool setMonitoringEnabled(bool enabled);
    [[nodiscard]] bool isMonitoringEnabled() const { return monitoring_; }
    [[nodiscard]] bool isNear() const { return near_; }

    // Tests: a sensor is present (or gone again, which also ends monitoring).
    void setScriptedSensor(bool present);
    // Tests: something comes near or goes away; reported only while monitoring.
    void reportNear(bool near);

signals:
    void stateChanged(bool near);

private:
    explicit ProximitySensor(QObject *parent);

    bool scripted_ = false;
    bool monitoring_ = false;
    bool near_ = false;
};
