/*
 * Sends HTTP requests and sorts each outcome into a success or a failure callback. The public get
 * and post methods obtain a reply from send() or sendMultipart() and pass it to start(), which
 * tracks it or, when the URL was refused, reports the failure later. File downloads go through a
 * DownloadTask under a temporary name. pending_, downloads_ and deferred_ hold what is under way,
 * and cancelAll() empties them without calling back. Instances share one network manager but keep
 * their own default headers.
 */
#include "platform/net/HttpClient.h"

#include "platform/foundation/StepTimes.h"

#include "platform/net/DownloadTask.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QUuid>

#include <algorithm>

namespace {

// Entries must be lower case and without parameters, because jsonOf() reduces the reply's type to
// that form before looking it up.
const QList<QByteArray> kJsonContentTypes = {"application/json", "text/json", "text/javascript"};

// Form encoding: UTF-8, every byte outside the unreserved set percent-escaped (also "+" and
// "&", so that the server's "+"-is-space rule never bites).
QByteArray encodeForm(const HttpClient::Form &form) {
    QByteArray out;
    for (const auto &[key, value] : form) {
        if (!out.isEmpty()) {
            out += '&';
        }
        // The pairs a = "1+2" and b = "x&y" become a=1%2B2&b=x%26y.
        out += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    }
    return out;
}

QString withQuery(const QString &url, const HttpClient::Form &query) {
    if (query.isEmpty()) {
        return url;
    }
    // A URL that already has a query is extended: "/list?p=1" with q = "a b" becomes
    // "/list?p=1&q=a%20b".
    return url + (url.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) +
           QString::fromLatin1(encodeForm(query));
}

// The URL exactly as given: the URL cipher's Base64 ("+", "/", "=") must reach the server
// byte for byte, so nothing is re-encoded or normalised.
QUrl requestUrl(const QString &text) {
    const QUrl url(text, QUrl::TolerantMode);
    const auto scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        // An empty QUrl is the sign of refusal that send(), sendMultipart() and download() test
        // for before starting anything.
        return {};
    }
    return url;
}

bool isSuccess(QNetworkReply *reply) {
    const auto status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Both tests are needed: Qt reports 4xx and 5xx as errors, but a 304, for one, is no error and
    // still no success here.
    return reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
}

// A JSON object or array from an accepted content type, or nothing.
std::optional<QJsonValue> jsonOf(QNetworkReply *reply, const QByteArray &body) {
    auto type = reply->rawHeader("Content-Type");
    // "Application/JSON; charset=utf-8" is cut at the semicolon and lowered to "application/json".
    if (const auto semicolon = type.indexOf(';'); semicolon >= 0) {
        type.truncate(semicolon);
    }
    type = type.trimmed().toLower();
    if (!kJsonContentTypes.contains(type)) {
        return std::nullopt;
    }
    QJsonParseError error;
    const auto document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError) {
        return std::nullopt;
    }
    if (document.isObject()) {
        return QJsonValue(document.object());
    }
    if (document.isArray()) {
        return QJsonValue(document.array());
    }
    return std::nullopt;
}

QByteArray quotedName(const QString &name) {
    auto bytes = name.toUtf8();
    // A raw quote would end the quoted string and a line break would end the header line, so a"b
    // is sent as a%22b.
    bytes.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return '"' + bytes + '"';
}

const QByteArray kHttpFormContentType = "application/x-www-form-urlencoded";

// A finished reply handed to the caller as parsed JSON, or as a failure.
std::function<void(QNetworkReply *)> jsonOutcome(HttpClient::Success success, HttpClient::Failure failure) {
    return [success = std::move(success), failure = std::move(failure)](QNetworkReply *reply) {
        if (StepTimes::enabled()) {
            // Only the first part of the path is logged: "/api/user/list" gives "api".
            StepTimes::mark(QStringLiteral("reply in: ") + reply->url().path().section(QLatin1Char('/'), 1, 1));
        }
        // A 2xx status alone is not enough: an HTML page or broken JSON sent with 200 also ends in
        // failure().
        const auto json = isSuccess(reply) ? jsonOf(reply, reply->readAll()) : std::nullopt;
        StepTimes::mark(QStringLiteral("reply parsed"));
        if (json) {
            // Tested inside the branch, so that a good reply without a success handler calls
            // nothing instead of falling through to failure().
            if (success) {
                success(*json);
            }
        } else if (failure) {
            failure();
        }
    };
}

// A finished reply handed to the caller as bytes (any 2xx), or as a failure.
std::function<void(QNetworkReply *)> rawOutcome(HttpClient::RawSuccess success, HttpClient::Failure failure) {
    return [success = std::move(success), failure = std::move(failure)](QNetworkReply *reply) {
        // The content type is not looked at here, and an empty body is a success too.
        if (isSuccess(reply)) {
            const auto body = reply->readAll();
            if (success) {
                success(body);
            }
        } else if (failure) {
            failure();
        }
    };
}

} // namespace

HttpClient::HttpClient(QObject *parent) : QObject(parent) {}

HttpClient::~HttpClient() {
    cancelAll();
}

namespace {
// The pointer turns null by itself when the manager is destroyed, and sharedManager() then creates
// another on its next call.
QPointer<QNetworkAccessManager> &httpSharedManagerSlot() {
    static QPointer<QNetworkAccessManager> manager;
    return manager;
}
}  // namespace

QNetworkAccessManager *HttpClient::sharedManager() {
    QPointer<QNetworkAccessManager> &manager = httpSharedManagerSlot();
    if (!manager) {
        manager = newSystemManager(QCoreApplication::instance());
    }
    return manager;
}

QNetworkAccessManager *HttpClient::newSystemManager(QObject *parent) {
    auto *manager = new QNetworkAccessManager(parent);
    // Applies to each request sent through this manager, including those of DownloadTask, which
    // has its own stall watch besides.
    manager->setTransferTimeout(kDefaultTransferTimeoutMs);
    return manager;
}

void HttpClient::setSharedManager(QNetworkAccessManager *manager) {
    // The slot does not own the manager, so the caller keeps that duty. Replies already under way
    // stay with the earlier manager; passing null makes the next sharedManager() create one.
    httpSharedManagerSlot() = manager;
}

void HttpClient::setDefaultHeader(const QByteArray &name, const QByteArray &value) {
    // Takes effect for requests started later; one under way already has its copy of the headers.
    headers_.insert(name, value);
}

void HttpClient::removeDefaultHeader(const QByteArray &name) {
    headers_.remove(name);
}

QNetworkReply *HttpClient::send(const QString &method, const QString &url, const QByteArray &body,
                                const QByteArray &contentType) {
    const auto target = requestUrl(url);
    // The null result tells start() to report a failure; no request has been made at this point.
    if (target.isEmpty()) {
        return nullptr;
    }
    QNetworkRequest request(target);
    for (auto it = headers_.cbegin(); it != headers_.cend(); ++it) {
        request.setRawHeader(it.key(), it.value());
    }
    if (method == QLatin1String("GET")) {
        return sharedManager()->get(request);
    }
    // Set after the default headers, so it replaces a Content-Type among them. A method other than
    // GET ends up here and is sent as POST.
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    return sharedManager()->post(request, body);
}

QNetworkReply *HttpClient::sendMultipart(const QString &url, const Form &form,
                                         const QByteArray &fileData, const QString &partName,
                                         const QString &fileName, const QString &mimeType) {
    const auto target = requestUrl(url);
    if (target.isEmpty()) {
        return nullptr;
    }
    auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const auto &[key, value] : form) {
        QHttpPart part;
        part.setRawHeader("Content-Disposition", "form-data; name=" + quotedName(key));
        part.setBody(value.toUtf8());
        multipart->append(part);
    }
    QHttpPart file;
    file.setRawHeader("Content-Disposition", "form-data; name=" + quotedName(partName) +
                                                 "; filename=" + quotedName(fileName));
    file.setRawHeader("Content-Type", mimeType.isEmpty() ? QByteArray("application/octet-stream")
                                                         : mimeType.toUtf8());
    file.setBody(fileData);
    multipart->append(file);

    QNetworkRequest request(target);
    for (auto it = headers_.cbegin(); it != headers_.cend(); ++it) {
        request.setRawHeader(it.key(), it.value());
    }
    auto *reply = sharedManager()->post(request, multipart);
    // The body is read from the multipart object while it is being sent, so it must live as long
    // as the reply, which now deletes it.
    multipart->setParent(reply);
    return reply;
}

void HttpClient::track(QNetworkReply *reply, std::function<void(QNetworkReply *)> finished) {
    pending_.append(reply);
    connect(reply, &QNetworkReply::finished, this, [this, reply, finished = std::move(finished)] {
        // Being in pending_ is what entitles a reply to its callback: cancelAll() takes it out,
        // and then nothing is called. Removing it first also keeps pendingCount() from counting it
        // during the callback.
        if (!pending_.removeOne(reply)) {
            return;
        }
        // Deletion waits for the event loop, so the callback can still read the reply, and needs
        // no cleanup of its own.
        reply->deleteLater();
        finished(reply);
    });
}

// Reports a refused request on a later pass of the event loop, so that a caller sees its failure
// after the call has returned, as with a real reply.
void HttpClient::failLater(Failure failure) {
    ++deferred_;
    QTimer::singleShot(0, this, [this, generation = generation_, failure = std::move(failure)] {
        // cancelAll() has raised the generation and set deferred_ to 0. Going on would call a
        // cancelled request back and take the count to -1.
        if (generation != generation_) {
            return;
        }
        --deferred_;
        if (failure) {
            failure();
        }
    });
}

// Takes the failure callback a second time, beside the copy inside the outcome function, because
// without a reply that function never runs.
void HttpClient::start(QNetworkReply *reply, std::function<void(QNetworkReply *)> finished,
                       Failure failure) {
    if (!reply) {
        failLater(std::move(failure));
        return;
    }
    track(reply, std::move(finished));
}

void HttpClient::get(const QString &url, const Form &query, Success success, Failure failure) {
    // jsonOutcome() takes a copy of failure, not the moved original, since start() needs it as
    // well. The other request methods follow the same pattern.
    start(send(QStringLiteral("GET"), withQuery(url, query), {}, {}), jsonOutcome(std::move(success), failure),
          failure);
}

void HttpClient::postForm(const QString &url, const Form &form, Success success, Failure failure) {
    start(send(QStringLiteral("POST"), url, encodeForm(form), kHttpFormContentType),
          jsonOutcome(std::move(success), failure), failure);
}

void HttpClient::postFormRaw(const QString &url, const Form &form, RawSuccess success,
                             Failure failure) {
    start(send(QStringLiteral("POST"), url, encodeForm(form), kHttpFormContentType),
          rawOutcome(std::move(success), failure), failure);
}

void HttpClient::postMultipart(const QString &url, const Form &form, const QByteArray &fileData,
                               const QString &partName, const QString &fileName,
                               const QString &mimeType, Success success, Failure failure) {
    start(sendMultipart(url, form, fileData, partName, fileName, mimeType),
          jsonOutcome(std::move(success), failure), failure);
}

void HttpClient::getRaw(const QString &url, const Form &query, RawSuccess success,
                        Failure failure) {
    start(send(QStringLiteral("GET"), withQuery(url, query), {}, {}), rawOutcome(std::move(success), failure),
          failure);
}

void HttpClient::postMultipartRaw(const QString &url, const Form &form, const QByteArray &fileData,
                                  const QString &partName, const QString &fileName,
                                  const QString &mimeType, RawSuccess success, Failure failure) {
    start(sendMultipart(url, form, fileData, partName, fileName, mimeType),
          rawOutcome(std::move(success), failure), failure);
}

// Fetches into a hidden partial file and gives it its final name only after the task has
// completed. On success destination receives the path before done(true) is called; on failure the
// partial file is removed and only done(false) follows.
void HttpClient::download(const QString &url, const QString &destinationDir,
                          std::function<void(const QString &path)> destination,
                          std::function<void(bool ok)> done) {
    if (requestUrl(url).isEmpty()) {
        failLater([done] {
            if (done) {
                done(false);
            }
        });
        return;
    }
    QDir().mkpath(destinationDir);
    // The random name keeps parallel downloads apart, and staying in the destination directory
    // makes the later rename a move within one folder.
    const QString partial = QDir(destinationDir).filePath(
        QStringLiteral(".download-%1.part").arg(QUuid::createUuid().toString(QUuid::Id128)));
    auto *task = new DownloadTask(url, partial, this);
    // The partial file is new for each download, so there is nothing to continue.
    task->setUsesRange(false);
    for (auto it = headers_.cbegin(); it != headers_.cend(); ++it) {
        task->setRawHeader(it.key(), it.value());
    }
    downloads_.append(task);
    task->setCompletion([this, task, partial, destinationDir, destination = std::move(destination),
                         done = std::move(done)](DownloadTask::Error error) {
        // Taken off the list first, so that pendingCount() and cancelAll() no longer see this task
        // if a callback below uses them.
        downloads_.removeOne(task);
        task->setCompletion({});
        // Deferred because this completion is called from a method of the task, which is still on
        // the stack.
        task->deleteLater();
        bool ok = false;
        QString path;
        if (error == DownloadTask::Error::None) {
            path = QDir(destinationDir).filePath(task->suggestedFileName());
            // QFile::rename() does not overwrite, so a file that already has this name must go
            // first.
            QFile::remove(path);
            ok = QFile::rename(partial, path);
        }
        if (!ok) {
            QFile::remove(partial);
        } else if (destination) {
            destination(path);
        }
        if (done) {
            done(ok);
        }
    });
    task->resume();
}

void HttpClient::cancelAll() {
    ++generation_;
    deferred_ = 0;
    // The lists are emptied before anything is aborted, so that code reached from here finds no
    // half-cancelled entries.
    const auto downloads = std::exchange(downloads_, {});
    for (DownloadTask *task : downloads) {
        // Cleared before cancel(), which would otherwise queue a Cancelled report to the caller.
        task->setCompletion({});
        task->cancel();
        // Only after cancel() has closed the file; some platforms refuse to remove an open one.
        QFile::remove(task->filePath());
        task->deleteLater();
    }
    const auto replies = std::exchange(pending_, {});
    for (const QPointer<QNetworkReply> &reply : replies) {
        // Gone already when the network manager went first (at the application's end).
        if (reply) {
            // abort() emits finished() at once, so the connection is cut first.
            reply->disconnect(this);
            reply->abort();
            reply->deleteLater();
        }
    }
}

int HttpClient::pendingCount() const {
    // A reply destroyed together with its manager leaves a null entry in pending_, which must not
    // count as work. Two live replies, one null entry, one download and one deferred failure make
    // 4.
    const auto live = std::count_if(pending_.cbegin(), pending_.cend(),
                                    [](const QPointer<QNetworkReply> &reply) { return !reply.isNull(); });
    return int(live + downloads_.size()) + deferred_;
}
