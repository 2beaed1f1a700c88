#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <limits>

class QIODevice;
class QObject;

// The one way a picture from outside the app becomes pixels: a web address's reply, a file of the
// image cache, a file a message brought, a document shown as a picture. A few bytes can claim a
// picture of gigabytes (a PNG of one colour packs 5600 x 5600 pixels, 120 MB decoded, into 100 KB),
// so the bytes say nothing of the memory: the header is read first, and a picture is refused unread
// when decoding it would read or hold more than the bounds below. Otherwise the part of it a view
// shows is cut out and decoded straight at the size asked (never larger than that part: a view
// draws a small picture larger itself), upright, in a format a pixmap takes without a copy. Only
// PNG, JPEG, GIF, WebP and BMP are read: the formats whose headers tell what decoding them holds.
// The pictures of the app's own bundle are not read here.
//
// A decode never waits on other threads: the scaling and the format conversion are done here, row
// by row on the decoding thread, never by Qt's scaler, which hands its work to a shared pool of
// threads and waits for it (a pool that cannot start a thread would keep that decode, and the
// app's end, waiting for ever).
class ImageDecoder final {
public:
    ImageDecoder() = delete;

    // The most pixels a decode reads at all, which is what its time follows: a camera's largest
    // photos (8000 x 6000) are inside it.
    static constexpr qint64 kMaxSourcePixels = 8192LL * 8192;
    // The most a decode holds at once, in pixels of four bytes: 64 MB. A format that can decode
    // smaller holds about the size asked and a few of its rows (a PNG of 8-bit colour read a row
    // at a time, a baseline JPEG decoded by eighths); every other one (an interlaced, palette,
    // grey or 16-bit PNG, a progressive JPEG, GIF, WebP, BMP ...) the whole picture before the
    // part shown is cut out and scaled.
    static constexpr qint64 kMaxDecodePixels = 4096LL * 4096;
    // No bound on a side: the count of pixels alone.
    static constexpr int kAnySide = std::numeric_limits<int>::max();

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

    // What a view shows of a picture, in the picture's pixels as shown (upright): `area` of it,
    // decoded at `size`, which is no larger than the area on either side.
    struct Part {
        QRect area;
        QSize size;

        friend bool operator==(const Part &, const Part &) = default;
    };
    // The part to decode, from the picture's size as shown; it is held to the picture.
    using Target = std::function<Part(QSize shown)>;
    // The whole picture, its sides in proportion, at most `maxPixels` pixels and no side longer
    // than `longestSide` (a count of pixels alone lets a picture of 60000 x 1 through whole).
    [[nodiscard]] static Target whole(qint64 maxPixels, int longestSide = kAnySide);
    // The whole picture inside `box`, its sides in proportion, never enlarged.
    [[nodiscard]] static Target within(QSize box);
    // What a view of `view` pixels covered by the picture (aspect fill) shows: the picture's middle
    // in the view's proportions, at most the view's size. A picture narrower or lower than the
    // view gives the little of it that shows at its own pixels (a 60000 x 1 picture covering
    // 200 x 150 gives one pixel), never the whole of it enlarged.
    [[nodiscard]] static Target covering(QSize view);

    // What a picture's header says.
    struct Header {
        QByteArray format;  // "png", "jpeg", "gif", "webp" or "bmp"; empty for anything else
        QSize stored;       // as stored
        QSize shown;        // as shown: turned upright
        // The format decodes straight at a smaller size (PNG of 8-bit colour without interlacing,
        // baseline JPEG).
        bool decodesScaled = false;
        // The bytes a pixel of what the codec delivers takes (a palette PNG or a grey JPEG: 1, a PNG
        // of 16-bit channels: 8).
        int bytesPerPixel = 4;
        // The codec delivers RGB32, which a pixmap takes as it is: a picture decoded whole at its
        // own size is handed on without a copy.
        bool comesReady = false;
        // How the stored picture turns upright: QImageIOHandler::Transformations.
        int transformation = 0;

        // `target`'s part, held to the picture: an area inside it, a size of at least one pixel
        // and no larger than the area.
        [[nodiscard]] Part partFor(const Target &target) const;
        // What decoding `part` holds at once, in pixels of four bytes.
        [[nodiscard]] qint64 decodingPixels(const Part &part) const;
        // A picture whose decoding of `part` stays inside both bounds.
        [[nodiscard]] bool accepts(const Part &part) const;
        [[nodiscard]] bool accepts(const Target &target) const { return accepts(partFor(target)); }
        // The whole picture fitted into `maxPixels`.
        [[nodiscard]] bool acceptsAtMost(qint64 maxPixels) const { return accepts(whole(maxPixels)); }
    };
    // Reads only the header; the device (random access, open for reading) is left at its start.
    [[nodiscard]] static Header readHeader(QIODevice *device);
    [[nodiscard]] static Header readHeader(const QByteArray &data);

    // `shown` scaled down, its sides in proportion, to at most `maxPixels` pixels and no side
    // longer than `longestSide`, each side at least one pixel; unchanged when it is inside both.
    [[nodiscard]] static QSize fitted(QSize shown, qint64 maxPixels, int longestSide = kAnySide);

    // On any thread. The part `target` gives of the picture, upright, at its size; null when the
    // bytes are no picture, are damaged, the picture lies outside the bounds, or the app is ending.
    [[nodiscard]] static QImage decode(QIODevice *device, const Target &target);
    [[nodiscard]] static QImage decode(const QByteArray &data, const Target &target);
    [[nodiscard]] static QImage decodeFile(const QString &path, const Target &target);
    [[nodiscard]] static QImage decode(const QByteArray &data, qint64 maxPixels) {
        return decode(data, whole(maxPixels));
    }
    [[nodiscard]] static QImage decodeFile(const QString &path, qint64 maxPixels) {
        return decodeFile(path, whole(maxPixels));
    }

    // Runs `decode` on the decoding threads and hands its picture to `done` on the main thread's
    // event loop. With a `context`, a decode is not started once the context is gone, and `done`
    // is not called then. There are two threads: however many pictures the screens ask for, two at
    // most are being decoded at once.
    static void decodeInBackground(std::function<QImage()> decode, QObject *context,
                                   std::function<void(const QImage &image)> done);
    // Blocks until every decode asked so far has ended; their pictures wait in the event loop.
    static void waitForDecodes();
    // The app's end: the decodes waiting are dropped, those under way are cut short (their reads
    // fail, their scaling stops) and waited for up to `waitMs`, and none starts afterwards. False
    // when one still runs then (held up in a codec): the process must then end without tearing
    // down what that thread may still use.
    [[nodiscard]] static bool endDecodes(int waitMs);

    // What the decoding threads are doing (tests read it).
    struct Activity {
        int waiting = 0;
        int running = 0;
        qint64 finished = 0;
    };
    [[nodiscard]] static Activity activity();
};
