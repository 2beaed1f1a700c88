#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QVector>
#include <optional>

// The modules of one QR code: `width` × `width`, row by row, true for dark.
struct QRCodeMatrix {
    int width = 0;
    QVector<bool> modules;

    [[nodiscard]] bool isDark(int row, int column) const {
        return modules.value(row * width + column, false);
    }
};

// QR codes made with libqrencode: the text's UTF-8 bytes as a string, automatic (smallest) version,
// error-correction level L, 8-bit mode, case-sensitive.
class QRCodeGenerator final {
public:
    QRCodeGenerator() = delete;

    // Nothing for an empty text, a text with a NUL character or one too long for any version.
    [[nodiscard]] static std::optional<QRCodeMatrix> encode(const QString &text);

    // A side × side picture: each dark module a `dark` square of side s = side / (n + 2·margin)
    // (n modules per side) at (s·(column + margin), s·(row + margin)); light modules and the
    // margin are `light`: white by default, so that a saved code reads in any reader (one that
    // drops transparency sees black where the paper should be). A null image for a text that
    // gives no code.
    [[nodiscard]] static QImage image(const QString &text, int side, int margin = 3,
                                      const QColor &dark = Qt::black,
                                      const QColor &light = Qt::white);
    [[nodiscard]] static QImage render(const QRCodeMatrix &matrix, int side, int margin = 3,
                                       const QColor &dark = Qt::black,
                                       const QColor &light = Qt::white);
};
