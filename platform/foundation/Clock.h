#pragma once

#include <QDateTime>
#include <QtGlobal>

// "Now" for the whole app. Tests may fix it and move it on; otherwise it is the system clock.
class Clock final {
public:
    [[nodiscard]] static QDateTime now();
    [[nodiscard]] static qint64 nowMs();              // milliseconds since 1970
    [[nodiscard]] static double timeIntervalSince1970();  // seconds, with fraction

    static void setNow(const QDateTime &fixed);        // freezes the clock at this time
    static void advance(qint64 ms);                     // moves a frozen clock on
    static void useSystemClock();
    [[nodiscard]] static bool isFixed();
};
