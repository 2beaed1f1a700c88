// QR codes read from pictures the user picks: the reader wrapper (quiet zone, grey conversion,
// zbar, the region of interest) on any picture.
//
// Input: byte 0 chooses the form of the rest.
//   even    an encoded picture as the album hands it over (PNG, JPEG, GIF, BMP, ...)
//   odd     raw grey pixels: byte 1 is the width - 1, the rest the rows
#include "FuzzApp.h"
#include "FuzzBytes.h"

#include "platform/qr/QRCodeReader.h"

#include <QBuffer>
#include <QImageReader>

#include <cstring>

namespace {
// Pictures larger than this cost seconds each in zbar and teach the reader nothing new.
constexpr int kQrFuzzMaxSide = 600;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzApp::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) {
        return 0;
    }
    QImage image;
    if (data[0] % 2 == 0) {
        QByteArray bytes = fuzzBytes(data + 1, size - 1);
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer);
        const QSize side = reader.size();
        if (!side.isValid() || side.width() > kQrFuzzMaxSide || side.height() > kQrFuzzMaxSide) {
            return 0;
        }
        image = reader.read();
    } else {
        const int width = data[1] + 1;
        const qsizetype pixels = qsizetype(size) - 2;
        const int height = int(qMin<qsizetype>(pixels / width, kQrFuzzMaxSide));
        if (height <= 0) {
            return 0;
        }
        image = QImage(width, height, QImage::Format_Grayscale8);
        for (int y = 0; y < height; ++y) {
            std::memcpy(image.scanLine(y), data + 2 + qsizetype(y) * width, size_t(width));
        }
    }
    for (const QString &text : QRCodeReader::decode(image)) {
        (void)text.size();
    }
    (void)QRCodeReader::decode(image, QRectF(0.25, 0.25, 0.5, 0.5));
    return 0;
}
