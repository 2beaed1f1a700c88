#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

class QLabel;

// Date helpers shared by the screens. Gregorian calendar, the device time zone (the one weekday
// name function uses "Asia/Shanghai"), Unicode date-format patterns ("yyyy-MM-dd HH:mm").
// "No date" is an invalid QDateTime. Weekday numbers run from 1 Sunday to 7 Saturday.
class NSDate_Common final {
public:
    NSDate_Common() = delete;

    // Current time and conversions.
    [[nodiscard]] static QString nowTime(const QString &pattern);
    [[nodiscard]] static QString dateToString(const QDateTime &date, const QString &pattern);
    // The parsed instant moved forward by the zone's offset, so that read in GMT it shows the
    // wall-clock fields of the text.
    [[nodiscard]] static QDateTime stringToDate(const QString &text, const QString &pattern);
    [[nodiscard]] static QDateTime getLocationCurrentTime();
    [[nodiscard]] static bool isNOwYear(const QString &dateText);

    // Comparisons and differences.
    [[nodiscard]] static qint32 compareDate(const QString &a, const QString &b, const QString &pattern);
    [[nodiscard]] static qint64 calculateTimeIntervalWithDateString(const QString &a, const QString &b,
                                                                     const QString &pattern);
    [[nodiscard]] static double getStringTimeDiff(const QString &a, const QString &timeCurr);
    [[nodiscard]] static int compareOneDay(const QDateTime &a, const QDateTime &b);

    // Day and week arithmetic.
    [[nodiscard]] static QDateTime dayInTheCustomDate(const QDateTime &date, qint32 followingDays);
    [[nodiscard]] static QDateTime getDateInWeekFirstDay(const QDateTime &date);
    [[nodiscard]] static QString getNowWeek();
    [[nodiscard]] static std::optional<QString> getWeekDay(const QString &weekdayNumber);
    [[nodiscard]] static QString weekdayStringFromDate(const QDateTime &date);
    [[nodiscard]] static QString getOneDateWeek(qint64 year, qint64 month, qint64 day);
    [[nodiscard]] static QString getComesWeekWithDate(const QDateTime &date);
    [[nodiscard]] static QString compsWeek();
    [[nodiscard]] static QString secondToDate(double seconds);
    [[nodiscard]] static QString secondToMinute(double seconds);

    // Post-time label: "HH:mm" for a text of today, else the date; the label may be null.
    static QString dateFomateForItIsToday(const QString &dateTime, QLabel *dateLable);

    // Date-text rewriting between "yyyy-MM-dd", "yyyy.MM.dd" and "yyyy年M月d日".
    [[nodiscard]] static QString deleteZeroCharInMonthlyAndDaysWithString(const QString &text);
    [[nodiscard]] static QString deleteZeroCharInMonthlyAndDaysContentYearMouthDayWithString(const QString &text);
    [[nodiscard]] static QString deleteZeroCharDateWithDateString(const QString &text);
    [[nodiscard]] static QString addZeaoToDateWithDateString(const QString &text);
    [[nodiscard]] static QString addZeaoToDateWithYearMouthDayDateString(const QString &text);
    [[nodiscard]] static QString getWeekStringWithYearMouthDayDateString(const QString &text);

    // Weekday number (1 Sunday ... 7 Saturday) of a date in the device time zone.
    [[nodiscard]] static int weekdayNumber(const QDateTime &date);
};
