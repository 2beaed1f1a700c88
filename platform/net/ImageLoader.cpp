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

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

constexpr qint64 kReadAheadBytes = 1024 * 1024;
// Set on a reply given up as longer than any picture: its address is refused, not asked again.
constexpr char kImageLoaderTooLong[] = "brevantoImageTooLong";
ImageLoader *instance = nullptr;

QString keyFor(const QUrl &url) {
    return url.toString(QUrl::FullyEncoded);
}

QString memoryKeyFor(ImageLoader::Fit fit, const QString &key) {
    return QString::number(int(fit)) + QLatin1Char('|') + key;
}

qint64 imageLoaderBytesOf(const QPixmap &pixmap) {
    return qMax<qint64>(1, qint64(pixmap.width()) * pixmap.height() * qMax(1, pixmap.depth()) / 8);
}

}  // namespace

ImageLoader::ImageLoader() : memory_(kMemoryBudgetBytes) {}

ImageLoader &ImageLoader::shared() {
    if (!instance) {
        instance = new ImageLoader;
    }
    return *instance;
}

void ImageLoader::reset() {
    ImageLoader &loader = shared();
    ImageDecoder::waitForDecodes();
    ++loader.generation_;
    loader.memory_.clear();
    loader.jobs_.clear();
    loader.refused_.clear();
}

QString ImageLoader::cacheDirectory() const {
    return Container::caches() + QStringLiteral("/ImageCache");
}

QString ImageLoader::cachePathForURL(const QUrl &url) const {
    const QByteArray hash = QCryptographicHash::hash(keyFor(url).toUtf8(), QCryptographicHash::Md5).toHex();
    return cacheDirectory() + QLatin1Char('/') + QString::fromLatin1(hash);
}

QPixmap ImageLoader::cachedImage(const QUrl &url, Fit fit) {
    if (!WebAddress::isWeb(url)) {
        return {};
    }
    const QPixmap *kept = memory_.object(memoryKeyFor(fit, keyFor(url)));
    return kept ? *kept : QPixmap();
}

bool ImageLoader::refuses(const QUrl &url, Fit fit) const {
    return refused_.contains(memoryKeyFor(fit, keyFor(url)));
}

void ImageLoader::load(const QUrl &url, Callback callback, QObject *context, Fit fit) {
    Waiter waiter{std::move(callback), context, context != nullptr, fit};
    if (!WebAddress::isWeb(url) || refuses(url, fit)) {
        QTimer::singleShot(0, this, [url, w = std::move(waiter)]() mutable {
            if (w.callback && (!w.hadContext || w.context)) {
                w.callback(QPixmap(), url);
            }
        });
        return;
    }
    const QPixmap cached = cachedImage(url, fit);
    if (!cached.isNull()) {
        QTimer::singleShot(0, this, [url, cached, w = std::move(waiter)]() mutable {
            if (w.callback && (!w.hadContext || w.context)) {
                w.callback(cached, url);
            }
        });
        return;
    }
    const QString key = keyFor(url);
    const bool known = jobs_.contains(key);
    Job &job = jobs_[key];
    job.waiters.append(std::move(waiter));
    if (!known) {
        job.url = url;
        // The disk cache's copy is decoded like a reply's bytes; one that is no picture (damaged,
        // or refused) is fetched again.
        job.fromDisk = QFileInfo::exists(cachePathForURL(url));
        if (!job.fromDisk) {
            fetch(key);
            return;
        }
    }
    if (!job.fetching) {
        decodeWaiting(key);
    }
}

void ImageLoader::fetch(const QString &key) {
    Job &job = jobs_[key];
    job.fetching = true;
    QNetworkRequest request(job.url);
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
            reply->setProperty(kImageLoaderTooLong, true);
            reply->abort();
        }
    });
    // The progress is told at most every so often, and its last word may never come once the
    // buffer is full; each arrival is told.
    connect(reply, &QNetworkReply::readyRead, reply, [reply] {
        if (reply->bytesAvailable() > kMaxImageBytes) {
            reply->setProperty(kImageLoaderTooLong, true);
            reply->abort();
        }
    });
    const quint64 generation = generation_;
    connect(reply, &QNetworkReply::finished, this, [this, key, reply, generation] {
        reply->deleteLater();
        if (generation == generation_) {
            finished(key, reply);
        }
    });
}

void ImageLoader::finished(const QString &key, QNetworkReply *reply) {
    auto it = jobs_.find(key);
    if (it == jobs_.end()) {
        return;
    }
    it->fetching = false;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool answered = status >= 200 && status < 300;
    // The whole of a long reply can arrive before its progress is told: it is not looked at either.
    if (reply->property(kImageLoaderTooLong).toBool() ||
        (answered && reply->error() == QNetworkReply::NoError && reply->bytesAvailable() > kMaxImageBytes)) {
        refuse(key, std::nullopt);
        return;
    }
    if (reply->error() == QNetworkReply::NoError && answered) {
        it->data = reply->readAll();
        decodeWaiting(key);
        return;
    }
    deliver(key, std::nullopt, QPixmap());
}

// The picture at `key` is refused for `fit`, or for every fit (its bytes are the fault): every
// waiter of it gets the null picture, and it is not fetched again.
void ImageLoader::refuse(const QString &key, std::optional<Fit> fit) {
    for (const Fit each : {Fit::Screen, Fit::Zoomed}) {
        if (!fit || *fit == each) {
            refused_.insert(memoryKeyFor(each, key));
        }
    }
    deliver(key, fit, QPixmap());
}

// Starts a decode for each fit the waiters ask for that is not being decoded, from the reply's
// bytes or the disk cache's file. The first decode of a reply's bytes keeps them on disk once
// they turned out a picture, or has them refused: it runs whoever still waits, as the bytes are
// not fetched again. A decode of the disk cache's file is not started once every waiter of its fit
// that named a context has lost it.
void ImageLoader::decodeWaiting(const QString &key) {
    Job &job = jobs_[key];
    const QString path = cachePathForURL(job.url);
    bool keep = !job.fromDisk && job.decoding.isEmpty();
    for (const Waiter &waiter : std::as_const(job.waiters)) {
        const Fit fit = waiter.fit;
        if (job.decoding.contains(fit)) {
            continue;
        }
        job.decoding.append(fit);
        QList<QPointer<QObject>> askers;
        bool anyone = false;
        for (const Waiter &other : std::as_const(job.waiters)) {
            if (other.fit == fit) {
                anyone = anyone || !other.hadContext;
                askers.append(other.context);
            }
        }
        const qint64 pixels = ImageDecoder::pixelsFor(fit);
        const bool fromDisk = job.fromDisk;
        const QByteArray data = job.data;
        auto skipped = std::make_shared<std::atomic<bool>>(false);
        ImageDecoder::decodeInBackground(
            [data, path, pixels, fromDisk, keep, askers, anyone, skipped] {
                if (fromDisk && !anyone &&
                    std::all_of(askers.cbegin(), askers.cend(), [](const QPointer<QObject> &a) { return a.isNull(); })) {
                    skipped->store(true);
                    return QImage();
                }
                if (fromDisk) {
                    return ImageDecoder::decodeFile(path, pixels);
                }
                QImage image = ImageDecoder::decode(data, pixels);
                // A picture that cannot be written (a full disk) is only not kept: the next start
                // loads it again.
                if (keep && !image.isNull()) {
                    AtomicFile::save(path, data);
                }
                return image;
            },
            this,
            [this, key, fit, fromDisk, skipped, generation = generation_](const QImage &image) {
                if (generation != generation_) {
                    return;
                }
                auto it = jobs_.find(key);
                if (it == jobs_.end()) {
                    return;
                }
                it->decoding.removeOne(fit);
                if (skipped->load()) {
                    // Nobody was left to show it: those gone are forgotten, and a waiter that came
                    // meanwhile has it decoded now.
                    it->waiters.removeIf([](const Waiter &w) { return w.hadContext && !w.context; });
                    if (!it->waiters.isEmpty() && !it->fetching) {
                        decodeWaiting(key);
                    }
                    settle(key);
                    return;
                }
                if (image.isNull() && fromDisk) {
                    if (it->fromDisk) {
                        it->fromDisk = false;
                        QFile::remove(cachePathForURL(it->url));
                        fetch(key);
                    } else if (!it->fetching) {
                        decodeWaiting(key);
                    }
                    return;
                }
                if (image.isNull()) {
                    refuse(key, fit);
                    return;
                }
                decoded(key, fit, image);
            });
        keep = false;
    }
}

void ImageLoader::decoded(const QString &key, Fit fit, const QImage &image) {
    const QPixmap pixmap = QPixmap::fromImage(image);
    if (!pixmap.isNull()) {
        // One larger than the whole budget is shown, not kept.
        memory_.insert(memoryKeyFor(fit, key), new QPixmap(pixmap), imageLoaderBytesOf(pixmap));
    }
    deliver(key, fit, pixmap);
}

void ImageLoader::deliver(const QString &key, std::optional<Fit> fit, const QPixmap &image) {
    auto it = jobs_.find(key);
    if (it == jobs_.end()) {
        return;
    }
    const QUrl url = it->url;
    QList<Waiter> served;
    for (auto waiter = it->waiters.begin(); waiter != it->waiters.end();) {
        if (!fit || waiter->fit == *fit) {
            served.append(std::move(*waiter));
            waiter = it->waiters.erase(waiter);
        } else {
            ++waiter;
        }
    }
    settle(key);
    for (const Waiter &w : std::as_const(served)) {
        if (w.callback && (!w.hadContext || w.context)) {
            w.callback(image, url);
        }
    }
}

// A job nobody waits for any more, with nothing under way, is done.
void ImageLoader::settle(const QString &key) {
    auto it = jobs_.find(key);
    if (it != jobs_.end() && it->waiters.isEmpty() && it->decoding.isEmpty() && !it->fetching) {
        jobs_.erase(it);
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
