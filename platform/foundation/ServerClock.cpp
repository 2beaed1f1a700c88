#include "platform/foundation/ServerClock.h"

#include "platform/foundation/Clock.h"

#include <algorithm>

namespace {

bool g_known = false;
qint64 g_offsetMs = 0;
qint64 g_lastMs = 0;  // the last time given out since the offset was learnt
// A correction that would turn the servers' time back by up to this much (what one answer in whole
// seconds cannot tell) holds it still until it has caught up, so that what is stamped later is never
// older; a larger one (the phone's clock was set back) is taken at once.
constexpr qint64 kServerClockHoldMs = 2000;

}  // namespace

qint64 ServerClock::nowMs() {
    const qint64 now = Clock::nowMs() + g_offsetMs;
    if (!g_known) {
        return now;
    }
    if (now < g_lastMs && g_lastMs - now <= kServerClockHoldMs) {
        return g_lastMs;
    }
    g_lastMs = now;
    return now;
}

qint64 ServerClock::offsetMs() {
    return g_offsetMs;
}

bool ServerClock::isKnown() {
    return g_known;
}

void ServerClock::learn(qint64 serverMs, qint64 askedMs, qint64 answeredMs, qint64 resolutionMs) {
    if (serverMs <= 0 || answeredMs < askedMs) {
        return;
    }
    const qint64 resolution = std::max<qint64>(resolutionMs, 1);
    // The offsets the answer allows: the server's moment lies within the round trip, and its time
    // within the resolution it was given to.
    const qint64 lowest = serverMs - answeredMs;
    const qint64 highest = serverMs + resolution - askedMs;
    if (g_known) {
        // The least change that fits the answer: one offset that fits is as true as another, and
        // every change moves what is stamped from now on.
        g_offsetMs = std::clamp(g_offsetMs, lowest, highest);
        return;
    }
    if (lowest <= 0 && 0 <= highest) {
        // The phone's clock agrees with the answer as far as the answer can tell: a clock kept to
        // the millisecond (as most are) knows the servers' time better than an answer in whole
        // seconds, which would put a live message up to half a second away from where the server
        // placed it among the messages it stamped.
        g_offsetMs = 0;
    } else {
        const qint64 middle = askedMs + (answeredMs - askedMs) / 2;
        g_offsetMs = serverMs + resolution / 2 - middle;
    }
    g_known = true;
}

void ServerClock::reset() {
    g_known = false;
    g_offsetMs = 0;
    g_lastMs = 0;
}
