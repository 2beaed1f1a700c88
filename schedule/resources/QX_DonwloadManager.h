#pragma once

#include "platform/net/DownloadTask.h"
#include "schedule/resources/QX_MPSessionEntity.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

// Downloads one resource file at a time into the signed-in user's download folder
// (Caches/HSCache/<user id>) and pauses and continues it. A download that was cut off, even in
// an earlier run, continues from the bytes on disk with a range request.
//
// Local names are never taken from the server: a file is named by a hash of its whole address
// (the escaped and the unescaped form of one address give one name) and the address's extension
// cleaned to letters and digits, so two addresses that end alike never share a file, and no
// address can name the folder, its parent or the size list. "totalLength.plist" holds each
// file's expected size; a file counts as complete when its stored size is not 0 and equals its
// size on disk. A size is stored only when it is known: from the reply's length, from the row's
// record, or from a download that ended whole; never the size of a part on disk.
//
// The download runs on the platform's streaming task, which writes each block to disk as it
// arrives and reports on the main thread: a 200 answer to a range request starts the file over,
// a 206 that does not start where the file ends empties it, and a reply that ends short of its
// length fails. The record's states: 0 not started, 1 running, 2 paused, 3 complete, 4 failed
// (also for a cancel and a short ending); a failed download continues from its bytes on the next
// start. Preparing is synchronous, so a pause right after it pauses the download.
//
// A file has at most one task at a time, whichever manager holds it: a manager asked to download,
// pause or continue a file that another manager is downloading takes that task over (a list that
// reloads hands its rows out again, and the row that now shows the file carries on with it), so two
// tasks never append to one file.
class QX_DonwloadManager final : public QObject {
    Q_OBJECT
public:
    // Fraction downloaded (0 while the expected size is unknown), bytes on disk, expected bytes.
    using ProgressBlock = std::function<void(double fraction, double bytesOnDisk, double expectedBytes)>;
    using CompleteBlock = std::function<void(int state, const QString &url)>;
    // The current task, or null when the manager has none.
    using ReloadBlock = std::function<void(DownloadTask *task)>;
    using DeleteBlock = std::function<void(bool removed)>;

    explicit QX_DonwloadManager(QObject *parent = nullptr);
    ~QX_DonwloadManager() override;

    // The whole size of the file in bytes as the row's own record gives it (0: not known). A reply
    // without a length is measured against it, so a connection closed early is no whole file.
    void setKnownFileSize(qint64 bytes);
    // The record the next operations read and write.
    void setMpSessionModel(std::shared_ptr<QX_MPSessionEntity> model) { mpSessionModel_ = std::move(model); }
    [[nodiscard]] const std::shared_ptr<QX_MPSessionEntity> &mpSessionModel() const { return mpSessionModel_; }

    // Prepares a download of the address (replacing the previous one of this manager) and, when
    // `state` is 1, starts it.
    void downLoad(const QString &url, ProgressBlock progressBlock, CompleteBlock completeBlock, int state);
    // Starts or continues the prepared download: state 0, 2 or 4 goes to 1. With no prepared
    // download `reload` gets null; with a download running or complete it gets the task. The
    // complete block then gets the record's state.
    void start(const QString &url, ReloadBlock reload);
    // Pauses the running download (state 2) and keeps its bytes.
    void pause(const QString &url);
    // Continues the prepared download (state 1).
    void start(const QString &url);
    // Stops the download; it ends as failed (state 4) and keeps its bytes.
    void cancel(const QString &url);

    // ---- The download folder; `urlOrPath` is an address or a local path of the folder.
    [[nodiscard]] bool isCompletion(const QString &urlOrPath) const;
    [[nodiscard]] quint64 fileTotalLength(const QString &urlOrPath) const;
    // Size on disk / stored size; 0 when no size is stored.
    [[nodiscard]] double progress(const QString &urlOrPath) const;
    // Removes the local copy; the callback says whether one was removed. The size list keeps
    // its entry.
    void deleteLocalFileWithFilePath(const QString &urlOrPath, const DeleteBlock &comlect) const;
    // Creates the folder when it is missing.
    void createCacheDirectory() const;
    // "%.2fKB", "%.2fMB" or "%.2fG" of a size in bytes (a number or its text); empty for 0 and for
    // exactly 1024 KB or 1024 MB.
    [[nodiscard]] static QString getFileSize(const QVariant &size);

    // The signed-in user's download folder.
    [[nodiscard]] static QString cacheDirectory();
    // The local file name of an address ("" for an address without text), or of a local path
    // (its file name).
    [[nodiscard]] static QString localFileName(const QString &urlOrPath);
    [[nodiscard]] static QString localFilePath(const QString &urlOrPath);

    // The task of the prepared download (null before one).
    [[nodiscard]] DownloadTask *task() const { return downLoadDataTask_; }

    // Whether a task of that file is running, in any manager.
    [[nodiscard]] static bool isDownloading(const QString &urlOrPath);
    // Takes over the running download of the file, with a record of its own, and reports it to
    // these callbacks from now on; false when the file is not downloading.
    bool followDownload(const QString &url, ProgressBlock progressBlock, CompleteBlock completeBlock);

private:
    [[nodiscard]] static QString computeLocalFileName(const QString &urlOrPath);
    static QHash<QString, QPointer<QX_DonwloadManager>> &holders();
    void holdTask(DownloadTask *task);
    // Pauses and lets go of the task this manager holds.
    void dropTask();
    // Takes the task of the file from the manager holding it; true when this manager holds it now.
    bool adoptDownload(const QString &url);
    // The task of the record's file, taken over from another manager when that one holds it.
    [[nodiscard]] DownloadTask *taskForRecord();
    void taskResponded(qint64 expectedLength);
    void taskProgressed(qint64 bytesOnDisk, qint64 expectedLength);
    void taskEnded(bool failed);
    void report(int state) const;

    ProgressBlock mpartnerDownloadProgressBlock_;
    CompleteBlock mpartnerDownloadCompleteBlock_;
    std::shared_ptr<QX_MPSessionEntity> mpSessionModel_;
    QPointer<DownloadTask> downLoadDataTask_;
    QString folder_;
    QString fileName_;
    qint64 knownFileSize_ = 0;
};
