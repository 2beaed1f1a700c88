#include "platform/ui/ImageDecoder.h"

#include "platform/ui/Screen.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImageIOHandler>
#include <QImageReader>
#include <QPointer>
#include <QThreadPool>

#include <cmath>
#include <optional>

namespace {

constexpr int kDecodingThreads = 2;
// The device pixel ratios a phone has.
constexpr double kLargestPixelRatio = 3.0;

QThreadPool &decodingThreads() {
    static QThreadPool *pool = [] {
        auto *made = new QThreadPool;
        made->setMaxThreadCount(kDecodingThreads);
        return made;
    }();
    return *pool;
}

bool turnsSideways(QImageIOHandler::Transformations transformation) {
    return transformation.testFlag(QImageIOHandler::TransformationRotate90);
}

QByteArray bytesAt(QIODevice *device, qint64 offset, qint64 length) {
    return device->seek(offset) ? device->read(length) : QByteArray();
}

// A PNG decodes a row at a time at a smaller size unless its rows come interlaced (the IHDR
// chunk's last byte), which makes the whole picture needed before any of it can be scaled.
bool pngDecodesScaled(QIODevice *device) {
    const QByteArray head = bytesAt(device, 0, 29);
    return head.size() == 29 && head.mid(12, 4) == "IHDR" && head.at(28) == 0;
}

// A GIF's frames are drawn on its logical screen, which is what decoding it holds: the size Qt
// reads is its first frame's, which may be one pixel on a screen of 65535 x 65535.
QSize gifScreen(QIODevice *device) {
    const QByteArray head = bytesAt(device, 6, 4);
    if (head.size() < 4) {
        return {};
    }
    return QSize(quint8(head.at(0)) | (quint8(head.at(1)) << 8), quint8(head.at(2)) | (quint8(head.at(3)) << 8));
}

// A baseline or sequential JPEG (frame markers C0, C1 and C9) decodes by eighths straight at a
// smaller size; a progressive, lossless or hierarchical one keeps the whole picture's
// coefficients. The markers are walked from the start to the frame's; a file whose frame does not
// come soon counts as the latter.
bool jpegDecodesScaled(QIODevice *device) {
    constexpr int kMostSegments = 64;
    qint64 at = 2;
    for (int i = 0; i < kMostSegments; ++i) {
        const QByteArray marker = bytesAt(device, at, 4);
        if (marker.size() < 4 || quint8(marker.at(0)) != 0xFF) {
            return false;
        }
        const quint8 kind = quint8(marker.at(1));
        if (kind == 0xFF) {  // fill byte before a marker
            ++at;
            continue;
        }
        if (kind == 0xC0 || kind == 0xC1 || kind == 0xC9) {
            return true;
        }
        if (kind >= 0xC2 && kind <= 0xCF && kind != 0xC4 && kind != 0xC8 && kind != 0xCC) {
            return false;
        }
        if (kind == 0xD9 || kind == 0xDA) {  // the end or the scan before any frame
            return false;
        }
        const int length = (quint8(marker.at(2)) << 8) | quint8(marker.at(3));
        if (length < 2) {
            return false;
        }
        at += 2 + length;
    }
    return false;
}

qint64 pixelsOf(QSize size) {
    return size.isValid() ? qint64(size.width()) * size.height() : 0;
}

QImage pixmapReady(QImage image) {
    if (image.isNull()) {
        return image;
    }
    const QImage::Format format =
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    return image.format() == format ? image : image.convertToFormat(format);
}

}  // namespace

qint64 ImageDecoder::pixelsFor(Fit fit) {
    const double ratio = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
                             ? qBound(1.0, qGuiApp->devicePixelRatio(), kLargestPixelRatio)
                             : 1.0;
    const double screen = double(pixelsOf(Screen::mainSize())) * ratio * ratio;
    const double pixels = fit == Fit::Zoomed ? screen * 4 : screen;
    return qMin(kMaxDecodePixels, qint64(pixels));
}

QSize ImageDecoder::Header::sizeFor(const Target &target) const {
    const QSize asked = target ? target(shown) : shown;
    if (asked.width() > shown.width() || asked.height() > shown.height()) {
        return shown.scaled(asked.boundedTo(shown), Qt::KeepAspectRatio);
    }
    return asked;
}

qint64 ImageDecoder::Header::decodingPixels(QSize target) const {
    const QSize storedTarget = stored == shown ? target : target.transposed();
    if (!decodesScaled || storedTarget == stored) {
        return pixelsOf(stored);
    }
    if (format == "jpeg") {
        // Decoded at the nearest eighth at or above the target, then scaled the rest of the way.
        const qint64 w = storedTarget.width() + (stored.width() + 7) / 8;
        const qint64 h = storedTarget.height() + (stored.height() + 7) / 8;
        return qMin(pixelsOf(stored), w * h);
    }
    return pixelsOf(storedTarget);
}

bool ImageDecoder::Header::accepts(QSize target) const {
    return !format.isEmpty() && !stored.isEmpty() && !target.isEmpty() && pixelsOf(stored) <= kMaxSourcePixels &&
           decodingPixels(target) <= kMaxDecodePixels;
}

namespace {

// The header as `reader` reads it, with what the bytes said: the first bytes, whether a PNG or a
// JPEG decodes scaled, and a GIF's screen.
ImageDecoder::Header imageDecoderHeader(QImageReader &reader, const QByteArray &magic, bool pngScaled,
                                        bool jpegScaled, QSize gif) {
    ImageDecoder::Header header;
    if (!reader.canRead()) {
        return header;
    }
    QByteArray format = reader.format().toLower();
    if (format == "jpg") {
        format = "jpeg";
    }
    QSize size = reader.size();
    // Only the formats whose headers say what their decoding holds (checked here for each: GIF
    // draws on a screen larger than its frame, and the others are not looked into).
    if (format == "gif") {
        size = magic.startsWith("GIF8") ? gif : QSize();
    } else if (format != "png" && format != "jpeg" && format != "webp" && format != "bmp") {
        size = QSize();
    }
    if (!size.isValid() || size.isEmpty()) {
        return header;
    }
    header.format = format;
    header.stored = size;
    header.shown = turnsSideways(reader.transformation()) ? size.transposed() : size;
    header.decodesScaled = (format == "png" && pngScaled) || (format == "jpeg" && jpegScaled);
    return header;
}

// Looks at the bytes the bounds need, then reads the header with `reader`, made here on `device`
// at its start: its handler reads on from where it leaves the device, so the reader that read the
// header decodes the picture.
ImageDecoder::Header imageDecoderRead(QIODevice *device, std::optional<QImageReader> &reader) {
    if (!device || !device->isReadable() || device->isSequential()) {
        return {};
    }
    const QByteArray magic = bytesAt(device, 0, 8);
    const bool png = magic.startsWith("\x89PNG\r\n\x1a\n") && pngDecodesScaled(device);
    const bool jpeg = magic.startsWith("\xff\xd8") && jpegDecodesScaled(device);
    const QSize gif = magic.startsWith("GIF8") ? gifScreen(device) : QSize();
    if (!device->seek(0)) {
        return {};
    }
    reader.emplace(device);
    return imageDecoderHeader(*reader, magic, png, jpeg, gif);
}

}  // namespace

ImageDecoder::Header ImageDecoder::readHeader(QIODevice *device) {
    std::optional<QImageReader> reader;
    const Header header = imageDecoderRead(device, reader);
    reader.reset();
    if (device && !device->isSequential()) {
        device->seek(0);
    }
    return header;
}

ImageDecoder::Header ImageDecoder::readHeader(const QByteArray &data) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return readHeader(&buffer);
}

QSize ImageDecoder::fitted(QSize shown, qint64 maxPixels) {
    const qint64 pixels = pixelsOf(shown);
    if (pixels <= maxPixels || shown.isEmpty() || maxPixels <= 0) {
        return shown;
    }
    const double scale = std::sqrt(double(maxPixels) / double(pixels));
    QSize size(qMax(1, int(std::floor(shown.width() * scale))), qMax(1, int(std::floor(shown.height() * scale))));
    while (pixelsOf(size) > maxPixels) {  // what rounding left over
        if (size.width() >= size.height()) {
            size.setWidth(size.width() - 1);
        } else {
            size.setHeight(size.height() - 1);
        }
    }
    return size;
}

QImage ImageDecoder::decode(QIODevice *device, const Target &target) {
    std::optional<QImageReader> reader;
    const Header header = imageDecoderRead(device, reader);
    if (header.format.isEmpty()) {
        return {};
    }
    const QSize size = header.sizeFor(target);
    if (!header.accepts(size)) {
        return {};
    }
    reader->setAutoTransform(true);
    if (size != header.shown) {
        reader->setScaledSize(header.stored == header.shown ? size : size.transposed());
    }
    return pixmapReady(reader->read());
}

QImage ImageDecoder::decode(const QByteArray &data, qint64 maxPixels) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return decode(&buffer, [maxPixels](QSize shown) { return fitted(shown, maxPixels); });
}

QImage ImageDecoder::decodeFile(const QString &path, qint64 maxPixels) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return decode(&file, [maxPixels](QSize shown) { return fitted(shown, maxPixels); });
}

void ImageDecoder::decodeInBackground(std::function<QImage()> decode, QObject *context,
                                      std::function<void(const QImage &)> done) {
    QPointer<QObject> guard(context);
    const bool guarded = context != nullptr;
    decodingThreads().start([decode = std::move(decode), guard = std::move(guard), guarded,
                             done = std::move(done)]() mutable {
        QImage image = decode ? decode() : QImage();
        if (QCoreApplication *app = QCoreApplication::instance()) {
            QMetaObject::invokeMethod(
                app,
                [image = std::move(image), guard = std::move(guard), guarded, done = std::move(done)] {
                    if ((guarded && !guard) || !done) {
                        return;
                    }
                    done(image);
                },
                Qt::QueuedConnection);
        }
    });
}

void ImageDecoder::waitForDecodes() {
    decodingThreads().waitForDone();
}
