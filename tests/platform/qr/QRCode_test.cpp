#include "platform/qr/QRCodeGenerator.h"
#include "platform/qr/QRCodeReader.h"
#include "platform/qr/QRCodeScanner.h"

#include "Ui.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <QDir>
#include <QPainter>
#include <QThread>

#include <qrencode.h>

namespace {

// A photo of a code: the code on paper, turned a little, scaled, off centre, on a grey desk.
QImage qrPhotoOf(const QImage &code, const QPoint &at, QSize photo = QSize(640, 480)) {
    QImage picture(photo, QImage::Format_RGB32);
    picture.fill(QColor(120, 124, 118));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(at);
    painter.rotate(8);
    painter.fillRect(QRect(-20, -20, code.width() + 40, code.height() + 40), Qt::white);
    painter.drawImage(0, 0, code);
    painter.end();
    return picture;
}

class QRScannerTest : public ::testing::Test {
protected:
    void TearDown() override { QRCodeScanner::setFrameSource({}); }
};

}  // namespace

TEST(QRCodeTest, GeneratedCodesDecodeBackToTheirText) {
    const QStringList texts = {QStringLiteral("10001"), QStringLiteral("https://example.org/a?b=c&d=e"),
                               QStringLiteral("张三 的二维码 ✓"), QString(300, QLatin1Char('A'))};
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        const auto matrix = QRCodeGenerator::encode(text);
        ASSERT_TRUE(matrix.has_value());
        EXPECT_EQ((matrix->width - 17) % 4, 0) << "a QR version's side is 17 + 4·version";
        const QImage image = QRCodeGenerator::image(text, 200);
        ASSERT_EQ(image.size(), QSize(200, 200));
        EXPECT_EQ(QRCodeReader::decode(image), QStringList{text});
    }
    ui::processEvents();
    QRCodeGenerator::image(QStringLiteral("10001"), 200)
        .save(QDir(ui::artifactsDir()).filePath(QStringLiteral("qr_10001.png")));
}

TEST(QRCodeTest, TheSmallestVersionAtLevelLHoldsTheText) {
    // Version 1 at level L holds 17 bytes, version 2 32 bytes (8-bit mode).
    EXPECT_EQ(QRCodeGenerator::encode(QStringLiteral("user-10001-abcdef"))->width, 21);
    EXPECT_EQ(QRCodeGenerator::encode(QStringLiteral("user-10001-abcdefg"))->width, 25);
    // Case matters: lower-case letters stay as they are.
    EXPECT_EQ(QRCodeReader::decode(QRCodeGenerator::image(QStringLiteral("AbC"), 120)), QStringList{"AbC"});
}

TEST(QRCodeTest, ModulesAreDrawnOnWhiteWithAThreeModuleMargin) {
    const auto matrix = QRCodeGenerator::encode(QStringLiteral("10001"));
    ASSERT_TRUE(matrix);
    ASSERT_EQ(matrix->width, 21);
    const QImage image = QRCodeGenerator::render(*matrix, 270);  // 270 / (21 + 6) = 10 per module
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::white)) << "the margin is white paper";
    EXPECT_EQ(image.pixelColor(35, 35), QColor(Qt::black)) << "top-left finder pattern";
    EXPECT_EQ(image.pixelColor(45, 45), QColor(Qt::white)) << "the white ring inside the finder";
    EXPECT_EQ(image.pixelColor(55, 55), QColor(Qt::black)) << "the finder's centre";
    EXPECT_EQ(image.pixelColor(265, 265), QColor(Qt::white));
    // Transparency only when asked for.
    EXPECT_EQ(QRCodeGenerator::render(*matrix, 270, 3, Qt::black, Qt::transparent).pixelColor(5, 5).alpha(), 0);
}

// A saved code reads in readers that drop transparency (they see its colour values only).
TEST(QRCodeTest, ASavedCodeReadsWithoutItsTransparency) {
    const QString path = QDir(ui::artifactsDir()).filePath(QStringLiteral("qr_saved.png"));
    QDir().mkpath(ui::artifactsDir());
    ASSERT_TRUE(QRCodeGenerator::image(QStringLiteral("10005"), 200).save(path));
    QImage saved(path);
    ASSERT_FALSE(saved.isNull());
    saved = saved.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < saved.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(saved.scanLine(y));
        for (int x = 0; x < saved.width(); ++x) {
            line[x] = qRgb(qRed(line[x]), qGreen(line[x]), qBlue(line[x]));
        }
    }
    EXPECT_EQ(saved.pixelColor(2, 2), QColor(Qt::white));
    EXPECT_EQ(QRCodeReader::decode(saved), QStringList{"10005"});
}

// Codes written in another character set: Kanji mode holds Shift-JIS, which reads as the
// characters it stands for, not as UTF-8 garbage.
TEST(QRCodeTest, KanjiModeCodesReadInTheirCharacterSet) {
    // "漢字" in Shift-JIS.
    const QByteArray sjis("\x8A\xBF\x8E\x9A");
    QRcode *code = QRcode_encodeString(sjis.constData(), 0, QR_ECLEVEL_L, QR_MODE_KANJI, 1);
    ASSERT_NE(code, nullptr);
    QRCodeMatrix matrix;
    matrix.width = code->width;
    for (int i = 0; i < code->width * code->width; ++i) {
        matrix.modules.append((code->data[i] & 1) != 0);
    }
    QRcode_free(code);
    EXPECT_EQ(QRCodeReader::decode(QRCodeGenerator::render(matrix, 200)), QStringList{QStringLiteral("漢字")});
}

TEST(QRCodeTest, NothingToEncodeGivesNoImage) {
    EXPECT_FALSE(QRCodeGenerator::encode(QString()));
    EXPECT_TRUE(QRCodeGenerator::image(QString(), 200).isNull());
    EXPECT_FALSE(QRCodeGenerator::encode(QString(QChar(0)) + "1"));
    EXPECT_FALSE(QRCodeGenerator::encode(QString(3000, QLatin1Char('x')))) << "beyond version 40";
}

TEST(QRCodeTest, AlbumPicturesAreReadAndPicturesWithoutACodeGiveNothing) {
    const QImage code = QRCodeGenerator::image(QStringLiteral("10002"), 200);
    EXPECT_EQ(QRCodeReader::decode(qrPhotoOf(code, QPoint(260, 150))), QStringList{"10002"});
    QImage blank(300, 300, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_TRUE(QRCodeReader::decode(blank).isEmpty());
    EXPECT_TRUE(QRCodeReader::decode(QImage()).isEmpty());
}

TEST(QRCodeTest, OnlyCodesInsideTheRegionOfInterestCount) {
    const QImage code = QRCodeGenerator::image(QStringLiteral("10003"), 160);
    const QImage left = qrPhotoOf(code, QPoint(40, 150));
    EXPECT_EQ(QRCodeReader::decode(left, QRectF(0, 0, 0.5, 1)), QStringList{"10003"});
    EXPECT_TRUE(QRCodeReader::decode(left, QRectF(0.5, 0, 0.5, 1)).isEmpty());
}

TEST_F(QRScannerTest, CameraFramesAreScannedOffTheMainThreadAndReportedOnIt) {
    QList<QImage> frames;
    QImage empty(640, 480, QImage::Format_RGB32);
    empty.fill(QColor(90, 90, 90));
    frames << empty << empty
           << qrPhotoOf(QRCodeGenerator::image(QStringLiteral("10004"), 180), QPoint(240, 140));
    int pulled = 0;
    QRCodeScanner::setFrameSource([&]() -> std::optional<QImage> {
        return frames.value(std::min<qsizetype>(pulled++, frames.size() - 1));
    });
    ASSERT_TRUE(QRCodeScanner::isCameraAvailable());
    QRCodeScanner scanner;
    QList<QStringList> results;
    bool onMain = true;
    int previews = 0;
    scanner.setFrameHandler([&](const QImage &) { ++previews; });
    scanner.setResultHandler([&](const QStringList &texts) {
        onMain &= QThread::currentThread() == QCoreApplication::instance()->thread();
        results << texts;
        scanner.stop();
    });
    ASSERT_TRUE(scanner.start());
    ASSERT_TRUE(ui::waitFor([&] { return !results.isEmpty(); }, 10000, QStringLiteral("scan")));
    EXPECT_EQ(results, QList<QStringList>{QStringList{"10004"}});
    EXPECT_TRUE(onMain);
    EXPECT_GE(pulled, 3) << "frames without a code gave nothing";
    EXPECT_GE(previews, 3);
    EXPECT_FALSE(scanner.isRunning());
    EXPECT_FALSE(scanner.hasTorch());
    QString error;
    EXPECT_FALSE(scanner.setTorchOn(true, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(QRScannerTest, WithoutACameraStartingIsRefused) {
    QRCodeScanner scanner;
    QString error;
    EXPECT_FALSE(QRCodeScanner::isCameraAvailable());
    EXPECT_FALSE(scanner.start(&error));
    EXPECT_EQ(error, "没有摄像头或摄像头不可用");
    EXPECT_FALSE(scanner.isRunning());
}

TEST_F(QRScannerTest, AStandInCameraWithATorchRecordsItAndStoppingSwitchesItOff) {
    QImage empty(64, 64, QImage::Format_RGB32);
    empty.fill(Qt::white);
    QRCodeScanner::setFrameSource([empty]() -> std::optional<QImage> { return empty; }, {.torch = true});
    QRCodeScanner scanner;
    ASSERT_TRUE(scanner.start());
    EXPECT_TRUE(scanner.hasTorch());
    EXPECT_TRUE(scanner.setTorchOn(true));
    EXPECT_TRUE(scanner.isTorchOn());
    scanner.stop();
    EXPECT_FALSE(scanner.isTorchOn());
    // Without a torch it refuses, as the machine's missing camera does.
    QRCodeScanner::setFrameSource([empty]() -> std::optional<QImage> { return empty; });
    QRCodeScanner other;
    EXPECT_FALSE(other.hasTorch());
    EXPECT_FALSE(other.setTorchOn(true));
    // A camera that is there but cannot be opened.
    QRCodeScanner::setFrameSource([empty]() -> std::optional<QImage> { return empty; }, {.opens = false});
    QRCodeScanner busy;
    EXPECT_TRUE(QRCodeScanner::isCameraAvailable());
    QString error;
    EXPECT_FALSE(busy.start(&error));
    EXPECT_EQ(error, "无法打开摄像头");
    EXPECT_FALSE(busy.isRunning());
}
