#pragma once

#include <QString>

// A lookup row of the reference database: a school, a department, a major, a city or district,
// or a province (then `schoolName` is the province's name and `schoolCode` its area code).
// A lookup fills only the fields it names; the others stay null.
struct QX_SchoolEntity {
    QString schoolName;
    QString schoolCode;
    QString areaName;
    QString areaCode;
    QString departmentName;
    QString departmentCode;  // filled by no lookup
    QString majorName;
    QString majorCode;

    // Filling by key: keys the record does not have are ignored.
    void setValue(const QString &value, const QString &key) {
        if (key == QLatin1String("schoolName")) {
            schoolName = value;
        } else if (key == QLatin1String("schoolCode")) {
            schoolCode = value;
        } else if (key == QLatin1String("areaName")) {
            areaName = value;
        } else if (key == QLatin1String("areaCode")) {
            areaCode = value;
        } else if (key == QLatin1String("departmentName")) {
            departmentName = value;
        } else if (key == QLatin1String("departmentCode")) {
            departmentCode = value;
        } else if (key == QLatin1String("majorName")) {
            majorName = value;
        } else if (key == QLatin1String("majorCode")) {
            majorCode = value;
        }
    }

    friend bool operator==(const QX_SchoolEntity &, const QX_SchoolEntity &) = default;
};
