#include "ScheduleTestSupport.h"

#include "schedule/calendar/QX_RunningEventLayout.h"

using schedtest::entity;
using schedtest::occ;

namespace {
// The week of Sunday 7 August 2016, and c on a 375-point screen.
const QStringList kLayoutWeek = {"2016-08-07", "2016-08-08", "2016-08-09", "2016-08-10",
                                 "2016-08-11", "2016-08-12", "2016-08-13"};
constexpr double kLayoutC = 375.0 / 8.0;

QList<QX_RunningRootEntity> layoutRows(const QList<QJsonObject> &rows) {
    QList<QX_RunningRootEntity> out;
    for (const QJsonObject &row : rows) {
        out.append(entity(row));
    }
    return out;
}

void expectFrame(const QRectF &actual, const QRectF &expected) {
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}
}  // namespace

TEST(RunningEventLayout, TimedFramesByBeginAndDuration) {
    const double c = kLayoutC;
    struct Case {
        const char *begin;
        const char *end;
        double height;  // before the one-point margin
        int beginMinutes;  // minutes since midnight: where the frame starts, c points an hour
    };
    // A remainder of one to five minutes is drawn as five minutes.
    const Case cases[] = {
        {"08:00", "09:30", 1.5 * c, 480},       {"08:00", "08:03", 5 * c / 60, 480},
        {"08:00", "08:05", 5 * c / 60, 480},    {"08:00", "08:06", 6 * c / 60, 480},
        {"08:00", "09:02", c + 5 * c / 60, 480}, {"08:00", "09:10", c + 10 * c / 60, 480},
        {"08:00", "09:00", c, 480},             {"13:45", "14:15", 0.5 * c, 825},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(std::string(k.begin) + "-" + k.end);
        // Tuesday is day column 2.
        const QX_RunningEventLayout layout(layoutRows({occ("1", "1", "A", "2016-08-09", k.begin, k.end)}), kLayoutWeek, c);
        const auto &p = layout.placements().at(0);
        const double y = k.beginMinutes * c / 60;
        expectFrame(p.frame, QRectF(2 * c + 0.5, y + 0.5, c - 1, k.height - 1));
        EXPECT_TRUE(p.titled);
        EXPECT_FALSE(p.allDay);
    }
    // A morning event on Tuesday, 08:00-09:30, at (2c + 0.5, 8c + 0.5, c - 1, 1.5c - 1).
    const QX_RunningEventLayout tuesday(layoutRows({occ("1", "1", "A", "2016-08-09", "08:00", "09:30")}), kLayoutWeek, c);
    expectFrame(tuesday.placements().at(0).frame, QRectF(2 * c + 0.5, 8 * c + 0.5, c - 1, 1.5 * c - 1));
}

TEST(RunningEventLayout, OverlapListsAndSubColumns) {
    const double c = kLayoutC;
    struct Case {
        const char *name;
        QList<QJsonObject> rows;
        QList<QList<int>> lists;
        QList<QRectF> frames;
        QList<bool> titled;
    };
    const QString mon = QStringLiteral("2016-08-08");
    const QString tue = QStringLiteral("2016-08-09");
    const Case cases[] = {
        {"touching occurrences stay full width",
         {occ("1", "1", "A", mon, "08:00", "09:00"), occ("2", "2", "B", mon, "09:00", "10:00")},
         {{0}, {1}},
         {QRectF(c + 0.5, 8 * c + 0.5, c - 1, c - 1), QRectF(c + 0.5, 9 * c + 0.5, c - 1, c - 1)},
         {true, true}},
        {"two overlapping: halves, the first in the reply on the left",
         {occ("1", "1", "A", mon, "08:00", "10:00"), occ("2", "2", "B", mon, "09:00", "11:00")},
         {{0, 1}, {0, 1}},
         {QRectF(c + 0.5, 8 * c + 0.5, c / 2 - 1, 2 * c - 1), QRectF(c + c / 2 + 0.5, 9 * c + 0.5, c / 2 - 1, 2 * c - 1)},
         {false, false}},
        {"identical times: halves in reply order",
         {occ("1", "1", "A", mon, "08:00", "09:00"), occ("2", "2", "B", mon, "08:00", "09:00")},
         {{0, 1}, {0, 1}},
         {QRectF(c + 0.5, 8 * c + 0.5, c / 2 - 1, c - 1), QRectF(c + c / 2 + 0.5, 8 * c + 0.5, c / 2 - 1, c - 1)},
         {false, false}},
        {"a chain of three: thirds, the second and third share the middle third",
         {occ("1", "1", "A", mon, "08:00", "10:00"), occ("2", "2", "B", mon, "09:00", "11:00"),
          occ("3", "3", "C", mon, "10:30", "12:00")},
         {{0, 1}, {0, 1, 2}, {1, 2}},
         {QRectF(c + 0.5, 8 * c + 0.5, c / 3 - 1, 2 * c - 1), QRectF(c + c / 3 + 0.5, 9 * c + 0.5, c / 3 - 1, 2 * c - 1),
          QRectF(c + c / 3 + 0.5, 10.5 * c + 0.5, c / 3 - 1, 1.5 * c - 1)},
         {false, false, false}},
        {"an overlap on Monday leaves Tuesday full width",
         {occ("1", "1", "A", mon, "08:00", "10:00"), occ("2", "2", "B", mon, "09:00", "11:00"),
          occ("3", "3", "C", tue, "08:30", "10:30")},
         {{0, 1}, {0, 1}, {2}},
         {QRectF(c + 0.5, 8 * c + 0.5, c / 2 - 1, 2 * c - 1), QRectF(c + c / 2 + 0.5, 9 * c + 0.5, c / 2 - 1, 2 * c - 1),
          QRectF(2 * c + 0.5, 8.5 * c + 0.5, c - 1, 2 * c - 1)},
         {false, false, true}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const QX_RunningEventLayout layout(layoutRows(k.rows), kLayoutWeek, c);
        for (qsizetype i = 0; i < k.rows.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(layout.calculateRepeatCountOfEventsEntity(int(i)), k.lists[i]);
            expectFrame(layout.placements().at(i).frame, k.frames[i]);
            EXPECT_EQ(layout.placements().at(i).titled, k.titled[i]);
        }
    }
}

TEST(RunningEventLayout, AllDayRowsCountsAndOtherWeeks) {
    const double c = kLayoutC;
    const QString mon = QStringLiteral("2016-08-08");
    const QX_RunningEventLayout layout(
        layoutRows({occ("1", "1", "A", mon, "00:00", "23:59", "1"), occ("2", "2", "B", mon, "00:00", "23:59", "1"),
                    occ("3", "3", "C", "2016-08-10", "00:00", "23:59", "1"), occ("4", "4", "D", mon, "00:00", "23:59", "1"),
                    occ("5", "5", "E", "2016-08-20", "08:00", "09:00")}),
        kLayoutWeek, c);
    const auto &p = layout.placements();
    // Rows 0, 1 and 2 of the Monday column of the strip (day 1 at x = 2c); Wednesday row 0.
    expectFrame(p[0].frame, QRectF(2 * c + 0.5, 0.5, c - 1, c - 1));
    expectFrame(p[1].frame, QRectF(2 * c + 0.5, c + 0.5, c - 1, c - 1));
    expectFrame(p[2].frame, QRectF(4 * c + 0.5, 0.5, c - 1, c - 1));
    expectFrame(p[3].frame, QRectF(2 * c + 0.5, 2 * c + 0.5, c - 1, c - 1));
    EXPECT_TRUE(p[0].allDay);
    EXPECT_EQ(layout.calculateNumberOfEvent(), (QList<int>{0, 3, 0, 1, 0, 0, 0}));
    EXPECT_EQ(layout.calculateAllDaysMaxCount(), 3);
    EXPECT_TRUE(layout.calculateRepeatCountOfEventsEntity(0).isEmpty());
    // A date of another week lies beyond the seven columns.
    EXPECT_EQ(p[4].dayIndex, QX_RunningEventLayout::kOutsideWeek);
    EXPECT_GE(p[4].frame.x(), 7 * c);
}

TEST(RunningEventLayout, UnreadableTimesAndEndsBeforeBeginsStayVisible) {
    const double c = kLayoutC;
    const QX_RunningEventLayout layout(
        layoutRows({occ("1", "1", "A", "2016-08-08", "10:00", "09:00"), occ("2", "2", "B", "2016-08-09", "", ""),
                    occ("3", "3", "C", "2016-08-10", "xx:yy", "10:00")}),
        kLayoutWeek, c);
    // An end before the begin, and no times at all, draw a five-minute button.
    EXPECT_NEAR(layout.placements()[0].frame.height(), 5 * c / 60 - 1, 1e-9);
    EXPECT_NEAR(layout.placements()[1].frame.height(), 5 * c / 60 - 1, 1e-9);
    EXPECT_NEAR(layout.placements()[1].frame.y(), 0.5, 1e-9);
    EXPECT_NEAR(layout.placements()[2].frame.height(), 10 * c - 1, 1e-9);
}

// Times come from the server: one outside the day is held to the day's grid (hours in the
// millions would otherwise overflow the minute count).
TEST(RunningEventLayout, TimesOutsideTheDayAreHeldToTheGrid) {
    const double c = kLayoutC;
    struct Case {
        const char *time;
        int minutes;
    };
    const Case cases[] = {
        {"00:00", 0},       {"23:59", 23 * 60 + 59},     {"24:00", 24 * 60},      {"25:30", 24 * 60},
        {"-1:00", 0},       {"99999999:00", 24 * 60},    {"2147483647:59", 24 * 60},
        {"-2147483648:00", 0}, {"08:-30", 7 * 60 + 30},  {"8", 8 * 60},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.time);
        EXPECT_EQ(QX_RunningEventLayout::minutesOfTime(QString::fromLatin1(k.time)), k.minutes);
    }
    const QX_RunningEventLayout layout(
        layoutRows({occ("1", "1", "A", "2016-08-09", "-99999999:00", "99999999:00")}), kLayoutWeek, c);
    expectFrame(layout.placements().at(0).frame, QRectF(2 * c + 0.5, 0.5, c - 1, 24 * c - 1));
}
