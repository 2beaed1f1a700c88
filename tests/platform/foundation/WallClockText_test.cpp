/*
 * Checks that readWallClockText gives a date and a time for one fixed layout and an empty optional
 * for anything else.
 */
#include "platform/foundation/WallClockText.h"

#include <gtest/gtest.h>

#include <QString>

// The calendar counts as well as the layout: February 29 is read in 2024 but not in 2023. The row
// "2016-9-13 19:05:30 " has the right length, 19 characters, so length alone cannot decide.
TEST(WallClockText, ReadsOnlyTheOneFormAndPossibleMoments) {
    struct Case {
        const char *text;
        bool read;
        QDate date;
        QTime time;
    };
    const Case cases[] = {
        {"2016-09-13 19:05:30", true, QDate(2016, 9, 13), QTime(19, 5, 30)},
        {"2024-02-29 00:00:00", true, QDate(2024, 2, 29), QTime(0, 0)},
        {"2023-02-29 00:00:00", false, {}, {}},
        {"2016-09-13 24:00:00", false, {}, {}},
        {"2016-09-13 19:05", false, {}, {}},
        {"2016-9-13 19:05:30 ", false, {}, {}},
        {"2016/09/13 19:05:30", false, {}, {}},
        {"2016-09-13T19:05:30", false, {}, {}},
        {"2016-09-1a 19:05:30", false, {}, {}},
        {"+016-09-13 19:05:30", false, {}, {}},
        {"", false, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<WallClockText> read = readWallClockText(QString::fromLatin1(c.text));
        ASSERT_EQ(read.has_value(), c.read);
        if (read) {
            EXPECT_EQ(read->date, c.date);
            EXPECT_EQ(read->time, c.time);
        }
    }
}
