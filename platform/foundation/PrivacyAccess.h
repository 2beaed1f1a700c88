#pragma once

#include <QString>

// The user's answers to the system's privacy questions (location, contacts...), remembered for the
// container as a phone remembers them per app (Library/Preferences/privacy.plist). This desktop
// has no system prompt: the first request for a service is answered by the deployment setting
// "dev<Service>Access" ("devLocationAccess", "devContactsAccess"): "denied" or "restricted" refuse,
// anything else authorises. The answer then stands until it is changed with setStatus().
class PrivacyAccess final {
public:
    enum class Status { NotDetermined, Restricted, Denied, Authorized };

    static constexpr const char *kLocation = "location";
    static constexpr const char *kContacts = "contacts";
    static constexpr const char *kCamera = "camera";

    PrivacyAccess() = delete;

    [[nodiscard]] static Status status(const QString &service);
    // Decides a service that is not determined yet and returns the answer (the stored one when
    // there is one already).
    static Status request(const QString &service);
    // Stores an answer (as the system's settings screen would); NotDetermined forgets it.
    static void setStatus(const QString &service, Status status);

    [[nodiscard]] static QString settingKey(const QString &service);
};
