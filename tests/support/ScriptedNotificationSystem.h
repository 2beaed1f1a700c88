#pragma once

#include "platform/notify/UserNotificationCenter.h"

#include <QCryptographicHash>

#include <memory>

// The notification system as the test plays it: installed on the current center in place of the
// one before (a reset of the center takes it away), it answers a permission request as `policy`
// says, fails a remote registration with `registrationFailure` when that is set, and counts what
// the app asked of it.
class ScriptedNotificationSystem final : public UserNotificationCenter::System {
public:
    enum class Policy { Grant, Deny, Error };

    static ScriptedNotificationSystem &install() {
        auto *system = new ScriptedNotificationSystem;
        UserNotificationCenter::current().setSystem(std::unique_ptr<UserNotificationCenter::System>(system));
        return *system;
    }

    Policy policy = Policy::Grant;
    QString registrationFailure;
    // The options of the latest permission request, and how many remote registrations were asked.
    int requestedOptions = 0;
    int registrations = 0;

    [[nodiscard]] Answer authorize(int options) override {
        requestedOptions = options;
        return {policy == Policy::Grant,
                policy == Policy::Error ? QStringLiteral("notification service unavailable") : QString()};
    }
    [[nodiscard]] Registration registerForRemoteNotifications() override {
        ++registrations;
        if (!registrationFailure.isEmpty()) {
            return {QByteArray(), registrationFailure};
        }
        return {QCryptographicHash::hash(QByteArray::number(registrations), QCryptographicHash::Sha256), QString()};
    }

private:
    ScriptedNotificationSystem() = default;
};
