#pragma once

#include <QDate>
#include <QStringView>
#include <QTime>

#include <optional>

// A wall-clock moment written "yyyy-MM-dd HH:mm:ss" (as stores and servers write them), read by
// position into its date and time, with no time zone looked at. QDateTime's parser took tens of
// microseconds for each, and the local time it makes another look at the zone file: too much for
// the hundreds of a busy week. Nothing for text of any other form or an impossible date or time.
// Header only: the development server reads its stored times with it too.
struct WallClockText {
    QDate date;
    QTime time;
};

[[nodiscard]] inline std::optional<WallClockText> readWallClockText(QStringView text) {
    if (text.size() != 19 || text[4] != QLatin1Char('-') || text[7] != QLatin1Char('-') ||
        text[10] != QLatin1Char(' ') || text[13] != QLatin1Char(':') || text[16] != QLatin1Char(':')) {
        return std::nullopt;
    }
    const auto number = [text](qsizetype at, qsizetype length) {
        int value = 0;
        for (const QChar c : text.mid(at, length)) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
                return -1;
            }
            value = value * 10 + (c.unicode() - '0');
        }
        return value;
    };
    const int year = number(0, 4);
    const QDate date(year, number(5, 2), number(8, 2));
    const QTime time(number(11, 2), number(14, 2), number(17, 2));
    // A sign or other non-digit reads as -1, which QDate takes for the year 1 BC.
    if (year < 0 || !date.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    return WallClockText{date, time};
}
