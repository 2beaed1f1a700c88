// The bounds every picture from outside the app is decoded within: the header is read first, and
// a picture that would take more memory or time than any view needs is refused unread, whatever
// its bytes; the others come decoded at most a screen's worth of pixels.
#include "Pictures.h"

#include "platform/ui/ImageDecoder.h"
#include "platform/ui/Screen.h"

#include "PeakMemory.h"
#include "Ui.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThreadPool>

#include <memory>

namespace {

std::string sizeText(QSize size) {
    return std::to_string(size.width()) + "x" + std::to_string(size.height());
}

// A PNG of two colours in a palette, all of the first: Qt reads it whole before scaling.
QByteArray palettePng(QSize size) {
    QImage image(size, QImage::Format_Indexed8);
    image.setColorTable({qRgb(40, 120, 200), qRgb(200, 40, 40)});
    image.fill(0);
    return ui::encoded(image, "png");
}

// A PNG of 16-bit channels.
QByteArray deepPng(QSize size) {
    QImage image(size, QImage::Format_RGBX64);
    image.fill(QColor(40, 120, 200));
    return ui::encoded(image, "png");
}

TEST(ImageDecoderTest, AScreensWorthOfPixelsOrFourForTheViewers) {
    struct FitCase {
        QSize screen;
        qint64 screenPixels;
        qint64 zoomedPixels;
    };
    const FitCase cases[] = {
        {{320, 480}, 153600, 614400},
        {{375, 667}, 250125, 1000500},
        {{414, 736}, 304704, 1218816},
    };
    for (const FitCase &c : cases) {
        Screen::setMainSize(c.screen);
        EXPECT_EQ(ImageDecoder::pixelsFor(ImageDecoder::Fit::Screen), c.screenPixels) << sizeText(c.screen);
        EXPECT_EQ(ImageDecoder::pixelsFor(ImageDecoder::Fit::Zoomed), c.zoomedPixels) << sizeText(c.screen);
    }
    Screen::setMainSize({});

    struct FittedCase {
        QSize shown;
        qint64 pixels;
        int longestSide;
        QSize fitted;
    };
    constexpr int any = ImageDecoder::kAnySide;
    const FittedCase fitted[] = {
        {{5600, 5600}, 250125, any, {500, 500}},
        {{8000, 6000}, 250125, any, {577, 433}},
        {{1080, 8000}, 250125, any, {183, 1361}},
        {{600, 400}, 250125, any, {600, 400}},
        {{100000, 1}, 250125, any, {100000, 1}},
        {{300000, 2}, 250125, any, {193697, 1}},
        // The longest side as well: a row or a column has few pixels but is held to it, at least
        // a pixel across; whichever bound is smaller counts.
        {{60000, 1}, 1242LL * 2208, 2208, {2208, 1}},
        {{1, 60000}, 1242LL * 2208, 2208, {1, 2208}},
        {{100000, 2}, 250125, 1242, {1242, 1}},
        {{60000, 300}, 250125, 1242, {1242, 6}},
        {{5600, 5600}, 1242LL * 2208, 2208, {1656, 1656}},
        {{5600, 5600}, 400 * 400, 1242, {400, 400}},
        {{3000, 1000}, 10000000, 1242, {1242, 414}},
        {{1000, 3000}, 10000000, 1242, {414, 1242}},
        {{2208, 1}, 1242LL * 2208, 2208, {2208, 1}},
        {{100, 100}, 400 * 400, 1242, {100, 100}},
    };
    for (const FittedCase &c : fitted) {
        SCOPED_TRACE(sizeText(c.shown) + " in " + std::to_string(c.pixels) + ", " + std::to_string(c.longestSide));
        EXPECT_EQ(ImageDecoder::fitted(c.shown, c.pixels, c.longestSide), c.fitted);
        ImageDecoder::Header header;
        header.stored = header.shown = c.shown;
        EXPECT_EQ(header.partFor(ImageDecoder::whole(c.pixels, c.longestSide)).size, c.fitted);
    }
}

// Each picture read from its bytes and from a file, for a screen of 375 x 667 (250,125 pixels).
TEST(ImageDecoderTest, PicturesLargerThanTheBoundsAreRefusedFromTheirHeaderAndTheRestDecodedToFit) {
    const QByteArray smallPng = ui::rgbPng({64, 64}, false);
    const QByteArray smallJpeg = ui::greyJpeg({64, 64}, false);
    const QByteArray smallWebp = ui::writtenAs({64, 64}, "webp");
    struct BoundCase {
        const char *what;
        QByteArray bytes;
        QSize header;   // what the header claims; empty for no picture
        QSize decoded;  // empty for refused or failed
        bool damaged = false;  // the header passes, the pixels fail
    };
    const BoundCase cases[] = {
        {"a PNG claiming 100000 x 100000", ui::claimingSize(smallPng, {100000, 100000}), {100000, 100000}, {}},
        {"a JPEG claiming 65000 x 65000", ui::claimingSize(smallJpeg, {65000, 65000}), {65000, 65000}, {}},
        {"a GIF of one pixel on a screen of 65535 x 65535", ui::gifOnScreen({65535, 65535}, {1, 1}), {65535, 65535}, {}},
        {"a WebP claiming 16383 x 16383", ui::claimingSize(smallWebp, {16383, 16383}), {16383, 16383}, {}},
        // Decompression bombs: kilobytes that decode to a hundred megabytes at once.
        {"an interlaced PNG of 5600 x 5600", ui::rgbPng({5600, 5600}, true), {5600, 5600}, {}},
        {"a progressive JPEG of 4100 x 4100", ui::greyJpeg({4100, 4100}, true), {4100, 4100}, {}},
        {"a GIF of one pixel on a screen of 5000 x 5000", ui::gifOnScreen({5000, 5000}, {1, 1}), {5000, 5000}, {}},
        // 64 MB of screen and the rest of its decoding: just outside.
        {"a GIF of one pixel on a screen of 4096 x 4096", ui::gifOnScreen({4096, 4096}, {1, 1}), {4096, 4096}, {}},
        {"a PNG of 16-bit channels of 3000 x 3000 (8 bytes a pixel)", deepPng({3000, 3000}), {3000, 3000}, {}},
        // Damaged.
        {"a PNG cut in its pixels", smallPng.left(60), {64, 64}, {}, true},
        {"a JPEG cut in its header", smallJpeg.left(100), {}, {}},
        {"no picture", QByteArray("<html>not found</html>"), {}, {}},
        {"a format not read from outside (an icon)", ui::writtenAs({64, 64}, "ico"), {}, {}},
        // Inside: decoded at once to a screen's worth, or whole when they are no larger.
        {"a PNG of 5600 x 5600 read a row at a time", ui::rgbPng({5600, 5600}, false), {5600, 5600}, {500, 500}},
        {"a baseline JPEG of 4100 x 4100", ui::greyJpeg({4100, 4100}, false), {4100, 4100}, {500, 500}},
        {"a GIF inside: a screen of 4000 x 4000", ui::gifOnScreen({4000, 4000}, {1, 1}), {4000, 4000}, {500, 500}},
        {"a palette PNG of 5600 x 5600, read whole at a byte a pixel", palettePng({5600, 5600}), {5600, 5600},
         {500, 500}},
        {"a PNG of 16-bit channels of 1000 x 1000", deepPng({1000, 1000}), {1000, 1000}, {500, 500}},
        {"a WebP of 600 x 400", ui::writtenAs({600, 400}, "webp"), {600, 400}, {600, 400}},
        {"a BMP of 1000 x 250", ui::writtenAs({1000, 250}, "bmp"), {1000, 250}, {1000, 250}},
    };
    QTemporaryDir folder;
    const qint64 screen = ImageDecoder::pixelsFor(ImageDecoder::Fit::Screen);
    ASSERT_EQ(screen, 250125);
    for (const BoundCase &c : cases) {
        SCOPED_TRACE(c.what);
        const ImageDecoder::Header header = ImageDecoder::readHeader(c.bytes);
        EXPECT_EQ(header.shown, c.header.isEmpty() ? QSize() : c.header);
        EXPECT_EQ(header.acceptsAtMost(screen), !c.decoded.isEmpty() || c.damaged);
        const QImage fromBytes = ImageDecoder::decode(c.bytes, screen);
        EXPECT_EQ(fromBytes.size(), c.decoded.isEmpty() ? QSize(0, 0) : c.decoded);
        const QString path = folder.filePath(QStringLiteral("picture"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        const QImage fromFile = ImageDecoder::decodeFile(path, screen);
        EXPECT_EQ(fromFile.size(), fromBytes.size());
        if (!fromFile.isNull()) {
            EXPECT_TRUE(fromFile.format() == QImage::Format_RGB32 || fromFile.format() == QImage::Format_ARGB32_Premultiplied);
        }
    }
}

// A picture of `size`, blue with a red band across its middle (20 pixels along its longer side),
// as a PNG of 8-bit colour.
QByteArray bandedPng(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(Qt::blue));
    const bool wide = size.width() >= size.height();
    const int middle = (wide ? size.width() : size.height()) / 2;
    for (int along = qMax(0, middle - 10); along < qMin(middle + 10, wide ? size.width() : size.height()); ++along) {
        for (int across = 0; across < (wide ? size.height() : size.width()); ++across) {
            image.setPixelColor(wide ? along : across, wide ? across : along, QColor(Qt::red));
        }
    }
    return ui::encoded(image, "png");
}

// The pictures a peer may send to cost the most as a view scales them: each is cut to the part
// its view shows before it is scaled, never enlarged (the view draws a small part larger), and
// decoding any of them holds a few megabytes at most.
TEST(ImageDecoderTest, EachShapeIsCutToWhatItsViewShowsAndNeverEnlarged) {
    struct ShapeCase {
        QSize shape;
        ImageDecoder::Part bubble;  // covering 200 x 150
        ImageDecoder::Part avatar;  // covering 40 x 40
        QSize row;                  // the whole picture within 250,125 pixels
        QSize box;                  // the whole picture within 720 x 720
    };
    const ShapeCase cases[] = {
        {{60000, 1}, {{29999, 0, 1, 1}, {1, 1}}, {{29999, 0, 1, 1}, {1, 1}}, {60000, 1}, {720, 1}},
        {{1, 60000}, {{0, 29999, 1, 1}, {1, 1}}, {{0, 29999, 1, 1}, {1, 1}}, {1, 60000}, {1, 720}},
        {{100000, 2}, {{49998, 0, 3, 2}, {3, 2}}, {{49999, 0, 2, 2}, {2, 2}}, {100000, 2}, {720, 1}},
        {{2, 100000}, {{0, 49999, 2, 2}, {2, 2}}, {{0, 49999, 2, 2}, {2, 2}}, {2, 100000}, {1, 720}},
        {{1, 1}, {{0, 0, 1, 1}, {1, 1}}, {{0, 0, 1, 1}, {1, 1}}, {1, 1}, {1, 1}},
    };
    for (const ShapeCase &c : cases) {
        SCOPED_TRACE(sizeText(c.shape));
        const QByteArray bytes = bandedPng(c.shape);
        const ImageDecoder::Header header = ImageDecoder::readHeader(bytes);
        ASSERT_EQ(header.shown, c.shape);
        const ui::PeakMemory peak;
        const ImageDecoder::Target bubble = ImageDecoder::covering({200, 150});
        const ImageDecoder::Target avatar = ImageDecoder::covering({40, 40});
        EXPECT_EQ(header.partFor(bubble), c.bubble);
        EXPECT_EQ(header.partFor(avatar), c.avatar);
        EXPECT_EQ(header.partFor(ImageDecoder::whole(250125)).size, c.row);
        EXPECT_EQ(header.partFor(ImageDecoder::within({720, 720})).size, c.box);
        // The middle is what shows: the red band, whatever the picture's length.
        for (const ImageDecoder::Target &covering : {bubble, avatar}) {
            const QImage part = ImageDecoder::decode(bytes, covering);
            EXPECT_EQ(part.size(), header.partFor(covering).size);
            EXPECT_EQ(part.pixelColor(0, 0), QColor(Qt::red));
        }
        EXPECT_EQ(ImageDecoder::decode(bytes, ImageDecoder::whole(250125)).size(), c.row);
        EXPECT_EQ(ImageDecoder::decode(bytes, ImageDecoder::within({720, 720})).size(), c.box);
        if (peak.grownBytes() >= 0) {
            EXPECT_LT(peak.grownBytes(), 64LL * 1024 * 1024);
        }
    }
}

// Qt's smooth scaler and its format conversions hand a large picture to Qt's shared pool of
// threads and wait for it: a pool that cannot start a thread kept such a decode waiting for ever.
// With that pool held busy, every kind of picture still decodes, on the decoding threads.
TEST(ImageDecoderTest, ADecodeNeverWaitsOnQtsPoolOfThreads) {
    QImage banded(1200, 900, QImage::Format_RGB32);
    banded.fill(QColor(Qt::blue));
    struct PoolCase {
        const char *what;
        QByteArray bytes;
        ImageDecoder::Target target;
        QSize decoded;
    };
    const PoolCase cases[] = {
        {"a PNG read a row at a time", ui::rgbPng({3000, 3000}, false), ImageDecoder::whole(250125), {500, 500}},
        {"an interlaced PNG", ui::rgbPng({1200, 1200}, true), ImageDecoder::whole(250125), {500, 500}},
        {"a palette PNG", palettePng({1500, 1500}), ImageDecoder::covering({200, 150}), {200, 150}},
        {"a PNG of 16-bit channels", deepPng({1000, 1000}), ImageDecoder::whole(250125), {500, 500}},
        {"a baseline JPEG", ui::greyJpeg({4100, 4100}, false), ImageDecoder::covering({375, 667}), {375, 667}},
        {"a progressive JPEG", ui::greyJpeg({2000, 2000}, true), ImageDecoder::whole(250125), {500, 500}},
        {"a JPEG turned upright", ui::withOrientation(ui::encoded(banded, "jpeg"), 6), ImageDecoder::whole(250125),
         {433, 577}},
        {"a GIF", ui::gifOnScreen({1500, 1500}, {1, 1}), ImageDecoder::whole(250125), {500, 500}},
        {"a WebP", ui::writtenAs({1500, 1000}, "webp"), ImageDecoder::covering({200, 150}), {200, 150}},
        {"a BMP", ui::writtenAs({1500, 1000}, "bmp"), ImageDecoder::within({720, 720}), {720, 480}},
    };
    // Held once the pictures are made (writing them converts on the pool too).
    QThreadPool *shared = QThreadPool::globalInstance();
    const int threads = shared->maxThreadCount();
    shared->setMaxThreadCount(1);
    auto held = std::make_shared<QSemaphore>();
    auto holding = std::make_shared<QSemaphore>();
    shared->start([held, holding] {
        holding->release();
        held->acquire();
    });
    holding->acquire();
    auto decoded = std::make_shared<QList<QSize>>(qsizetype(std::size(cases)));
    auto ended = std::make_shared<int>(0);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        ImageDecoder::decodeInBackground(
            [bytes = cases[i].bytes, target = cases[i].target] { return ImageDecoder::decode(bytes, target); }, nullptr,
            [decoded, ended, i](const QImage &image) {
                (*decoded)[i] = image.size();
                ++*ended;
            });
    }
    const bool all =
        ui::waitFor([&] { return *ended == int(std::size(cases)); }, 60000, "the decodes, with Qt's pool held");
    held->release();
    shared->waitForDone();
    shared->setMaxThreadCount(threads);
    ASSERT_TRUE(all);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        EXPECT_EQ(decoded->at(i), cases[i].decoded) << cases[i].what;
    }
}

// A camera's photo says how it turns upright: it is shown so, and the part a view shows is the
// upright picture's middle.
TEST(ImageDecoderTest, PhotosAreTurnedUprightAndCutFromTheirUprightMiddle) {
    // Stored 300 x 100: red on the left half, blue on the right.
    QImage stored(300, 100, QImage::Format_RGB32);
    stored.fill(QColor(Qt::blue));
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 150; ++x) {
            stored.setPixelColor(x, y, QColor(Qt::red));
        }
    }
    const QByteArray jpeg = ui::encoded(stored, "jpeg");
    struct OrientationCase {
        int orientation;
        QSize shown;
        QPoint redAt;
        QPoint blueAt;
    };
    const OrientationCase cases[] = {
        {1, {300, 100}, {20, 50}, {280, 50}},
        {2, {300, 100}, {280, 50}, {20, 50}},   // mirrored
        {3, {300, 100}, {280, 50}, {20, 50}},   // half a turn
        {6, {100, 300}, {50, 20}, {50, 280}},   // a quarter to the right
        {8, {100, 300}, {50, 280}, {50, 20}},   // a quarter to the left
    };
    const auto red = [](const QColor &c) { return c.red() > 200 && c.blue() < 60; };
    const auto blue = [](const QColor &c) { return c.blue() > 200 && c.red() < 60; };
    for (const OrientationCase &c : cases) {
        SCOPED_TRACE(c.orientation);
        const QByteArray bytes = ui::withOrientation(jpeg, c.orientation);
        EXPECT_EQ(ImageDecoder::readHeader(bytes).shown, c.shown);
        const QImage whole = ImageDecoder::decode(bytes, ImageDecoder::whole(250125));
        ASSERT_EQ(whole.size(), c.shown);
        EXPECT_TRUE(red(whole.pixelColor(c.redAt))) << whole.pixelColor(c.redAt).name().toStdString();
        EXPECT_TRUE(blue(whole.pixelColor(c.blueAt))) << whole.pixelColor(c.blueAt).name().toStdString();
        // The middle square of the upright picture, at half its size: half red, half blue.
        const QImage middle = ImageDecoder::decode(bytes, ImageDecoder::covering({50, 50}));
        ASSERT_EQ(middle.size(), QSize(50, 50));
        const bool sideways = c.shown.height() > c.shown.width();
        const QPoint redSide = sideways ? QPoint(25, c.redAt.y() < 150 ? 5 : 45) : QPoint(c.redAt.x() < 150 ? 5 : 45, 25);
        const QPoint blueSide = sideways ? QPoint(25, 50 - redSide.y()) : QPoint(50 - redSide.x(), 25);
        EXPECT_TRUE(red(middle.pixelColor(redSide))) << middle.pixelColor(redSide).name().toStdString();
        EXPECT_TRUE(blue(middle.pixelColor(blueSide))) << middle.pixelColor(blueSide).name().toStdString();
    }
}

// A decode waits its turn behind the two threads; once the one who asked for it is gone (the row
// scrolled away, the screen closed) it is not started at all.
TEST(ImageDecoderTest, ADecodeWhoseAskerIsGoneIsNotStarted) {
    ui::DecodingThreadsHeld held;
    auto started = std::make_shared<QAtomicInt>(0);
    auto shown = std::make_shared<int>(0);
    auto gone = std::make_unique<QObject>();
    QObject stays;
    for (QObject *asker : {static_cast<QObject *>(gone.get()), &stays}) {
        ImageDecoder::decodeInBackground(
            [started] {
                started->fetchAndAddOrdered(1);
                return QImage(1, 1, QImage::Format_RGB32);
            },
            asker, [shown](const QImage &) { ++*shown; });
    }
    EXPECT_EQ(ImageDecoder::activity().waiting, 2);
    gone.reset();
    held.release();
    ImageDecoder::waitForDecodes();
    ui::processEvents();
    EXPECT_EQ(started->loadAcquire(), 1);
    EXPECT_EQ(*shown, 1);
}

}  // namespace
