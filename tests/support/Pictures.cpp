/*
 * Makes small picture files, some byte by byte and some through Qt's writers, and patches finished
 * ones so that their headers claim another size or orientation. The PNG path fills raw rows,
 * compresses them and wraps them in chunks with checksums; claimingSize() needs the same checksum
 * again after it changes a PNG header. The last part keeps background decoding jobs waiting on a
 * semaphore that they share with their holder.
 */
#include "Pictures.h"

#include "platform/ui/ImageDecoder.h"

#include <QImageWriter>
#include <QSemaphore>
#include <QtEndian>

#include <array>
#include <utility>
#include <cstring>

namespace {

// The CRC-32 that ends every PNG chunk, taken one table lookup per byte. The table is built on the
// first call and kept.
quint32 picturesCrc(const QByteArray &bytes) {
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> made{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            made[n] = c;
        }
        return made;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc = table[(crc ^ quint8(byte)) & 0xFF] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

QByteArray picturesBigEndian(quint32 value) {
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

// The length counts the data alone, while the checksum covers the type and the data. An empty IEND
// therefore has length 0 and a checksum over its four letters.
QByteArray picturesPngChunk(const char *type, const QByteArray &data) {
    const QByteArray typed = QByteArray(type, 4) + data;
    return picturesBigEndian(quint32(data.size())) + typed + picturesBigEndian(picturesCrc(typed));
}

// One row of `width` pixels of `colour` per line, behind its filter byte (none).
void picturesAppendRows(QByteArray &raw, int width, int rows, QRgb colour) {
    // Widened before the multiplication, so that the sizes of large pictures are not worked out in
    // int.
    const qsizetype row = 1 + qsizetype(width) * 3;
    const qsizetype at = raw.size();
    // The new bytes start as 0xff, which is already white: a white row then needs only its filter
    // byte set, and the pixel loop is skipped.
    raw.resize(at + row * rows, '\xff');
    const char rgb[3] = {char(qRed(colour)), char(qGreen(colour)), char(qBlue(colour))};
    char *data = raw.data() + at;
    for (int i = 0; i < rows; ++i) {
        char *line = data + i * row;
        line[0] = '\0';
        if (colour != qRgb(255, 255, 255)) {
            for (qsizetype x = 0; x < qsizetype(width); ++x) {
                std::memcpy(line + 1 + x * 3, rgb, 3);
            }
        }
    }
}

void picturesPutLittle16(QByteArray &bytes, int at, int value) {
    bytes[at] = char(value & 0xFF);
    bytes[at + 1] = char((value >> 8) & 0xFF);
}

void picturesPutBig16(QByteArray &bytes, qsizetype at, int value) {
    bytes[at] = char((value >> 8) & 0xFF);
    bytes[at + 1] = char(value & 0xFF);
}

}  // namespace

namespace ui {

QByteArray rgbPng(QSize size, bool interlaced, QRgb colour) {
    QByteArray raw;
    if (!interlaced) {
        picturesAppendRows(raw, size.width(), size.height(), colour);
    } else {
        // Adam7: seven passes over the picture, each its own rows of the pixels it takes.
        const int passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                  {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
        for (const auto &pass : passes) {
            // Each pass lists its first column, first row, column step and row step, and the
            // division rounds up. In the second pass a width of 5 gives (5 - 4 + 8 - 1) / 8 = 1
            // pixel, and a width of 4 gives none.
            const int width = size.width() > pass[0] ? (size.width() - pass[0] + pass[2] - 1) / pass[2] : 0;
            const int rows = size.height() > pass[1] ? (size.height() - pass[1] + pass[3] - 1) / pass[3] : 0;
            // A pass without pixels has no rows at all, so not even a filter byte may be written
            // for it.
            if (width > 0 && rows > 0) {
                picturesAppendRows(raw, width, rows, colour);
            }
        }
    }
    // qCompress puts the length before the zlib stream that PNG takes.
    const QByteArray stream = qCompress(raw, 9).mid(4);
    QByteArray header = picturesBigEndian(quint32(size.width())) + picturesBigEndian(quint32(size.height()));
    // Eight bits a channel, RGB, the standard compression and filter methods, then the interlace
    // flag. These must agree with how the rows above were laid out, or the stream decodes to the
    // wrong length.
    header += QByteArray("\x08\x02\x00\x00", 4) + char(interlaced ? 1 : 0);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + picturesPngChunk("IHDR", header) + picturesPngChunk("IDAT", stream) +
           picturesPngChunk("IEND", {});
}

QByteArray greyJpeg(QSize size, bool progressive) {
    QImage image(size, QImage::Format_Grayscale8);
    image.fill(QColor(128, 128, 128));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

QByteArray gifOnScreen(QSize screen, QSize frame) {
    QByteArray bytes("GIF89a");
    bytes += QByteArray(7, '\0');
    // The screen's size follows the six-byte signature, low byte first. The frame's size goes into
    // its own descriptor below, so the two may differ.
    picturesPutLittle16(bytes, 6, screen.width());
    picturesPutLittle16(bytes, 8, screen.height());
    bytes[10] = char(0x80);  // a global colour table of two colours
    bytes += QByteArray("\x00\x00\x00\xff\xff\xff", 6);
    QByteArray descriptor(10, '\0');
    descriptor[0] = ',';
    picturesPutLittle16(descriptor, 5, frame.width());
    picturesPutLittle16(descriptor, 7, frame.height());
    bytes += descriptor;
    // Two-bit codes: a clear code, colour 0, the end (the rest of a larger frame is missing).
    bytes += QByteArray("\x02\x02\x44\x01\x00\x3b", 6);
    return bytes;
}

QByteArray writtenAs(QSize size, const char *format) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    return encoded(image, format);
}

QByteArray encoded(const QImage &image, const char *format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QByteArray withOrientation(const QByteArray &jpeg, int orientation) {
    // A TIFF block of one entry, big-endian: the orientation tag (0x0112), a SHORT, one value.
    QByteArray tiff("MM\x00\x2a\x00\x00\x00\x08", 8);
    tiff += QByteArray("\x00\x01\x01\x12\x00\x03\x00\x00\x00\x01", 10);
    QByteArray value(4, '\0');
    picturesPutBig16(value, 0, orientation);
    // A SHORT fills the first two of the four value bytes; the four zeros after them say that no
    // further directory follows.
    tiff += value + QByteArray(4, '\0');
    const QByteArray exif = QByteArray("Exif\x00\x00", 6) + tiff;
    QByteArray segment("\xff\xe1", 2);
    QByteArray length(2, '\0');
    // A segment's length counts its own two bytes but not the marker: the block here is 6 + 26 =
    // 32 bytes, so 34 is written.
    picturesPutBig16(length, 0, int(exif.size()) + 2);
    segment += length + exif;
    // The segment goes directly behind the two-byte start marker, ahead of the segments the
    // picture already has.
    return jpeg.left(2) + segment + jpeg.mid(2);
}

// Changes only the size fields, never the pixel data, and works on its own copy. A picture of a
// kind not matched below comes back unchanged.
QByteArray claimingSize(QByteArray picture, QSize size) {
    if (picture.startsWith("\x89PNG")) {
        const QByteArray dimensions = picturesBigEndian(quint32(size.width())) + picturesBigEndian(quint32(size.height()));
        picture.replace(16, 8, dimensions);
        // The 17 bytes are the chunk's type and its 13 bytes of data, at 12 to 28; the checksum
        // follows at 29. It must be made anew after the size changes, or a decoder that checks it
        // rejects the header.
        const QByteArray typed = picture.mid(12, 17);
        picture.replace(29, 4, picturesBigEndian(picturesCrc(typed)));
    } else if (picture.startsWith("GIF")) {
        picturesPutLittle16(picture, 6, size.width());
        picturesPutLittle16(picture, 8, size.height());
    } else if (picture.startsWith("RIFF") && picture.mid(12, 4) == "VP8 ") {
        picturesPutLittle16(picture, 26, size.width());
        picturesPutLittle16(picture, 28, size.height());
    } else if (picture.startsWith("\xff\xd8")) {
        // The frame's marker (baseline C0 or progressive C2): its height, then its width.
        for (qsizetype at = 2; at + 9 < picture.size();) {
            const quint8 kind = quint8(picture.at(at + 1));
            if (kind == 0xC0 || kind == 0xC2) {
                picturesPutBig16(picture, at + 5, size.height());
                picturesPutBig16(picture, at + 7, size.width());
                break;
            }
            // Steps over the marker and the segment: a first segment of length 16 moves the
            // position from 2 to 20.
            at += 2 + ((quint8(picture.at(at + 2)) << 8) | quint8(picture.at(at + 3)));
        }
    }
    return picture;
}

DecodingThreadsHeld::DecodingThreadsHeld() : release_(std::make_shared<QSemaphore>()) {
    auto busy = std::make_shared<QSemaphore>();
    for (int i = 0; i < 2; ++i) {
        // Each job occupies a thread until it gets a permit, so two jobs take two threads. The
        // semaphores are captured as shared pointers and outlive the constructor and the holder if
        // a job still needs them.
        ImageDecoder::decodeInBackground(
            [busy, held = release_] {
                busy->release();
                held->acquire();
                return QImage();
            },
            nullptr, {});
    }
    // Returns only once both jobs are running, so nothing queued afterwards can slip in ahead of
    // them. With fewer than two threads to run them this would wait for ever.
    busy->acquire(2);
}

DecodingThreadsHeld::~DecodingThreadsHeld() { release(); }

void DecodingThreadsHeld::release() {
    // Only the first call hands out permits, one for each waiting job; the destructor's call after
    // an explicit release() does nothing.
    if (std::exchange(released_, true)) return;
    release_->release(2);
}

}  // namespace ui
