#include "platform/media/Camera.h"
#include "platform/media/MediaImage.h"
#include "platform/media/PhotoAlbum.h"
#include "AlbumFiles.h"
#include "Pictures.h"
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
    PhotoAlbum::setSource(ui::choosing({sized(1, 1), sized(2, 2), sized(3, 3)}));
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
    for (auto answer : {std::optional<QStringList>(), std::optional<QStringList>(QStringList{})}) {
        PhotoAlbum::setSource([answer](int) { return answer; });
        bool picked = false;
        bool cancelled = false;
        PhotoAlbum::pickImages(nullptr, 3, [&](const QList<MediaImage> &) { picked = true; }, [&] { cancelled = true; });
        ASSERT_TRUE(ui::waitUntil([&] { return cancelled; }, 5000));
        EXPECT_FALSE(picked);
    }
}

// The user's files, of any size: a PNG of 5600 x 5600 pixels (120 MB decoded, a few kilobytes
// stored) is read on the decoding threads while the main thread goes on, straight at the most an
// album hands over (1656 x 1656, the pixels of a 1242 x 2208 screen), a row of 60000 x 1 at the
// screen's longer side (2208 x 1); one whose decoding the bounds refuse (20000 x 20000, or
// 5600 x 5600 interlaced, which is read whole) is not read and is reported too large; a file that
// is no picture, or a damaged one, is reported as such. What can be read is picked, in order;
// nothing readable is a cancel.
TEST_F(Media, pickedFilesAreReadOffTheMainThreadWithinTheBounds) {
    const QString large = ui::albumFile(ui::rgbPng(QSize(5600, 5600), false), QStringLiteral("large.png"));
    const QString row = ui::albumFile(ui::rgbPng(QSize(60000, 1), false), QStringLiteral("row.png"));
    const QString column = ui::albumFile(ui::rgbPng(QSize(1, 60000), false), QStringLiteral("column.png"));
    const QString huge = ui::albumFileTooLargeToRead();
    const QString interlaced =
        ui::albumFile(ui::rgbPng(QSize(5600, 5600), true), QStringLiteral("interlaced.png"));
    const QString text = ui::albumFile(QByteArray("not a picture at all"), QStringLiteral("note.png"));
    const QString damaged =
        ui::albumFile(ui::rgbPng(QSize(300, 200), false).left(120), QStringLiteral("damaged.png"));
    const QStringList small = ui::albumFiles({sized(30, 20), sized(10, 40)});
    struct Case {
        const char *what;
        QStringList files;
        QList<QSize> picked;  // empty: a cancel
        std::optional<PhotoAlbum::Refusal> refused;
    };
    const Case cases[] = {
        {"a large picture", {large}, {QSize(1656, 1656)}, std::nullopt},
        // Few pixels, but longer than any screen: at the screen's longer side, a pixel across.
        {"a row", {row}, {QSize(2208, 1)}, std::nullopt},
        {"a column", {column}, {QSize(1, 2208)}, std::nullopt},
        {"a picture too large to read", {huge}, {}, PhotoAlbum::Refusal::TooLarge},
        {"an interlaced one read whole", {interlaced}, {}, PhotoAlbum::Refusal::TooLarge},
        {"no picture", {text}, {}, PhotoAlbum::Refusal::NotAPicture},
        {"a damaged picture", {damaged}, {}, PhotoAlbum::Refusal::NotAPicture},
        {"some of several", {text, small.at(0), huge, small.at(1)}, {QSize(30, 20), QSize(10, 40)},
         PhotoAlbum::Refusal::TooLarge},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PhotoAlbum::setSource(ui::choosing(c.files));
        QStringList events;
        QList<QSize> picked;
        PhotoAlbum::pickImages(
            nullptr, 9,
            [&](const QList<MediaImage> &images) {
                for (const MediaImage &image : images) {
                    picked << image.size();
                    EXPECT_EQ(image.orientation, ImageOrientation::Up);
                }
                events << QStringLiteral("picked");
            },
            [&] { events << QStringLiteral("cancelled"); },
            [&](PhotoAlbum::Refusal refusal) {
                events << (refusal == PhotoAlbum::Refusal::TooLarge ? QStringLiteral("too large")
                                                                    : QStringLiteral("not a picture"));
            });
        // Posted after the pick: the event loop gets to it while the files are read.
        QMetaObject::invokeMethod(qApp, [&] { events << QStringLiteral("marker"); }, Qt::QueuedConnection);
        ASSERT_TRUE(ui::waitUntil([&] { return events.contains("picked") || events.contains("cancelled"); }, 20000));
        QStringList expected{QStringLiteral("marker")};
        if (c.refused) {
            expected << (*c.refused == PhotoAlbum::Refusal::TooLarge ? QStringLiteral("too large")
                                                                      : QStringLiteral("not a picture"));
        }
        expected << (c.picked.isEmpty() ? QStringLiteral("cancelled") : QStringLiteral("picked"));
        EXPECT_EQ(events, expected);
        EXPECT_EQ(picked, c.picked);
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

// A photo a camera stored sideways or mirrored (its EXIF orientation) is picked upright.
TEST_F(Media, pickedPhotosComeUpright) {
    for (quint16 exif = 1; exif <= 8; ++exif) {
        SCOPED_TRACE(exif);
        PhotoAlbum::setSource(ui::choosing(
            {ui::albumFile(jpegWithExifOrientation(sized(40, 20), exif), QStringLiteral("p%1.jpg").arg(exif))}));
        std::optional<MediaImage> picked;
        PhotoAlbum::pickImages(nullptr, 1, [&](const QList<MediaImage> &images) { picked = images.value(0); }, {});
        ASSERT_TRUE(ui::waitUntil([&] { return picked.has_value(); }, 5000));
        EXPECT_EQ(picked->bitmap.size(), exif >= 5 ? QSize(20, 40) : QSize(40, 20));
        EXPECT_EQ(picked->orientation, ImageOrientation::Up);
    }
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
