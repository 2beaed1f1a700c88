#include "platform/media/PhotoAlbum.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Container.h"
#include "platform/ui/ImageDecoder.h"
#include "platform/ui/ScreenBound.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QMetaObject>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <utility>

const QString PhotoAlbum::kTooLargeMessage = QStringLiteral("图片太大，无法发送");
const QString PhotoAlbum::kNotAPictureMessage = QStringLiteral("无法读取该图片");

namespace {

PhotoAlbum::Source &testSource() {
    static PhotoAlbum::Source source;
    return source;
}

void onMainQueue(std::function<void()> work) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

struct AlbumCallbacks {
    PhotoAlbum::Picked picked;
    PhotoAlbum::Cancelled cancelled;
    PhotoAlbum::Refused refused;
};

// What the picked files gave, in their order: a picture, or why none.
struct AlbumReading {
    AlbumCallbacks callbacks;
    QList<QImage> pictures;
    QList<std::optional<PhotoAlbum::Refusal>> refusals;
    qsizetype pending = 0;
};

// On a decoding thread: the picture of the file at `path`, upright, at most kMaxPixels and
// kMaxSide large, or null with the reason in `refusal`. Only the header is read of a picture the
// bounds refuse.
QImage albumPictureAt(const QString &path, std::optional<PhotoAlbum::Refusal> *refusal) {
    const ImageDecoder::Target bound = ImageDecoder::whole(PhotoAlbum::kMaxPixels, PhotoAlbum::kMaxSide);
    QFile file(path);
    const ImageDecoder::Header header =
        file.open(QIODevice::ReadOnly) ? ImageDecoder::readHeader(&file) : ImageDecoder::Header{};
    file.close();
    if (header.format.isEmpty()) {
        *refusal = PhotoAlbum::Refusal::NotAPicture;
        return {};
    }
    if (!header.accepts(bound)) {
        *refusal = PhotoAlbum::Refusal::TooLarge;
        return {};
    }
    QImage picture = ImageDecoder::decodeFile(path, bound);
    if (picture.isNull()) {
        *refusal = PhotoAlbum::Refusal::NotAPicture;
    }
    return picture;
}

void report(const QList<MediaImage> &images, const AlbumCallbacks &callbacks) {
    if (!images.isEmpty()) {
        if (callbacks.picked)
            callbacks.picked(images);
    } else if (callbacks.cancelled) {
        callbacks.cancelled();
    }
}

void reportReading(const AlbumReading &reading) {
    std::optional<PhotoAlbum::Refusal> refused;
    QList<MediaImage> images;
    for (qsizetype i = 0; i < reading.pictures.size(); ++i) {
        if (!reading.pictures.at(i).isNull()) {
            images.append(MediaImage{reading.pictures.at(i), ImageOrientation::Up});
        } else if (const std::optional<PhotoAlbum::Refusal> refusal = reading.refusals.at(i)) {
            refused = refused == PhotoAlbum::Refusal::TooLarge ? refused : refusal;
        }
    }
    if (refused && reading.callbacks.refused) {
        reading.callbacks.refused(*refused);
    }
    report(images, reading.callbacks);
}

// Reads the first `maxCount` of `paths` on the decoding threads and reports on the main thread,
// unless `context` is given and gone by then.
void readFiles(const QStringList &paths, int maxCount, QObject *context, AlbumCallbacks callbacks) {
    const QStringList chosen = paths.mid(0, maxCount);
    if (chosen.isEmpty()) {
        onMainQueue([callbacks = std::move(callbacks)] { report({}, callbacks); });
        return;
    }
    auto reading = std::make_shared<AlbumReading>();
    reading->callbacks = std::move(callbacks);
    reading->pictures.resize(chosen.size());
    reading->refusals.resize(chosen.size());
    reading->pending = chosen.size();
    for (qsizetype i = 0; i < chosen.size(); ++i) {
        // Written on the decoding thread before its picture is handed over, read after.
        auto refusal = std::make_shared<std::optional<PhotoAlbum::Refusal>>();
        ImageDecoder::decodeInBackground(
            [path = chosen.at(i), refusal] { return albumPictureAt(path, refusal.get()); }, context,
            [reading, refusal, i](const QImage &picture) {
                reading->pictures[i] = picture;
                reading->refusals[i] = *refusal;
                if (--reading->pending == 0) {
                    reportReading(*reading);
                }
            });
    }
}

}  // namespace

QString PhotoAlbum::messageFor(Refusal refusal) {
    return refusal == Refusal::TooLarge ? kTooLargeMessage : kNotAPictureMessage;
}

void PhotoAlbum::setSource(Source source) {
    testSource() = std::move(source);
}

bool PhotoAlbum::hasSource() {
    return bool(testSource());
}

void PhotoAlbum::pickImages(QWidget *parent, int maxCount, Picked picked, Cancelled cancelled, Refused refused) {
    const int limit = qMax(1, maxCount);
    AlbumCallbacks callbacks{std::move(picked), std::move(cancelled), std::move(refused)};
    if (testSource()) {
        Source source = testSource();
        QPointer<QWidget> owner(parent);
        const bool owned = parent != nullptr;
        onMainQueue([source, limit, owner, owned, callbacks = std::move(callbacks)]() mutable {
            if (owned && !owner) {
                return;
            }
            const std::optional<QStringList> files = source(limit);
            if (!files) {
                report({}, callbacks);
                return;
            }
            readFiles(*files, limit, owner, std::move(callbacks));
        });
        return;
    }

    // The album is the container's Pictures folder, where saved pictures go; a missing one is made
    // so the dialog does not fall back to some other folder of the desktop.
    const QString album = picturesFolder();
    QDir().mkpath(album);
    auto *dialog = new QFileDialog(parent, QStringLiteral("选择照片"),
                                   album,
                                   QStringLiteral("图片 (*.jpg *.jpeg *.png *.bmp *.gif *.webp)"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(limit == 1 ? QFileDialog::ExistingFile : QFileDialog::ExistingFiles);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // The album covers the phone's screen, as a picker does on the phone, instead of opening at
    // the desktop dialog's own size beside it. A picker shows pictures, not ways to view them or
    // folders to make, nor the desktop's places or a choice of file types when pictures are all
    // it offers: without those parts of the desktop dialog it fits the width of the narrowest
    // phone (320 points), its list of pictures as wide as the album.
    for (const char *tool : {"newFolderButton", "listModeButton", "detailModeButton", "sidebar", "fileTypeLabel",
                             "fileTypeCombo"}) {
        if (auto *button = dialog->findChild<QWidget *>(QLatin1String(tool))) {
            button->hide();
        }
    }
    if (const QWidget *screen = parent ? parent->window() : nullptr) {
        dialog->setGeometry(screen->geometry());
    }
    // Exactly one report per pick: whichever of the two signals comes first wins.
    auto done = std::make_shared<bool>(false);
    if (parent) {
        // The album belongs to what opened it: when that goes (its screen closed), the album closes
        // and reports nothing, and a choice made in it by then is nobody's.
        QPointer<QFileDialog> album(dialog);
        ScreenBound::bind(dialog, parent, [album, done] {
            *done = true;
            if (album) {
                album->hide();
                album->deleteLater();
            }
        });
    }
    QPointer<QWidget> owner(parent);
    const bool owned = parent != nullptr;
    QObject::connect(dialog, &QFileDialog::filesSelected, dialog,
                     [done, limit, owner, owned, callbacks](const QStringList &files) {
                         if (std::exchange(*done, true) || (owned && !owner))
                             return;
                         readFiles(files, limit, owner, callbacks);
                     });
    QObject::connect(dialog, &QDialog::rejected, dialog, [done, cancelled = callbacks.cancelled] {
        if (std::exchange(*done, true))
            return;
        onMainQueue([cancelled] {
            if (cancelled)
                cancelled();
        });
    });
    dialog->open();
}

QString PhotoAlbum::picturesFolder() {
    return Container::home() + QStringLiteral("/Pictures");
}

void PhotoAlbum::saveImage(const QImage &image, Saved completion) {
    QString error;
    const QString folder = picturesFolder();
    if (image.isNull()) {
        error = QStringLiteral("no picture to save");
    } else if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir()) {
        error = QStringLiteral("cannot create the album folder");
    } else {
        // Several saves within one millisecond still get their own files.
        const QString stem = QStringLiteral("IMG_")
            + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss_zzz"));
        QString path = folder + QLatin1Char('/') + stem + QStringLiteral(".jpg");
        for (int n = 1; QFileInfo::exists(path); ++n)
            path = folder + QLatin1Char('/') + stem + QLatin1Char('_') + QString::number(n) + QStringLiteral(".jpg");
        AtomicFile file(path);
        if (!file.open()) {
            error = file.errorString();
        } else {
            QImageWriter writer(&file, "jpeg");
            writer.setQuality(100);
            if (!writer.write(image)) {
                error = writer.errorString();
                file.cancel();
            } else if (!file.commit()) {
                error = file.errorString();
            }
        }
    }
    onMainQueue([completion = std::move(completion), error] {
        if (completion)
            completion(error);
    });
}
