#pragma once

namespace ui {

// How many times longer the harness's waits (ui::waitFor, TestServer::waitForRequests) may take
// before they fail: BREVANTO_TEST_WAIT_SCALE (a whole number, 1 when unset), which the sanitizer
// runs set because every step is several times slower there. The limits only end a wait that will
// never succeed; no test measures time with them.
[[nodiscard]] int waitLimitScale();

}  // namespace ui
