#include "schedule/calendar/QX_LunarCalendar.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace {
struct LunarYear {
    int year;
    int newYear;  // yyyymmdd
    int leapMonth;  // 0: none
    int thirtyDayMonths;  // bit i: the i-th month in order, a leap month in its place, has 30 days
};

constexpr LunarYear kLunarYears[] = {
#include "schedule/calendar/QX_LunarYears.inc"
};

qint64 julianDayOf(int yyyymmdd) {
    return QDate(yyyymmdd / 10000, yyyymmdd / 100 % 100, yyyymmdd % 100).toJulianDay();
}

const std::array<qint64, std::size(kLunarYears)> &newYearDays() {
    static const auto days = [] {
        std::array<qint64, std::size(kLunarYears)> out{};
        for (std::size_t i = 0; i < out.size(); ++i) {
            out[i] = julianDayOf(kLunarYears[i].newYear);
        }
        return out;
    }();
    return days;
}

int monthCount(const LunarYear &year) { return year.leapMonth ? 13 : 12; }

int monthLength(const LunarYear &year, int index) { return (year.thirtyDayMonths >> index) & 1 ? 30 : 29; }

int yearLength(const LunarYear &year) {
    int days = 0;
    for (int i = 0; i < monthCount(year); ++i) {
        days += monthLength(year, i);
    }
    return days;
}
}  // namespace

std::optional<QX_LunarCalendar::Day> QX_LunarCalendar::dayOfDate(const QDate &date) {
    if (!date.isValid()) {
        return std::nullopt;
    }
    const qint64 julian = date.toJulianDay();
    const auto &starts = newYearDays();
    const auto after = std::upper_bound(starts.begin(), starts.end(), julian);
    if (after == starts.begin()) {
        return std::nullopt;
    }
    const std::size_t index = static_cast<std::size_t>(std::distance(starts.begin(), after) - 1);
    const LunarYear &year = kLunarYears[index];
    qint64 offset = julian - starts[index];
    if (offset >= yearLength(year)) {
        return std::nullopt;  // past the table's last year
    }
    for (int i = 0; i < monthCount(year); ++i) {
        const int length = monthLength(year, i);
        if (offset < length) {
            const bool leap = year.leapMonth && i == year.leapMonth;
            const int month = year.leapMonth && i >= year.leapMonth ? i : i + 1;
            return Day{year.year, month, leap, static_cast<int>(offset) + 1};
        }
        offset -= length;
    }
    return std::nullopt;
}
