#include "platform/media/Camera.h"
#include "platform/media/MediaImage.h"
#include "platform/media/PhotoAlbum.h"
#include "TextFit.h"
#include "Ui.h"
#include "WaitLimit.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

namespace {

QImage sized(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::gray);
    return image;
}

// A JPEG file whose EXIF block tags it with `exifOrientation` (1..8).
QByteArray jpegWithExifOrientation(const QImage &image, quint16 exifOrientation) {
    QByteArray plain;
    QBuffer buffer(&plain);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    // Big-endian TIFF with one IFD entry: tag 0x0112 (orientation), type SHORT, count 1.
    QByteArray tiff = QByteArray::fromHex("4d4d002a00000008" "0001" "0112" "0003" "00000001");
    tiff += char(exifOrientation >> 8);
    tiff += char(exifOrientation & 0xff);
    tiff += QByteArray::fromHex("0000" "00000000");
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    const int length = int(payload.size()) + 2;
    QByteArray app1 = QByteArray::fromHex("ffe1");
    app1 += char(length >> 8);
    app1 += char(length & 0xff);
    app1 += payload;
    return plain.left(2) + app1 + plain.mid(2);
}

class Media : public ::testing::Test {
protected:
    void TearDown() override {
        PhotoAlbum::setSource({});
        Camera::setSource({});
    }
};

// The album's file dialog once it shows; null when none shows within the wait.
QFileDialog *shownAlbum() {
    QFileDialog *dialog = nullptr;
    (void)ui::waitUntil([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QFileDialog *>(w); d && d->isVisible())
                dialog = d;
        return dialog != nullptr;
    }, 5000);
    return dialog;
}

}  // namespace

TEST_F(Media, albumSourceAnswersLaterWithAtMostTheMaximumInOrder) {
    PhotoAlbum::setSource([](int) -> std::optional<QList<MediaImage>> {
        return QList<MediaImage>{{sized(1, 1)}, {sized(2, 2)}, {sized(3, 3)}};
    });
    QList<int> widths;
    bool cancelled = false;
    PhotoAlbum::pickImages(nullptr, 2, [&](const QList<MediaImage> &images) {
        for (const MediaImage &image : images)
            widths << image.bitmap.width();
    }, [&] { cancelled = true; });
    EXPECT_TRUE(widths.isEmpty()) << "answers come from the event loop, not from inside the call";
    ASSERT_TRUE(ui::waitUntil([&] { return !widths.isEmpty(); }, 5000));
    EXPECT_EQ(widths, (QList<int>{1, 2}));
    EXPECT_FALSE(cancelled);
}

TEST_F(Media, albumCancelRunsOnlyTheCancelCallback) {
    for (auto answer : {std::optional<QList<MediaImage>>(), std::optional<QList<MediaImage>>(QList<MediaImage>{})}) {
        PhotoAlbum::setSource([answer](int) { return answer; });
        bool picked = false;
        bool cancelled = false;
        PhotoAlbum::pickImages(nullptr, 3, [&](const QList<MediaImage> &) { picked = true; }, [&] { cancelled = true; });
        ASSERT_TRUE(ui::waitUntil([&] { return cancelled; }, 5000));
        EXPECT_FALSE(picked);
    }
}

TEST_F(Media, theFileDialogReportsTheSelectedFilesInOrder) {
    QTemporaryDir dir;
    ASSERT_TRUE(sized(30, 3).save(dir.filePath("b.png")));
    ASSERT_TRUE(sized(10, 1).save(dir.filePath("a.png")));
    ASSERT_TRUE(sized(20, 2).save(dir.filePath("c.png")));
    QList<int> widths;
    PhotoAlbum::pickImages(nullptr, 2, [&](const QList<MediaImage> &images) {
        for (const MediaImage &image : images)
            widths << image.bitmap.width();
    }, {});
    QFileDialog *dialog = shownAlbum();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
    // The album opens at the container's Pictures folder, not at the desktop user's home.
    EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(PhotoAlbum::picturesFolder()).canonicalPath());
    dialog->setDirectory(dir.path());
    dialog->selectFile(QStringLiteral("\"b.png\" \"a.png\" \"c.png\""));
    QMetaObject::invokeMethod(dialog, "accept");  // the dialog's Open button
    ASSERT_TRUE(ui::waitUntil([&] { return !widths.isEmpty(); }, 5000));
    EXPECT_EQ(widths, (QList<int>{30, 10}));
}

// The album is Qt's file dialog, drawn as Qt means it: "&" marks a shortcut key there ("File
// &name:" reads "File name:", "&Open" reads "Open", neither shortened), while the app's own texts
// keep theirs. It covers the phone's screen instead of opening beside it.
TEST_F(Media, theAlbumCoversTheScreenAndReadsAsQtWritesIt) {
    QWidget screen;
    screen.setGeometry(40, 30, 375, 667);
    screen.show();
    auto *own = new QPushButton(QStringLiteral("R&D A & B"), &screen);
    own->setGeometry(10, 10, 200, 30);
    own->show();
    PhotoAlbum::pickImages(&screen, 1, {}, {});
    QFileDialog *dialog = shownAlbum();
    ASSERT_NE(dialog, nullptr);
    ui::spin();
    EXPECT_EQ(dialog->geometry(), screen.geometry());
    auto *fileName = dialog->findChild<QLabel *>(QStringLiteral("fileNameLabel"));
    ASSERT_NE(fileName, nullptr);
    EXPECT_EQ(fileName->text(), QStringLiteral("File &name:"));
    EXPECT_EQ(ui::drawnText(fileName), QStringLiteral("File name:"));
    QStringList buttons;
    for (QPushButton *button : dialog->findChildren<QDialogButtonBox *>().value(0)->findChildren<QPushButton *>())
        buttons << ui::drawnText(button);
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("Cancel"), QStringLiteral("Open")}));
    EXPECT_EQ(ui::textFitProblems(dialog), QStringList());
    EXPECT_EQ(ui::drawnText(own), QStringLiteral("R&D A & B"));
    dialog->reject();
}

// On every phone the album lies on the phone's screen, however narrow: on a 320-point phone the
// dialog's own minimum made it wider than the screen, its Cancel partly past the right edge. Its
// controls lie inside it and its texts show whole.
TEST_F(Media, theAlbumFitsEveryPhone) {
    for (const QSize phone : {QSize(320, 480), QSize(375, 667), QSize(414, 736)}) {
        SCOPED_TRACE(phone.width());
        QWidget screen;
        screen.setGeometry(QRect(QPoint(40, 30), phone));
        screen.show();
        PhotoAlbum::pickImages(&screen, 1, {}, {});
        QFileDialog *dialog = shownAlbum();
        ASSERT_NE(dialog, nullptr);
        ui::spin();
        EXPECT_EQ(dialog->geometry(), screen.geometry());
        for (QWidget *control : dialog->findChildren<QWidget *>()) {
            if (control->isVisible() && (qobject_cast<QAbstractButton *>(control) || qobject_cast<QComboBox *>(control) ||
                                         qobject_cast<QLineEdit *>(control))) {
                const QRect inDialog(control->mapTo(dialog, QPoint(0, 0)), control->size());
                EXPECT_TRUE(dialog->rect().contains(inDialog)) << control->objectName().toStdString();
            }
        }
        EXPECT_EQ(ui::textFitProblems(dialog), QStringList());
        // The pictures' list is as wide as the album (less its margins), without the desktop's
        // places beside it.
        auto *files = dialog->findChild<QWidget *>(QStringLiteral("frame"));
        ASSERT_NE(files, nullptr);
        EXPECT_GE(files->width(), phone.width() - 30);
        ui::screenshot(QStringLiteral("photo-album-%1").arg(phone.width()), dialog);
        dialog->reject();
        ui::spin();
    }
}

TEST_F(Media, pictureFilesKeepTheirOrientationTag) {
    QTemporaryDir dir;
    struct Case {
        quint16 exif;
        ImageOrientation orientation;
    };
    const Case cases[] = {
        {1, ImageOrientation::Up},         {2, ImageOrientation::UpMirrored},
        {3, ImageOrientation::Down},       {4, ImageOrientation::DownMirrored},
        {5, ImageOrientation::LeftMirrored}, {6, ImageOrientation::Right},
        {7, ImageOrientation::RightMirrored}, {8, ImageOrientation::Left},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.exif);
        const QString path = dir.filePath(QStringLiteral("p%1.jpg").arg(c.exif));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(jpegWithExifOrientation(sized(40, 20), c.exif));
        file.close();
        const MediaImage image = MediaImage::fromFile(path);
        EXPECT_EQ(image.bitmap.size(), QSize(40, 20)) << "the stored bitmap is not turned";
        EXPECT_EQ(image.orientation, c.orientation);
    }
    EXPECT_TRUE(MediaImage::fromFile(dir.filePath("none.jpg")).isNull());
}

TEST_F(Media, savingPutsAJpegIntoTheContainersPictures) {
    QString error = QStringLiteral("not called");
    PhotoAlbum::saveImage(sized(12, 8), [&](const QString &e) { error = e; });
    ASSERT_TRUE(ui::waitUntil([&] { return error != QStringLiteral("not called"); }, 5000));
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    const QStringList files = QDir(PhotoAlbum::picturesFolder()).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files.first().endsWith(".jpg"));
    EXPECT_EQ(QImageReader(PhotoAlbum::picturesFolder() + "/" + files.first()).size(), QSize(12, 8));

    // Two saves at once get two files.
    int done = 0;
    PhotoAlbum::saveImage(sized(2, 2), [&](const QString &) { ++done; });
    PhotoAlbum::saveImage(sized(2, 2), [&](const QString &) { ++done; });
    ASSERT_TRUE(ui::waitUntil([&] { return done == 2; }, 5000));
    EXPECT_EQ(QDir(PhotoAlbum::picturesFolder()).entryList(QDir::Files).size(), 3);
}

TEST_F(Media, aFailedSaveReportsItsError) {
    QFile blocker(PhotoAlbum::picturesFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString error;
    bool called = false;
    PhotoAlbum::saveImage(sized(4, 4), [&](const QString &e) {
        called = true;
        error = e;
    });
    ASSERT_TRUE(ui::waitUntil([&] { return called; }, 5000));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(Media, theCameraIsMissingUnlessASourceStandsIn) {
    EXPECT_FALSE(Camera::isSourceAvailable());
    bool cancelled = false;
    Camera::takePicture(nullptr, [](const MediaImage &) { ADD_FAILURE() << "no camera, no shot"; }, [&] { cancelled = true; });
    ASSERT_TRUE(ui::waitUntil([&] { return cancelled; }, 5000));

    Camera::setSource([] { return std::optional<MediaImage>(MediaImage{sized(5, 6), ImageOrientation::Right}); });
    EXPECT_TRUE(Camera::isSourceAvailable());
    MediaImage shot;
    Camera::takePicture(nullptr, [&](const MediaImage &image) { shot = image; }, {});
    ASSERT_TRUE(ui::waitUntil([&] { return !shot.isNull(); }, 5000));
    EXPECT_EQ(shot.orientation, ImageOrientation::Right);
    EXPECT_EQ(shot.size(), QSize(6, 5));
}
