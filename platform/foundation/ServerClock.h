#pragma once

#include <QtGlobal>

// The servers' time, as this phone last learnt it. The phone's own clock (Clock) may be set
// wrong by any amount, and set again while the app runs; what the servers stamp (a message that
// waited at the messaging server, a roll call's start) is on their clock. The servers' time is
// learnt from what a server says of its time in a reply, and runs on from there on the monotonic
// clock (Clock::monotonicMs), so that a later setting of the phone's clock changes nothing of it.
// An age of something the server stamped is measured against nowMs() here, never against the
// phone's clock. Until a server has said its time the phone's clock stands in.
class ServerClock final {
public:
    // The servers' time now, in milliseconds since 1970. Once learnt it does not go back by a
    // correction of what was learnt (it stands still until it has caught up), so what is stamped
    // later is never older.
    [[nodiscard]] static qint64 nowMs();
    // How far the servers' clock is ahead of the phone's now (negative: behind); 0 until learnt.
    [[nodiscard]] static qint64 offsetMs();
    [[nodiscard]] static bool isKnown();

    // A server said its time was `serverMs` in the answer to a request sent at `askedMs` and
    // answered at `answeredMs` (both on the monotonic clock). `resolutionMs` is how finely the
    // server gave it (1000 for a time in whole seconds, which it truncated): a first answer the
    // phone's own clock fits keeps the phone's clock, another is taken as the middle of the round
    // trip and of that second; a later answer moves the time only as far as it must to fit that
    // answer.
    static void learn(qint64 serverMs, qint64 askedMs, qint64 answeredMs, qint64 resolutionMs = 1);

    // Forgets what was learnt (a test's fresh process).
    static void reset();
};
