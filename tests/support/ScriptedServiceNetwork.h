#pragma once

#include "platform/im/EMService.h"

#include <QHash>
#include <QSet>

#include <memory>
#include <optional>

// The network between the in-process messaging service and its clients, as the test plays it:
// an account's connection drops and comes back, its next send fails on the way, another device
// signs it in, a call's network changes. of() installs one on a service the first time it is
// asked for it there, in place of the one before (the service owns it and it goes with the
// service).
class ScriptedServiceNetwork final : public EMService::Network {
public:
    [[nodiscard]] static ScriptedServiceNetwork &of(EMService &service);
    // Replaced on its service (setNetwork), it is no longer the one of() finds there.
    ~ScriptedServiceNetwork() override;

    void drop(const QString &account) {
        dropped_.insert(account);
        if (reachChanged) reachChanged(account);
    }
    void restore(const QString &account) {
        dropped_.remove(account);
        if (reachChanged) reachChanged(account);
    }
    // The next send from the account fails with the error.
    void failNextSend(const QString &account,
                      const EMError &error = EMError{EMErrorGeneral, QStringLiteral("send failed")}) {
        failures_.insert(account, error);
    }
    // Signs the account's clients out, telling them it signed in on another device.
    void signInElsewhere(const QString &account) {
        if (signedInElsewhere) signedInElsewhere(account);
    }
    void changeCallNetwork(const QString &sessionId, EMCallNetworkStatus status) {
        if (callNetworkChanged) callNetworkChanged(sessionId, status);
    }

    [[nodiscard]] bool reaches(const QString &account) const override { return !dropped_.contains(account); }
    [[nodiscard]] std::optional<EMError> takeSendFailure(const QString &account) override {
        if (!failures_.contains(account)) return std::nullopt;
        return failures_.take(account);
    }

private:
    ScriptedServiceNetwork() = default;

    QSet<QString> dropped_;
    QHash<QString, EMError> failures_;
};
