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

// One decode of a file at one size and the bubbles waiting for it (main thread only): it serves
// every bubble of the same file and size, and goes once none of them is left, so that a decode
// nobody waits for any more is not started.
struct ChatLocalImageWaiter {
    QPointer<ImageView> view;
    // The view as an object, to know it by as it goes: a widget tells it is going from its own
    // destructor, when it is no longer an ImageView and `view` not yet null.
    const QObject *identity = nullptr;
    quint64 ticket = 0;
};
class ChatLocalImageDecode final : public QObject {
public:
    explicit ChatLocalImageDecode(const QString &key);
    ~ChatLocalImageDecode() override;

    void wait(ImageView *view, quint64 ticket);
    [[nodiscard]] QList<ChatLocalImageWaiter> waiters() const { return waiters_; }

private:
    QString key_;
    QList<ChatLocalImageWaiter> waiters_;
};

QHash<QString, QPointer<ChatLocalImageDecode>> &chatLocalImageDecodes() {
    static QHash<QString, QPointer<ChatLocalImageDecode>> decodes;
    return decodes;
}

ChatLocalImageDecode::ChatLocalImageDecode(const QString &key) : key_(key) {}

ChatLocalImageDecode::~ChatLocalImageDecode() {
    auto &decodes = chatLocalImageDecodes();
    const auto it = decodes.find(key_);
    if (it != decodes.end() && (it->isNull() || it->data() == this)) {
        decodes.erase(it);
    }
}

void ChatLocalImageDecode::wait(ImageView *view, quint64 ticket) {
    waiters_.append({view, view, ticket});
    QObject::connect(view, &QObject::destroyed, this, [this](QObject *gone) {
        waiters_.removeIf([gone](const ChatLocalImageWaiter &w) { return w.identity == gone || w.view.isNull(); });
        if (waiters_.isEmpty()) {
            deleteLater();
        }
    });
}

QString chatLocalImageKey(const QString &path, const QFileInfo &info, QSize displaySize) {
    return path + QLatin1Char('|') + QString::number(info.lastModified().toMSecsSinceEpoch()) + QLatin1Char('|') +
           QString::number(displaySize.width()) + QLatin1Char('x') + QString::number(displaySize.height());
}

// What a bubble shows of its picture: the middle that covers the bubble, cut out before it is
// scaled and never larger than the bubble (a picture narrower or lower than the bubble gives the
// little of it that shows, which the bubble draws larger), or the whole picture fitted into
// 720 x 720 for an empty size.
ImageDecoder::Target chatLocalImageTarget(QSize displaySize) {
    return displaySize.isEmpty() ? ImageDecoder::within(QSize(720, 720)) : ImageDecoder::covering(displaySize);
}

// Safe on any thread: reads the file and makes a QImage only, within the decoder's bounds.
QImage chatLocalImageDecoded(const QString &path, QSize displaySize) {
    return ImageDecoder::decodeFile(path, chatLocalImageTarget(displaySize));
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

void chatLocalImageArrived(const QString &key, ChatLocalImageDecode *decode, const QImage &image) {
    const QPixmap pixmap = chatLocalImageRemember(key, image);
    const QList<ChatLocalImageWaiter> waiters = decode->waiters();
    delete decode;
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
    QPointer<ChatLocalImageDecode> &decode = chatLocalImageDecodes()[key];
    if (decode) {
        decode->wait(view, ticket);
        return true;
    }
    auto *made = new ChatLocalImageDecode(key);
    decode = made;
    made->wait(view, ticket);
    ImageDecoder::decodeInBackground([path, displaySize] { return chatLocalImageDecoded(path, displaySize); }, made,
                                     [key, made](const QImage &image) { chatLocalImageArrived(key, made, image); });
    return true;
}

void QX_EMChatLocalImage::showPicture(ImageView *view, const EMImageMessageBody &body) {
    if (!view) {
        return;
    }
    const QSize shown = view->size();
    // A file whose picture fails as it is decoded leaves the placeholder, never an empty bubble.
    const QPixmap placeholder = Images::named(QStringLiteral("default_imageview.jpg"));
    if (!showImageAtPath(view, body.localPath, shown, placeholder) &&
        !showImageAtPath(view, body.thumbnailLocalPath, shown, placeholder)) {
        showRemotePicture(view, body.remotePath, placeholder);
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
