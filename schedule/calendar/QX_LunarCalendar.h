#pragma once

#include <QDate>

#include <optional>

// The Chinese lunar calendar of the years 1900 to 2100, read from a published table of the
// lunar years (New Year, leap month, month lengths) rather than calculated: the official
// calendar is itself a table, and a calculation of new moons near midnight can be a day off.
class QX_LunarCalendar final {
public:
    struct Day {
        int year = 0;  // the lunar year, numbered as the Gregorian year its New Year falls in
        int month = 0;  // 1 to 12; a leap month has the number of the month it repeats
        bool leap = false;
        int day = 0;  // 1 to 30
        bool operator==(const Day &) const = default;
    };

    // The lunar day of a Gregorian date; nothing outside the table (before 1900-01-31 or after
    // the last day of lunar 2100, 2101-01-28).
    [[nodiscard]] static std::optional<Day> dayOfDate(const QDate &date);
};
