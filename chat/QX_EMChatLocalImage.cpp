#include "chat/QX_EMChatLocalImage.h"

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
    const QString key = path + QLatin1Char('|') + QString::number(info.lastModified().toMSecsSinceEpoch()) +
                        QLatin1Char('|') + QString::number(displaySize.width()) + QLatin1Char('x') +
                        QString::number(displaySize.height());
    if (const QPixmap *known = chatLocalImageCache().object(key)) {
        return *known;
    }
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    QImage image;
    if (displaySize.isEmpty()) {
        if (full.isValid() && (full.width() > 720 || full.height() > 720)) {
            reader.setScaledSize(full.scaled(QSize(720, 720), Qt::KeepAspectRatio));
        }
        image = reader.read();
    } else {
        // Decode straight at the covering size where the format allows (JPEG does), then cut the
        // middle out.
        if (full.isValid() && !full.isEmpty()) {
            const QSize cover = full.scaled(displaySize, Qt::KeepAspectRatioByExpanding);
            if (cover.width() < full.width()) {
                reader.setScaledSize(cover);
            }
        }
        image = reader.read();
        if (!image.isNull() && image.size() != displaySize) {
            const QImage covering =
                image.scaled(displaySize, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            image = covering.copy((covering.width() - displaySize.width()) / 2,
                                  (covering.height() - displaySize.height()) / 2, displaySize.width(),
                                  displaySize.height());
        }
    }
    if (image.isNull()) {
        return {};
    }
    const QPixmap pixmap = QPixmap::fromImage(image);
    const qsizetype cost = std::max<qsizetype>(1, qsizetype(pixmap.width()) * pixmap.height() * 4 / 1024);
    chatLocalImageCache().insert(key, new QPixmap(pixmap), cost);
    return pixmap;
}

void QX_EMChatLocalImage::clearCache() {
    chatLocalImageCache().clear();
}
