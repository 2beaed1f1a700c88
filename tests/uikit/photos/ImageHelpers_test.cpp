#include "uikit/UIImage_Common.h"
#include "uikit/UIImage_cutFigure.h"

#include "Pictures.h"
#include "TestServer.h"
#include "platform/net/HttpClient.h"
#include "WaitLimit.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QNetworkAccessManager>
#include <QObject>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

// Three vertical bands: red left of x0, green from x0 to x1 - 1, blue from x1 on.
QImage bands(int w, int h, int x0, int x1, bool vertical = false) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int at = vertical ? y : x;
            image.setPixel(x, y, at < x0 ? qRgb(255, 0, 0) : at < x1 ? qRgb(0, 255, 0) : qRgb(0, 0, 255));
        }
    }
    return image;
}

// Every pixel names its own position: red = x, green = y.
QImage positions(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x, y, 0));
    return image;
}

bool isGreen(QRgb c) {
    return qGreen(c) > 200 && qRed(c) < 60 && qBlue(c) < 60;
}

// The pixels near the four corners and the centre are all of the middle band.
bool allGreen(const QImage &image) {
    const int w = image.width();
    const int h = image.height();
    for (QPoint p : {QPoint(1, 1), QPoint(w - 2, 1), QPoint(1, h - 2), QPoint(w - 2, h - 2), QPoint(w / 2, h / 2)})
        if (!isGreen(image.pixel(p)))
            return false;
    return true;
}

}  // namespace

TEST(ImageHelpers, handleImageKeepsPicturesThatFitAndCropsTheCentreOfLargerOnes) {
    const QImage small = bands(40, 30, 10, 20);
    EXPECT_EQ(UIImage_cutFigure::handleImage(small, QSizeF(50, 50)).cacheKey(), small.cacheKey());
    EXPECT_EQ(UIImage_cutFigure::handleImage(small, QSizeF(40, 30)).cacheKey(), small.cacheKey());

    struct Case {
        const char *what;
        QImage image;
        QSizeF target;
    };
    const Case cases[] = {
        // 100 x 50 into 20 x 20: scale 2.5, the centred 50 x 50 square (x 25..74) is kept.
        {"wider than the target's shape", bands(100, 50, 25, 75), {20, 20}},
        // 50 x 200 into 25 x 25: scale 2, the centred 50 x 50 square (y 75..124) is kept.
        {"taller than the target's shape", bands(50, 200, 75, 125, true), {25, 25}},
        // Only the width is larger: a 40-wide strip from x = 30, stretched to 50 high.
        {"larger in width only", bands(100, 20, 30, 70), {40, 50}},
        // Only the height is larger: a 40-high strip from y = 30, stretched to 50 wide.
        {"larger in height only", bands(20, 100, 30, 70, true), {50, 40}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QImage out = UIImage_cutFigure::handleImage(c.image, c.target);
        EXPECT_EQ(out.size(), c.target.toSize());
        EXPECT_TRUE(allGreen(out));
    }
}

TEST(ImageHelpers, imageCompressForSizeFillsTheTargetAndCutsTheOverflowEvenly) {
    // 100 x 50 into 40 x 40: drawn 80 x 40 from x = -20, so the original's x 25..74 is seen.
    const QImage out = UIImage_cutFigure::imageCompressForSize(bands(100, 50, 25, 75), QSizeF(40, 40));
    EXPECT_EQ(out.size(), QSize(40, 40));
    EXPECT_TRUE(allGreen(out));

    const QImage tall = UIImage_cutFigure::imageCompressForSize(bands(50, 100, 25, 75, true), QSizeF(40, 40));
    EXPECT_EQ(tall.size(), QSize(40, 40));
    EXPECT_TRUE(allGreen(tall));

    // The page dots: any picture becomes exactly 8 x 8.
    EXPECT_EQ(UIImage_cutFigure::imageCompressForSize(bands(16, 16, 0, 16), QSizeF(8, 8)).size(), QSize(8, 8));
}

TEST(ImageHelpers, proportionalWidthAndHeight) {
    const QImage image(100, 50, QImage::Format_RGB32);
    EXPECT_FLOAT_EQ(UIImage_cutFigure::widthForImage(image, 10), 20);
    EXPECT_FLOAT_EQ(UIImage_cutFigure::highForImage(image, 10), 5);
    EXPECT_FLOAT_EQ(UIImage_cutFigure::widthForImage(QImage(), 10), 0);
    EXPECT_FLOAT_EQ(UIImage_cutFigure::highForImage(QImage(), 10), 0);
}

TEST(ImageHelpers, scaledToSizeShrinksToCoverButNeverEnlarges) {
    const QImage image = bands(100, 50, 0, 100);
    EXPECT_EQ(UIImage_Common::scaledToSize(image, QSizeF(40, 40)).size(), QSize(80, 40));
    EXPECT_EQ(UIImage_Common::scaledToSize(image, QSizeF(10, 40)).size(), QSize(80, 40));
    EXPECT_EQ(UIImage_Common::scaledToSize(image, QSizeF(200, 200)).size(), QSize(100, 50));
    EXPECT_EQ(UIImage_Common::scaledToSize(image, QSizeF(100, 50)).cacheKey(), image.cacheKey());
    EXPECT_TRUE(allGreen(UIImage_Common::scaledToSize(image, QSizeF(40, 40))));
    // High quality doubles the target first.
    EXPECT_EQ(UIImage_Common::scaledToSizeHighQuality(image, QSizeF(20, 20), true).size(), QSize(80, 40));
    EXPECT_EQ(UIImage_Common::scaledToSizeHighQuality(image, QSizeF(20, 20), false).size(), QSize(40, 20));
}

TEST(ImageHelpers, getSubImageCropsByTheShapeOfTheRectangle) {
    struct Case {
        const char *what;
        QSize image;
        QSizeF rect;
        bool center;
        QRect expected;
    };
    const Case cases[] = {
        {"centred", {100, 60}, {40, 20}, true, {30, 20, 40, 20}},
        {"wide shape, wide picture: full height, centred", {100, 50}, {40, 25}, false, {10, 0, 80, 50}},
        {"very wide shape: full width from the top", {100, 50}, {40, 10}, false, {0, 0, 100, 25}},
        {"wide shape, tall picture: full width from the top", {50, 100}, {40, 20}, false, {0, 0, 50, 25}},
        {"tall shape, wide picture: full height, centred", {100, 50}, {20, 25}, false, {30, 0, 40, 50}},
        {"tall shape, tall picture: full width from the top", {50, 100}, {25, 25}, false, {0, 0, 50, 50}},
        {"very tall shape, tall picture: full height from the left", {50, 100}, {10, 40}, false, {0, 0, 25, 100}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QImage out = UIImage_Common::getSubImage(positions(c.image.width(), c.image.height()),
                                                       QRectF(QPointF(7, 9), c.rect), c.center);
        EXPECT_EQ(out.size(), c.expected.size());
        EXPECT_EQ(qRed(out.pixel(0, 0)), c.expected.x());
        EXPECT_EQ(qGreen(out.pixel(0, 0)), c.expected.y());
    }
}

TEST(ImageHelpers, fixOrientationTurnsEveryStoredOrientationUpright) {
    // The picture as it should be seen: 3 x 2 pixels, each different.
    const int W = 3;
    const int H = 2;
    const QImage shown = positions(W, H);
    // How a camera stores that picture under each tag (pixel (x, y) of the stored bitmap).
    struct Case {
        ImageOrientation orientation;
        QSize stored;
        std::function<QPoint(int x, int y)> from;  // the shown pixel that lands at stored (x, y)
    };
    const Case cases[] = {
        {ImageOrientation::Up, {W, H}, [](int x, int y) { return QPoint(x, y); }},
        {ImageOrientation::UpMirrored, {W, H}, [](int x, int y) { return QPoint(W - 1 - x, y); }},
        {ImageOrientation::Down, {W, H}, [](int x, int y) { return QPoint(W - 1 - x, H - 1 - y); }},
        {ImageOrientation::DownMirrored, {W, H}, [](int x, int y) { return QPoint(x, H - 1 - y); }},
        // Stored turned a quarter clockwise from upright.
        {ImageOrientation::Left, {H, W}, [](int x, int y) { return QPoint(y, H - 1 - x); }},
        // Stored turned a quarter counter-clockwise from upright.
        {ImageOrientation::Right, {H, W}, [](int x, int y) { return QPoint(W - 1 - y, x); }},
        // Stored flipped about the main diagonal.
        {ImageOrientation::LeftMirrored, {H, W}, [](int x, int y) { return QPoint(y, x); }},
        // Stored flipped about the other diagonal.
        {ImageOrientation::RightMirrored, {H, W}, [](int x, int y) { return QPoint(W - 1 - y, H - 1 - x); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.orientation));
        MediaImage stored;
        stored.orientation = c.orientation;
        stored.bitmap = QImage(c.stored, QImage::Format_RGB32);
        for (int y = 0; y < c.stored.height(); ++y)
            for (int x = 0; x < c.stored.width(); ++x)
                stored.bitmap.setPixel(x, y, shown.pixel(c.from(x, y)));
        EXPECT_EQ(stored.size(), QSize(W, H));
        const QImage upright = UIImage_Common::fixOrientation(stored).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(upright.size(), QSize(W, H));
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                EXPECT_EQ(upright.pixel(x, y), shown.pixel(x, y)) << "at " << x << "," << y;
    }
    const MediaImage up{shown, ImageOrientation::Up};
    EXPECT_EQ(UIImage_Common::fixOrientation(up).cacheKey(), shown.cacheKey());
}

TEST(ImageHelpers, imageWithColorFillsTheFrame) {
    const QImage dot = UIImage_Common::imageWithColor(QColor(10, 20, 30));
    EXPECT_EQ(dot.size(), QSize(1, 1));
    EXPECT_EQ(QColor(dot.pixel(0, 0)), QColor(10, 20, 30));
    const QImage block = UIImage_Common::imageWithColorWithFrame(Qt::red, QRectF(0, 0, 3, 2));
    EXPECT_EQ(block.size(), QSize(3, 2));
    EXPECT_EQ(QColor(block.pixel(2, 1)), QColor(Qt::red));
}

namespace {

const QString kImageModule = QStringLiteral("pictures");

QByteArray pngOfSize(int width, int height) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImage(width, height, QImage::Format_RGB32).save(&buffer, "PNG");
    return bytes;
}

// Asks for the display size of the picture at `url` and waits for the answer.
struct ImageSizeAsk {
    bool called = false;
    bool calledAtOnce = false;
    QStringList size;

    bool run(const QString &url, QObject *context) {
        UIImage_Common::getImgWidthAndHeight(url, context, [this](const QStringList &s) {
            called = true;
            size = s;
        });
        calledAtOnce = called;
        return ui::waitUntil([this] { return called; }, 5000);
    }
};

}  // namespace

TEST(ImageHelpers, imageSizeIsReadInTheBackgroundAndFittedToTheScreenWidth) {
    TestServer server;
    server.onFile(kImageModule, "small.png", pngOfSize(100, 40), {}, "image/png");
    server.onFile(kImageModule, "wide.png", pngOfSize(710, 300), {}, "image/png");
    server.on(kImageModule, "broken.png", QByteArray("not a picture"), 200, "image/png");
    // From their headers, never decoded: a picture of 5600 x 5600 whose rows come plain is shown
    // at the slot's width; an interlaced one, which the picture views refuse, cannot be loaded.
    server.onFile(kImageModule, "large.png", ui::rgbPng({5600, 5600}, false), {}, "image/png");
    server.onFile(kImageModule, "bomb.png", ui::rgbPng({5600, 5600}, true), {}, "image/png");
    struct Case {
        QString file;
        QStringList expected;
    };
    const Case cases[] = {
        {"small.png", {"100.000000", "40.000000"}},
        // 375 - 20 = 355 wide, height in proportion.
        {"wide.png", {"355.000000", "150.000000"}},
        {"missing.png", {"0.000000", "0.000000"}},
        {"broken.png", {"0.000000", "0.000000"}},
        {"large.png", {"355.000000", "355.000000"}},
        {"bomb.png", {"0.000000", "0.000000"}},
    };
    QObject context;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        ImageSizeAsk ask;
        ASSERT_TRUE(ask.run(server.moduleUrl(kImageModule) + c.file, &context));
        EXPECT_FALSE(ask.calledAtOnce) << "the size must not be read while the caller waits";
        EXPECT_EQ(ask.size, c.expected);
        EXPECT_EQ(server.requests(kImageModule, c.file).size(), 1);
    }
}

TEST(ImageHelpers, imageSizeOfAnAddressTheHttpClientRefusesIsZeroAndNothingIsFetched) {
    QTemporaryDir dir;
    ASSERT_TRUE(QImage(100, 40, QImage::Format_RGB32).save(dir.filePath("local.png")));
    TestServer server;
    server.onFile(kImageModule, "small.png", pngOfSize(100, 40), {}, "image/png");
    const QString hostAndPort = QStringLiteral("127.0.0.1:%1").arg(server.port());
    const QString addresses[] = {
        // A picture that is there, but not over HTTP.
        QUrl::fromLocalFile(dir.filePath("local.png")).toString(),
        QStringLiteral("ftp://") + hostAndPort + QStringLiteral("/pictures/small.png"),
        QStringLiteral("http:///pictures/small.png"),
        QStringLiteral("//") + hostAndPort + QStringLiteral("/pictures/small.png"),
        QStringLiteral("not a url"),
        QString(),
    };
    QObject context;
    for (const QString &address : addresses) {
        SCOPED_TRACE(address.toStdString());
        ImageSizeAsk ask;
        ASSERT_TRUE(ask.run(address, &context));
        EXPECT_FALSE(ask.calledAtOnce);
        EXPECT_EQ(ask.size, (QStringList{"0.000000", "0.000000"}));
    }
    // The same picture over HTTP is fetched and measured, and it is the only request that came.
    ImageSizeAsk http;
    ASSERT_TRUE(http.run(server.moduleUrl(kImageModule) + QStringLiteral("small.png"), &context));
    EXPECT_EQ(http.size, (QStringList{"100.000000", "40.000000"}));
    ASSERT_TRUE(server.waitUntilAllArrived());
    EXPECT_EQ(server.requests().size(), 1);
}

TEST(ImageHelpers, imageSizeAnswerIsDroppedWhenTheAskerIsGone) {
    TestServer server;
    server.onFile(kImageModule, "a.png", pngOfSize(10, 10), {}, "image/png");
    const QString url = server.moduleUrl(kImageModule) + QStringLiteral("a.png");
    // The manager tells of each finished reply just before the reply's own handlers run.
    int finishedReplies = 0;
    QObject watcher;
    QObject::connect(HttpClient::sharedManager(), &QNetworkAccessManager::finished, &watcher,
                     [&](QNetworkReply *) { ++finishedReplies; });
    bool called = false;
    auto *context = new QObject;
    UIImage_Common::getImgWidthAndHeight(url, context, [&](const QStringList &) { called = true; });
    delete context;
    // A second request that is answered, with both replies back, proves the first one had its
    // chance to arrive.
    bool second = false;
    QObject alive;
    UIImage_Common::getImgWidthAndHeight(url, &alive, [&](const QStringList &) { second = true; });
    ASSERT_TRUE(ui::waitUntil([&] { return second && finishedReplies == 2; }, 5000));
    EXPECT_EQ(server.requests(kImageModule, "a.png").size(), 2) << "the first request still went out";
    EXPECT_FALSE(called);
}
