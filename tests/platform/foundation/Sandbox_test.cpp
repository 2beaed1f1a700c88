/*
 * Checks the state a test finds at its start: an empty documents folder under the sandbox's home,
 * a clock that is not fixed, a zone eight hours ahead of UTC and a set font.
 */
#include "support/Sandbox.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Container.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFont>

TEST(Sandbox, EachTestStartsInAFreshContainerOnShanghaiTime) {
    EXPECT_FALSE(Sandbox::homePath().isEmpty());
    EXPECT_EQ(Container::home(), QDir(Sandbox::homePath()).absolutePath());
    EXPECT_TRUE(QDir(Container::documents()).isEmpty());
    EXPECT_FALSE(Clock::isFixed());
    EXPECT_EQ(QDateTime::fromSecsSinceEpoch(0).offsetFromUtc(), 8 * 3600);
    EXPECT_EQ(QApplication::font().family(), "Noto Sans CJK SC");
}
