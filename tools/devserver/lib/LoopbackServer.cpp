#include "tools/devserver/lib/LoopbackServer.h"

#include <httplib.h>

#include <chrono>

namespace {

QString formDecoded(QByteArray text) {
    text.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text));
}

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

const QPair<QString, QString> *findItem(const QList<QPair<QString, QString>> &items,
                                        const QString &name) {
    for (const auto &item : items) {
        if (item.first == name) {
            return &item;
        }
    }
    return nullptr;
}

std::string toStd(const QByteArray &bytes) {
    return std::string(bytes.constData(), size_t(bytes.size()));
}

QByteArray toBytes(const std::string &text) {
    return QByteArray(text.data(), qsizetype(text.size()));
}

} // namespace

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

QString LoopbackServer::Request::formValue(const QString &name) const {
    const auto *item = findItem(form, name);
    return item ? item->second : QString();
}

bool LoopbackServer::Request::hasFormField(const QString &name) const {
    return findItem(form, name) != nullptr;
}

QString LoopbackServer::Request::queryValue(const QString &name) const {
    // The parsed items must outlive the pointer into them.
    const auto items = parseQuery(query);
    if (const auto *item = findItem(items, name)) {
        return item->second;
    }
    if (enciphered) {
        const auto clearItems = parseQuery(clearQuery);
        if (const auto *item = findItem(clearItems, name)) {
            return item->second;
        }
    }
    return {};
}

bool LoopbackServer::Request::hasQueryItem(const QString &name) const {
    return findItem(parseQuery(query), name) || (enciphered && findItem(parseQuery(clearQuery), name));
}

QString LoopbackServer::Request::value(const QString &name) const {
    if (const auto *item = findItem(form, name)) {
        return item->second;
    }
    if (const auto *found = part(name); found && found->fileName.isEmpty()) {
        return QString::fromUtf8(found->data);
    }
    return queryValue(name);
}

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
    stop();
}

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

LoopbackServer::Reply LoopbackServer::notFound() {
    return Reply{404, "application/json", R"({"status":0,"msg":"no route"})", {}};
}

bool LoopbackServer::start(int port) {
    stop();
    server_ = std::make_unique<httplib::Server>();
    // One request per connection: stopping then never waits for an idle keep-alive connection.
    server_->set_keep_alive_max_count(1);
    server_->set_payload_max_length(64 * 1024 * 1024);

    auto serve = [this](const httplib::Request &in, httplib::Response &out,
                        const httplib::ContentReader *reader) {
        Request request;
        request.method = QString::fromStdString(in.method);
        request.rawPath = toBytes(in.target);
        for (const auto &[key, value] : in.headers) {
            request.headers.append({toBytes(key), toBytes(value)});
        }
        if (reader) {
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

        const auto reply = handle(std::move(request));
        out.status = reply.status;
        for (const auto &[key, value] : reply.headers) {
            out.set_header(toStd(key), toStd(value));
        }
        out.set_content(toStd(reply.body), toStd(reply.contentType));
    };
    const auto plain = [serve](const httplib::Request &in, httplib::Response &out) {
        serve(in, out, nullptr);
    };
    const auto withBody = [serve](const httplib::Request &in, httplib::Response &out,
                                  const httplib::ContentReader &reader) {
        serve(in, out, &reader);
    };
    const std::string any = ".*";
    server_->Get(any, plain);
    server_->Delete(any, plain);
    server_->Options(any, plain);
    server_->Post(any, withBody);
    server_->Put(any, withBody);
    server_->Patch(any, withBody);

    if (port == 0) {
        port_ = server_->bind_to_any_port("127.0.0.1");
        if (port_ <= 0) {
            port_ = 0;
            server_.reset();
            return false;
        }
    } else if (server_->bind_to_port("127.0.0.1", port)) {
        port_ = port;
    } else {
        server_.reset();
        return false;
    }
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

QString LoopbackServer::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(port_);
}

QString LoopbackServer::moduleUrl(const QString &module) const {
    return baseUrl() + QLatin1Char('/') + module + QLatin1Char('/');
}

void LoopbackServer::route(const QString &module, const QString &endpoint, const Reply &reply) {
    route(module, endpoint, [reply](const Request &) { return reply; });
}

void LoopbackServer::route(const QString &module, const QString &endpoint, Handler handler) {
    const std::lock_guard lock(mutex_);
    routes_.insert({module, endpoint}, std::move(handler));
}

void LoopbackServer::removeRoute(const QString &module, const QString &endpoint) {
    const std::lock_guard lock(mutex_);
    routes_.remove({module, endpoint});
}

void LoopbackServer::clearRoutes() {
    const std::lock_guard lock(mutex_);
    routes_.clear();
}

void LoopbackServer::setFallback(Handler handler) {
    const std::lock_guard lock(mutex_);
    fallback_ = std::move(handler);
}

void LoopbackServer::setObserver(Observer observer) {
    const std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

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

LoopbackServer::Reply LoopbackServer::handle(Request request) {
    Handler handler;
    Observer observer;
    {
        const std::lock_guard lock(mutex_);
        requests_.append(request);
        handler = routes_.value({request.module, request.endpoint});
        if (!handler) {
            handler = fallback_;
        }
        observer = observer_;
    }
    // Handlers run outside the lock so that they may read the records or change routes.
    const auto reply = handler ? handler(request) : notFound();
    if (observer) {
        observer(request, reply);
    }
    return reply;
}
