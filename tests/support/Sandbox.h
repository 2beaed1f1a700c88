#pragma once

#include <QString>

#include <functional>

// Per-test isolation for the test programs: before every test a fresh temporary container, a fresh
// settings store, an empty notification centre, the bundle's deployment settings, the system clock,
// a network that is there (ScriptedReachability), a 375 x 667 phone screen, no pending main-queue work
// and the time zone Asia/Shanghai; after it the container is removed.
namespace Sandbox {
// Singletons outside the foundation register how to reset themselves; hooks run before every test,
// after the built-in resets, in the order they were added.
void addResetHook(std::function<void()> hook);
// Installs the per-test listener into GoogleTest (TestMain does this once).
void install();
// The current test's container home folder.
[[nodiscard]] QString homePath();
}  // namespace Sandbox
