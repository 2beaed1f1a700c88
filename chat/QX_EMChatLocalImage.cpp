#include "chat/QX_EMChatLocalImage.h"

#include "platform/im/EMMessage.h"
#include "platform/net/ImageLoader.h"
#include "platform/ui/ImageDecoder.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"

#include <QCache>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QUrl>
#include <QPointer>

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

// The size a bubble's picture is decoded at: covering the bubble (the middle is cut out), or the
// whole picture fitted into 720 x 720 for an empty size.
ImageDecoder::Target chatLocalImageTarget(QSize displaySize) {
    return [displaySize](QSize shown) {
        return displaySize.isEmpty() ? shown.scaled(QSize(720, 720), Qt::KeepAspectRatio)
                                     : shown.scaled(displaySize, Qt::KeepAspectRatioByExpanding);
    };
}

// Safe on any thread: reads the file and makes a QImage only, within the decoder's bounds.
QImage chatLocalImageDecoded(const QString &path, QSize displaySize) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // Decoded straight at the covering size where the format allows, then the middle cut out.
    QImage image = ImageDecoder::decode(&file, chatLocalImageTarget(displaySize));
    if (!displaySize.isEmpty() && !image.isNull() && image.size() != displaySize) {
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
    // Only the header is read here; the picture itself is decoded off the main thread. A file that
    // is no picture, or one larger than any decode may take, counts as missing.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !ImageDecoder::readHeader(&file).accepts(chatLocalImageTarget(displaySize))) {
        return false;
    }
    const quint64 ticket = view->awaitImage(placeholder);
    auto &waiters = chatLocalImageWaiters();
    const bool decoding = waiters.contains(key);
    waiters[key].append({view, ticket});
    if (!decoding) {
        ImageDecoder::decodeInBackground([path, displaySize] { return chatLocalImageDecoded(path, displaySize); },
                                         nullptr, [key](const QImage &image) { chatLocalImageArrived(key, image); });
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
