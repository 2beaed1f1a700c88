#pragma once

#include <QString>

// One area row of the reference database. `areaLevel` is "1" province, "2" city, "3" district.
struct QX_CityEntity {
    QString areaCode;
    QString areaName;
    QString baiduCode;
    QString areaLevel;
    QString codeNo;  // filled by no lookup

    // Filling by key: keys the record does not have are ignored.
    void setValue(const QString &value, const QString &key) {
        if (key == QLatin1String("areaCode")) {
            areaCode = value;
        } else if (key == QLatin1String("areaName")) {
            areaName = value;
        } else if (key == QLatin1String("baiduCode")) {
            baiduCode = value;
        } else if (key == QLatin1String("areaLevel")) {
            areaLevel = value;
        } else if (key == QLatin1String("codeNo")) {
            codeNo = value;
        }
    }

    friend bool operator==(const QX_CityEntity &, const QX_CityEntity &) = default;
};
