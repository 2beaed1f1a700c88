#pragma once

#include <QImage>
#include <QRectF>
#include <QStringList>

// QR codes read from pictures with zbar: the texts of every QR symbol found, in zbar's order,
// each decoded from the character set zbar finds for it (the code's own declaration, Shift-JIS
// for Kanji mode, else what the bytes are: UTF-8 for the app's codes). Transparent parts of the
// picture count as white paper.
class QRCodeReader final {
public:
    QRCodeReader() = delete;

    [[nodiscard]] static QStringList decode(const QImage &image);
    // Only symbols whose centre lies inside `regionOfInterest` (normalised to the picture: 0..1
    // along its width and height).
    [[nodiscard]] static QStringList decode(const QImage &image, const QRectF &regionOfInterest);
};
