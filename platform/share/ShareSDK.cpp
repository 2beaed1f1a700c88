#include "platform/share/ShareSDK.h"

namespace {
struct Registration {
    bool registered = false;
    QString appKey;
    QList<int> platforms;
    QMap<int, QStringList> libraries;
    QMap<int, QVariantMap> configurations;
};

Registration &registration() {
    static Registration value;
    return value;
}
}  // namespace

void ShareSDK::registerApp(const QString &appKey, const QList<int> &platforms, const ImportHook &onImport,
                           const ConfigurationHook &onConfiguration) {
    Registration fresh;
    fresh.registered = true;
    fresh.appKey = appKey;
    fresh.platforms = platforms;
    for (int platform : platforms) {
        if (onImport) {
            const QStringList libraries = onImport(platform);
            if (!libraries.isEmpty()) {
                fresh.libraries.insert(platform, libraries);
            }
        }
        if (onConfiguration) {
            QVariantMap info;
            onConfiguration(platform, info);
            if (!info.isEmpty()) {
                fresh.configurations.insert(platform, info);
            }
        }
    }
    registration() = fresh;
}

bool ShareSDK::isRegistered() { return registration().registered; }
QString ShareSDK::appKey() { return registration().appKey; }
QList<int> ShareSDK::activePlatforms() { return registration().platforms; }
QStringList ShareSDK::connectedLibraries(int platform) { return registration().libraries.value(platform); }
QVariantMap ShareSDK::platformConfiguration(int platform) {
    return registration().configurations.value(platform);
}
void ShareSDK::reset() { registration() = Registration{}; }
