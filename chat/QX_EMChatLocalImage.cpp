#include "chat/QX_EMChatLocalImage.h"

#include "platform/im/EMMessage.h"
#include "platform/net/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"

#include <QCache>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QSet>
#include <QUrl>
#include <QPointer>
#include <QThreadPool>

namespace {

QCache<QString, QPixmap> &chatLocalImageCache() {
    // Counted in kilobytes: about 24 MB of decoded pictures.
    static QCache<QString, QPixmap> cache(24 * 1024);
    return cache;
}

// Views waiting for a picture being decoded, by cache key (main thread only): one decode serves
// every bubble of the same file and size.
struct ChatLocalImageWaiter {
    QPointer<ImageView> view;
    quint64 ticket = 0;
};
QHash<QString, QList<ChatLocalImageWaiter>> &chatLocalImageWaiters() {
    static QHash<QString, QList<ChatLocalImageWaiter>> waiters;
    return waiters;
}

QString chatLocalImageKey(const QString &path, const QFileInfo &info, QSize displaySize) {
    return path + QLatin1Char('|') + QString::number(info.lastModified().toMSecsSinceEpoch()) + QLatin1Char('|') +
           QString::number(displaySize.width()) + QLatin1Char('x') + QString::number(displaySize.height());
}

// Safe on any thread: reads the file and makes a QImage only.
QImage chatLocalImageDecoded(const QString &path, QSize displaySize) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    QImage image;
    if (displaySize.isEmpty()) {
        if (full.isValid() && (full.width() > 720 || full.height() > 720)) {
            reader.setScaledSize(full.scaled(QSize(720, 720), Qt::KeepAspectRatio));
        }
        return reader.read();
    }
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
        const QImage covering = image.scaled(displaySize, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        image = covering.copy((covering.width() - displaySize.width()) / 2,
                              (covering.height() - displaySize.height()) / 2, displaySize.width(),
                              displaySize.height());
    }
    return image;
}

QPixmap chatLocalImageRemember(const QString &key, const QImage &image) {
    if (image.isNull()) {
        return {};
    }
    const QPixmap pixmap = QPixmap::fromImage(image);
    const qsizetype cost = std::max<qsizetype>(1, qsizetype(pixmap.width()) * pixmap.height() * 4 / 1024);
    chatLocalImageCache().insert(key, new QPixmap(pixmap), cost);
    return pixmap;
}

// Remote addresses of bubble pictures: those that failed, and those being watched for the outcome
// of their request (the rows that asked may be gone by then). A new round forgets both; an
// outcome of the round before is not kept.
struct ChatRemotePictures {
    QSet<QString> failed;
    QSet<QString> watched;
    quint64 round = 0;
};
ChatRemotePictures &chatRemotePictures() {
    static ChatRemotePictures pictures;
    return pictures;
}

void chatLocalImageArrived(const QString &key, const QImage &image) {
    const QPixmap pixmap = chatLocalImageRemember(key, image);
    const QList<ChatLocalImageWaiter> waiters = chatLocalImageWaiters().take(key);
    for (const ChatLocalImageWaiter &waiter : waiters) {
        if (waiter.view) {
            waiter.view->fulfilImage(waiter.ticket, pixmap);
        }
    }
}

}  // namespace

bool QX_EMChatLocalImage::showImageAtPath(ImageView *view, const QString &path, QSize displaySize,
                                          const QPixmap &placeholder) {
    if (!view || path.isEmpty()) {
        return false;
    }
    const QFileInfo info(path);
    if (!info.isFile()) {
        return false;
    }
    const QString key = chatLocalImageKey(path, info, displaySize);
    if (const QPixmap *known = chatLocalImageCache().object(key)) {
        view->setImage(*known);
        return true;
    }
    // Only the header is read here; the picture itself is decoded off the main thread.
    if (!QImageReader(path).canRead()) {
        return false;
    }
    const quint64 ticket = view->awaitImage(placeholder);
    auto &waiters = chatLocalImageWaiters();
    const bool decoding = waiters.contains(key);
    waiters[key].append({view, ticket});
    if (!decoding) {
        QThreadPool::globalInstance()->start([key, path, displaySize] {
            const QImage image = chatLocalImageDecoded(path, displaySize);
            if (QCoreApplication *app = QCoreApplication::instance()) {
                QMetaObject::invokeMethod(app, [key, image] { chatLocalImageArrived(key, image); },
                                          Qt::QueuedConnection);
            }
        });
    }
    return true;
}

void QX_EMChatLocalImage::showPicture(ImageView *view, const EMImageMessageBody &body) {
    if (!view) {
        return;
    }
    const QSize shown = view->size();
    if (!showImageAtPath(view, body.localPath, shown) && !showImageAtPath(view, body.thumbnailLocalPath, shown)) {
        showRemotePicture(view, body.remotePath, Images::named(QStringLiteral("default_imageview.jpg")));
    }
}

void QX_EMChatLocalImage::showRemotePicture(ImageView *view, const QString &address, const QPixmap &placeholder) {
    if (!view) {
        return;
    }
    ChatRemotePictures &pictures = chatRemotePictures();
    if (pictures.failed.contains(address)) {
        view->setImage(placeholder);
        return;
    }
    if (!pictures.watched.contains(address)) {
        pictures.watched.insert(address);
        // Shares the one request of the address with the view.
        const quint64 round = pictures.round;
        ImageLoader::shared().load(QUrl(address), [address, round](const QPixmap &image, const QUrl &) {
            ChatRemotePictures &now = chatRemotePictures();
            if (now.round != round) {
                return;
            }
            now.watched.remove(address);
            if (image.isNull()) {
                now.failed.insert(address);
            }
        });
    }
    view->setImageWithURL(address, placeholder);
}

void QX_EMChatLocalImage::forgetFailedAddresses() {
    ChatRemotePictures &pictures = chatRemotePictures();
    pictures.failed.clear();
    pictures.watched.clear();
    ++pictures.round;
}

void QX_EMChatLocalImage::clearCache() {
    chatLocalImageCache().clear();
}
