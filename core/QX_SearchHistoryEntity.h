#pragma once

#include <QString>

// One remembered pick of a chooser. `searchPlace` tells the choosers apart: "1" the trade
// area's school chooser, "2" the education entries' school chooser, "3" their major chooser.
// A null field is stored as NULL.
struct QX_SearchHistoryEntity {
    QString searchSchoolName;  // the text shown in the history list
    QString searchPlace;
    QString schoolCorde;       // code of the school chosen with it
    QString areaName;          // "1", "2": the school's area name; "3": the major's name
    QString areaCode;          // "1", "2": the school's area code; "3": the major's code
    QString other2;
    QString other3;
    QString other4;
    QString other5;

    // Filling by key: keys the record does not have are ignored.
    void setValue(const QString &value, const QString &key) {
        if (QString *field = fieldFor(key)) {
            *field = value;
        }
    }

    friend bool operator==(const QX_SearchHistoryEntity &, const QX_SearchHistoryEntity &) = default;

private:
    QString *fieldFor(const QString &key) {
        if (key == QLatin1String("searchSchoolName")) return &searchSchoolName;
        if (key == QLatin1String("searchPlace")) return &searchPlace;
        if (key == QLatin1String("schoolCorde")) return &schoolCorde;
        if (key == QLatin1String("areaName")) return &areaName;
        if (key == QLatin1String("areaCode")) return &areaCode;
        if (key == QLatin1String("other2")) return &other2;
        if (key == QLatin1String("other3")) return &other3;
        if (key == QLatin1String("other4")) return &other4;
        if (key == QLatin1String("other5")) return &other5;
        return nullptr;
    }
};
