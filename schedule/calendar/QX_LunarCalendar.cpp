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

qint64 lunarJulianDayOf(int yyyymmdd) {
    return QDate(yyyymmdd / 10000, yyyymmdd / 100 % 100, yyyymmdd % 100).toJulianDay();
}

const std::array<qint64, std::size(kLunarYears)> &lunarNewYearDays() {
    static const auto days = [] {
        std::array<qint64, std::size(kLunarYears)> out{};
        for (std::size_t i = 0; i < out.size(); ++i) {
            out[i] = lunarJulianDayOf(kLunarYears[i].newYear);
        }
        return out;
    }();
    return days;
}

int lunarMonthCount(const LunarYear &year) { return year.leapMonth ? 13 : 12; }

int lunarMonthLength(const LunarYear &year, int index) { return (year.thirtyDayMonths >> index) & 1 ? 30 : 29; }

int lunarYearLength(const LunarYear &year) {
    int days = 0;
    for (int i = 0; i < lunarMonthCount(year); ++i) {
        days += lunarMonthLength(year, i);
    }
    return days;
}
}  // namespace

std::optional<QX_LunarCalendar::Day> QX_LunarCalendar::dayOfDate(const QDate &date) {
    if (!date.isValid()) {
        return std::nullopt;
    }
    const qint64 julian = date.toJulianDay();
    const auto &starts = lunarNewYearDays();
    const auto after = std::upper_bound(starts.begin(), starts.end(), julian);
    if (after == starts.begin()) {
        return std::nullopt;
    }
    const std::size_t index = static_cast<std::size_t>(std::distance(starts.begin(), after) - 1);
    const LunarYear &year = kLunarYears[index];
    qint64 offset = julian - starts[index];
    if (offset >= lunarYearLength(year)) {
        return std::nullopt;  // past the table's last year
    }
    for (int i = 0; i < lunarMonthCount(year); ++i) {
        const int length = lunarMonthLength(year, i);
        if (offset < length) {
            const bool leap = year.leapMonth && i == year.leapMonth;
            const int month = year.leapMonth && i >= year.leapMonth ? i : i + 1;
            return Day{year.year, month, leap, static_cast<int>(offset) + 1};
        }
        offset -= length;
    }
    return std::nullopt;
}
