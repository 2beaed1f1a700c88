// The bounds every picture from outside the app is decoded within: the header is read first, and
// a picture that would take more memory or time than any view needs is refused unread, whatever
// its bytes; the others come decoded at most a screen's worth of pixels.
#include "Pictures.h"

#include "platform/ui/ImageDecoder.h"
#include "platform/ui/Screen.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>

namespace {

std::string sizeText(QSize size) {
    return std::to_string(size.width()) + "x" + std::to_string(size.height());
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
        QSize fitted;
    };
    const FittedCase fitted[] = {
        {{5600, 5600}, 250125, {500, 500}},
        {{8000, 6000}, 250125, {577, 433}},
        {{1080, 8000}, 250125, {183, 1361}},
        {{600, 400}, 250125, {600, 400}},
        {{100000, 1}, 250125, {100000, 1}},
        {{300000, 2}, 250125, {193697, 1}},
    };
    for (const FittedCase &c : fitted) {
        EXPECT_EQ(ImageDecoder::fitted(c.shown, c.pixels), c.fitted) << sizeText(c.shown);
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
        {"a GIF just outside: a screen of 4097 x 4096", ui::gifOnScreen({4097, 4096}, {1, 1}), {4097, 4096}, {}},
        // Damaged.
        {"a PNG cut in its pixels", smallPng.left(60), {64, 64}, {}, true},
        {"a JPEG cut in its header", smallJpeg.left(100), {}, {}},
        {"no picture", QByteArray("<html>not found</html>"), {}, {}},
        {"a format not read from outside (an icon)", ui::writtenAs({64, 64}, "ico"), {}, {}},
        // Inside: decoded at once to a screen's worth, or whole when they are no larger.
        {"a PNG of 5600 x 5600 read a row at a time", ui::rgbPng({5600, 5600}, false), {5600, 5600}, {500, 500}},
        {"a baseline JPEG of 4100 x 4100", ui::greyJpeg({4100, 4100}, false), {4100, 4100}, {500, 500}},
        {"a GIF just inside: a screen of 4096 x 4096", ui::gifOnScreen({4096, 4096}, {1, 1}), {4096, 4096}, {500, 500}},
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

}  // namespace
