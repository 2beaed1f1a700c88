#pragma once

#include <QString>

// A row of the job choosers: an industry direction or a position.
struct QX_FindJobSchoolEntity {
    QString schoolName;  // the industry's or position's display text
    QString codeNo;      // its code; a position's code begins with its industry's
    QString areaName;    // filled by no lookup
    // True on industry rows, false on position rows; the job choosers hide a row's tick while true.
    bool ifMakeFlage = false;

    friend bool operator==(const QX_FindJobSchoolEntity &, const QX_FindJobSchoolEntity &) = default;
};
