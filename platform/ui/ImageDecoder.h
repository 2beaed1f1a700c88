#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <functional>

class QIODevice;
class QObject;

// The one way a picture from outside the app becomes pixels: a web address's reply, a file of the
// image cache, a file a message brought, a document shown as a picture. A few bytes can claim a
// picture of gigabytes (a PNG of one colour packs 5600 x 5600 pixels, 120 MB decoded, into 100 KB),
// so the bytes say nothing of the memory: the header is read first, and a picture is refused unread
// when decoding it would read or hold more than the bounds below. Otherwise it is decoded straight
// at the size asked (never larger than the picture), upright, in a format a pixmap takes without a
// copy. Only PNG, JPEG, GIF, WebP and BMP are read: the formats whose headers tell what decoding
// them holds. The pictures of the app's own bundle are not read here.
class ImageDecoder final {
public:
    ImageDecoder() = delete;

    // The most pixels a decode reads at all, which is what its time follows: a camera's largest
    // photos (8000 x 6000) are inside it.
    static constexpr qint64 kMaxSourcePixels = 8192LL * 8192;
    // The most pixels a decode holds at once. A format that can decode smaller holds only about
    // the size asked (a PNG read a row at a time, a baseline JPEG decoded by eighths); every other
    // one (an interlaced PNG, a progressive JPEG, GIF, WebP, BMP ...) the whole picture before it
    // is scaled: 64 MB at most.
    static constexpr qint64 kMaxDecodePixels = 4096LL * 4096;

    // How much of a picture a view can show.
    enum class Fit {
        // A screen's worth of the device's pixels: any view inside a screen (rows, cards, avatars,
        // adverts, a detail screen's pictures).
        Screen,
        // Twice that each way: the photo viewers, which zoom in to twice the screen (the chat's
        // viewer goes on to three times, magnifying the last step).
        Zoomed,
    };
    // The most pixels a picture decoded for `fit` has on the current screen.
    [[nodiscard]] static qint64 pixelsFor(Fit fit);

    // The size to decode at, from the picture's size as shown; it is held to the picture's own.
    using Target = std::function<QSize(QSize shown)>;

    // What a picture's header says.
    struct Header {
        QByteArray format;  // "png", "jpeg", "gif", "webp" or "bmp"; empty for anything else
        QSize stored;       // as stored
        QSize shown;        // as shown: turned upright
        // The format decodes straight at a smaller size (PNG without interlacing, baseline JPEG).
        bool decodesScaled = false;

        // The size a decode for `target` gives: the target, or where the target is larger than
        // the picture on a side, the picture fitted into both.
        [[nodiscard]] QSize sizeFor(const Target &target) const;
        // The pixels decoding the picture at `target` (as shown) holds at once.
        [[nodiscard]] qint64 decodingPixels(QSize target) const;
        // A picture whose decoding at `target` stays inside both bounds.
        [[nodiscard]] bool accepts(QSize target) const;
        // The same at the size fitted into `maxPixels`.
        [[nodiscard]] bool acceptsAtMost(qint64 maxPixels) const { return accepts(fitted(shown, maxPixels)); }
        [[nodiscard]] bool accepts(const Target &target) const { return accepts(sizeFor(target)); }
    };
    // Reads only the header; the device (random access, open for reading) is left at its start.
    [[nodiscard]] static Header readHeader(QIODevice *device);
    [[nodiscard]] static Header readHeader(const QByteArray &data);

    // `shown` scaled down, its sides in proportion, to at most `maxPixels` pixels; unchanged when
    // it has no more.
    [[nodiscard]] static QSize fitted(QSize shown, qint64 maxPixels);

    // On any thread. The picture, upright, at the size `target` gives for it (Header::sizeFor); null
    // when the bytes are no picture, are damaged, or the picture lies outside the bounds.
    [[nodiscard]] static QImage decode(QIODevice *device, const Target &target);
    [[nodiscard]] static QImage decode(const QByteArray &data, qint64 maxPixels);
    [[nodiscard]] static QImage decodeFile(const QString &path, qint64 maxPixels);

    // Runs `decode` on the decoding threads and hands its picture to `done` on the main thread's
    // event loop, not at all when `context` was given and is gone by then. There are two threads:
    // however many pictures the screens ask for, two at most are being decoded at once.
    static void decodeInBackground(std::function<QImage()> decode, QObject *context,
                                   std::function<void(const QImage &image)> done);
    // Blocks until every decode asked so far has ended; their pictures wait in the event loop.
    static void waitForDecodes();
};
