#include "platform/media/ProximitySensor.h"

#include <QCoreApplication>
#include <QPointer>

ProximitySensor &ProximitySensor::shared() {
    static QPointer<ProximitySensor> sensor;
    if (!sensor) {
        sensor = new ProximitySensor(QCoreApplication::instance());
    }
    return *sensor;
}

ProximitySensor::ProximitySensor(QObject *parent) : QObject(parent) {}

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

void ProximitySensor::setScriptedSensor(bool present) {
    if (!present) {
        setMonitoringEnabled(false);
    }
    scripted_ = present;
}

void ProximitySensor::reportNear(bool near) {
    if (!monitoring_ || near == near_) {
        return;
    }
    near_ = near;
    emit stateChanged(near);
}
