#include "platform/qr/QRCodeReader.h"

#include <QPainter>

#include <zbar.h>

#include <memory>

namespace {

// White border added around the picture, so that a code drawn to its edge keeps a quiet zone.
constexpr int kQRReaderBorder = 16;

}  // namespace

QStringList QRCodeReader::decode(const QImage &image) {
    return decode(image, QRectF(0, 0, 1, 1));
}

QStringList QRCodeReader::decode(const QImage &image, const QRectF &regionOfInterest) {
    QStringList texts;
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) {
        return texts;
    }
    QImage paper(image.width() + 2 * kQRReaderBorder, image.height() + 2 * kQRReaderBorder,
                 QImage::Format_RGB32);
    paper.fill(Qt::white);
    {
        QPainter painter(&paper);
        painter.drawImage(kQRReaderBorder, kQRReaderBorder, image);
    }
    const QImage grey = paper.convertToFormat(QImage::Format_Grayscale8);
    // zbar wants rows without padding.
    QByteArray pixels;
    pixels.reserve(qsizetype(grey.width()) * grey.height());
    for (int y = 0; y < grey.height(); ++y) {
        pixels.append(reinterpret_cast<const char *>(grey.constScanLine(y)), grey.width());
    }

    const std::unique_ptr<zbar::zbar_image_scanner_t, decltype(&zbar::zbar_image_scanner_destroy)> scanner(
        zbar::zbar_image_scanner_create(), &zbar::zbar_image_scanner_destroy);
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    // Not binary: zbar turns each code's text into UTF-8 from the character set it was written in.
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_BINARY, 0);
    const std::unique_ptr<zbar::zbar_image_t, decltype(&zbar::zbar_image_destroy)> frame(zbar::zbar_image_create(),
                                                                              &zbar::zbar_image_destroy);
    zbar::zbar_image_set_format(frame.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar::zbar_image_set_size(frame.get(), unsigned(grey.width()), unsigned(grey.height()));
    zbar::zbar_image_set_data(frame.get(), pixels.constData(), unsigned(pixels.size()), nullptr);
    if (zbar::zbar_scan_image(scanner.get(), frame.get()) <= 0) {
        return texts;
    }
    for (const zbar::zbar_symbol_t *symbol = zbar::zbar_image_first_symbol(frame.get()); symbol;
         symbol = zbar::zbar_symbol_next(symbol)) {
        if (zbar::zbar_symbol_get_type(symbol) != zbar::ZBAR_QRCODE) {
            continue;
        }
        const unsigned points = zbar::zbar_symbol_get_loc_size(symbol);
        if (points > 0) {
            double x = 0;
            double y = 0;
            for (unsigned i = 0; i < points; ++i) {
                x += zbar::zbar_symbol_get_loc_x(symbol, i);
                y += zbar::zbar_symbol_get_loc_y(symbol, i);
            }
            const QPointF centre((x / points - kQRReaderBorder) / image.width(),
                                 (y / points - kQRReaderBorder) / image.height());
            if (!regionOfInterest.contains(centre)) {
                continue;
            }
        }
        texts.append(QString::fromUtf8(zbar::zbar_symbol_get_data(symbol),
                                       qsizetype(zbar::zbar_symbol_get_data_length(symbol))));
    }
    return texts;
}
