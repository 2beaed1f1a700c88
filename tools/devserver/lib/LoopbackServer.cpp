#include "tools/devserver/lib/LoopbackServer.h"
#include "tools/devserver/lib/RandomDelay.h"

#include <httplib.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <memory>
#include <sys/socket.h>

namespace {

// Turns "+" into a space before the percent decoding, so that an encoded plus survives: "a+b%2Bc"
// becomes "a b+c". In the other order both would end up as spaces.
QString formDecoded(QByteArray text) {
    text.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text));
}

// Splits on "&" and the first "=" before decoding, so encoded separators stay inside their value:
// "a=1&b&c=x%3Dy" gives (a, 1), (b, empty) and (c, "x=y"). A "+" is kept as a plus here, unlike in
// parseForm().
QList<QPair<QString, QString>> parseQuery(const QString &query) {
    QList<QPair<QString, QString>> items;
    for (const auto &pair : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const auto equals = pair.indexOf(QLatin1Char('='));
        const auto key = equals < 0 ? pair : pair.left(equals);
        const auto value = equals < 0 ? QString() : pair.mid(equals + 1);
        items.append({QString::fromUtf8(QByteArray::fromPercentEncoding(key.toUtf8())),
                      QString::fromUtf8(QByteArray::fromPercentEncoding(value.toUtf8()))});
    }
    return items;
}

// The first item of that name wins. The pointer leads into `items`, so it is valid only while that
// list lives unchanged.
const QPair<QString, QString> *findItem(const QList<QPair<QString, QString>> &items,
                                        const QString &name) {
    for (const auto &item : items) {
        if (item.first == name) {
            return &item;
        }
    }
    return nullptr;
}

// The length is passed along, so NUL bytes inside binary bodies are kept; toBytes() does the same
// the other way.
std::string toStd(const QByteArray &bytes) {
    return std::string(bytes.constData(), size_t(bytes.size()));
}

QByteArray toBytes(const std::string &text) {
    return QByteArray(text.data(), qsizetype(text.size()));
}

// Both ends count as part of the range. loopbackRange() returns one only with 0 <= start <= end <=
// size - 1, so its length is at least 1.
struct LoopbackRange {
    qint64 start = 0;
    qint64 end = 0; // inclusive
};

// One range of "bytes=a-b", "bytes=a-" or "bytes=-n" over `size` bytes. Nothing when the header
// is absent, malformed or names several ranges (then the whole body is sent); `unsatisfiable`
// when it starts past the end.
std::optional<LoopbackRange> loopbackRange(const QByteArray &header, qint64 size,
                                           bool *unsatisfiable) {
    *unsatisfiable = false;
    const QByteArray text = header.trimmed();
    if (!text.startsWith("bytes=") || text.contains(',')) {
        return std::nullopt;
    }
    const QByteArray range = text.mid(6).trimmed();
    const qsizetype dash = range.indexOf('-');
    if (dash < 0) {
        return std::nullopt;
    }
    const QByteArray first = range.left(dash).trimmed();
    const QByteArray last = range.mid(dash + 1).trimmed();
    bool ok = false;
    // Suffix form, the last n bytes: over 2000 bytes "bytes=-500" gives 1500 to 1999, and
    // "bytes=-5000" is clamped to the whole body, 0 to 1999.
    if (first.isEmpty()) {
        const qint64 suffix = last.toLongLong(&ok);
        if (!ok || suffix < 0) {
            return std::nullopt;
        }
        // The last zero bytes, or a suffix of an empty body, cannot be expressed as an inclusive
        // range, so this is reported as unsatisfiable and not as malformed.
        if (suffix == 0 || size == 0) {
            *unsatisfiable = true;
            return std::nullopt;
        }
        return LoopbackRange{qMax<qint64>(0, size - suffix), size - 1};
    }
    const qint64 start = first.toLongLong(&ok);
    if (!ok || start < 0) {
        return std::nullopt;
    }
    qint64 end = size - 1;
    if (!last.isEmpty()) {
        end = last.toLongLong(&ok);
        // An end before the start, as in "bytes=5-3", makes the header malformed, so the whole
        // body is sent instead of a 416.
        if (!ok || end < start) {
            return std::nullopt;
        }
        // The clamp must come after the comparison with `start`. For "bytes=200-300" over 100
        // bytes the end becomes 99 only here, and the check below then reports the range as
        // unsatisfiable; clamped earlier, it would look malformed.
        end = qMin(end, size - 1);
    }
    // With a size of 0 this holds for every start, so an empty body has no satisfiable range.
    if (start >= size) {
        *unsatisfiable = true;
        return std::nullopt;
    }
    return LoopbackRange{start, end};
}

using LoopbackReader = std::function<bool(qint64 offset, qint64 max, QByteArray &out)>;

// Shared end of fileReply() and bytesReply(): decides between 200, 206 and 416, then wraps
// `reader` in a BodyStream. Nothing is read here; the bytes are fetched when the stream is sent or
// when fetch() collects it.
LoopbackServer::Reply streamedReply(const LoopbackServer::Request &request, qint64 size,
                                    LoopbackReader reader, const QByteArray &contentType,
                                    const LoopbackServer::FileServing &serving) {
    LoopbackServer::Reply reply;
    reply.contentType = contentType;
    qint64 start = 0;
    qint64 length = size;
    if (serving.acceptRanges) {
        reply.headers.append(qMakePair(QByteArray("Accept-Ranges"), QByteArray("bytes")));
        if (request.hasHeader("Range")) {
            bool unsatisfiable = false;
            const auto range = loopbackRange(request.header("Range"), size, &unsatisfiable);
            if (unsatisfiable) {
                reply.status = 416;
                reply.headers.append(
                    qMakePair(QByteArray("Content-Range"), "bytes */" + QByteArray::number(size)));
                // Returned before a stream is attached, so a 416 has an empty body and the total
                // size in its Content-Range.
                return reply;
            }
            if (range) {
                reply.status = 206;
                start = range->start;
                // The end is inclusive, hence the + 1: bytes 0 to 499 are 500 bytes.
                length = range->end - range->start + 1;
                reply.headers.append(qMakePair(
                    QByteArray("Content-Range"),
                    "bytes " + QByteArray::number(range->start) + '-' +
                        QByteArray::number(range->end) + '/' + QByteArray::number(size)));
            }
        }
    }
    auto stream = std::make_shared<LoopbackServer::BodyStream>();
    stream->length = length;
    stream->cutAfter = serving.cutAfter;
    // A chunk size of 0 would ask the reader for nothing, and sendStream() takes an empty chunk as
    // a failure, so at least one byte is asked for.
    stream->chunkBytes = qMax(1, serving.chunkBytes);
    stream->chunkDelayMs = qMax(0, serving.chunkDelayMs);
    // Stream offsets count from the first byte of the reply, reader offsets from the first byte of
    // the source. For a range starting at 100, stream offset 0 reads source byte 100; cutAfter
    // likewise counts reply bytes.
    stream->read = [reader = std::move(reader), start](qint64 offset, qint64 max, QByteArray &out) {
        return reader(start + offset, max, out);
    };
    reply.stream = stream;
    return reply;
}

// Sends a stream reply: httplib is given no length, so it leaves Range alone, and the
// Content-Length set here tells the client how much to expect.
void sendStream(httplib::Response &out, std::shared_ptr<const LoopbackServer::BodyStream> stream,
                const QByteArray &contentType, std::shared_ptr<std::atomic<bool>> stopping) {
    out.set_header("Content-Length", std::to_string(stream->length));
    // The provider is called after the request closure has returned, so it holds its own shared
    // references to the stream and the stop flag. httplib calls it again with a growing offset
    // until it reports done or fails.
    out.set_content_provider(
        toStd(contentType),
        [stream = std::move(stream), stopping = std::move(stopping)](size_t offset,
                                                                     httplib::DataSink &sink) {
            const auto at = qint64(offset);
            // Checked before the cut, so a cutAfter equal to or beyond the length lets the reply
            // end normally.
            if (at >= stream->length) {
                sink.done();
                return true;
            }
            // Failing here ends the connection while the client still expects more bytes, which is
            // how a broken transfer is played. A cutAfter of 0 sends headers but no body; a
            // negative one never cuts.
            if (stream->cutAfter >= 0 && at >= stream->cutAfter) {
                return false;
            }
            // The delay is slept in slices of at most 5 ms, so that stop() is noticed quickly even
            // when chunks are far apart. A delay of 12 ms sleeps 5, 5 and 2.
            for (int waited = 0; waited < stream->chunkDelayMs; waited += 5) {
                if (stopping->load()) {
                    return false;
                }
                std::this_thread::sleep_for(
                    std::chrono::milliseconds(qMin(5, stream->chunkDelayMs - waited)));
            }
            qint64 max = qMin<qint64>(stream->chunkBytes, stream->length - at);
            // Shortens the last chunk so the cut falls on the exact byte: with chunks of 64 and a
            // cutAfter of 100, the client gets 64 bytes, then 36, then the connection ends.
            if (stream->cutAfter >= 0) {
                max = qMin(max, stream->cutAfter - at);
            }
            QByteArray chunk;
            // The flag is read again because a stream without a delay never enters the loop above.
            // An empty chunk counts as a failure, since the offset would not advance and the same
            // call would repeat.
            if (stopping->load() || !stream->read(at, max, chunk) || chunk.isEmpty()) {
                return false;
            }
            // A chunk may be shorter than `max`; the next offset follows from the bytes written,
            // so the rest is simply asked for next time.
            return sink.write(chunk.constData(), size_t(chunk.size()));
        });
}

} // namespace

// An absent header and one with an empty value both give an empty result; hasHeader() tells them
// apart.
QByteArray LoopbackServer::Request::header(const QByteArray &name) const {
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return {};
}

bool LoopbackServer::Request::hasHeader(const QByteArray &name) const {
    for (const auto &entry : headers) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

// Empty for a missing field as well as for an empty one; hasFormField() tells them apart.
QString LoopbackServer::Request::formValue(const QString &name) const {
    const auto *item = findItem(form, name);
    return item ? item->second : QString();
}

bool LoopbackServer::Request::hasFormField(const QString &name) const {
    return findItem(form, name) != nullptr;
}

QString LoopbackServer::Request::queryValue(const QString &name) const {
    // The parsed lists must outlive the pointers into them.
    const auto items = parseQuery(query);
    if (const auto *item = findItem(items, name)) {
        return item->second;
    }
    // Only an enciphered URL has a second query to fall back on. An item found in the deciphered
    // query wins even when its value is empty.
    if (enciphered) {
        const auto clearItems = parseQuery(clearQuery);
        if (const auto *item = findItem(clearItems, name)) {
            return item->second;
        }
    }
    return {};
}

bool LoopbackServer::Request::hasQueryItem(const QString &name) const {
    // The temporary lists live until the end of the whole expression, so the pointers are still
    // valid when they are tested; storing one of them for later use would leave it dangling.
    return findItem(parseQuery(query), name) || (enciphered && findItem(parseQuery(clearQuery), name));
}

QString LoopbackServer::Request::value(const QString &name) const {
    if (const auto *item = findItem(form, name)) {
        return item->second;
    }
    // A part with a file name is an upload and is not taken as text; the search then moves on to
    // the query. Only the first part of that name is looked at.
    if (const auto *found = part(name); found && found->fileName.isEmpty()) {
        return QString::fromUtf8(found->data);
    }
    return queryValue(name);
}

// The pointer leads into this request's `parts` and is valid only as long as they are unchanged.
const LoopbackServer::Part *LoopbackServer::Request::part(const QString &name) const {
    for (const auto &candidate : parts) {
        if (candidate.name == name) {
            return &candidate;
        }
    }
    return nullptr;
}

LoopbackServer::LoopbackServer(const QString &privateKeyPemPath) : decipher_(privateKeyPemPath) {}

LoopbackServer::~LoopbackServer() {
    // The accept thread has to be joined before the members go, because destroying a joinable
    // std::thread terminates the program.
    stop();
}

// Splits the raw bytes before decoding, so "%26" and "%3D" stay inside a value. Empty pairs are
// dropped, while a name without "=" gets an empty value: "a=1&&b" gives (a, 1) and (b, empty).
QList<QPair<QString, QString>> LoopbackServer::parseForm(const QByteArray &body) {
    QList<QPair<QString, QString>> fields;
    for (const auto &pair : body.split('&')) {
        if (pair.isEmpty()) {
            continue;
        }
        const auto equals = pair.indexOf('=');
        fields.append({formDecoded(equals < 0 ? pair : pair.left(equals)),
                       formDecoded(equals < 0 ? QByteArray() : pair.mid(equals + 1))});
    }
    return fields;
}

LoopbackServer::Reply LoopbackServer::fileReply(const Request &request, const QString &path,
                                                const QByteArray &contentType,
                                                const FileServing &serving) {
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) {
        return notFound();
    }
    // Shared by all copies of the reader, so the file stays open from chunk to chunk and closes
    // when the last copy of the reply's stream is gone.
    auto file = std::make_shared<QFile>(path);
    LoopbackReader reader = [file](qint64 offset, qint64 max, QByteArray &out) {
        // Opened on the first read, so a reply that ends as a 416 never opens the file.
        if (!file->isOpen() && !file->open(QIODevice::ReadOnly)) {
            return false;
        }
        if (!file->seek(offset)) {
            return false;
        }
        out = file->read(max);
        return !out.isEmpty();
    };
    // The size is taken once, now, and becomes the promised length. If the file gets shorter
    // before it is sent, a read comes back empty and the transfer breaks off.
    return streamedReply(request, info.size(), std::move(reader), contentType, serving);
}

LoopbackServer::Reply LoopbackServer::bytesReply(const Request &request, const QByteArray &data,
                                                 const QByteArray &contentType,
                                                 const FileServing &serving) {
    // The bytes are captured by value, so the reply does not depend on the caller's array staying
    // alive.
    LoopbackReader reader = [data](qint64 offset, qint64 max, QByteArray &out) {
        if (offset < 0 || offset >= data.size()) {
            return false;
        }
        out = data.mid(offset, max);
        return true;
    };
    return streamedReply(request, data.size(), std::move(reader), contentType, serving);
}

LoopbackServer::Reply LoopbackServer::fileReply(const Request &request, const QString &path,
                                                const QByteArray &contentType) {
    return fileReply(request, path, contentType, FileServing{});
}

LoopbackServer::Reply LoopbackServer::bytesReply(const Request &request, const QByteArray &data,
                                                 const QByteArray &contentType) {
    return bytesReply(request, data, contentType, FileServing{});
}

// Works on the text of the path alone and does not look at the disk; whether the file exists is
// found out by fileReply().
std::optional<QString> LoopbackServer::pathInFolder(const QString &folder, const QString &relative) {
    if (folder.isEmpty() || relative.isEmpty() || relative.startsWith(QLatin1Char('/')) ||
        relative.contains(QLatin1Char('\\')) || relative.contains(QChar(0))) {
        return std::nullopt;
    }
    // Empty pieces are kept by this split, so a trailing slash is refused too: "a/b/" gives "a",
    // "b" and an empty piece.
    const QStringList pieces = relative.split(QLatin1Char('/'));
    for (const QString &piece : pieces) {
        // An empty piece ("a//b") is harmless on disk but names nothing a server hands out.
        if (piece.isEmpty() || piece == QLatin1String(".") || piece == QLatin1String("..")) {
            return std::nullopt;
        }
    }
    return QDir(folder).filePath(relative);
}

LoopbackServer::Reply LoopbackServer::folderFileReply(const Request &request, const QString &folder,
                                                      const QString &relative, const FileServing &serving) {
    const std::optional<QString> path = pathInFolder(folder, relative);
    if (!path) {
        return notFound();
    }
    // MatchExtension goes by the name only, so the type is found without opening the file, even
    // one that does not exist.
    const QByteArray mime =
        QMimeDatabase().mimeTypeForFile(*path, QMimeDatabase::MatchExtension).name().toUtf8();
    return fileReply(request, *path, mime, serving);
}

LoopbackServer::Reply LoopbackServer::folderFileReply(const Request &request, const QString &folder,
                                                      const QString &relative) {
    return folderFileReply(request, folder, relative, FileServing{});
}

std::optional<QByteArray> LoopbackServer::fetch(const QString &url, qint64 maxBytes) const {
    const QUrl address(url);
    // A URL without a port reports -1 and so never matches. The test for 0 covers a server that is
    // not running.
    if (!address.isValid() || address.host() != QLatin1String("127.0.0.1") || address.port() != port_ ||
        port_ == 0) {
        return std::nullopt;
    }
    Request request;
    request.method = QStringLiteral("GET");
    // Leaves the path and query, still encoded, which is the form in which the request target
    // arrives over a connection and which decode() is given there too.
    request.rawPath = address.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    const auto decoded = decipher_.decode(request.rawPath);
    request.enciphered = decoded.enciphered;
    request.stamp = decoded.stamp;
    request.module = decoded.module;
    request.endpoint = decoded.endpoint;
    request.query = decoded.query;
    request.clearQuery = decoded.clearQuery;
    Handler handler;
    {
        const std::lock_guard lock(mutex_);
        // Copied under the lock and called after its release, since a handler may itself call
        // methods that take the mutex.
        handler = handlerFor(request);
    }
    // Called directly and not through handle(), so the gate, the random delay and the count that
    // waitForHandlers() watches play no part. The request carries no headers, so a Range never
    // applies.
    const Reply reply = handler ? handler(request) : notFound();
    if (reply.status != 200) {
        return std::nullopt;
    }
    if (!reply.stream) {
        return reply.body.size() <= maxBytes ? std::optional<QByteArray>(reply.body) : std::nullopt;
    }
    // The announced length is checked first, so a body that is too large is refused before any of
    // it is read.
    if (reply.stream->length > maxBytes) {
        return std::nullopt;
    }
    QByteArray body;
    // Each read asks for all that remains, and the loop goes on if the reader returns less. The
    // chunk size, delay and cutAfter of the stream are not consulted, so the whole length is
    // collected.
    while (body.size() < reply.stream->length) {
        QByteArray chunk;
        if (!reply.stream->read(body.size(), reply.stream->length - body.size(), chunk) || chunk.isEmpty()) {
            return std::nullopt;
        }
        body += chunk;
    }
    return body;
}

LoopbackServer::Reply LoopbackServer::notFound() {
    return Reply{404, "application/json", R"({"status":0,"msg":"no route"})", {}};
}

bool LoopbackServer::start(int port) {
    // Starting a running server restarts it. The flag is cleared only after this call, because
    // stop() sets it; left set, it would make every stream give up at once.
    stop();
    stopping_->store(false);
    server_ = std::make_unique<httplib::Server>();
    // One request per connection: stopping then never waits for an idle keep-alive connection.
    server_->set_keep_alive_max_count(1);
    server_->set_payload_max_length(64 * 1024 * 1024);
    // SO_REUSEADDR alone: a server started again takes its port while the connections it closed
    // still wait out TIME_WAIT (it closes each after its one request). The library's default adds
    // SO_REUSEPORT, with which those waiting connections refuse a later bind that lacks it (the
    // run's port check), and a second server of the same user would share a live server's port
    // silently instead of failing.
    server_->set_socket_options([](socket_t sock) {
        const int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });

    // Common path of all methods. `reader` is null for the methods registered without a content
    // reader; otherwise the body has not been read yet and must be pulled through it here.
    auto serve = [this](const httplib::Request &in, httplib::Response &out,
                        const httplib::ContentReader *reader) {
        Request request;
        request.method = QString::fromStdString(in.method);
        request.rawPath = toBytes(in.target);
        for (const auto &[key, value] : in.headers) {
            request.headers.append({toBytes(key), toBytes(value)});
        }
        if (reader) {
            // httplib calls the first function once at the start of each part and the second for
            // each piece of its data, so appending to the last part puts the pieces back together
            // in order.
            if (in.is_multipart_form_data()) {
                (*reader)(
                    [&request](const httplib::MultipartFormData &file) {
                        request.parts.append({QString::fromStdString(file.name),
                                              QString::fromStdString(file.filename),
                                              QString::fromStdString(file.content_type), {}});
                        return true;
                    },
                    [&request](const char *data, size_t length) {
                        request.parts.last().data.append(data, qsizetype(length));
                        return true;
                    });
            } else {
                (*reader)([&request](const char *data, size_t length) {
                    request.body.append(data, qsizetype(length));
                    return true;
                });
            }
        } else {
            request.body = toBytes(in.body);
        }
        // Lower case because media types are case-insensitive; matching only the beginning allows
        // a parameter such as "; charset=utf-8" to follow.
        const auto contentType = request.header("Content-Type").toLower();
        if (contentType.startsWith("application/x-www-form-urlencoded")) {
            request.form = parseForm(request.body);
        }
        const auto decoded = decipher_.decode(request.rawPath);
        request.enciphered = decoded.enciphered;
        request.stamp = decoded.stamp;
        request.module = decoded.module;
        request.endpoint = decoded.endpoint;
        request.query = decoded.query;
        request.clearQuery = decoded.clearQuery;

        // Has to be read before the next line moves the request away.
        const bool ranged = request.hasHeader("Range");
        const auto reply = handle(std::move(request));
        out.status = reply.status;
        for (const auto &[key, value] : reply.headers) {
            out.set_header(toStd(key), toStd(value));
        }
        if (reply.stream) {
            sendStream(out, reply.stream, reply.contentType, stopping_);
        } else if (ranged) {
            // httplib would cut a plain body to the requested range; a reply that did not
            // answer the range goes out whole.
            auto whole = std::make_shared<BodyStream>();
            whole->length = reply.body.size();
            // The whole body in a single chunk, and at least 1 for an empty body to keep the chunk
            // size positive.
            whole->chunkBytes = int(qMax<qsizetype>(1, reply.body.size()));
            whole->read = [body = reply.body](qint64 offset, qint64 max, QByteArray &chunk) {
                chunk = body.mid(offset, max);
                return true;
            };
            sendStream(out, whole, reply.contentType, stopping_);
        } else if (reply.body.isEmpty()) {
            out.set_content(std::string(), toStd(reply.contentType));
        } else {
            // On loopback compressing costs more than the bytes it saves (brotli at its slowest
            // took a quarter of a second for a busy week's 126 KB): httplib compresses only bodies
            // it holds whole, so each goes out as it is through a provider of known length.
            auto body = std::make_shared<const std::string>(toStd(reply.body));
            out.set_content_provider(
                body->size(), toStd(reply.contentType),
                [body](size_t offset, size_t length, httplib::DataSink &sink) {
                    return offset < body->size() &&
                           sink.write(body->data() + offset, std::min(length, body->size() - offset));
                });
        }
    };
    // Two adapters around the same closure: httplib passes a content reader only to handlers that
    // take one as a third parameter.
    const auto plain = [serve](const httplib::Request &in, httplib::Response &out) {
        serve(in, out, nullptr);
    };
    const auto withBody = [serve](const httplib::Request &in, httplib::Response &out,
                                  const httplib::ContentReader &reader) {
        serve(in, out, &reader);
    };
    // Matches every path, so httplib does no routing of its own and handlerFor() decides alone.
    const std::string any = ".*";
    server_->Get(any, plain);
    server_->Delete(any, plain);
    server_->Options(any, plain);
    server_->Post(any, withBody);
    server_->Put(any, withBody);
    server_->Patch(any, withBody);

    if (port == 0) {
        // The port is bound here and not on the thread, so a failure can be returned to the caller
        // and the chosen port is known before start() returns.
        port_ = server_->bind_to_any_port("127.0.0.1");
        if (port_ <= 0) {
            port_ = 0;
            server_.reset();
            return false;
        }
    } else if (server_->bind_to_port("127.0.0.1", port)) {
        port_ = port;
    } else {
        // `port_` needs no reset here: it is 0 whenever no server is held, also after the stop()
        // at the top.
        server_.reset();
        return false;
    }
    // The thread uses a raw pointer, which stays valid because stop() joins the thread before it
    // releases the server.
    auto *server = server_.get();
    thread_ = std::thread([server] { server->listen_after_bind(); });
    // stop() only reaches a server whose accept loop runs; the socket already queues
    // connections, so this wait is short.
    while (!server_->is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void LoopbackServer::stop() {
    if (!server_) {
        return;
    }
    // The order matters: the flag first, so that slow streams give up; then the accept loop is
    // ended; then the join waits for the thread to leave the server; only then may the server be
    // destroyed.
    stopping_->store(true);
    server_->stop();
    if (thread_.joinable()) {
        thread_.join();
    }
    server_.reset();
    port_ = 0;
}

bool LoopbackServer::isRunning() const {
    return server_ && server_->is_running();
}

// The port is 0 until start() has succeeded and again after stop(), so the address should be asked
// for while the server runs, above all when a free port was requested.
QString LoopbackServer::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(port_);
}

QString LoopbackServer::moduleUrl(const QString &module) const {
    return baseUrl() + QLatin1Char('/') + module + QLatin1Char('/');
}

void LoopbackServer::route(const QString &module, const QString &endpoint, const Reply &reply) {
    // The reply is copied into the handler and again for each request. A stream in it is shared
    // between those copies, so its `read` may be called for several requests.
    route(module, endpoint, [reply](const Request &) { return reply; });
}

void LoopbackServer::route(const QString &module, const QString &endpoint, Handler handler) {
    const std::lock_guard lock(mutex_);
    // Registering the same module and endpoint again replaces the earlier handler.
    routes_.insert({module, endpoint}, std::move(handler));
}

// The prefix is compared as plain text: "upload" would also take "uploads/a.txt", while "upload/"
// would not.
void LoopbackServer::routeTree(const QString &module, const QString &prefix, Handler handler) {
    const std::lock_guard lock(mutex_);
    treeRoutes_.insert({module, prefix}, std::move(handler));
}

// Removes the exact route only; a tree route covering the endpoint, or the fallback, answers it
// from then on.
void LoopbackServer::removeRoute(const QString &module, const QString &endpoint) {
    const std::lock_guard lock(mutex_);
    routes_.remove({module, endpoint});
}

// The fallback, observer and gate stay in place. A handler already running is not interrupted,
// since handle() works on its own copy; waitForHandlers() waits for it.
void LoopbackServer::clearRoutes() {
    const std::lock_guard lock(mutex_);
    routes_.clear();
    treeRoutes_.clear();
}

bool LoopbackServer::waitForHandlers(int limitMs) {
    std::unique_lock lock(mutex_);
    // The mutex is released while waiting, which lets handle() lower the count. The result is the
    // state of the condition at the end, so a count that reaches 0 right at the limit still gives
    // true.
    return handlerEnded_.wait_for(lock, std::chrono::milliseconds(limitMs), [this] { return runningHandlers_ == 0; });
}

// An empty handler removes the fallback, and unmatched requests get notFound() again.
void LoopbackServer::setFallback(Handler handler) {
    const std::lock_guard lock(mutex_);
    fallback_ = std::move(handler);
}

void LoopbackServer::setObserver(Observer observer) {
    const std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

void LoopbackServer::setGate(Gate gate) {
    const std::lock_guard lock(mutex_);
    gate_ = std::move(gate);
}

// Returns a copy, so the caller can go through it while further requests are being recorded.
QList<LoopbackServer::Request> LoopbackServer::requests() const {
    const std::lock_guard lock(mutex_);
    return requests_;
}

int LoopbackServer::requestCount() const {
    const std::lock_guard lock(mutex_);
    return int(requests_.size());
}

void LoopbackServer::clearRequests() {
    const std::lock_guard lock(mutex_);
    requests_.clear();
}

LoopbackServer::Handler LoopbackServer::handlerFor(const Request &request) const {
    // value() gives an empty handler for an unknown key, which counts as false and lets the search
    // go on to the tree routes.
    if (Handler exact = routes_.value({request.module, request.endpoint})) {
        return exact;
    }
    // Starts below 0 so that the prefix "" with its size of 0 can match. For "upload/img/a.png"
    // the prefixes "", "upload/" and "upload/img/" have sizes 0, 7 and 11, and the last one wins
    // whatever the order of the map.
    qsizetype longest = -1;
    Handler tree;
    for (auto it = treeRoutes_.cbegin(); it != treeRoutes_.cend(); ++it) {
        if (it.key().first == request.module && request.endpoint.startsWith(it.key().second) &&
            it.key().second.size() > longest) {
            longest = it.key().second.size();
            tree = it.value();
        }
    }
    return tree ? tree : fallback_;
}

LoopbackServer::Reply LoopbackServer::handle(Request request) {
    Handler handler;
    Observer observer;
    Gate gate;
    {
        const std::lock_guard lock(mutex_);
        // Recorded before any answer exists, so requests() and requestCount() include requests
        // that are still waiting for their reply.
        requests_.append(request);
    }
    // The random-delay sweep of the tests: the request is recorded, its reply waits. The route is
    // taken after the wait, so a test that took its routes away meanwhile is not called.
    RandomDelay::fromEnvironment().wait();
    {
        const std::lock_guard lock(mutex_);
        handler = handlerFor(request);
        observer = observer_;
        gate = gate_;
        if (handler) {
            // Counted under the same lock that looked the handler up. After clearRoutes() a
            // request therefore either finds no route or is already in the count that
            // waitForHandlers() watches; with a gap between the two steps a handler could run
            // unnoticed.
            ++runningHandlers_;
        }
    }
    // Handlers run outside the lock so that they may read the records or change routes.
    Reply reply;
    // The gate also runs outside the lock and comes before the handler. An empty optional lets the
    // request go on to its route.
    if (std::optional<Reply> instead = gate ? gate(request) : std::nullopt) {
        reply = *instead;
        // The handler was counted above but will not run, so its count is taken back; otherwise
        // waitForHandlers() would run to its limit.
        if (handler) {
            const std::lock_guard lock(mutex_);
            --runningHandlers_;
        }
        handlerEnded_.notify_all();
    } else if (handler) {
        reply = handler(request);
        {
            const std::lock_guard lock(mutex_);
            --runningHandlers_;
        }
        // Lowering the count under the mutex and signalling afterwards ensures that a waiter
        // cannot miss the change between its test and its sleep.
        handlerEnded_.notify_all();
    } else {
        reply = notFound();
    }
    // The reply is decided but not yet written to the connection, which happens after this method
    // returns. The handler's count has already been given back, so waitForHandlers() does not wait
    // for the observer.
    if (observer) {
        observer(request, reply);
    }
    return reply;
}
