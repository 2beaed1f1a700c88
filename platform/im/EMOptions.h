#pragma once

#include <QString>

// Start-up options of the client: the application key ("<org>#<app>") and the name of the
// push certificate the service uses for offline pushes.
struct EMOptions {
    QString appkey;
    QString apnsCertName;

    [[nodiscard]] static EMOptions optionsWithAppkey(const QString &appkey) { return EMOptions{appkey, {}}; }
};
