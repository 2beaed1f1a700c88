#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "tools/devserver/lib/UrlDecipher.h"
#include "tools/devserver/lib/DevPaths.h"

namespace httplib {
class Server;
}

// An HTTP server on 127.0.0.1 that answers the app's requests from a route table keyed by
// module context path and endpoint file name. It deciphers enciphered request URLs with the
// development private key and records every request. Requests are served on background
// threads; every public method may be called from any thread.
class LoopbackServer final {
public:
    struct Part {
        QString name;
        QString fileName;
        QString contentType;
        QByteArray data;
    };

    struct Request {
        QString method;
        QByteArray rawPath; // the request target as received, query included
        bool enciphered = false;
        QString stamp;      // the milliseconds stamp of an enciphered URL
        QString module;
        QString endpoint;
        QString query;      // the query of the deciphered text (of a clear URL: its query)
        QString clearQuery; // the query sent in clear after the cipher text
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;    // empty for multipart bodies, which are kept as `parts`
        QList<QPair<QString, QString>> form; // fields of a form-encoded body, in order
        QList<Part> parts;                   // parts of a multipart body, in order

        // Case-insensitive; the first value.
        [[nodiscard]] QByteArray header(const QByteArray &name) const;
        [[nodiscard]] bool hasHeader(const QByteArray &name) const;
        [[nodiscard]] QString formValue(const QString &name) const;
        [[nodiscard]] bool hasFormField(const QString &name) const;
        // Looks in the deciphered query first, then in the clear one.
        [[nodiscard]] QString queryValue(const QString &name) const;
        [[nodiscard]] bool hasQueryItem(const QString &name) const;
        // A form field, else a multipart text part, else a query item.
        [[nodiscard]] QString value(const QString &name) const;
        [[nodiscard]] const Part *part(const QString &name) const;
    };

    struct Reply {
        int status = 200;
        QByteArray contentType = "application/json";
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
    };

    // Runs on a server thread.
    using Handler = std::function<Reply(const Request &request)>;
    using Observer = std::function<void(const Request &request, const Reply &reply)>;

    explicit LoopbackServer(const QString &privateKeyPemPath = devPrivateKeyPath());
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer &) = delete;
    LoopbackServer &operator=(const LoopbackServer &) = delete;

    // Listens on `port`, or on a free port when it is 0. False when the port cannot be bound.
    bool start(int port = 0);
    void stop();
    [[nodiscard]] bool isRunning() const;
    [[nodiscard]] int port() const { return port_; }
    // "http://127.0.0.1:<port>", without a trailing "/".
    [[nodiscard]] QString baseUrl() const;
    // "http://127.0.0.1:<port>/<module>/": what the module table of a login points at.
    [[nodiscard]] QString moduleUrl(const QString &module) const;

    void route(const QString &module, const QString &endpoint, const Reply &reply);
    void route(const QString &module, const QString &endpoint, Handler handler);
    void removeRoute(const QString &module, const QString &endpoint);
    void clearRoutes();
    // Answers requests that no route matches; without one they get 404 {"status":0,"msg":"no route"}.
    void setFallback(Handler handler);
    // Called after every request has been answered (on the server thread).
    void setObserver(Observer observer);

    [[nodiscard]] QList<Request> requests() const;
    [[nodiscard]] int requestCount() const;
    void clearRequests();

    [[nodiscard]] const UrlDecipher &decipher() const { return decipher_; }

    // Fields of a form-encoded body, in order ("+" is a space, "%XX" a UTF-8 byte).
    [[nodiscard]] static QList<QPair<QString, QString>> parseForm(const QByteArray &body);
    [[nodiscard]] static Reply notFound();

private:
    Reply handle(Request request);

    UrlDecipher decipher_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    QMap<QPair<QString, QString>, Handler> routes_;
    Handler fallback_;
    Observer observer_;
    QList<Request> requests_;
};
