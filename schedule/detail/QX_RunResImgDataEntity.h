#pragma once

#include <QJsonObject>
#include <QString>

// One file the common file module took in an upload, from the "data" object of its reply; every
// field is text (a number becomes its decimal text, a missing key leaves the field empty).
struct QX_RunResImgDataEntity {
    QString fileName;  // the name the file module stored it under
    QString filePath;  // its path on the file module
    QString fileSize;  // its size as the file module gives it

    [[nodiscard]] static QX_RunResImgDataEntity fromReply(const QJsonObject &reply);
    bool operator==(const QX_RunResImgDataEntity &) const = default;
};
