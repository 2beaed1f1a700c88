#pragma once

#include <QTest>

namespace ui {

// How many times longer the harness's waits (ui::waitFor, ui::waitUntil, TestServer's waits, the
// reply gate's holds) may take before they give up: BREVANTO_TEST_WAIT_SCALE (a whole number, 1
// when unset), which the sanitizer runs set because every step is several times slower there. The
// limits only end a wait that will never succeed; no test measures time with them.
[[nodiscard]] int waitLimitScale();

// A limit of `ms` under the current scale.
[[nodiscard]] inline int scaledMs(int ms) {
    return ms * waitLimitScale();
}

// Runs the event loop until `predicate` holds; false once the scaled limit has passed. For
// callers that report the failure themselves (ASSERT_TRUE(ui::waitUntil(...)) << why).
template <typename Predicate>
[[nodiscard]] bool waitUntil(Predicate predicate, int timeoutMs = 5000) {
    return QTest::qWaitFor(predicate, scaledMs(timeoutMs));
}

}  // namespace ui
