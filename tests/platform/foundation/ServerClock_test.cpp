// The servers' time as the phone learns it from answers in whole seconds: a later answer moves the
// learnt difference only as far as it must, and what the phone stamps later is never older.
#include "platform/foundation/Clock.h"
#include "platform/foundation/ServerClock.h"

#include <gtest/gtest.h>

namespace {

struct Relearn {
    const char *name;
    qint64 serverMs;  // the second answer's time, asked at 10,000 and answered at 10,100
    qint64 offsetMs;  // the learnt difference after it
    qint64 nowMs;     // the servers' time the phone gives at 10,100, right after it
};

void PrintTo(const Relearn &relearn, std::ostream *out) {
    *out << relearn.name;
}

class ServerClockRelearn : public ::testing::TestWithParam<Relearn> {};

// The first answer: 10,000,000 in whole seconds, asked at 0 and answered at 100, taken as the
// middle of the round trip and of the second: 10,000,500 at 50.
TEST_P(ServerClockRelearn, ALaterAnswerMovesTheTimeAsLittleAsItMustAndNeverBack) {
    Clock::setNowMs(100);
    ServerClock::learn(10'000'000, 0, 100, 1000);
    ASSERT_EQ(ServerClock::offsetMs(), 10'000'450);
    Clock::setNowMs(10'000);
    EXPECT_EQ(ServerClock::nowMs(), 10'010'450);
    Clock::setNowMs(10'100);
    ServerClock::learn(GetParam().serverMs, 10'000, 10'100, 1000);
    EXPECT_EQ(ServerClock::offsetMs(), GetParam().offsetMs);
    EXPECT_EQ(ServerClock::nowMs(), GetParam().nowMs);
    ServerClock::reset();
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ServerClockRelearn,
    ::testing::Values(
        // 10,010,000 in whole seconds allows 9,999,900 to 10,001,000: the difference learnt fits.
        Relearn{"Consistent", 10'010'000, 10'000'450, 10'010'550},
        // 10,009,000 allows 9,998,900 to 10,000,000: back by 450, and the time given out stands
        // still (at 10,010,450, given out at 10,000) until it has caught up.
        Relearn{"Behind", 10'009'000, 10'000'000, 10'010'450},
        // 10,012,000 allows 10,001,900 to 10,003,000.
        Relearn{"Ahead", 10'012'000, 10'001'900, 10'012'000},
        // The phone's clock was set an hour ahead: taken at once.
        Relearn{"PhoneAnHourAhead", 6'410'000, 6'401'000, 6'411'100}),
    [](const ::testing::TestParamInfo<Relearn> &info) { return std::string(info.param.name); });

struct FirstAnswer {
    const char *name;
    qint64 serverMs;  // the answer's time in whole seconds, asked at 10,000,200 and answered at 10,000,300
    qint64 offsetMs;
};

void PrintTo(const FirstAnswer &answer, std::ostream *out) {
    *out << answer.name;
}

class ServerClockFirstAnswer : public ::testing::TestWithParam<FirstAnswer> {};

// A phone whose clock is right keeps it to the millisecond: a live message taken in at 10,000,300
// is stamped then, not half a second later, where it would sort after what the server stamped
// after it. A clock the answer cannot fit is set by the middle of the round trip and the second.
TEST_P(ServerClockFirstAnswer, KeepsThePhonesClockWhereTheAnswerAllowsIt) {
    Clock::setNowMs(10'000'300);
    ServerClock::learn(GetParam().serverMs, 10'000'200, 10'000'300, 1000);
    EXPECT_EQ(ServerClock::offsetMs(), GetParam().offsetMs);
    ServerClock::reset();
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ServerClockFirstAnswer,
    ::testing::Values(
        // 10,000,000 allows -300 to 800.
        FirstAnswer{"PhoneRight", 10'000'000, 0},
        // 9,999,000 allows -1,300 to -200: 9,999,500 at 10,000,250.
        FirstAnswer{"PhoneASecondAhead", 9'999'000, -750},
        // 13,600,000 allows 3,599,700 to 3,600,800.
        FirstAnswer{"PhoneAnHourBehind", 13'600'000, 3'600'250}),
    [](const ::testing::TestParamInfo<FirstAnswer> &info) { return std::string(info.param.name); });

// The phone's clock is set an hour back, or 50 minutes on, while the app runs: the servers' time
// runs on as it did, and only how far it stands from the phone's clock changes.
TEST(ServerClockWallClockSet, ASettingOfThePhonesClockChangesNothingOfTheServersTime) {
    for (const qint64 step : {qint64(-3600 * 1000), qint64(50 * 60 * 1000)}) {
        SCOPED_TRACE(step);
        Clock::useSystemClock();
        // The server says it is 10 minutes later than the phone's clock, as a precise answer.
        const qint64 asked = Clock::monotonicMs();
        const qint64 serverNow = Clock::nowMs() + 600 * 1000;
        ServerClock::learn(serverNow, asked, Clock::monotonicMs());
        const qint64 before = ServerClock::nowMs();
        ASSERT_LE(qAbs(ServerClock::offsetMs() - 600 * 1000), 50);

        Clock::setSystemOffset(step);
        const qint64 after = ServerClock::nowMs();
        EXPECT_GE(after, before);
        EXPECT_LE(after - before, 1000);
        EXPECT_LE(qAbs(ServerClock::offsetMs() - (600 * 1000 - step)), 50);
        ServerClock::reset();
    }
    Clock::useSystemClock();
}

}  // namespace
