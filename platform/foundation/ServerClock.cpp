#include "platform/foundation/ServerClock.h"

#include "platform/foundation/Clock.h"

#include <algorithm>

namespace {

bool g_known = false;
// The servers' time less the monotonic clock's reading: constant while nothing new is learnt.
qint64 g_baseMs = 0;
qint64 g_lastMs = 0;  // the last time given out since the time was learnt
// A correction that would turn the servers' time back by up to this much (what one answer in whole
// seconds cannot tell) holds it still until it has caught up, so that what is stamped later is never
// older; a larger one is taken at once.
constexpr qint64 kServerClockHoldMs = 2000;

}  // namespace

qint64 ServerClock::nowMs() {
    if (!g_known) {
        return Clock::nowMs();
    }
    const qint64 now = Clock::monotonicMs() + g_baseMs;
    if (now < g_lastMs && g_lastMs - now <= kServerClockHoldMs) {
        return g_lastMs;
    }
    g_lastMs = now;
    return now;
}

qint64 ServerClock::offsetMs() {
    return g_known ? Clock::monotonicMs() + g_baseMs - Clock::nowMs() : 0;
}

bool ServerClock::isKnown() {
    return g_known;
}

void ServerClock::learn(qint64 serverMs, qint64 askedMs, qint64 answeredMs, qint64 resolutionMs) {
    if (serverMs <= 0 || answeredMs < askedMs) {
        return;
    }
    const qint64 resolution = std::max<qint64>(resolutionMs, 1);
    // The bases the answer allows: the server's moment lies within the round trip, and its time
    // within the resolution it was given to.
    const qint64 lowest = serverMs - answeredMs;
    const qint64 highest = serverMs + resolution - askedMs;
    if (g_known) {
        // The least change that fits the answer: one base that fits is as true as another, and
        // every change moves what is stamped from now on.
        g_baseMs = std::clamp(g_baseMs, lowest, highest);
        return;
    }
    const qint64 phone = Clock::nowMs() - Clock::monotonicMs();
    if (lowest <= phone && phone <= highest) {
        // The phone's clock agrees with the answer as far as the answer can tell: a clock kept to
        // the millisecond (as most are) knows the servers' time better than an answer in whole
        // seconds, which would put a live message up to half a second away from where the server
        // placed it among the messages it stamped.
        g_baseMs = phone;
    } else {
        const qint64 middle = askedMs + (answeredMs - askedMs) / 2;
        g_baseMs = serverMs + resolution / 2 - middle;
    }
    g_known = true;
}

void ServerClock::reset() {
    g_known = false;
    g_baseMs = 0;
    g_lastMs = 0;
}
