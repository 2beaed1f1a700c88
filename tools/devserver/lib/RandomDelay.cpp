#include "tools/devserver/lib/RandomDelay.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <thread>
#include <unistd.h>

RandomDelay &RandomDelay::fromEnvironment() {
    static RandomDelay delay = [] {
        const QList<QByteArray> parts = qgetenv("BREVANTO_TEST_REPLY_DELAY").split(':');
        const int maxMs = qMax(0, parts.value(0).toInt());
        bool seeded = false;
        const unsigned seed = parts.value(1).toUInt(&seeded);
        // Each process of a sweep draws its own delays from the sweep's seed.
        return RandomDelay(maxMs, seeded ? seed + unsigned(::getpid()) : std::random_device{}());
    }();
    return delay;
}

RandomDelay::RandomDelay(int maxMs, unsigned seed) : maxMs_(maxMs), random_(seed) {}

std::chrono::milliseconds RandomDelay::next() {
    if (maxMs_ <= 0) {
        return std::chrono::milliseconds(0);
    }
    const std::lock_guard lock(mutex_);
    return std::chrono::milliseconds(std::uniform_int_distribution<int>(0, maxMs_)(random_));
}

void RandomDelay::wait() {
    if (enabled()) {
        std::this_thread::sleep_for(next());
    }
}
