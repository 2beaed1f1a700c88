#include "AlbumFiles.h"

#include "Pictures.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Container.h"

#include <QDir>

namespace ui {

namespace {

QString albumFolder() {
    const QString folder = Container::home() + QStringLiteral("/TestAlbum");
    QDir().mkpath(folder);
    return folder;
}

}  // namespace

QString albumFile(const QByteArray &bytes, const QString &name) {
    const QString path = albumFolder() + QLatin1Char('/') + name;
    if (!AtomicFile::save(path, bytes)) {
        return QString();
    }
    return path;
}

QStringList albumFiles(const QList<QImage> &pictures) {
    static int written = 0;
    QStringList paths;
    for (const QImage &picture : pictures) {
        const QString path = albumFolder() + QStringLiteral("/picture-%1.png").arg(++written);
        paths.append(picture.save(path, "PNG") ? path : QString());
    }
    return paths;
}

QString albumFileTooLargeToRead() {
    return albumFile(claimingSize(rgbPng(QSize(64, 64), false), QSize(20000, 20000)), QStringLiteral("huge.png"));
}

PhotoAlbum::Source choosing(const QList<QImage> &pictures) {
    return choosing(albumFiles(pictures));
}

PhotoAlbum::Source choosing(const QStringList &files) {
    return [files](int) { return std::optional<QStringList>(files); };
}

}  // namespace ui
