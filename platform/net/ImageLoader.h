#pragma once

#include "platform/ui/ImageDecoder.h"

#include <QByteArray>
#include <QCache>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class QNetworkReply;

// Loads images by URL with a memory cache and a disk cache (Library/Caches/ImageCache, one file
// per URL named by the MD5 of the URL text). Requests go through HttpClient::sharedManager();
// callbacks always run on the main thread from the event loop (never inside load()), with a
// null pixmap on failure (bad URL, network error, non-2xx status, data that is no image, a reply
// longer than kMaxImageBytes, a picture ImageDecoder refuses). Simultaneous loads of one URL share
// one request.
// Only http(s) addresses are fetched: the addresses shown come from messages, cards, claims and
// server replies, so any other one (a local file's, "file:///dev/zero" or a pipe) gets the null
// pixmap without anything being opened.
// Pictures are decoded off the main thread by ImageDecoder, at most the size of the fit asked
// for, from the reply's bytes or the disk cache's file; a decode of the disk cache's file is not
// started once every view that asked for it is gone (a reply's bytes are decoded once whatever,
// to be kept or refused). The memory cache holds the decoded pictures by fit and URL up to
// kMemoryBudgetBytes, the least recently used going first.
// A picture refused or failed for what it is (a reply longer than any picture, bytes that are no
// picture or a damaged one, a picture outside ImageDecoder's bounds) is remembered by its URL and
// fit for the run and never fetched again: its address may come back with every row that scrolls
// into view. A failure of the network or of the server (no answer, a non-2xx status) is asked
// again the next time.
class ImageLoader final : public QObject {
    Q_OBJECT
public:
    using Callback = std::function<void(const QPixmap &image, const QUrl &url)>;
    using Fit = ImageDecoder::Fit;
    static constexpr qint64 kDefaultMaxAgeSeconds = 7 * 24 * 3600;
    // Larger than any picture the app shows: a longer reply is given up as it arrives.
    static constexpr qint64 kMaxImageBytes = 20 * 1024 * 1024;
    // The decoded pictures kept in memory, in bytes.
    static constexpr qint64 kMemoryBudgetBytes = 64 * 1024 * 1024;

    static ImageLoader &shared();
    // Forgets the memory cache, the refused pictures and pending requests, once the decodes under
    // way have ended (tests; the disk cache stays).
    static void reset();

    // `context`, when given and destroyed first, drops the callback.
    void load(const QUrl &url, Callback callback, QObject *context = nullptr, Fit fit = Fit::Screen);
    // From memory only (the disk cache's files are decoded by load(), off the main thread); null
    // when not there or not an http(s) address.
    [[nodiscard]] QPixmap cachedImage(const QUrl &url, Fit fit = Fit::Screen);
    // The picture at `url` was refused for `fit` earlier in the run (load() answers null at once).
    [[nodiscard]] bool refuses(const QUrl &url, Fit fit = Fit::Screen) const;

    [[nodiscard]] QString cacheDirectory() const;
    [[nodiscard]] QString cachePathForURL(const QUrl &url) const;
    // Total bytes of the disk cache's files.
    [[nodiscard]] qint64 diskSize() const;
    [[nodiscard]] int diskCount() const;
    void clearMemory();
    [[nodiscard]] int memoryCount() const { return int(memory_.count()); }
    // The bytes of the decoded pictures the memory cache holds.
    [[nodiscard]] qint64 memoryBytes() const { return memory_.totalCost(); }
    // Removes disk files last written more than maxAgeSeconds before Clock::now().
    void removeExpired(qint64 maxAgeSeconds = kDefaultMaxAgeSeconds);
    void removeAll();

private:
    ImageLoader();
    struct Waiter {
        Callback callback;
        QPointer<QObject> context;
        bool hadContext = false;
        Fit fit = Fit::Screen;
    };
    // One address's loading: its waiters, where its bytes are, and the fits being decoded.
    struct Job {
        QUrl url;
        QList<Waiter> waiters;
        QByteArray data;   // the reply's bytes, once arrived
        bool fromDisk = false;
        bool fetching = false;
        QList<Fit> decoding;
    };
    void fetch(const QString &key);
    void refuse(const QString &key, std::optional<Fit> fit);
    void finished(const QString &key, QNetworkReply *reply);
    void decodeWaiting(const QString &key);
    void decoded(const QString &key, Fit fit, const QImage &image);
    // To the waiters for `fit`, or to every one.
    void deliver(const QString &key, std::optional<Fit> fit, const QPixmap &image);
    void settle(const QString &key);

    QCache<QString, QPixmap> memory_;
    QHash<QString, Job> jobs_;
    // The memory keys (fit and URL) of the pictures refused.
    QSet<QString> refused_;
    quint64 generation_ = 0;  // reset() makes what was under way void
};
