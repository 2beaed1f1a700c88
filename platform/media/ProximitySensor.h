#pragma once

#include <QObject>
#include <functional>
#include <memory>

// The sensor that tells when the phone is held to the ear. Its readings come from a source; the
// app installs the machine's at start-up (systemSource()). A desktop has none, and without a
// source the sensor is the same: unavailable, monitoring cannot be switched on, and nothing is
// ever near.
class ProximitySensor final : public QObject {
    Q_OBJECT
public:
    // Where the readings come from.
    class Source {
    public:
        Source() = default;
        Source(const Source &) = delete;
        Source &operator=(const Source &) = delete;
        virtual ~Source() = default;

        [[nodiscard]] virtual bool isAvailable() const = 0;
        // Set by the sensor while the source is installed: the source calls it on the main thread
        // when something comes near (true) or goes away (false).
        std::function<void(bool near)> reported;
    };

    [[nodiscard]] static ProximitySensor &shared();
    // The machine's sensor: a desktop has none.
    [[nodiscard]] static std::unique_ptr<Source> systemSource();

    // Replaces the source. A source without a sensor ends monitoring (reporting nothing near).
    void setSource(std::unique_ptr<Source> source);

    [[nodiscard]] bool isAvailable() const { return source_ && source_->isAvailable(); }
    // Switches monitoring; false (and no change) without a sensor.
    bool setMonitoringEnabled(bool enabled);
    [[nodiscard]] bool isMonitoringEnabled() const { return monitoring_; }
    [[nodiscard]] bool isNear() const { return near_; }

signals:
    void stateChanged(bool near);

private:
    explicit ProximitySensor(QObject *parent);
    // A reading of the source; passed on only while monitoring.
    void take(bool near);

    std::unique_ptr<Source> source_;
    bool monitoring_ = false;
    bool near_ = false;
};
