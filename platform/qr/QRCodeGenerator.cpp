#include "platform/qr/QRCodeGenerator.h"

#include <QPainter>

#include <qrencode.h>

#include <memory>

std::optional<QRCodeMatrix> QRCodeGenerator::encode(const QString &text) {
    const QByteArray bytes = text.toUtf8();
    if (bytes.isEmpty() || bytes.contains('\0')) {
        return std::nullopt;
    }
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString(bytes.constData(), 0, QR_ECLEVEL_L, QR_MODE_8, 1), &QRcode_free);
    if (!code || code->width <= 0) {
        return std::nullopt;
    }
    QRCodeMatrix matrix;
    matrix.width = code->width;
    matrix.modules.resize(qsizetype(code->width) * code->width);
    for (qsizetype i = 0; i < matrix.modules.size(); ++i) {
        matrix.modules[i] = (code->data[i] & 1) != 0;
    }
    return matrix;
}

QImage QRCodeGenerator::render(const QRCodeMatrix &matrix, int side, int margin, const QColor &dark,
                               const QColor &light) {
    if (matrix.width <= 0 || side <= 0 || margin < 0) {
        return {};
    }
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(light);
    const double module = double(side) / double(matrix.width + 2 * margin);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(dark);
    for (int row = 0; row < matrix.width; ++row) {
        for (int column = 0; column < matrix.width; ++column) {
            if (matrix.isDark(row, column)) {
                painter.drawRect(QRectF(module * (column + margin), module * (row + margin), module, module));
            }
        }
    }
    painter.end();
    return image;
}

QImage QRCodeGenerator::image(const QString &text, int side, int margin, const QColor &dark,
                              const QColor &light) {
    const auto matrix = encode(text);
    return matrix ? render(*matrix, side, margin, dark, light) : QImage();
}
