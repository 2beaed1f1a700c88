#include "uikit/QX_PhotoViewController.h"

#include "platform/foundation/Clock.h"
#include "platform/media/Camera.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NoticeView.h"
#include "platform/ui/Window.h"
#include "WaitLimit.h"
#include "AlbumFiles.h"
#include "Pictures.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

namespace {

struct PhotoViewDelegate final : QX_PhotoViewControllerDelegate {
    QList<QList<QX_PhotoDataModel>> calls;
    std::function<void()> onCall;
    void getImageArray(const QList<QX_PhotoDataModel> &imageArr) override {
        calls.append(imageArr);
        if (onCall)
            onCall();
    }
};

MediaImage solid(int w, int h, ImageOrientation orientation = ImageOrientation::Up) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return {image, orientation};
}

QImage decoded(const QByteArray &jpeg) {
    return QImage::fromData(jpeg, "JPEG");
}

QByteArray jpeg(const QImage &image, int quality) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.write(image);
    return data;
}

// Random noise compresses badly; a comment of the right length then brings the full-quality
// encoding to exactly `bytes`.
QImage noiseWithJpegSize(qsizetype bytes) {
    QImage image(600, 400, QImage::Format_RGB32);
    QRandomGenerator random(42);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, random.generate() | 0xff000000u);
    const int probe = 1000;
    image.setText(QStringLiteral("pad"), QString(probe, QLatin1Char('x')));
    const qsizetype size = jpeg(image, 100).size();
    image.setText(QStringLiteral("pad"), QString(probe + int(bytes - size), QLatin1Char('x')));
    return image;
}

class PhotoPicking : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = new Window;
        root_ = new ViewController;
        window_->setRootViewController(root_);
        window_->makeKeyAndVisible();
    }
    void TearDown() override {
        PhotoAlbum::setSource({});
        Camera::setSource({});
        delete window_;
        Clock::useSystemClock();
    }
    bool nothingPresented() const { return window_->presentedControllers().isEmpty(); }
    QX_PhotoViewController *present(int type, int maxCount) {
        auto *picker = new QX_PhotoViewController(type, maxCount, root_);
        picker->setDelegate(&delegate_);
        picker->presentPhotoViewController();
        return picker;
    }

    Window *window_ = nullptr;
    ViewController *root_ = nullptr;
    PhotoViewDelegate delegate_;
};

}  // namespace

TEST_F(PhotoPicking, albumPhotosArriveOnceInPickedOrderWithDistinctNames) {
    Clock::setNow(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
    int askedMax = 0;
    const QStringList files = ui::albumFiles({solid(30, 10).bitmap, solid(20, 10).bitmap, solid(10, 10).bitmap});
    PhotoAlbum::setSource([&](int maxCount) -> std::optional<QStringList> {
        askedMax = maxCount;
        return files;
    });
    QPointer<QX_PhotoViewController> picker = present(QX_PhotoViewController::Album, 5);
    ASSERT_TRUE(ui::waitUntil([&] { return !delegate_.calls.isEmpty(); }, 5000));
    EXPECT_EQ(askedMax, 5);
    ASSERT_EQ(delegate_.calls.size(), 1);
    const QList<QX_PhotoDataModel> photos = delegate_.calls.first();
    ASSERT_EQ(photos.size(), 3);
    EXPECT_EQ(decoded(photos[0].imgData).width(), 30);
    EXPECT_EQ(decoded(photos[1].imgData).width(), 20);
    EXPECT_EQ(decoded(photos[2].imgData).width(), 10);
    // One second, three photos: the first keeps the plain time stamp, the others differ.
    EXPECT_EQ(photos[0].imgName, QStringLiteral("20260304050607.jpg"));
    const QRegularExpression pattern(QStringLiteral("^20260304050607(_\\d+)?\\.jpg$"));
    QSet<QString> names;
    for (const QX_PhotoDataModel &photo : photos) {
        EXPECT_TRUE(pattern.match(photo.imgName).hasMatch()) << photo.imgName.toStdString();
        names.insert(photo.imgName);
    }
    EXPECT_EQ(names.size(), 3);
    EXPECT_TRUE(ui::waitUntil([&] { return nothingPresented() && !picker; }, 5000));
    EXPECT_EQ(delegate_.calls.size(), 1);
}

// A picture of any shape from the album reaches the chat as a JPEG of at most a screen: its
// pixels those of the largest screen, its longer side that screen's longer one, a pixel across.
TEST_F(PhotoPicking, albumPhotosOfEveryShapeArriveAtMostAScreensSize) {
    struct ShapeCase {
        QSize shape;
        QSize sent;
    };
    const ShapeCase cases[] = {
        {{60000, 1}, {2208, 1}},
        {{1, 60000}, {1, 2208}},
        {{5600, 5600}, {1656, 1656}},
        {{100, 100}, {100, 100}},
    };
    for (const ShapeCase &c : cases) {
        SCOPED_TRACE(std::to_string(c.shape.width()) + "x" + std::to_string(c.shape.height()));
        const QString file = ui::albumFile(ui::rgbPng(c.shape, false),
                                           QStringLiteral("shape-%1x%2.png").arg(c.shape.width()).arg(c.shape.height()));
        PhotoAlbum::setSource(ui::choosing(QStringList{file}));
        delegate_.calls.clear();
        present(QX_PhotoViewController::Album, 1);
        ASSERT_TRUE(ui::waitUntil([&] { return !delegate_.calls.isEmpty(); }, 20000));
        ASSERT_EQ(delegate_.calls.first().size(), 1);
        const QByteArray sent = delegate_.calls.first().first().imgData;
        QBuffer buffer;
        buffer.setData(sent);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        EXPECT_EQ(reader.format(), QByteArray("jpeg"));
        EXPECT_EQ(reader.size(), c.sent);
        EXPECT_EQ(decoded(sent).size(), c.sent);
        ASSERT_TRUE(ui::waitUntil([&] { return nothingPresented(); }, 5000));
    }
}

TEST_F(PhotoPicking, cancellingTheAlbumCallsNothingAndCloses) {
    PhotoAlbum::setSource([](int) -> std::optional<QStringList> { return std::nullopt; });
    present(QX_PhotoViewController::Album, 4);
    ASSERT_TRUE(ui::waitUntil([&] { return nothingPresented(); }, 5000));
    QTest::qWait(0);
    EXPECT_TRUE(delegate_.calls.isEmpty());
}

TEST_F(PhotoPicking, jpegIsEncodedAgainOnlyAboveTheLimit) {
    QX_PhotoViewController picker(QX_PhotoViewController::Album, 1, root_);
    picker.setDelegate(&delegate_);

    const QImage atLimit = noiseWithJpegSize(512000);
    ASSERT_EQ(jpeg(atLimit, 100).size(), 512000);
    picker.processingImagesWithImageArray({MediaImage{atLimit, ImageOrientation::Up}});
    ASSERT_EQ(delegate_.calls.size(), 1);
    EXPECT_EQ(delegate_.calls.last().first().imgData, jpeg(atLimit, 100));

    const QImage overLimit = noiseWithJpegSize(512001);
    ASSERT_EQ(jpeg(overLimit, 100).size(), 512001);
    picker.processingImagesWithImageArray({MediaImage{overLimit, ImageOrientation::Up}});
    ASSERT_EQ(delegate_.calls.size(), 2);
    EXPECT_EQ(delegate_.calls.last().first().imgData, jpeg(overLimit, 10));
    EXPECT_LT(delegate_.calls.last().first().imgData.size(), 512000);
    // The result list is made anew for every processing.
    EXPECT_EQ(picker.imageArr().size(), 1);
}

TEST_F(PhotoPicking, withoutACameraTheAlertShowsAndOkClosesWithoutPhotos) {
    auto *picker = present(QX_PhotoViewController::Camera, 1);
    EXPECT_FALSE(picker->hasCameraPicker());
    AlertController *alert = nullptr;
    ASSERT_TRUE(ui::waitUntil([&] {
        const auto shown = window_->presentedControllers();
        alert = shown.isEmpty() ? nullptr : qobject_cast<AlertController *>(shown.last());
        return alert != nullptr;
    }, 5000));
    EXPECT_EQ(alert->alertTitle(), QString());
    EXPECT_EQ(alert->message(), QStringLiteral("模拟器上无法打开照相机～"));
    EXPECT_EQ(alert->actionTitles(), QStringList{QStringLiteral("OK")});
    ASSERT_TRUE(alert->tapAction(QStringLiteral("OK")));
    ASSERT_TRUE(ui::waitUntil([&] { return nothingPresented(); }, 5000));
    EXPECT_TRUE(delegate_.calls.isEmpty());
}

TEST_F(PhotoPicking, aCameraShotIsSavedToTheAlbumThenDeliveredUpright) {
    // Stored sideways, as a phone held upright stores it.
    Camera::setSource([] { return std::optional<MediaImage>(solid(40, 20, ImageOrientation::Right)); });
    QStringList albumAtDelivery;
    delegate_.onCall = [&] {
        albumAtDelivery = QDir(PhotoAlbum::picturesFolder()).entryList({"*.jpg"}, QDir::Files);
    };
    auto *picker = present(QX_PhotoViewController::Camera, 1);
    EXPECT_TRUE(picker->hasCameraPicker());
    ASSERT_TRUE(ui::waitUntil([&] { return !delegate_.calls.isEmpty(); }, 5000));
    ASSERT_EQ(delegate_.calls.first().size(), 1);
    EXPECT_EQ(decoded(delegate_.calls.first().first().imgData).size(), QSize(20, 40));
    EXPECT_EQ(albumAtDelivery.size(), 1);
    EXPECT_TRUE(nothingPresented());
}

TEST_F(PhotoPicking, aCameraShotWhoseAlbumSaveFailsIsStillDelivered) {
    // A file where the album folder should be: the save cannot succeed.
    QFile blocker(PhotoAlbum::picturesFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Camera::setSource([] { return std::optional<MediaImage>(solid(16, 16)); });
    present(QX_PhotoViewController::Camera, 1);
    ASSERT_TRUE(ui::waitUntil([&] { return !delegate_.calls.isEmpty(); }, 5000));
    EXPECT_EQ(delegate_.calls.first().size(), 1);
    QStringList notices;
    for (NoticeView *notice : root_->findChildren<NoticeView *>())
        if (notice->isShowing())
            notices << notice->text();
    EXPECT_EQ(notices, QStringList{QX_PhotoViewController::kSaveFailedMessage});
}

TEST_F(PhotoPicking, aCancelledShotCallsNothing) {
    Camera::setSource([] { return std::optional<MediaImage>(); });
    present(QX_PhotoViewController::Camera, 1);
    ASSERT_TRUE(ui::waitUntil([&] { return nothingPresented(); }, 5000));
    QTest::qWait(0);
    EXPECT_TRUE(delegate_.calls.isEmpty());
    EXPECT_TRUE(QDir(PhotoAlbum::picturesFolder()).entryList({"*.jpg"}, QDir::Files).isEmpty());
}

TEST_F(PhotoPicking, anUnknownTypeOpensNothingAndDoesNotStayInTheWay) {
    auto *picker = present(7, 1);
    EXPECT_FALSE(picker->hasCameraPicker());
    EXPECT_FALSE(picker->hasAlbumPicker());
    ASSERT_TRUE(ui::waitUntil([&] { return nothingPresented(); }, 5000));
    EXPECT_TRUE(delegate_.calls.isEmpty());
}
