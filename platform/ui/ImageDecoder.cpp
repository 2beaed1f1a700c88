#include "platform/ui/ImageDecoder.h"

#include "platform/ui/Screen.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImageIOHandler>
#include <QImageReader>
#include <QPointer>
#include <QTransform>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr int kDecodingThreads = 2;
// The device pixel ratios a phone has.
constexpr double kLargestPixelRatio = 3.0;
// The bytes of the rows of a picture in another format converted at once: few enough that Qt
// converts them on the calling thread (it hands a larger picture to its pool of threads).
constexpr qint64 kConvertedStripBytes = 64 * 1024;
// The rows of its output width a baseline JPEG decoder keeps while it decodes (a band of blocks
// of every component).
constexpr qint64 kJpegDecodingRows = 16;
// The rows of its full width a PNG read a row at a time keeps: libpng's two and Qt's sums.
constexpr qint64 kPngScaledRows = 8;

// Set once at the app's end: every read then fails and every scaling stops.
std::atomic<bool> g_decodesEnding{false};

bool decodesEnding() {
    return g_decodesEnding.load(std::memory_order_relaxed);
}

// The threads decodes run on: at most kDecodingThreads, made as the first pictures are asked for.
// Never destroyed: a thread that a stuck codec holds at the app's end may still read it.
class DecodingThreads final {
public:
    void start(std::function<void()> task) {
        std::lock_guard lock(mutex_);
        if (ending_) {
            return;
        }
        queue_.push_back(std::move(task));
        // A thread counts as idle until it has woken for its task: more tasks waiting than idle
        // threads make another.
        if (qsizetype(queue_.size()) > idle_ && int(threads_.size()) < kDecodingThreads) {
            try {
                threads_.emplace_back([this] { work(); });
            } catch (const std::system_error &) {
                // No thread can be made now (the address space is used up): the picture waits for
                // a thread there is, or for the next picture asked, which tries again.
            }
        }
        wake_.notify_one();
    }

    void waitForIdle() {
        std::unique_lock lock(mutex_);
        while (!queue_.empty() || running_ > 0) {
            if (threads_.empty()) {
                // No thread could be made: what waits runs here.
                std::function<void()> task = std::move(queue_.front());
                queue_.pop_front();
                lock.unlock();
                task();
                task = nullptr;
                lock.lock();
                continue;
            }
            idle_done_.wait(lock);
        }
    }

    bool end(int waitMs) {
        g_decodesEnding.store(true);
        std::deque<std::function<void()>> dropped;
        std::vector<std::thread> threads;
        bool ended = false;
        {
            std::unique_lock lock(mutex_);
            ending_ = true;
            dropped.swap(queue_);
            wake_.notify_all();
            ended = idle_done_.wait_for(lock, std::chrono::milliseconds(qMax(0, waitMs)), [this] { return running_ == 0; });
            threads.swap(threads_);
        }
        for (std::thread &thread : threads) {
            if (ended) {
                thread.join();
            } else {
                thread.detach();
            }
        }
        return ended;
    }

    ImageDecoder::Activity activity() {
        std::lock_guard lock(mutex_);
        return {int(queue_.size()), running_, finished_};
    }

private:
    void work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            ++idle_;
            wake_.wait(lock, [this] { return ending_ || !queue_.empty(); });
            --idle_;
            if (ending_) {
                return;
            }
            std::function<void()> task = std::move(queue_.front());
            queue_.pop_front();
            ++running_;
            lock.unlock();
            task();
            task = nullptr;
            lock.lock();
            --running_;
            ++finished_;
            if (running_ == 0) {
                idle_done_.notify_all();
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_done_;
    std::deque<std::function<void()>> queue_;
    std::vector<std::thread> threads_;
    int idle_ = 0;
    int running_ = 0;
    qint64 finished_ = 0;
    bool ending_ = false;
};

DecodingThreads &decodingThreads() {
    static DecodingThreads *threads = new DecodingThreads;
    return *threads;
}

// What a codec reads a picture through: the bytes of `source` until the app ends, then nothing,
// so that a codec in the middle of a picture gives up. Random access, unbuffered, not a QBuffer
// (a codec reads a buffer's bytes all at once, past any check).
class DecodingSource final : public QIODevice {
public:
    explicit DecodingSource(QIODevice *source) : source_(source) {
        source_->seek(0);
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    [[nodiscard]] bool isSequential() const override { return false; }
    [[nodiscard]] qint64 size() const override { return source_->size(); }
    bool seek(qint64 pos) override { return QIODevice::seek(pos) && source_->seek(pos); }

protected:
    qint64 readData(char *data, qint64 maxSize) override {
        return decodesEnding() ? -1 : source_->read(data, maxSize);
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QIODevice *source_;
};

QByteArray bytesAt(QIODevice *device, qint64 offset, qint64 length) {
    return device->seek(offset) ? device->read(length) : QByteArray();
}

// What the first bytes of a picture say of what its codec delivers.
struct CodecKind {
    bool decodesScaled = false;  // straight at a smaller size
    int bytesPerPixel = 4;       // of the picture it delivers
    bool comesReady = false;     // as RGB32, which a pixmap takes as it is
};

// A PNG as Qt decodes it: a row at a time straight at a smaller size for 8-bit truecolour or grey
// with alpha without interlacing (as 32-bit pixels); every other kind (interlaced rows, palette
// and grey pictures, 16-bit channels) whole first, palette and 8-bit grey pictures at a byte a
// pixel, 16-bit ones at eight. Truecolour without transparency (a tRNS chunk before the pixels)
// comes as RGB32.
CodecKind pngKind(QIODevice *device) {
    const QByteArray head = bytesAt(device, 0, 29);
    if (head.size() != 29 || head.mid(12, 4) != "IHDR") {
        return {};
    }
    const int depth = quint8(head.at(24));
    const int colour = quint8(head.at(25));
    const bool interlaced = head.at(28) != 0;
    bool transparency = false;
    constexpr int kMostChunks = 64;
    qint64 at = 33;  // the chunk after IHDR
    for (int i = 0; i < kMostChunks; ++i) {
        const QByteArray chunk = bytesAt(device, at, 8);
        if (chunk.size() < 8 || chunk.mid(4, 4) == "IDAT") {
            break;
        }
        transparency = transparency || chunk.mid(4, 4) == "tRNS";
        const qint64 length = (qint64(quint8(chunk.at(0))) << 24) | (quint8(chunk.at(1)) << 16) |
                              (quint8(chunk.at(2)) << 8) | quint8(chunk.at(3));
        at += 12 + length;
    }
    CodecKind kind;
    kind.decodesScaled = !interlaced && depth == 8 && (colour == 2 || colour == 4 || colour == 6);
    kind.bytesPerPixel = depth == 16 ? 8 : (colour == 3 || (colour == 0 && depth <= 8)) ? 1 : 4;
    kind.comesReady = colour == 2 && depth == 8 && !transparency;
    return kind;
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
// come soon counts as the latter. A grey one (one component) comes at a byte a pixel, a colour
// one as RGB32.
CodecKind jpegKind(QIODevice *device) {
    constexpr int kMostSegments = 64;
    qint64 at = 2;
    for (int i = 0; i < kMostSegments; ++i) {
        const QByteArray marker = bytesAt(device, at, 4);
        if (marker.size() < 4 || quint8(marker.at(0)) != 0xFF) {
            return {};
        }
        const quint8 kind = quint8(marker.at(1));
        if (kind == 0xFF) {  // fill byte before a marker
            ++at;
            continue;
        }
        if (kind >= 0xC0 && kind <= 0xCF && kind != 0xC4 && kind != 0xC8 && kind != 0xCC) {
            // The frame: its precision, height and width, then the number of components.
            const QByteArray frame = bytesAt(device, at + 4, 6);
            const bool grey = frame.size() == 6 && frame.at(5) == 1;
            CodecKind codec;
            codec.decodesScaled = kind == 0xC0 || kind == 0xC1 || kind == 0xC9;
            codec.bytesPerPixel = grey ? 1 : 4;
            codec.comesReady = !grey;
            return codec;
        }
        if (kind == 0xD9 || kind == 0xDA) {  // the end or the scan before any frame
            return {};
        }
        const int length = (quint8(marker.at(2)) << 8) | quint8(marker.at(3));
        if (length < 2) {
            return {};
        }
        at += 2 + length;
    }
    return {};
}

qint64 pixelsOf(QSize size) {
    return size.isValid() ? qint64(size.width()) * size.height() : 0;
}

bool turnsSideways(int transformation) {
    return QImageIOHandler::Transformations(transformation).testFlag(QImageIOHandler::TransformationRotate90);
}

// Maps the stored picture onto the upright one: mirrored, flipped, then turned a quarter clockwise,
// as the transformation says.
QTransform storedToShown(const ImageDecoder::Header &header) {
    const QImageIOHandler::Transformations flags(header.transformation);
    const qreal w = header.stored.width();
    const qreal h = header.stored.height();
    QTransform map;
    if (flags.testFlag(QImageIOHandler::TransformationMirror)) {
        map *= QTransform(-1, 0, 0, 1, w, 0);
    }
    if (flags.testFlag(QImageIOHandler::TransformationFlip)) {
        map *= QTransform(1, 0, 0, -1, 0, h);
    }
    if (flags.testFlag(QImageIOHandler::TransformationRotate90)) {
        map *= QTransform(0, 1, -1, 0, h, 0);
    }
    return map;
}

// How a part is decoded, in the stored picture's pixels.
struct DecodePlan {
    QSize size;        // the part decoded, before it is turned upright
    QRect clip;        // what the codec cuts out before scaling (JPEG); empty for the whole
    QSize read;        // what the codec delivers
    bool scaled = false;  // the codec is given `read` as its size
    QRectF area;       // the part in what the codec delivers
    qint64 holds = 0;  // pixels of four bytes held at once
};

DecodePlan decodePlan(const ImageDecoder::Header &header, const ImageDecoder::Part &part) {
    DecodePlan plan;
    const QRect stored = storedToShown(header).inverted().mapRect(QRectF(part.area)).toAlignedRect() &
                         QRect(QPoint(0, 0), header.stored);
    plan.size = turnsSideways(header.transformation) ? part.size.transposed() : part.size;
    const qint64 width = header.stored.width();
    if (header.format == "jpeg") {
        // The clip's edges on whole blocks of the scale (1/8, 1/4, 1/2 or 1): what the codec gives
        // then is exactly the clip at that scale, and no larger than needed.
        for (int scale = 8; scale >= 1; scale /= 2) {
            const int left = (stored.left() + scale - 1) / scale * scale;
            const int top = (stored.top() + scale - 1) / scale * scale;
            const int right = (stored.left() + stored.width()) / scale * scale;
            const int bottom = (stored.top() + stored.height()) / scale * scale;
            const QSize read((right - left) / scale, (bottom - top) / scale);
            if (scale == 1 || (read.width() >= plan.size.width() && read.height() >= plan.size.height())) {
                plan.clip = QRect(left, top, right - left, bottom - top);
                plan.read = read;
                plan.scaled = scale > 1;
                plan.holds = pixelsOf(read) * header.bytesPerPixel / 4 + kJpegDecodingRows * ((width + scale - 1) / scale);
                break;
            }
        }
        if (!plan.scaled && plan.clip == QRect(QPoint(0, 0), header.stored)) {
            plan.clip = QRect();
        }
        plan.area = QRectF(QPointF(0, 0), QSizeF(plan.read));
        if (!header.decodesScaled) {
            plan.holds += pixelsOf(header.stored);  // the coefficients of every block
        }
    } else if (header.decodesScaled) {
        // Read whole at the scale of the part: rows are summed as they come.
        const double sx = double(plan.size.width()) / stored.width();
        const double sy = double(plan.size.height()) / stored.height();
        plan.read = QSize(qBound(1, int(std::ceil(header.stored.width() * sx)), header.stored.width()),
                          qBound(1, int(std::ceil(header.stored.height() * sy)), header.stored.height()));
        plan.scaled = plan.read != header.stored;
        const double rx = double(plan.read.width()) / header.stored.width();
        const double ry = double(plan.read.height()) / header.stored.height();
        plan.area = QRectF(stored.left() * rx, stored.top() * ry, stored.width() * rx, stored.height() * ry);
        plan.holds = pixelsOf(plan.read) + kPngScaledRows * width;
    } else {
        plan.read = header.stored;
        plan.area = QRectF(stored);
        plan.holds = pixelsOf(header.stored) * header.bytesPerPixel / 4;
    }
    // The scaling here: the part (unless what the codec delivered is handed on as it is), a
    // converted strip, a row of what is read and two rows of sums.
    const bool handedOn =
        header.comesReady && plan.size == plan.read && plan.area == QRectF(QPointF(0, 0), QSizeF(plan.read));
    plan.holds += (handedOn ? 0 : pixelsOf(plan.size)) + kConvertedStripBytes + qint64(std::ceil(plan.area.width())) +
                  8LL * plan.size.width();
    return plan;
}

// ---- the scaling -------------------------------------------------------------------------------

// The rows of a picture as premultiplied ARGB, converted a few rows at a time where its format is
// another.
class PremultipliedRows final {
public:
    explicit PremultipliedRows(const QImage &image) : image_(image) {}

    // Valid until the next call.
    const QRgb *row(int y) {
        switch (image_.format()) {
        case QImage::Format_RGB32:
        case QImage::Format_ARGB32_Premultiplied:
            return reinterpret_cast<const QRgb *>(image_.constScanLine(y));
        case QImage::Format_ARGB32: {
            const QRgb *in = reinterpret_cast<const QRgb *>(image_.constScanLine(y));
            own_.resize(size_t(image_.width()));
            for (int x = 0; x < image_.width(); ++x) {
                own_[size_t(x)] = qPremultiply(in[x]);
            }
            return own_.data();
        }
        default:
            break;
        }
        if (strip_.isNull() || y < stripTop_ || y >= stripTop_ + strip_.height()) {
            const int rows =
                int(qBound<qint64>(1, kConvertedStripBytes / qMax<qint64>(1, image_.bytesPerLine()), qint64(image_.height() - y)));
            QImage view(image_.constScanLine(y), image_.width(), rows, image_.bytesPerLine(), image_.format());
            if (image_.colorCount() > 0) {
                view.setColorTable(image_.colorTable());
            }
            strip_ = view.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            stripTop_ = y;
            if (strip_.isNull()) {
                own_.assign(size_t(image_.width()), 0);
                return own_.data();
            }
        }
        return reinterpret_cast<const QRgb *>(strip_.constScanLine(y - stripTop_));
    }

private:
    const QImage &image_;
    QImage strip_;
    int stripTop_ = 0;
    std::vector<QRgb> own_;
};

// For each pixel of the output along one axis, the source pixels it averages and their weights:
// the box of the output pixel laid over the source, each source pixel weighed by how much of it the
// box covers.
struct Spans {
    std::vector<int> first;
    std::vector<int> count;
    std::vector<int> at;
    std::vector<float> weights;
};

Spans spansOf(double start, double extent, int outputs, int limit) {
    Spans spans;
    const double step = extent / outputs;
    spans.first.resize(size_t(outputs));
    spans.count.resize(size_t(outputs));
    spans.at.resize(size_t(outputs));
    for (int i = 0; i < outputs; ++i) {
        const double a = start + i * step;
        const double b = a + step;
        const int from = qBound(0, int(std::floor(a)), limit - 1);
        const int to = qBound(from, int(std::ceil(b)) - 1, limit - 1);
        spans.first[size_t(i)] = from;
        spans.at[size_t(i)] = int(spans.weights.size());
        double total = 0;
        for (int s = from; s <= to; ++s) {
            total += std::max(0.0, std::min(b, s + 1.0) - std::max(a, double(s)));
        }
        for (int s = from; s <= to; ++s) {
            const double covered = std::max(0.0, std::min(b, s + 1.0) - std::max(a, double(s)));
            spans.weights.push_back(total > 0 ? float(covered / total) : (s == from ? 1.0f : 0.0f));
        }
        spans.count[size_t(i)] = to - from + 1;
    }
    return spans;
}

// `area` of `source` at `size`, averaged (or, where the area is smaller than the size, drawn
// larger pixel by pixel) on this thread, premultiplied: RGB32 when the source has no alpha, else
// ARGB32_Premultiplied. Null when the app ends meanwhile.
QImage scaledPart(const QImage &source, const QRectF &area, QSize size) {
    const bool alpha = source.hasAlphaChannel();
    const QImage::Format format = alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    const QRect whole(QPoint(0, 0), source.size());
    if (area == QRectF(whole) && size == source.size() && source.format() == format) {
        return source;
    }
    QImage out(size, format);
    if (out.isNull()) {
        return {};
    }
    PremultipliedRows rows(source);
    const QRect aligned = area.toAlignedRect();
    if (area == QRectF(aligned) && aligned.size() == size) {
        // The same pixels: a copy of the rows.
        for (int y = 0; y < size.height(); ++y) {
            if (decodesEnding()) {
                return {};
            }
            const QRgb *in = rows.row(aligned.top() + y) + aligned.left();
            QRgb *line = reinterpret_cast<QRgb *>(out.scanLine(y));
            for (int x = 0; x < size.width(); ++x) {
                line[x] = alpha ? in[x] : (in[x] | 0xFF000000u);
            }
        }
        return out;
    }
    const Spans across = spansOf(area.left(), area.width(), size.width(), source.width());
    const double step = area.height() / size.height();
    std::vector<float> reduced(size_t(size.width()) * 4);
    // The sums of the output rows the current source row adds to, from `open` on.
    std::deque<std::vector<float>> sums;
    int open = 0;
    auto finish = [&](int y) {
        const std::vector<float> &sum = sums.front();
        QRgb *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const float *p = &sum[size_t(x) * 4];
            const int a = alpha ? qBound(0, int(std::lround(p[0])), 255) : 255;
            auto channel = [a](float v) { return qBound(0, int(std::lround(v)), a); };
            line[x] = qRgba(channel(p[1]), channel(p[2]), channel(p[3]), a);
        }
        sums.pop_front();
    };
    const int firstRow = qBound(0, int(std::floor(area.top())), source.height() - 1);
    const int lastRow = qBound(firstRow, int(std::ceil(area.bottom())) - 1, source.height() - 1);
    for (int sy = firstRow; sy <= lastRow && open < size.height(); ++sy) {
        if (decodesEnding()) {
            return {};
        }
        const QRgb *in = rows.row(sy);
        for (int x = 0; x < size.width(); ++x) {
            float a = 0, r = 0, g = 0, b = 0;
            const float *w = &across.weights[size_t(across.at[size_t(x)])];
            const QRgb *p = in + across.first[size_t(x)];
            for (int i = 0; i < across.count[size_t(x)]; ++i) {
                a += w[i] * float(qAlpha(p[i]));
                r += w[i] * float(qRed(p[i]));
                g += w[i] * float(qGreen(p[i]));
                b += w[i] * float(qBlue(p[i]));
            }
            float *o = &reduced[size_t(x) * 4];
            o[0] = a;
            o[1] = r;
            o[2] = g;
            o[3] = b;
        }
        // The output rows whose boxes this source row lies in, by how much of each box it covers;
        // the first and last source rows count as whole rows where the box reaches past the picture.
        const double top = sy == firstRow ? -1e300 : double(sy);
        const double bottom = sy == lastRow ? 1e300 : sy + 1.0;
        for (int oy = open; oy < size.height(); ++oy) {
            const double boxTop = area.top() + oy * step;
            const double boxBottom = boxTop + step;
            if (boxTop >= bottom) {
                break;
            }
            const double covered = std::min(boxBottom, bottom) - std::max(boxTop, top);
            if (covered <= 0) {
                continue;
            }
            while (int(sums.size()) <= oy - open) {
                sums.emplace_back(size_t(size.width()) * 4, 0.0f);
            }
            const float weight = float(covered / step);
            std::vector<float> &sum = sums[size_t(oy - open)];
            for (size_t i = 0; i < sum.size(); ++i) {
                sum[i] += weight * reduced[i];
            }
        }
        // The rows whose boxes end within this source row are done.
        while (open < size.height() && (area.top() + (open + 1) * step <= sy + 1.0 || sy == lastRow)) {
            if (sums.empty()) {
                sums.emplace_back(size_t(size.width()) * 4, 0.0f);
            }
            finish(open);
            ++open;
        }
    }
    return out;
}

// `image` (32-bit, as stored) turned upright.
QImage upright(const QImage &image, int transformation) {
    const QImageIOHandler::Transformations flags(transformation);
    if (flags == QImageIOHandler::TransformationNone || image.isNull()) {
        return image;
    }
    const int w = image.width();
    const int h = image.height();
    const bool sideways = flags.testFlag(QImageIOHandler::TransformationRotate90);
    QImage out(sideways ? QSize(h, w) : QSize(w, h), image.format());
    if (out.isNull()) {
        return {};
    }
    for (int y = 0; y < out.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            int sx = sideways ? y : x;
            int sy = sideways ? h - 1 - x : y;
            if (flags.testFlag(QImageIOHandler::TransformationFlip)) {
                sy = h - 1 - sy;
            }
            if (flags.testFlag(QImageIOHandler::TransformationMirror)) {
                sx = w - 1 - sx;
            }
            line[x] = reinterpret_cast<const QRgb *>(image.constScanLine(sy))[sx];
        }
    }
    return out;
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

ImageDecoder::Target ImageDecoder::whole(qint64 maxPixels, int longestSide) {
    return [maxPixels, longestSide](QSize shown) {
        return Part{QRect(QPoint(0, 0), shown), fitted(shown, maxPixels, longestSide)};
    };
}

ImageDecoder::Target ImageDecoder::within(QSize box) {
    return [box](QSize shown) {
        const QSize size = shown.width() > box.width() || shown.height() > box.height()
                               ? shown.scaled(box, Qt::KeepAspectRatio)
                               : shown;
        return Part{QRect(QPoint(0, 0), shown), size};
    };
}

ImageDecoder::Target ImageDecoder::covering(QSize view) {
    const QSize box = view.expandedTo(QSize(1, 1));
    return [box](QSize shown) {
        if (shown.isEmpty()) {
            return Part{};
        }
        // The scale at which the picture covers the view, and the view's box at that scale: a
        // picture larger than the view gives a part of the view's proportions, at the view's size;
        // a smaller one the little of it the view shows, at its own pixels.
        const double scale =
            std::max(double(box.width()) / shown.width(), double(box.height()) / shown.height());
        const int w = qBound(1, int(std::lround(box.width() / scale)), shown.width());
        const int h = qBound(1, int(std::lround(box.height() / scale)), shown.height());
        const QRect area((shown.width() - w) / 2, (shown.height() - h) / 2, w, h);
        return Part{area, scale <= 1 ? box : QSize(w, h)};
    };
}

ImageDecoder::Part ImageDecoder::Header::partFor(const Target &target) const {
    const QRect picture(QPoint(0, 0), shown);
    Part part = target ? target(shown) : Part{picture, shown};
    part.area &= picture;
    if (part.area.isEmpty()) {
        part.area = picture;
    }
    if (!part.size.isValid()) {
        part.size = part.area.size();
    }
    // A side that rounds to nothing (60000 x 1 fitted into a box) keeps one pixel.
    part.size = part.size.expandedTo(QSize(1, 1)).boundedTo(part.area.size());
    return part;
}

qint64 ImageDecoder::Header::decodingPixels(const Part &part) const {
    return decodePlan(*this, part).holds;
}

bool ImageDecoder::Header::accepts(const Part &part) const {
    return !format.isEmpty() && !stored.isEmpty() && !part.area.isEmpty() && pixelsOf(stored) <= kMaxSourcePixels &&
           decodingPixels(part) <= kMaxDecodePixels;
}

namespace {

// The header as `reader` reads it, with what the bytes said: the first bytes, how a PNG is
// decoded, whether a JPEG decodes scaled, and a GIF's screen.
ImageDecoder::Header imageDecoderHeader(QImageReader &reader, const QByteArray &magic, CodecKind codec, QSize gif) {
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
    header.transformation = int(reader.transformation());
    header.shown = turnsSideways(header.transformation) ? size.transposed() : size;
    // What the bytes said counts only for the format Qt found in them.
    const bool looked = (format == "png" && magic.startsWith("\x89PNG")) || (format == "jpeg" && magic.startsWith("\xff\xd8"));
    if (looked) {
        header.decodesScaled = codec.decodesScaled;
        header.bytesPerPixel = codec.bytesPerPixel;
        header.comesReady = codec.comesReady;
    }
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
    const CodecKind codec = magic.startsWith("\x89PNG\r\n\x1a\n") ? pngKind(device)
                            : magic.startsWith("\xff\xd8")       ? jpegKind(device)
                                                                  : CodecKind{};
    const QSize gif = magic.startsWith("GIF8") ? gifScreen(device) : QSize();
    if (!device->seek(0)) {
        return {};
    }
    reader.emplace(device);
    reader->setAutoTransform(false);
    return imageDecoderHeader(*reader, magic, codec, gif);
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

QSize ImageDecoder::fitted(QSize shown, qint64 maxPixels, int longestSide) {
    if (shown.isEmpty()) {
        return shown;
    }
    QSize size = shown;
    const qint64 pixels = pixelsOf(shown);
    if (pixels > maxPixels && maxPixels > 0) {
        const double scale = std::sqrt(double(maxPixels) / double(pixels));
        size = QSize(qMax(1, int(std::floor(shown.width() * scale))), qMax(1, int(std::floor(shown.height() * scale))));
        while (pixelsOf(size) > maxPixels) {  // what rounding left over
            if (size.width() >= size.height()) {
                size.setWidth(size.width() - 1);
            } else {
                size.setHeight(size.height() - 1);
            }
        }
    }
    // Then the longer side, which only makes it smaller: the longer side at the bound exactly,
    // the other in proportion (whole numbers, so that no rounding leaves the longer one over).
    const qint64 longest = qMax(size.width(), size.height());
    if (longestSide > 0 && longest > longestSide) {
        const auto across = [&](int side) { return int(qMax<qint64>(1, qint64(side) * longestSide / longest)); };
        size = size.width() >= size.height() ? QSize(longestSide, across(size.height()))
                                             : QSize(across(size.width()), longestSide);
    }
    return size;
}

QImage ImageDecoder::decode(QIODevice *device, const Target &target) {
    if (!device || !device->isReadable() || device->isSequential() || decodesEnding()) {
        return {};
    }
    DecodingSource source(device);
    std::optional<QImageReader> reader;
    const Header header = imageDecoderRead(&source, reader);
    if (header.format.isEmpty()) {
        return {};
    }
    const Part part = header.partFor(target);
    if (!header.accepts(part)) {
        return {};
    }
    const DecodePlan plan = decodePlan(header, part);
    // Only sizes the codec reaches itself, by eighths or a row at a time: asked for any other, Qt
    // would scale what it read with its own scaler, on its pool.
    if (!plan.clip.isEmpty()) {
        reader->setClipRect(plan.clip);
    }
    if (plan.scaled) {
        reader->setScaledSize(plan.read);
    }
    QImage read = reader->read();
    if (read.isNull() || decodesEnding()) {
        return {};
    }
    QRectF area = plan.area;
    if (read.size() != plan.read) {
        // Not what was planned: the part is taken from what came, in proportion.
        const double sx = double(read.width()) / plan.read.width();
        const double sy = double(read.height()) / plan.read.height();
        area = QRectF(area.left() * sx, area.top() * sy, area.width() * sx, area.height() * sy);
    }
    QImage out = scaledPart(read, area, plan.size);
    read = QImage();
    return upright(out, header.transformation);
}

QImage ImageDecoder::decode(const QByteArray &data, const Target &target) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return decode(&buffer, target);
}

QImage ImageDecoder::decodeFile(const QString &path, const Target &target) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return decode(&file, target);
}

void ImageDecoder::decodeInBackground(std::function<QImage()> decode, QObject *context,
                                      std::function<void(const QImage &)> done) {
    QPointer<QObject> guard(context);
    const bool guarded = context != nullptr;
    decodingThreads().start([decode = std::move(decode), guard = std::move(guard), guarded,
                             done = std::move(done)]() mutable {
        // Nobody left to show it: not decoded at all.
        if (guarded && guard.isNull()) {
            return;
        }
        QImage image;
        try {
            image = decode ? decode() : QImage();
        } catch (const std::exception &) {
            // Out of memory in a codec: the picture is not shown, the app goes on.
            image = QImage();
        }
        QCoreApplication *app = QCoreApplication::instance();
        if (!app || decodesEnding()) {
            return;
        }
        QMetaObject::invokeMethod(
            app,
            [image = std::move(image), guard = std::move(guard), guarded, done = std::move(done)] {
                if ((guarded && !guard) || !done || decodesEnding()) {
                    return;
                }
                done(image);
            },
            Qt::QueuedConnection);
    });
}

void ImageDecoder::waitForDecodes() {
    decodingThreads().waitForIdle();
}

bool ImageDecoder::endDecodes(int waitMs) {
    return decodingThreads().end(waitMs);
}

ImageDecoder::Activity ImageDecoder::activity() {
    return decodingThreads().activity();
}
