#pragma once

#include <QByteArray>
#include <QString>

// One processed photo, ready for upload.
struct QX_PhotoDataModel {
    QByteArray imgData;  // JPEG
    QString imgName;     // "yyyyMMddHHmmss.jpg" in local time; later photos of the same second get "_1", "_2"...
};
