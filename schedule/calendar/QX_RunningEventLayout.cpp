#include "schedule/calendar/QX_RunningEventLayout.h"

#include <algorithm>

namespace {
bool runLayoutIsTimed(const QX_RunningRootEntity &e) {
    return e.isAllDay == QLatin1String("0");
}
}  // namespace

int QX_RunningEventLayout::hourToMinuteWithHourString(const QString &hour, const QString &minute) {
    // The texts come from the server. A time outside the day is held to the day's grid, where
    // its button stays visible and can be tapped (and hours in the millions cannot overflow).
    const qint64 minutes = qint64(hour.toInt()) * 60 + minute.toInt();
    return int(qBound(qint64(0), minutes, qint64(24 * 60)));
}

int QX_RunningEventLayout::minutesOfTime(const QString &time) {
    if (time.isEmpty()) {
        return 0;
    }
    const qsizetype colon = time.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        return hourToMinuteWithHourString(time, QString());
    }
    return hourToMinuteWithHourString(time.left(colon), time.mid(colon + 1));
}

QX_RunningEventLayout::QX_RunningEventLayout(const QList<QX_RunningRootEntity> &events,
                                             const QStringList &weekDates, double unit)
    : unit_(unit), allDayCounts_(7, 0) {
    computeOverlaps(events);
    const double c = unit_;
    QHash<int, int> allDayRows;  // day index -> all-day buttons placed so far
    int day = 0;
    placements_.reserve(events.size());
    for (qsizetype p = 0; p < events.size(); ++p) {
        const QX_RunningRootEntity &e = events[p];
        if (!e.runDate.isEmpty()) {
            const qsizetype found = weekDates.indexOf(e.runDate);
            day = found < 0 ? kOutsideWeek : int(found);
        }
        Placement placement;
        placement.dayIndex = day;
        if (e.isAllDay == QLatin1String("1")) {
            const int row = allDayRows.value(day, 0);
            allDayRows[day] = row + 1;
            placement.allDay = true;
            placement.frame = QRectF((day + 1) * c + 0.5, row * c + 0.5, c - 1, c - 1);
            placements_.append(placement);
            continue;
        }
        const int begin = minutesOfTime(e.beginTime);
        const int end = minutesOfTime(e.endTime);
        const double y = (begin / 60) * c + (begin % 60) * c / 60.0;
        const int duration = end - begin;
        const int hours = duration / 60;
        int rest = duration % 60;
        if (rest >= 1 && rest <= 5) {
            rest = 5;
        }
        double height = hours * c + rest * c / 60.0;
        // An occurrence that ends at or before its begin is drawn like a five-minute one, so it
        // stays visible and can be tapped.
        if (height < 5 * c / 60.0) {
            height = 5 * c / 60.0;
        }
        const QList<int> &overlap = overlaps_[p];
        if (overlap.size() >= 2) {
            const int columns = std::max(1, maxPerDate_.value(e.runDate, 1));
            const double sub = c / columns;
            const int position = int(overlap.indexOf(int(p)));
            placement.frame = QRectF(day * c + position * sub + 0.5, y + 0.5, sub - 1, height - 1);
            placement.titled = false;
        } else {
            placement.frame = QRectF(day * c + 0.5, y + 0.5, c - 1, height - 1);
        }
        placements_.append(placement);
    }
    for (const QX_RunningRootEntity &e : events) {
        if (e.isAllDay == QLatin1String("1")) {
            const qsizetype i = weekDates.indexOf(e.runDate);
            if (i >= 0 && i < 7) {
                ++allDayCounts_[i];
            }
        }
    }
}

void QX_RunningEventLayout::computeOverlaps(const QList<QX_RunningRootEntity> &events) {
    overlaps_ = QList<QList<int>>(events.size());
    QHash<QString, QList<int>> timedByDate;
    for (qsizetype i = 0; i < events.size(); ++i) {
        if (runLayoutIsTimed(events[i])) {
            timedByDate[events[i].runDate].append(int(i));
        }
    }
    for (auto it = timedByDate.cbegin(); it != timedByDate.cend(); ++it) {
        const QList<int> &day = it.value();
        QList<int> begins;
        QList<int> ends;
        for (int i : day) {
            begins.append(minutesOfTime(events[i].beginTime));
            ends.append(minutesOfTime(events[i].endTime));
        }
        int largest = 0;
        for (qsizetype a = 0; a < day.size(); ++a) {
            const int b = begins[a];
            const int c = ends[a];
            QList<int> list;
            for (qsizetype o = 0; o < day.size(); ++o) {
                const int t = begins[o];
                const int end = ends[o];
                const bool containsOther = b <= t && c >= end;
                const bool insideOther = b >= t && c <= end;
                const bool otherEndsInside = b < end && end <= c;
                const bool otherStartsInside = b <= t && t < c;
                if (containsOther || insideOther || otherEndsInside || otherStartsInside) {
                    list.append(day[o]);
                }
            }
            largest = std::max(largest, int(list.size()));
            overlaps_[day[a]] = list;
        }
        maxPerDate_.insert(it.key(), largest);
    }
}

QList<int> QX_RunningEventLayout::calculateRepeatCountOfEventsEntity(int index) const {
    return overlaps_.value(index);
}

int QX_RunningEventLayout::maxRepeatEventCountWithDate(const QString &runDate) const {
    return maxPerDate_.value(runDate, 0);
}

int QX_RunningEventLayout::calculateAllDaysMaxCount() const {
    return *std::max_element(allDayCounts_.cbegin(), allDayCounts_.cend());
}
