#include "uikit/NSDate_Common.h"

#include "platform/foundation/Clock.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTimeZone>

#include <ctime>
#include "Text.h"

namespace {


// Sets the device time zone for one test and puts the previous one back.
class DeviceZone final {
public:
    explicit DeviceZone(const char *zone) : had_(qEnvironmentVariableIsSet("TZ")), old_(qgetenv("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~DeviceZone() {
        if (had_) {
            qputenv("TZ", old_);
        } else {
            qunsetenv("TZ");
        }
        tzset();
    }

private:
    bool had_;
    QByteArray old_;
};

class NSDateCommonTest : public ::testing::Test {
protected:
    void TearDown() override { Clock::useSystemClock(); }

    static QDateTime at(const char *zone, int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone(zone));
    }
};

TEST_F(NSDateCommonTest, DifferencesAndComparisonsOfTexts) {
    DeviceZone zone("Asia/Shanghai");
    EXPECT_EQ(NSDate_Common::getStringTimeDiff(t("2016-09-05 10:00:00"), t("2016-09-05 09:00:00")), 3600);
    EXPECT_EQ(NSDate_Common::getStringTimeDiff(t("2016-09-05 08:00:00"), t("2016-09-05 09:00:00")), 0);
    EXPECT_EQ(NSDate_Common::getStringTimeDiff(t("later"), t("2016-09-05 09:00:00")), 0);
    EXPECT_EQ(NSDate_Common::getStringTimeDiff(t("2016-09-05 10:00"), t("2016-09-05 09:00:00")), 0);

    const QString day = t("yyyy-MM-dd");
    EXPECT_EQ(NSDate_Common::compareDate(t("2016-09-05"), t("2016-09-06"), day), 1);
    EXPECT_EQ(NSDate_Common::compareDate(t("2016-09-06"), t("2016-09-05"), day), -1);
    EXPECT_EQ(NSDate_Common::compareDate(t("2016-09-05"), t("2016-09-05"), day), 0);
    EXPECT_EQ(NSDate_Common::compareDate(t("2016-09-05"), t("x"), day), 0);

    struct Interval {
        const char *a;
        const char *b;
        const char *pattern;
        qint64 days;
    } const intervals[] = {
        {"2016-09-05 08:00", "2016-09-05 22:00", "yyyy-MM-dd HH:mm", 0},
        {"2016-09-05 23:59", "2016-09-06 00:01", "yyyy-MM-dd HH:mm", 1},
        {"2016-09-06 00:01", "2016-09-05 23:59", "yyyy-MM-dd HH:mm", -1},
        {"2016年09月05日", "2016年09月08日", "yyyy年MM月dd日", 3},
        {"2015年12月31日", "2016年01月01日", "yyyy年MM月dd日", 1},
        {"bad", "2016年01月01日", "yyyy年MM月dd日", 0},
    };
    for (const Interval &c : intervals) {
        EXPECT_EQ(NSDate_Common::calculateTimeIntervalWithDateString(t(c.a), t(c.b), t(c.pattern)), c.days)
            << c.a << " -> " << c.b;
    }
}

TEST_F(NSDateCommonTest, TextsAndDatesConvertInTheDeviceZone) {
    for (const char *zoneName : {"Asia/Shanghai", "America/New_York"}) {
        SCOPED_TRACE(zoneName);
        DeviceZone zone(zoneName);
        const QDateTime instant = at(zoneName, 2016, 9, 5, 8, 30);
        EXPECT_EQ(NSDate_Common::dateToString(instant, t("yyyy-MM-dd HH:mm")), t("2016-09-05 08:30"));
        EXPECT_EQ(NSDate_Common::dateToString(instant, t("yyyy年M月d日 hh:mm")), t("2016年9月5日 08:30"));
        EXPECT_EQ(NSDate_Common::dateToString(QDateTime(), t("yyyy")), QString());
        // The parsed instant is moved by the zone's offset, so read in GMT it shows the text's fields.
        const QDateTime moved = NSDate_Common::stringToDate(t("2016-09-05 08:30"), t("yyyy-MM-dd HH:mm"));
        EXPECT_EQ(moved.toUTC().toString(t("yyyy-MM-dd HH:mm")), t("2016-09-05 08:30"));
        EXPECT_FALSE(NSDate_Common::stringToDate(t("2016-13-45"), t("yyyy-MM-dd")).isValid());

        Clock::setNow(instant);
        EXPECT_EQ(NSDate_Common::nowTime(t("MM-dd HH:mm")), t("09-05 08:30"));
        EXPECT_EQ(NSDate_Common::getLocationCurrentTime().toUTC().toString(t("HH:mm")), t("08:30"));
        EXPECT_TRUE(NSDate_Common::isNOwYear(t("2016-01-01")));
        EXPECT_FALSE(NSDate_Common::isNOwYear(t("2015-12-31")));
        EXPECT_FALSE(NSDate_Common::isNOwYear(t("201")));
        EXPECT_EQ(NSDate_Common::getNowWeek(), t("周一"));
    }
}

TEST_F(NSDateCommonTest, WeekStartsOnSundayMidnightAcrossMonthAndYearEnds) {
    for (const char *zoneName : {"Asia/Shanghai", "America/New_York", "UTC"}) {
        SCOPED_TRACE(zoneName);
        DeviceZone zone(zoneName);
        struct Case {
            QDateTime date;
            QDateTime sunday;
        } const cases[] = {
            {at(zoneName, 2016, 9, 4, 15, 30), at(zoneName, 2016, 9, 4)},
            {at(zoneName, 2016, 9, 10, 23, 59), at(zoneName, 2016, 9, 4)},
            {at(zoneName, 2016, 1, 2, 10, 0), at(zoneName, 2015, 12, 27)},
            {at(zoneName, 2016, 3, 1, 0, 0), at(zoneName, 2016, 2, 28)},
        };
        for (const Case &c : cases) {
            EXPECT_EQ(NSDate_Common::getDateInWeekFirstDay(c.date), c.sunday) << c.date.toString().toStdString();
            EXPECT_EQ(NSDate_Common::weekdayNumber(NSDate_Common::getDateInWeekFirstDay(c.date)), 1);
        }
        EXPECT_EQ(NSDate_Common::dayInTheCustomDate(at(zoneName, 2015, 12, 31, 9, 15), 1), at(zoneName, 2016, 1, 1, 9, 15));
        EXPECT_EQ(NSDate_Common::dayInTheCustomDate(at(zoneName, 2016, 3, 1, 9, 15), -1), at(zoneName, 2016, 2, 29, 9, 15));
    }
}

TEST_F(NSDateCommonTest, WeekdayNames) {
    DeviceZone zone("America/New_York");
    EXPECT_EQ(NSDate_Common::getWeekDay(t("1")), t("星期日"));
    EXPECT_EQ(NSDate_Common::getWeekDay(t("7")), t("星期六"));
    EXPECT_EQ(NSDate_Common::getWeekDay(t("8")), std::nullopt);
    EXPECT_EQ(NSDate_Common::getWeekDay(t("0")), std::nullopt);
    EXPECT_EQ(NSDate_Common::weekdayStringFromDate(QDateTime()), QString());
    // Sunday 20:00 in New York is already Monday in Shanghai, whose weekday the function names.
    EXPECT_EQ(NSDate_Common::weekdayStringFromDate(at("America/New_York", 2016, 9, 4, 20, 0)), t("星期一"));
    EXPECT_EQ(NSDate_Common::getOneDateWeek(2016, 9, 5), t("星期一"));
    EXPECT_EQ(NSDate_Common::getOneDateWeek(2016, 2, 29), t("星期一"));
    // Weeks of the Chinese calendar settings start on Monday; 1 January is always in week 1.
    EXPECT_EQ(NSDate_Common::getComesWeekWithDate(at("America/New_York", 2016, 1, 1, 12)), t("1"));
    EXPECT_EQ(NSDate_Common::getComesWeekWithDate(at("America/New_York", 2016, 1, 3, 12)), t("1"));
    EXPECT_EQ(NSDate_Common::getComesWeekWithDate(at("America/New_York", 2016, 1, 4, 12)), t("2"));
    // Next week's number minus one.
    Clock::setNow(at("America/New_York", 2016, 1, 4, 12));
    EXPECT_EQ(NSDate_Common::compsWeek(), t("2"));
}

TEST_F(NSDateCommonTest, ClockTextsOfSeconds) {
    DeviceZone zone("Asia/Shanghai");
    Clock::setNow(at("Asia/Shanghai", 2016, 9, 5, 8, 0));
    const std::pair<double, const char *> clock[] = {
        {65, "01:05"}, {3725, "01:02:05"}, {59, "00:59"}, {0, "00:00"}, {36000, "10:00:00"}, {90000, "01:00:00"},
    };
    for (const auto &[seconds, text] : clock) {
        EXPECT_EQ(NSDate_Common::secondToDate(seconds), t(text)) << seconds;
    }
    const std::pair<double, const char *> minutes[] = {{3600, "60"}, {3660, "60+"}, {59, "0"}, {600, "10"}};
    for (const auto &[seconds, text] : minutes) {
        EXPECT_EQ(NSDate_Common::secondToMinute(seconds), t(text)) << seconds;
    }
}

TEST_F(NSDateCommonTest, PostTimeShowsTheTimeOnlyForToday) {
    DeviceZone zone("Asia/Shanghai");
    QLabel label;
    struct Case {
        QDateTime now;
        const char *text;
        const char *shown;
    } const cases[] = {
        {at("Asia/Shanghai", 2016, 9, 5, 10), "2016-09-05 08:30:00", "08:30"},
        {at("Asia/Shanghai", 2016, 9, 5, 10), "2016-09-04 23:30", "2016-09-04"},
        {at("Asia/Shanghai", 2016, 12, 31, 23), "2016-12-31 22:15", "22:15"},
        {at("Asia/Shanghai", 2017, 1, 1, 0, 5), "2016-12-31 22:15", "2016-12-31"},
        {at("Asia/Shanghai", 2016, 9, 5, 10), "9-5", "9-5"},
    };
    for (const Case &c : cases) {
        Clock::setNow(c.now);
        EXPECT_EQ(NSDate_Common::dateFomateForItIsToday(t(c.text), &label), t(c.shown)) << c.text;
        EXPECT_EQ(label.text(), t(c.shown));
    }
    EXPECT_EQ(NSDate_Common::dateFomateForItIsToday(t("2016-09-05 08:30"), nullptr), t("08:30"));
}

TEST_F(NSDateCommonTest, DateTextRewrites) {
    struct Case {
        QString (*rewrite)(const QString &);
        const char *input;
        const char *output;
    } const cases[] = {
        {&NSDate_Common::deleteZeroCharInMonthlyAndDaysWithString, "2016-09-05", "2016-9-5"},
        {&NSDate_Common::deleteZeroCharInMonthlyAndDaysWithString, "2016-09-05 08:30", "2016-9-5 08:30"},
        {&NSDate_Common::deleteZeroCharInMonthlyAndDaysWithString, "2016-10-10", "2016-10-10"},
        {&NSDate_Common::deleteZeroCharInMonthlyAndDaysWithString, "2016.09.05", "2016.9.5"},
        {&NSDate_Common::deleteZeroCharInMonthlyAndDaysWithString, "20160905", "20160905"},
        {&NSDate_Common::deleteZeroCharInMonthlyAndDaysWithString, "2016年09月05日", "2016.9.5"},
        {&NSDate_Common::deleteZeroCharInMonthlyAndDaysWithString, "2016年09月05日 08:30", "2016.9.5. 8:30"},
        {&NSDate_Common::deleteZeroCharInMonthlyAndDaysWithString, "2016年09", "2016.9"},
        {&NSDate_Common::deleteZeroCharInMonthlyAndDaysWithString, "2016--05", "2016-5"},
        {&NSDate_Common::deleteZeroCharInMonthlyAndDaysWithString, "", ""},
        {&NSDate_Common::deleteZeroCharInMonthlyAndDaysContentYearMouthDayWithString, "2016年09月05日 星期一", "2016.9.5"},
        {&NSDate_Common::deleteZeroCharInMonthlyAndDaysContentYearMouthDayWithString, "2016-09-05", "2016-09-05"},
        {&NSDate_Common::deleteZeroCharDateWithDateString, "2016-09-05", "2016年9月5日"},
        {&NSDate_Common::deleteZeroCharDateWithDateString, "2016-10-10-7", "2016年10月10日7"},
        {&NSDate_Common::deleteZeroCharDateWithDateString, "2016年9月", "2016年9月"},
        {&NSDate_Common::addZeaoToDateWithDateString, "2016年9月5日 星期一", "2016-09-05"},
        {&NSDate_Common::addZeaoToDateWithDateString, "2016年12月25日", "2016-12-25"},
        {&NSDate_Common::addZeaoToDateWithDateString, "2016-12-25", "-00-00"},
        {&NSDate_Common::addZeaoToDateWithYearMouthDayDateString, "2016年9月5日 星期一", "2016年09月05日"},
        {&NSDate_Common::addZeaoToDateWithYearMouthDayDateString, "2016年12月25日", "2016年12月25日"},
        {&NSDate_Common::getWeekStringWithYearMouthDayDateString, "2016年9月5日 星期一", "星期一"},
        {&NSDate_Common::getWeekStringWithYearMouthDayDateString, "2016年9月5日", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.rewrite(t(c.input)), t(c.output)) << c.input;
    }
}

TEST_F(NSDateCommonTest, CompareOneDayReadsMonthDayAndTwelveHourTime) {
    DeviceZone zone("Asia/Shanghai");
    EXPECT_EQ(NSDate_Common::compareOneDay(at("Asia/Shanghai", 2016, 9, 6, 9), at("Asia/Shanghai", 2016, 9, 5, 9)), 1);
    EXPECT_EQ(NSDate_Common::compareOneDay(at("Asia/Shanghai", 2016, 9, 5, 9), at("Asia/Shanghai", 2016, 9, 6, 9)), -1);
    // The year is not compared, and "hh" reads 09:00 and 21:00 alike.
    EXPECT_EQ(NSDate_Common::compareOneDay(at("Asia/Shanghai", 2017, 9, 5, 9), at("Asia/Shanghai", 2016, 9, 5, 21)), 0);
}

}  // namespace
