#include "platform/net/ImageLoader.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Container.h"
#include "platform/net/HttpClient.h"
#include "platform/net/WebAddress.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {

constexpr qint64 kReadAheadBytes = 1024 * 1024;
ImageLoader *instance = nullptr;
constexpr int kMemoryLimit = 200;  // images kept in memory before the cache is emptied

QString keyFor(const QUrl &url) {
    return url.toString(QUrl::FullyEncoded);
}
}  // namespace

ImageLoader &ImageLoader::shared() {
    if (!instance) {
        instance = new ImageLoader;
    }
    return *instance;
}

void ImageLoader::reset() {
    ImageLoader &loader = shared();
    loader.memory_.clear();
    loader.waiting_.clear();
}

QString ImageLoader::cacheDirectory() const {
    return Container::caches() + QStringLiteral("/ImageCache");
}

QString ImageLoader::cachePathForURL(const QUrl &url) const {
    const QByteArray hash = QCryptographicHash::hash(keyFor(url).toUtf8(), QCryptographicHash::Md5).toHex();
    return cacheDirectory() + QLatin1Char('/') + QString::fromLatin1(hash);
}

QPixmap ImageLoader::cachedImage(const QUrl &url) {
    if (!WebAddress::isWeb(url)) {
        return {};
    }
    const QString key = keyFor(url);
    if (auto it = memory_.constFind(key); it != memory_.constEnd()) {
        return *it;
    }
    QPixmap pix;
    const QString path = cachePathForURL(url);
    if (QFileInfo::exists(path) && pix.load(path)) {
        if (memory_.size() >= kMemoryLimit) {
            memory_.clear();
        }
        memory_.insert(key, pix);
        return pix;
    }
    return {};
}

void ImageLoader::storeImage(const QUrl &url, const QByteArray &data) {
    QPixmap pix;
    if (!pix.loadFromData(data)) {
        return;
    }
    if (memory_.size() >= kMemoryLimit) {
        memory_.clear();
    }
    memory_.insert(keyFor(url), pix);
    // A picture that cannot be written (a full disk) is only not kept: the next start loads it again.
    AtomicFile::save(cachePathForURL(url), data);
}

void ImageLoader::load(const QUrl &url, Callback callback, QObject *context) {
    const QString key = keyFor(url);
    Waiter waiter{std::move(callback), context, context != nullptr};
    if (!WebAddress::isWeb(url)) {
        QTimer::singleShot(0, this, [url, w = std::move(waiter)]() mutable {
            if (w.callback && (!w.hadContext || w.context)) {
                w.callback(QPixmap(), url);
            }
        });
        return;
    }
    const QPixmap cached = cachedImage(url);
    if (!cached.isNull()) {
        QTimer::singleShot(0, this, [url, cached, w = std::move(waiter)]() mutable {
            if (w.callback && (!w.hadContext || w.context)) {
                w.callback(cached, url);
            }
        });
        return;
    }
    const bool inFlight = waiting_.contains(key);
    waiting_[key].append(std::move(waiter));
    if (inFlight) {
        return;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = HttpClient::sharedManager()->get(request);
    // Nothing reads the reply before it ends, so the network thread stops reading the socket a
    // little past the longest picture however busy the main thread is (it reads in pieces, so a
    // buffer of exactly that length may stop short of it), and the checks below see it too long.
    reply->setReadBufferSize(kMaxImageBytes + kReadAheadBytes);
    // A reply that says or turns out to be longer than any picture is given up at once: an endless
    // one would otherwise be kept in memory until the app runs out of it.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        if (received > kMaxImageBytes || total > kMaxImageBytes) {
            reply->abort();
        }
    });
    // The progress is told at most every so often, and its last word may never come once the
    // buffer is full; each arrival is told.
    connect(reply, &QNetworkReply::readyRead, reply, [reply] {
        if (reply->bytesAvailable() > kMaxImageBytes) {
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, key, reply] { finished(key, reply); });
}

void ImageLoader::finished(const QString &key, QNetworkReply *reply) {
    reply->deleteLater();
    const QUrl url(key, QUrl::StrictMode);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QPixmap pix;
    // The whole of a long reply can arrive before its progress is told: it is not looked at either.
    if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300 &&
        reply->bytesAvailable() <= kMaxImageBytes) {
        const QByteArray data = reply->readAll();
        storeImage(url, data);
        pix = memory_.value(key);
    }
    deliver(key, url, pix);
}

void ImageLoader::deliver(const QString &key, const QUrl &url, const QPixmap &image) {
    const QList<Waiter> waiters = waiting_.take(key);
    for (const Waiter &w : waiters) {
        if (w.callback && (!w.hadContext || w.context)) {
            w.callback(image, url);
        }
    }
}

qint64 ImageLoader::diskSize() const {
    qint64 total = 0;
    QDirIterator it(cacheDirectory(), QDir::Files);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

int ImageLoader::diskCount() const {
    int count = 0;
    QDirIterator it(cacheDirectory(), QDir::Files);
    while (it.hasNext()) {
        it.next();
        ++count;
    }
    return count;
}

void ImageLoader::clearMemory() {
    memory_.clear();
}

void ImageLoader::removeExpired(qint64 maxAgeSeconds) {
    const QDateTime limit = Clock::now().addSecs(-maxAgeSeconds);
    QDirIterator it(cacheDirectory(), QDir::Files);
    while (it.hasNext()) {
        it.next();
        if (it.fileInfo().lastModified() < limit) {
            QFile::remove(it.filePath());
        }
    }
}

void ImageLoader::removeAll() {
    QDir(cacheDirectory()).removeRecursively();
    QDir().mkpath(cacheDirectory());
}
