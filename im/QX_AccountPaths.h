#pragma once

#include "platform/foundation/Container.h"

#include <QString>
#include <optional>

// What the phone keeps for a signed-in account, checked when the account signs in: the messaging
// folder with the message store, the session state, the push options and the attachments, and the
// per-user stores' folder with their files. Something else standing at one of those paths (a
// folder where the message store goes, a file where the account's folder goes, a link to
// nothing), or one the app may not write (a folder that takes no file, a store opened for reading
// only), is not worked around: messaging does not start for the account, and an alert names the
// path, so that 快信 does not just stay empty or take messages in without keeping them. A damaged
// file is not in the way: its store sets it aside as it opens.
class QX_AccountPaths final {
public:
    static const QString kTitle;

    // The first of the user's paths that cannot be used; nullopt when each can.
    [[nodiscard]] static std::optional<Container::InTheWay> inTheWay(const QString &userId);
    // What the alert says of it.
    [[nodiscard]] static QString refusal(const Container::InTheWay &inTheWay);
    // Checks the user's paths; when one is in the way, says so (one alert at a time, however
    // many sign-ins ask meanwhile) and returns true.
    static bool refuseWhatIsInTheWay(const QString &userId);
};
