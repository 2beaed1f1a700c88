#pragma once

// Connects the session and the messaging core to the screens and services above them: the first
// screens that the launch and the sign-in screens open, the messaging start of the launch, the
// launch's position upload, the call manager that the messaging hub starts and the member
// centre's posts of a roll call. Start-up installs it before the launch; programs that run parts
// of the app without its start-up (the tests) install it the same way.
#include "core/AppDelegate.h"

namespace AppWiring {
void install();
// The session's hooks that install() sets (a test wraps one of them and sets them itself).
[[nodiscard]] AppDelegate::Hooks sessionHooks();
}  // namespace AppWiring
