#pragma once

#include <chrono>
#include <mutex>
#include <random>

// A seam for the tests' random-delay sweep (docs/testing.md): with BREVANTO_TEST_REPLY_DELAY set to
// "MAX" or "MAX:SEED" (milliseconds, a number), every reply of a loopback server (the tests' and the
// development server) and every piece the tests' relays carry waits a random 0 to MAX ms, so replies
// come late and out of the order they were asked in. Unset, empty or 0: no delay. Safe from any
// thread.
class RandomDelay final {
public:
    // The process's delay, read from the environment once.
    static RandomDelay &fromEnvironment();

    explicit RandomDelay(int maxMs, unsigned seed);
    RandomDelay(const RandomDelay &) = delete;
    RandomDelay &operator=(const RandomDelay &) = delete;

    [[nodiscard]] bool enabled() const { return maxMs_ > 0; }
    [[nodiscard]] int maxMs() const { return maxMs_; }
    // The next delay: 0 to maxMs.
    [[nodiscard]] std::chrono::milliseconds next();
    // Sleeps the next delay.
    void wait();

private:
    int maxMs_ = 0;
    std::mutex mutex_;
    std::mt19937 random_;
};
