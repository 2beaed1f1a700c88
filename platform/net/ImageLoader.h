#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QPixmap>
#include <QString>
#include <QUrl>
#include <functional>

class QNetworkReply;

// Loads images by URL with a memory cache and a disk cache (Library/Caches/ImageCache, one file
// per URL named by the MD5 of the URL text). Requests go through HttpClient::sharedManager();
// callbacks always run on the main thread from the event loop (never inside load()), with a
// null pixmap on failure (bad URL, network error, non-2xx status, data that is no image, a reply
// longer than kMaxImageBytes). Simultaneous loads of one URL share one request.
// Only http(s) addresses are fetched: the addresses shown come from messages, cards, claims and
// server replies, so any other one (a local file's, "file:///dev/zero" or a pipe) gets the null
// pixmap without anything being opened.
class ImageLoader final : public QObject {
    Q_OBJECT
public:
    using Callback = std::function<void(const QPixmap &image, const QUrl &url)>;
    static constexpr qint64 kDefaultMaxAgeSeconds = 7 * 24 * 3600;
    // Larger than any picture the app shows: a longer reply is given up as it arrives.
    static constexpr qint64 kMaxImageBytes = 20 * 1024 * 1024;

    static ImageLoader &shared();
    // Forgets the memory cache and pending requests (tests; the disk cache stays).
    static void reset();

    // `context`, when given and destroyed first, drops the callback.
    void load(const QUrl &url, Callback callback, QObject *context = nullptr);
    // From memory, else from disk (then kept in memory); null when not cached or not an http(s)
    // address.
    [[nodiscard]] QPixmap cachedImage(const QUrl &url);
    void storeImage(const QUrl &url, const QByteArray &data);

    [[nodiscard]] QString cacheDirectory() const;
    [[nodiscard]] QString cachePathForURL(const QUrl &url) const;
    // Total bytes of the disk cache's files.
    [[nodiscard]] qint64 diskSize() const;
    [[nodiscard]] int diskCount() const;
    void clearMemory();
    [[nodiscard]] int memoryCount() const { return memory_.size(); }
    // Removes disk files last written more than maxAgeSeconds before Clock::now().
    void removeExpired(qint64 maxAgeSeconds = kDefaultMaxAgeSeconds);
    void removeAll();

private:
    ImageLoader() = default;
    struct Waiter {
        Callback callback;
        QPointer<QObject> context;
        bool hadContext = false;
    };
    void finished(const QString &key, QNetworkReply *reply);
    void deliver(const QString &key, const QUrl &url, const QPixmap &image);

    QHash<QString, QPixmap> memory_;
    QHash<QString, QList<Waiter>> waiting_;
};
