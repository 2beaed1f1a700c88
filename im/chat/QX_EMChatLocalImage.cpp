/*
 * Loads a local picture file as a pixmap, shrinking large ones while decoding, and keeps the
 * result in one cache shared by all callers. A path that is no file ends early; otherwise the
 * cache is asked first and the file is decoded on a miss.
 */
#include "im/chat/QX_EMChatLocalImage.h"

#include <QCache>
#include <QFileInfo>
#include <QImageReader>

namespace {

QCache<QString, QPixmap> &chatLocalImageCache() {
    // Counted in kilobytes: about 24 MB of decoded pictures.
    static QCache<QString, QPixmap> cache(24 * 1024);
    return cache;
}

}  // namespace

QPixmap QX_EMChatLocalImage::imageAtPath(const QString &path, QSize displaySize) {
    if (path.isEmpty()) {
        return {};
    }
    const QFileInfo info(path);
    if (!info.isFile()) {
        return {};
    }
    // A display size of 120 by 90 gives a bound of 240 by 180.
    const QSize bound = displaySize.isEmpty() ? QSize(720, 720) : displaySize * 2;
    // The modification time is part of the key, so a rewritten file is decoded anew.
    const QString key = path + QLatin1Char('|') + QString::number(info.lastModified().toMSecsSinceEpoch()) +
                        QLatin1Char('|') + QString::number(bound.width()) + QLatin1Char('x') +
                        QString::number(bound.height());
    if (const QPixmap *known = chatLocalImageCache().object(key)) {
        return *known;
    }
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    if (full.isValid() && (full.width() > bound.width() || full.height() > bound.height())) {
        reader.setScaledSize(full.scaled(bound, Qt::KeepAspectRatio));
    }
    const QImage image = reader.read();
    if (image.isNull()) {
        return {};
    }
    const QPixmap pixmap = QPixmap::fromImage(image);
    // A 240 by 180 pixmap costs 168; the minimum of 1 keeps tiny pictures from counting as free.
    const qsizetype cost = std::max<qsizetype>(1, qsizetype(pixmap.width()) * pixmap.height() * 4 / 1024);
    // The cache owns the copy and may delete it at once if it is too costly, so the local pixmap
    // is returned.
    chatLocalImageCache().insert(key, new QPixmap(pixmap), cost);
    return pixmap;
}

void QX_EMChatLocalImage::clearCache() {
    chatLocalImageCache().clear();
}
