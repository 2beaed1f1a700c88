/*
 * Drives a GET whose body goes straight into a file. resume() leads to startRequest(), which sets
 * offset_ from the file's size; the reply's signals lead to readAvailable() and finished(), and
 * acceptResponse() judges status and headers before the first byte is written. The position in the
 * file is then offset_ + written_, which finished() compares with expected_ to choose between
 * completion, failure and one more request through confirmEnd(). Failures and completion pass
 * through end(), while pause() and cancel() set their state themselves.
 */
#include "platform/net/DownloadTask.h"

#include "platform/foundation/Dispatch.h"
#include "platform/net/HttpClient.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>

namespace {

// A field stays -1 when the header is absent, malformed or has "*" there. Since offset_ is never
// negative, a 206 without a usable start cannot match it and is refused.
struct DownloadContentRange {
    qint64 start = -1;
    qint64 end = -1;
    qint64 total = -1;
};

// "bytes a-b/total", "bytes a-b/*" or "bytes */total".
DownloadContentRange downloadContentRange(const QByteArray &header) {
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*bytes\\s+(?:(\\d+)-(\\d+)|\\*)/(\\d+|\\*)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    DownloadContentRange range;
    const auto match = pattern.match(QString::fromLatin1(header));
    if (!match.hasMatch()) {
        return range;
    }
    if (match.capturedLength(1) > 0) {
        range.start = match.captured(1).toLongLong();
        range.end = match.captured(2).toLongLong();
    }
    if (match.captured(3) != QLatin1String("*")) {
        range.total = match.captured(3).toLongLong();
    }
    return range;
}

bool isDownloadableUrl(const QUrl &url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

}  // namespace

DownloadTask::DownloadTask(const QString &url, const QString &filePath, QObject *parent)
    : QObject(parent), url_(url, QUrl::TolerantMode), path_(filePath), file_(filePath) {}

DownloadTask::~DownloadTask() {
    stopTransfer();
}

void DownloadTask::setRawHeader(const QByteArray &name, const QByteArray &value) {
    headers_.insert(name, value);
}

qint64 DownloadTask::bytesOnDisk() const {
    // Before a reply is accepted, offset_ may still be set back to 0, so the file itself is asked
    // until then.
    if (state_ == State::Running && accepted_) {
        return offset_ + written_;
    }
    return QFileInfo(path_).size();
}

QByteArray DownloadTask::responseHeader(const QByteArray &name) const {
    // The map compares keys byte by byte while HTTP header names ignore case, so a direct lookup
    // could miss.
    for (auto it = responseHeaders_.cbegin(); it != responseHeaders_.cend(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
            return it.value();
        }
    }
    return {};
}

QString DownloadTask::suggestedFileName() const {
    QString name;
    const auto disposition = QString::fromUtf8(responseHeader("Content-Disposition"));
    static const QRegularExpression extended(QStringLiteral("filename\\*\\s*=\\s*UTF-8''([^;]+)"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression plain(QStringLiteral("filename\\s*=\\s*\"?([^\";]+)\"?"),
                                          QRegularExpression::CaseInsensitiveOption);
    // The extended form wins wherever it stands in the header: filename*=UTF-8''a%20b.txt gives "a
    // b.txt".
    if (const auto match = extended.match(disposition); match.hasMatch()) {
        name = QUrl::fromPercentEncoding(match.captured(1).trimmed().toUtf8());
    } else if (const auto match2 = plain.match(disposition); match2.hasMatch()) {
        name = match2.captured(1).trimmed();
    }
    if (name.isEmpty()) {
        name = (responseUrl_.isValid() ? responseUrl_ : url_).fileName();
    }
    // Done after percent-decoding, so an escaped separator is caught too: "..\dir\a.txt" and
    // "../dir/a.txt" both come down to "a.txt".
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.section(QLatin1Char('/'), -1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
        name = QStringLiteral("download");
    }
    return name;
}

void DownloadTask::resume() {
    if (state_ == State::Running || state_ == State::Completed) {
        return;
    }
    error_ = Error::None;
    state_ = State::Running;
    confirming_ = false;
    // pause(), cancel(), end() and a new resume() change run_, so a deferred call can tell that
    // its run is over.
    const quint64 run = ++run_;
    if (!isDownloadableUrl(url_)) {
        // Deferred so that the completion comes after resume() has returned, not from inside it.
        QTimer::singleShot(0, this, [this, run] {
            if (run == run_ && state_ == State::Running) {
                fail(Error::InvalidUrl);
            }
        });
        return;
    }
    startRequest();
}

// The fields of one request are reset here and not in resume(), because confirmEnd() starts a
// second request within the same run.
void DownloadTask::startRequest() {
    accepted_ = false;
    written_ = 0;
    status_ = 0;
    responseHeaders_.clear();
    endKnown_ = false;
    const QFileInfo info(path_);
    QDir().mkpath(info.absolutePath());
    // A confirmation asks from the end of what this run wrote, ranges or not.
    const bool continues = usesRange_ || confirming_;
    if (!continues && info.exists()) {
        QFile::resize(path_, 0);
    }
    // A file of 1000 bytes leads to "bytes=1000-" below; a missing or empty one to "bytes=0-".
    offset_ = continues && info.exists() ? info.size() : 0;

    QNetworkRequest request(url_);
    for (auto it = headers_.cbegin(); it != headers_.cend(); ++it) {
        request.setRawHeader(it.key(), it.value());
    }
    if (continues) {
        request.setRawHeader("Range", "bytes=" + QByteArray::number(offset_) + '-');
    }
    // The file is the cache; a cached copy must not stand in for the bytes asked for.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    auto *reply = HttpClient::sharedManager()->get(request);
    // Once this buffer is full, Qt stops taking data from the socket until readAvailable() drains
    // it, which bounds memory when the disk is slower than the network.
    reply->setReadBufferSize(kReadBufferSize);
    reply_ = reply;
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        if (reply == reply_) {
            readAvailable();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        if (reply == reply_) {
            finished();
        }
    });
    watchForStall();
}

void DownloadTask::watchForStall() {
    if (!stallWatch_) {
        stallWatch_ = new RepeatingTimer(kStallMs, false, [this] {
            if (state_ == State::Running && reply_) {
                fail(Error::Network);
            }
        }, this);
    }
    // Restarted for each request and each pass of readAvailable() that can write, so the wait for
    // headers is timed as well.
    stallWatch_->stop();
    stallWatch_->start();
}

bool DownloadTask::acceptResponse() {
    if (accepted_) {
        return true;
    }
    QNetworkReply *reply = reply_;
    status_ = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    responseUrl_ = reply->url();
    for (const auto &pair : reply->rawHeaderPairs()) {
        responseHeaders_.insert(pair.first, pair.second);
    }
    const auto range = downloadContentRange(responseHeader("Content-Range"));
    if (status_ == 416 && (usesRange_ || confirming_)) {
        if (range.total >= 0 && range.total == offset_) {
            expected_ = offset_;
            endKnown_ = true;
            accepted_ = true;
            return true;
        }
        QFile::resize(path_, 0);
        fail(Error::BadRange);
        return false;
    }
    if (status_ < 200 || status_ >= 300) {
        fail(status_ == 0 ? Error::Network : Error::HttpStatus);
        return false;
    }
    bool ok = false;
    const qint64 length = responseHeader("Content-Length").trimmed().toLongLong(&ok);
    const bool hasLength = ok && length >= 0;
    const bool chunked = responseHeader("Transfer-Encoding").toLower().contains("chunked");
    if (confirming_ && status_ != 206 && !hasLength && !chunked) {
        // The whole file again, and again without a length: the end still cannot be told, and
        // the bytes already here are no worse than these.
        fail(Error::Incomplete);
        return false;
    }
    // Truncation is preset only for a plain GET. A ranged request starting at 0 appends to an
    // empty or missing file, which comes to the same.
    bool restart = !usesRange_ && !confirming_;
    if (status_ == 206) {
        if (range.start != offset_) {
            QFile::resize(path_, 0);
            fail(Error::BadRange);
            return false;
        }
    } else if (offset_ > 0) {
        // The whole file again: what was written before would be doubled.
        restart = true;
        // Must precede the length sum below: with 1000 old bytes and a full body of 5000,
        // expected_ would otherwise be 6000.
        offset_ = 0;
    }
    const auto openMode = QIODevice::WriteOnly | QIODevice::Unbuffered |
                          (restart ? QIODevice::Truncate : QIODevice::Append);
    // Unbuffered, so a full disk shows up in the write() of readAvailable() and not only at close.
    if (!file_.open(openMode)) {
        fail(Error::File);
        return false;
    }
    // Content-Length covers this body alone: 1000 bytes on disk and a length of 4000 make 5000.
    if (hasLength) {
        expected_ = offset_ + length;
    } else if (status_ == 206 && range.total >= 0) {
        expected_ = range.total;
    } else if (knownTotal_ > 0) {
        // A body that ends when the connection closes looks complete however early it closes.
        expected_ = knownTotal_;
    } else {
        expected_ = -1;
    }
    // A chunked body ends with a chunk of its own; a cut before it is a transport error.
    endKnown_ = expected_ >= 0 || chunked;
    accepted_ = true;
    if (response_) {
        // Called through a copy, because the handler may replace itself with setResponseHandler()
        // while it runs.
        const ResponseHandler handler = response_;
        handler(expected_);
    }
    // The handler may have paused or cancelled the task, and then the caller must not go on
    // reading.
    return state_ == State::Running;
}

void DownloadTask::readAvailable() {
    if (!reply_ || state_ != State::Running) {
        return;
    }
    if (!accepted_ && !acceptResponse()) {
        return;
    }
    if (!file_.isOpen()) {
        // 416 for a file that is complete already: nothing to write.
        reply_->readAll();
        return;
    }
    bool wrote = false;
    watchForStall();
    // While this is set, pause() and cancel() skip their own last read, which would nest a second
    // loop in this one.
    reading_ = true;
    while (reply_ && reply_->bytesAvailable() > 0) {
        const QByteArray chunk = reply_->read(kReadBufferSize);
        if (chunk.isEmpty()) {
            break;
        }
        if (file_.write(chunk) != chunk.size()) {
            reading_ = false;
            fail(Error::File);
            return;
        }
        written_ += chunk.size();
        wrote = true;
    }
    reading_ = false;
    // Reported once the buffer is drained and reading_ is cleared. A handler that calls pause()
    // enters readAvailable() again, finds nothing to write and reports nothing, so the nesting
    // ends there.
    if (wrote) {
        reportProgress();
    }
}

void DownloadTask::reportProgress() {
    if (!progress_) {
        return;
    }
    Progress progress;
    progress.bytesOnDisk = offset_ + written_;
    progress.expectedLength = expected_;
    progress.fraction = expected_ > 0 ? double(progress.bytesOnDisk) / double(expected_) : 0;
    const ProgressHandler handler = progress_;
    handler(progress);
}

void DownloadTask::finished() {
    QNetworkReply *reply = reply_;
    if (!reply || state_ != State::Running) {
        return;
    }
    // Takes what is still buffered. A reply with an empty body gives no readyRead, so its headers
    // are first judged through this call.
    readAvailable();
    // A handler may have paused the task and resumed it at once; the state is then Running again,
    // and only the changed reply shows that this one is over.
    if (state_ != State::Running || reply != reply_) {
        return;
    }
    if (!accepted_) {
        // A reply that ended before its headers: no connection, refused, cut at once.
        if (reply->error() != QNetworkReply::NoError &&
            reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 0) {
            fail(Error::Network);
            return;
        }
        if (!acceptResponse()) {
            return;
        }
    }
    // A 416 that was accepted says the file is complete; its "error" is no failure.
    const bool transportError = reply->error() != QNetworkReply::NoError && status_ != 416;
    // Closes the file before end() runs the completion, which may rename or remove it, as
    // HttpClient::download() does.
    stopTransfer();
    const qint64 onDisk = offset_ + written_;
    if (transportError) {
        end(State::Failed, Error::Network);
    } else if (expected_ >= 0 && onDisk != expected_) {
        // A clean close is not enough: 4200 bytes where 5000 were expected is a failure.
        end(State::Failed, Error::Incomplete);
    } else if (!endKnown_) {
        confirmEnd();
    } else {
        // A chunked body may have left this at -1; expectedLength() now gives the real size.
        expected_ = onDisk;
        end(State::Completed, Error::None);
    }
}

void DownloadTask::confirmEnd() {
    // One confirmation per run; a second body without a known end would otherwise lead to request
    // after request.
    if (confirming_) {
        end(State::Failed, Error::Incomplete);
        return;
    }
    // The body ended with its connection, which a cut connection does too: only the server can
    // say whether anything follows. A request from the end answered 416 says nothing does; a 206
    // brings the rest.
    confirming_ = true;
    // confirming_ must be set by now, or startRequest() would empty the file of a task that sends
    // no Range.
    startRequest();
}

void DownloadTask::stopTransfer() {
    if (stallWatch_) {
        stallWatch_->stop();
    }
    if (QNetworkReply *reply = reply_) {
        // Cleared and disconnected before abort(), which emits finished() at once and would
        // otherwise lead back into finished() from here.
        reply_ = nullptr;
        reply->disconnect(this);
        if (reply->isRunning()) {
            reply->abort();
        }
        reply->deleteLater();
    }
    if (file_.isOpen()) {
        file_.close();
    }
}

void DownloadTask::pause() {
    if (state_ != State::Running) {
        return;
    }
    if (!reading_ && reply_ && accepted_ && file_.isOpen()) {
        readAvailable();  // what has arrived is kept
    }
    // The read above can fail on the disk, or a handler can change the task; the state it left
    // must stand.
    if (state_ != State::Running) {
        return;
    }
    ++run_;
    stopTransfer();
    state_ = State::Paused;
}

void DownloadTask::cancel() {
    if (state_ == State::Completed || state_ == State::Cancelled || state_ == State::Failed) {
        return;
    }
    if (state_ == State::Running && !reading_ && reply_ && accepted_ && file_.isOpen()) {
        readAvailable();
        if (state_ != State::Running) {
            return;
        }
    }
    ++run_;
    stopTransfer();
    state_ = State::Cancelled;
    error_ = Error::Cancelled;
    // A resume() before the timer fires changes run_, and the Cancelled report is dropped.
    const quint64 run = run_;
    QTimer::singleShot(0, this, [this, run] {
        if (run == run_ && state_ == State::Cancelled && completion_) {
            const Completion completion = completion_;
            completion(Error::Cancelled);
        }
    });
}

void DownloadTask::fail(Error error) {
    stopTransfer();
    end(State::Failed, error);
}

void DownloadTask::end(State state, Error error) {
    // The state is settled before the completion is called, so the completion may call resume()
    // directly.
    ++run_;
    state_ = state;
    error_ = error;
    if (completion_) {
        // The copy keeps the function alive when it clears itself, as the one set by
        // HttpClient::download() does through setCompletion({}).
        const Completion completion = completion_;
        completion(error);
    }
}
