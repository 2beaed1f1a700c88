// Every file the platform keeps is written whole or not at all: on a full disk (FullDisk) each
// writer says it failed and the file it was to replace holds what it held before, with nothing
// half-written left beside it.
#include "platform/contacts/AddressBook.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/im/EMMessage.h"
#include "platform/media/AmrCodec.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/media/WavFile.h"
#include "platform/media/WavWriter.h"
#include "FullDisk.h"
#include "Ui.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <optional>

namespace {

QByteArray keptBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a failed save may not leave behind: the new file it was writing.
QStringList leftovers(const QString &folder) {
    return QDir(folder).entryList({QStringLiteral("*.saving-*")}, QDir::Files | QDir::Hidden);
}

PcmAudio tone(int samples, char level) {
    return PcmAudio{PcmFormat::voice(), QByteArray(samples * 2, level)};
}

const QByteArray kCard = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:林晓\r\nTEL:13800000001\r\nEND:VCARD\r\n";
const QByteArray kOtherCard = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:周远\r\nTEL:13800000002\r\nEND:VCARD\r\n";

QString sourceFile(const QString &name, const QByteArray &bytes) {
    const QString path = Container::tmp() + QLatin1Char('/') + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

// A writer of one kept file: `write(first)` stores one version, and reports whether it did.
struct Writer {
    const char *what;
    QString path;
    std::function<bool(bool first)> write;
};

// The sources the writers read are made here, before any disk is full.
QList<Writer> writers() {
    const QString docs = Container::documents();
    const QString firstWav = Container::tmp() + "/first.wav";
    const QString secondWav = Container::tmp() + "/second.wav";
    (void)WavFile::write(firstWav, tone(1600, 4));
    (void)WavFile::write(secondWav, tone(3200, 5));
    const QString firstCard = sourceFile("first.vcf", kCard);
    const QString secondCard = sourceFile("second.vcf", kOtherCard);
    return {
        {"a property list", docs + "/list.plist",
         [docs](bool first) {
             return PropertyList::writeFile(docs + "/list.plist", QVariantMap{{"v", first ? "old" : "new"}});
         }},
        {"a keyed archive of a record", docs + "/record.plist",
         [docs](bool first) {
             return KeyedArchive::archiveRecord(docs + "/record.plist", "Record", {{"name", first ? "old" : "new"}});
         }},
        {"a keyed archive of a dictionary", docs + "/table.plist",
         [docs](bool first) {
             return KeyedArchive::archiveDictionary(docs + "/table.plist", {{"key", first ? "old" : "new"}});
         }},
        {"a keyed archive of nothing over a record", docs + "/signed.plist",
         [docs](bool first) {
             return first ? KeyedArchive::archiveRecord(docs + "/signed.plist", "Record", {{"name", "old"}})
                          : KeyedArchive::archiveEmptyRoot(docs + "/signed.plist");
         }},
        {"the settings", Container::preferences() + "/settings.plist",
         [](bool first) {
             UserDefaults::standard().setString("cert", first ? "CERT-OLD" : "CERT-NEW");
             return UserDefaults::standard().synchronize();
         }},
        {"a WAV file", docs + "/voice.wav",
         [docs](bool first) { return WavFile::write(docs + "/voice.wav", tone(first ? 800 : 1600, first ? 1 : 2)).ok(); }},
        {"a WAV recording", docs + "/take.wav",
         [docs](bool first) {
             WavWriter writer(docs + "/take.wav", PcmFormat::voice());
             return writer.open().ok() && writer.append(tone(first ? 800 : 1600, 3).samples).ok() &&
                    writer.commit().ok();
         }},
        {"an AMR file", docs + "/voice.amr",
         [docs, firstWav, secondWav](bool first) {
             return AmrCodec::encodeWavFile(first ? firstWav : secondWav, docs + "/voice.amr").ok();
         }},
        {"the address book", AddressBook::bookPath(),
         [firstCard, secondCard](bool first) { return AddressBook::importVCard(first ? firstCard : secondCard); }},
        {"an atomic file written, gone back over and committed", docs + "/device.bin",
         [docs](bool first) {
             AtomicFile file(docs + "/device.bin");
             return file.open() && file.write(QByteArray(4000, first ? 'a' : 'b')) == 4000 && file.seek(0) &&
                    file.write("head") == 4 && file.commit();
         }},
    };
}

}  // namespace

TEST(KeptFiles, AFullDiskKeepsEveryFileAsItWasAndTheWriteSaysItFailed) {
    for (const Writer &writer : writers()) {
        SCOPED_TRACE(writer.what);
        ASSERT_TRUE(writer.write(true)) << "the first version is written on a disk with room";
        const QByteArray before = keptBytes(writer.path);
        ASSERT_FALSE(before.isEmpty());

        FullDisk disk;
        ASSERT_TRUE(disk.isFull());
        const bool reported = writer.write(false);
        disk.release();

        EXPECT_FALSE(reported) << "a write that did not reach the disk is no success";
        EXPECT_EQ(keptBytes(writer.path), before) << "the old file is whole";
        EXPECT_EQ(leftovers(QFileInfo(writer.path).path()), QStringList());

        ASSERT_TRUE(writer.write(false)) << "with room again the new version is written";
        EXPECT_NE(keptBytes(writer.path), before);
    }
}

TEST(KeptFiles, ANewFileThatDoesNotFitIsNotLeftHalfWritten) {
    const QImage picture = [] {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        return image;
    }();
    FullDisk disk;
    ASSERT_TRUE(disk.isFull());
    std::optional<QString> albumError;
    PhotoAlbum::saveImage(picture, [&](const QString &error) { albumError = error; });
    const EMImageMessageBody body = EMImageMessageBody::initWithData(QByteArray(2048, 'j'), QByteArray(512, 't'));
    ASSERT_TRUE(ui::waitFor([&] { return albumError.has_value(); }, 5000, "the album's answer"));
    disk.release();

    EXPECT_FALSE(albumError->isEmpty()) << "the album says the picture was not saved";
    EXPECT_EQ(QDir(PhotoAlbum::picturesFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_TRUE(body.localPath.isEmpty()) << "a message's picture that was not written has no file";
    EXPECT_TRUE(body.thumbnailLocalPath.isEmpty());
    EXPECT_EQ(QDir(Container::appData() + "/im/outbox").entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST(KeptFiles, AFolderWhereTheFileGoesIsRefusedAndKept) {
    const QString path = Container::documents() + "/taken";
    ASSERT_TRUE(QDir().mkpath(path + "/inside"));
    QString error;
    EXPECT_FALSE(AtomicFile::save(path, "bytes", &error));
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    EXPECT_TRUE(QFileInfo(path + "/inside").isDir());
    EXPECT_EQ(leftovers(Container::documents()), QStringList());
}

TEST(KeptFiles, ALinkAtThePathStaysAndWhatItPointsToIsReplaced) {
    const QString real = Container::tmp() + "/elsewhere.vcf";
    const QString link = Container::documents() + "/book.vcf";
    ASSERT_TRUE(AtomicFile::save(real, "old"));
    ASSERT_TRUE(QFile::link(real, link));
    ASSERT_TRUE(AtomicFile::save(link, "new"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(keptBytes(real), "new");
    EXPECT_EQ(leftovers(Container::tmp()), QStringList());
}

// What saves left when their process ended in their middle (a kill during a save of signin.json)
// goes from the folder cleaned, and beside the file cleaned for, nowhere else: not from the folders
// under them, not another file's beside it; and a file, folder or link that only looks like one, and
// whatever a link leads to, stays.
TEST(KeptFiles, LeftoversOfSavesCutShortAreRemovedWhereTheyAreLookedForAndNothingElse) {
    const QString home = Container::home();
    const QTemporaryDir outsideHome;
    ASSERT_TRUE(outsideHome.isValid());
    const QString outside = outsideHome.path();
    const QStringList cutShort{"Library/appdata/im/signin.json.saving-0a1b2c", "Library/appdata/im/.hidden.saving-abcdef",
                               "Library/appdata/im/push.json.saving-000000", "Documents/userLogin.plist.saving-ffffff"};
    const QStringList lookAlikes{"Library/appdata/im/signin.json", "Library/appdata/im/report.saving-12345",
                                 "Library/appdata/im/report.saving-ABCDEF", "Library/appdata/im/report.saving-0a1b2cd",
                                 "Library/appdata/im/.saving-0a1b2c", "Library/appdata/im/report.saving-0a1b2g",
                                 // A folder under the one cleaned, and another file's leftover beside the one cleaned for.
                                 "Library/appdata/im/110001/files/c.saving-00cafe", "Documents/report.saving-12abef",
                                 "Documents/xuserLogin.plist.saving-ffffff", "Documents/ChatFiles/userLogin.plist.saving-ffffff"};
    for (const QString &name : cutShort + lookAlikes) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(home + "/" + name).path()));
        QFile file(home + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{\"half");
    }
    ASSERT_TRUE(QDir().mkpath(home + "/Library/appdata/im/photos.saving-00aa00"));
    ASSERT_TRUE(AtomicFile::save(outside + "/book.vcf", "kept"));
    QFile elsewhere(outside + "/book.vcf.saving-00bb00");
    ASSERT_TRUE(elsewhere.open(QIODevice::WriteOnly));
    elsewhere.close();
    ASSERT_TRUE(QFile::link(outside, home + "/Library/appdata/im/linked"));
    ASSERT_TRUE(QFile::link(outside + "/book.vcf", home + "/Library/appdata/im/book.vcf.saving-00cc00"));
    ASSERT_TRUE(QFile::link(outside + "/book.vcf", home + "/Documents/userLogin.plist.saving-00dd00"));

    EXPECT_EQ(AtomicFile::removeLeftovers(home + "/Library/appdata/im"), 3);
    EXPECT_EQ(AtomicFile::removeLeftoversOf(home + "/Documents/userLogin.plist"), 1);
    EXPECT_EQ(AtomicFile::removeLeftovers(home + "/Library/appdata/linked"), 0) << "a folder that is not there";
    for (const QString &name : cutShort) {
        EXPECT_FALSE(QFileInfo::exists(home + "/" + name)) << name.toStdString();
    }
    for (const QString &name : lookAlikes) {
        EXPECT_TRUE(QFileInfo(home + "/" + name).isFile()) << name.toStdString();
    }
    EXPECT_TRUE(QFileInfo(home + "/Library/appdata/im/photos.saving-00aa00").isDir());
    EXPECT_TRUE(QFileInfo(home + "/Library/appdata/im/book.vcf.saving-00cc00").isSymLink());
    EXPECT_TRUE(QFileInfo(home + "/Documents/userLogin.plist.saving-00dd00").isSymLink());
    EXPECT_TRUE(QFileInfo::exists(outside + "/book.vcf.saving-00bb00")) << "a link is not followed";
    EXPECT_EQ(keptBytes(outside + "/book.vcf"), "kept");
}
