#include "platform/media/PhotoAlbum.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Container.h"
#include "platform/ui/ScreenBound.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QMetaObject>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <utility>

namespace {

PhotoAlbum::Source &testSource() {
    static PhotoAlbum::Source source;
    return source;
}

void onMainQueue(std::function<void()> work) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

void report(const std::optional<QList<MediaImage>> &images, const PhotoAlbum::Picked &picked,
            const PhotoAlbum::Cancelled &cancelled) {
    if (images && !images->isEmpty()) {
        if (picked)
            picked(*images);
    } else if (cancelled) {
        cancelled();
    }
}

QList<MediaImage> readFiles(const QStringList &paths, int maxCount) {
    QList<MediaImage> images;
    for (const QString &path : paths) {
        if (images.size() >= maxCount)
            break;
        MediaImage image = MediaImage::fromFile(path);
        if (!image.isNull())
            images.append(std::move(image));
    }
    return images;
}

}  // namespace

void PhotoAlbum::setSource(Source source) {
    testSource() = std::move(source);
}

bool PhotoAlbum::hasSource() {
    return bool(testSource());
}

void PhotoAlbum::pickImages(QWidget *parent, int maxCount, Picked picked, Cancelled cancelled) {
    const int limit = qMax(1, maxCount);
    if (testSource()) {
        Source source = testSource();
        onMainQueue([source, limit, picked = std::move(picked), cancelled = std::move(cancelled)] {
            std::optional<QList<MediaImage>> images = source(limit);
            if (images && images->size() > limit)
                images->resize(limit);
            report(images, picked, cancelled);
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
    QObject::connect(dialog, &QFileDialog::filesSelected, dialog,
                     [done, limit, picked, cancelled](const QStringList &files) {
                         if (std::exchange(*done, true))
                             return;
                         const QList<MediaImage> images = readFiles(files, limit);
                         onMainQueue([images, picked, cancelled] { report(images, picked, cancelled); });
                     });
    QObject::connect(dialog, &QDialog::rejected, dialog, [done, cancelled] {
        if (std::exchange(*done, true))
            return;
        onMainQueue([cancelled] { report(std::nullopt, {}, cancelled); });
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
