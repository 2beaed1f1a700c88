#pragma once

#include "schedule/calendar/QX_RunningRootEntity.h"

#include <QHash>
#include <QList>
#include <QRectF>
#include <QStringList>

// Where the occurrences of one week go: the pure part of the week view's layout. Timed
// occurrences are placed in the slot grid (day column d at x = d·c, hour row r at y = r·c),
// all-day occurrences in the all-day strip (day d at x = (d + 1)·c, row k at y = k·c).
//
// Overlap: the overlap list of a timed occurrence E is every timed occurrence of E's date, in
// list order (E included), that E contains, that contains E, or that starts or ends inside E;
// occurrences that only touch are not in each other's lists. A day whose largest list has n
// entries splits its column into n sub-columns; a button with a list of two or more takes the
// sub-column of its position in its own list and carries no text.
class QX_RunningEventLayout final {
public:
    struct Placement {
        QRectF frame;
        bool allDay = false;
        bool titled = true;  // false: a narrow button of an overlap, drawn without text
        int dayIndex = 0;    // 0 Sunday … 6 Saturday; kOutsideWeek for a date of another week
    };
    static constexpr int kOutsideWeek = 8;

    // `weekDates`: the seven "yyyy-MM-dd" dates of the shown week, Sunday first; `unit`: c.
    QX_RunningEventLayout(const QList<QX_RunningRootEntity> &events, const QStringList &weekDates, double unit);

    // hour × 60 + minute of two decimal texts (a text that does not read counts as 0), held to
    // the day: 0 to 24 × 60.
    [[nodiscard]] static int hourToMinuteWithHourString(const QString &hour, const QString &minute);
    // Minutes of an "HH:mm" text; 0 for an empty text.
    [[nodiscard]] static int minutesOfTime(const QString &time);

    // One placement per occurrence, in list order.
    [[nodiscard]] const QList<Placement> &placements() const { return placements_; }
    // Positions (in the list) of the overlap list of the occurrence at `index`; empty for an
    // all-day occurrence.
    [[nodiscard]] QList<int> calculateRepeatCountOfEventsEntity(int index) const;
    // The largest overlap-list size among the timed occurrences of that date (0 when none).
    [[nodiscard]] int maxRepeatEventCountWithDate(const QString &runDate) const;
    // For each of the seven dates (Sunday first), the number of all-day occurrences.
    [[nodiscard]] QList<int> calculateNumberOfEvent() const { return allDayCounts_; }
    [[nodiscard]] int calculateAllDaysMaxCount() const;

private:
    void computeOverlaps(const QList<QX_RunningRootEntity> &events);

    double unit_ = 0;
    QList<Placement> placements_;
    QList<QList<int>> overlaps_;      // per occurrence
    QHash<QString, int> maxPerDate_;  // runDate -> largest list size
    QList<int> allDayCounts_;
};
