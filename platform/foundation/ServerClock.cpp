#include "platform/foundation/ServerClock.h"

#include "platform/foundation/Clock.h"

#include <algorithm>

namespace {

bool g_known = false;
qint64 g_offsetMs = 0;

}  // namespace

qint64 ServerClock::nowMs() {
    return Clock::nowMs() + g_offsetMs;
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
    const qint64 middle = askedMs + (answeredMs - askedMs) / 2;
    g_offsetMs = serverMs + std::max<qint64>(resolutionMs, 1) / 2 - middle;
    g_known = true;
}

void ServerClock::reset() {
    g_known = false;
    g_offsetMs = 0;
}
