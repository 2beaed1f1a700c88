#pragma once

#include "platform/media/ProximitySensor.h"

#include <memory>

// A proximity sensor the test holds things to, as a phone has one (a desktop has none): installed
// as the shared sensor's source in place of the one before, it reports what the test says comes
// near or goes away (the sensor passes it on only while monitoring). uninstall() brings back the
// machine's (none).
class ScriptedProximitySensor final : public ProximitySensor::Source {
public:
    // Installs a new sensor; the shared sensor owns it, the test drives it.
    static ScriptedProximitySensor &install() {
        auto *sensor = new ScriptedProximitySensor;
        ProximitySensor::shared().setSource(std::unique_ptr<ProximitySensor::Source>(sensor));
        return *sensor;
    }
    static void uninstall() { ProximitySensor::shared().setSource(ProximitySensor::systemSource()); }

    [[nodiscard]] bool isAvailable() const override { return true; }
    void report(bool near) {
        if (reported) reported(near);
    }

private:
    ScriptedProximitySensor() = default;
};
