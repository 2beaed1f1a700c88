#pragma once

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>

class QNetworkReply;
class RepeatingTimer;

// One file download that streams to disk: bytes are appended to the file as they arrive (memory
// stays at a bounded read buffer whatever the file size), and a download continues the bytes
// already in the file with "Range: bytes=<file size>-", also across runs of the app.
//
// Replies: 206 must start where the file ends (Content-Range), else the file cannot be trusted:
// it is emptied and the task fails. 200 to a ranged request means the server ignored Range and
// sends the whole file: the file restarts from zero. 416 whose Content-Range total equals the
// file's size means the file is already complete. Any other status fails without touching the
// file. The expected length is the reply's Content-Length plus the bytes the request started from
// (the Content-Range total when Content-Length is absent; -1 when neither says).
//
// Everything runs and reports on the main thread: progress after every block written, the
// response handler once per accepted reply, and the completion once per run that ends (finished,
// failed or cancelled; a pause is not an end). A run that ends short of the expected length fails
// with Incomplete. A reply that states no length (a body that ends when the connection closes) is
// measured against the whole size the caller knows from its own record, where it knows one: a
// close before that size is a failure (Incomplete), not a complete file. Where nothing tells the
// end (no length, no range total, not chunked, no size from the caller), the file is not called
// complete until a request from its end (Range, also for a task that otherwise sends none) is
// answered 416 with the file's size as the total; a 206 there goes on with the rest, and any other
// answer fails with Incomplete, the bytes kept for a later resume. A transfer that receives
// nothing for kStallMs (on the project's clock) fails with Network. A paused, failed or cancelled
// task can be resumed; it starts a new request from the file's size.
class DownloadTask final : public QObject {
    Q_OBJECT
public:
    enum class State { Ready, Running, Paused, Completed, Failed, Cancelled };
    enum class Error { None, InvalidUrl, Network, HttpStatus, BadRange, File, Incomplete, Cancelled };
    struct Progress {
        qint64 bytesOnDisk = 0;
        qint64 expectedLength = -1;
        double fraction = 0;  // 0 while the expected length is unknown
    };
    using ProgressHandler = std::function<void(const Progress &progress)>;
    using ResponseHandler = std::function<void(qint64 expectedLength)>;
    using Completion = std::function<void(Error error)>;

    static constexpr qint64 kReadBufferSize = 256 * 1024;
    static constexpr int kStallMs = 30 * 1000;

    DownloadTask(const QString &url, const QString &filePath, QObject *parent = nullptr);
    ~DownloadTask() override;

    void setRawHeader(const QByteArray &name, const QByteArray &value);
    // False sends a plain GET into an emptied file (no Range, nothing continued).
    void setUsesRange(bool on) { usesRange_ = on; }
    // The whole file's size in bytes as the caller's record has it; 0 or less: not known.
    void setKnownTotalLength(qint64 bytes) { knownTotal_ = bytes; }
    void setProgressHandler(ProgressHandler handler) { progress_ = std::move(handler); }
    void setResponseHandler(ResponseHandler handler) { response_ = std::move(handler); }
    void setCompletion(Completion completion) { completion_ = std::move(completion); }

    // Starts, or continues after a pause, a failure or a cancel. Nothing while running or complete.
    void resume();
    // Stops the transfer and keeps the bytes written; resume() goes on from them.
    void pause();
    // Stops the transfer and keeps the bytes written; the completion follows with Cancelled.
    void cancel();

    [[nodiscard]] State state() const { return state_; }
    [[nodiscard]] Error error() const { return error_; }
    [[nodiscard]] const QUrl &url() const { return url_; }
    [[nodiscard]] const QString &filePath() const { return path_; }
    [[nodiscard]] qint64 bytesOnDisk() const;
    [[nodiscard]] qint64 expectedLength() const { return expected_; }
    // Of the last reply (0 before one came).
    [[nodiscard]] int httpStatus() const { return status_; }
    [[nodiscard]] QByteArray responseHeader(const QByteArray &name) const;
    // The server's suggested name (Content-Disposition), else the last path component of the
    // URL; never a path, never "." or "..", "download" when nothing else fits.
    [[nodiscard]] QString suggestedFileName() const;

private:
    void startRequest();
    // Decides about the reply once its status and headers are in. False when it is refused.
    bool acceptResponse();
    void readAvailable();
    void finished();
    // Asks the server whether anything follows a body whose end nothing told.
    void confirmEnd();
    void stopTransfer();
    void fail(Error error);
    void end(State state, Error error);
    void reportProgress();
    // (Re)starts the watch that fails a transfer that has received nothing for kStallMs.
    void watchForStall();

    QUrl url_;
    QString path_;
    QMap<QByteArray, QByteArray> headers_;
    ProgressHandler progress_;
    ResponseHandler response_;
    Completion completion_;
    QPointer<QNetworkReply> reply_;
    QFile file_;
    QMap<QByteArray, QByteArray> responseHeaders_;
    QUrl responseUrl_;
    qint64 offset_ = 0;
    qint64 written_ = 0;
    qint64 expected_ = -1;
    qint64 knownTotal_ = 0;
    RepeatingTimer *stallWatch_ = nullptr;
    int status_ = 0;
    quint64 run_ = 0;
    State state_ = State::Ready;
    Error error_ = Error::None;
    bool accepted_ = false;
    // Whether the accepted reply tells where it ends (a length, a range total, chunks).
    bool endKnown_ = false;
    // The request under way asks whether anything follows the bytes on disk.
    bool confirming_ = false;
    bool reading_ = false;
    bool usesRange_ = true;
};
