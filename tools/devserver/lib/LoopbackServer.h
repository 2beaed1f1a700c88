#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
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

    // Bytes sent while they are produced, for replies too big to hold or meant to arrive slowly
    // or be cut short. `read` appends up to `max` bytes from `offset` to `out` and returns false
    // when it cannot; it runs on the server thread.
    struct BodyStream {
        qint64 length = 0;  // the Content-Length
        qint64 cutAfter = -1;  // the connection is closed once this many bytes have been sent
        int chunkBytes = 64 * 1024;
        int chunkDelayMs = 0;  // waited before every chunk
        std::function<bool(qint64 offset, qint64 max, QByteArray &out)> read;
    };

    struct Reply {
        int status = 200;
        QByteArray contentType = "application/json";
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        // When set, the body comes from here instead of `body`.
        std::shared_ptr<const BodyStream> stream;
    };

    // How a file is served by fileReply() and bytesReply().
    struct FileServing {
        // Honour "Range: bytes=a-b" / "bytes=a-" / "bytes=-n" (one range): 206 with
        // Content-Range, or 416 when it starts past the end. False plays a server that ignores
        // Range and always sends the whole file with 200.
        bool acceptRanges = true;
        qint64 cutAfter = -1;     // cut the connection after this many body bytes of each reply
        int chunkBytes = 64 * 1024;
        int chunkDelayMs = 0;     // a slow server: wait this long before every chunk
    };

    // Runs on a server thread.
    using Handler = std::function<Reply(const Request &request)>;
    using Observer = std::function<void(const Request &request, const Reply &reply)>;
    // Asked before the routes: a reply it gives answers the request in their place.
    using Gate = std::function<std::optional<Reply>(const Request &request)>;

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
    // Answers the requests of `module` whose endpoint lies under `prefix` (a folder such as
    // "upload/", or "" for the whole module) and that no exact route answers; the longest prefix
    // wins. For files kept in folders: see folderFileReply().
    void routeTree(const QString &module, const QString &prefix, Handler handler);
    void removeRoute(const QString &module, const QString &endpoint);
    void clearRoutes();
    // Returns once no handler taken before is still running (at most `limitMs`): a fixture whose
    // handlers use its own members waits for them after taking its routes away, before those
    // members go. False when one still ran at the limit.
    bool waitForHandlers(int limitMs);
    // Answers requests that no route matches; without one they get 404 {"status":0,"msg":"no route"}.
    void setFallback(Handler handler);
    // Called after every request has been answered (on the server thread).
    void setObserver(Observer observer);
    void setGate(Gate gate);

    [[nodiscard]] QList<Request> requests() const;
    [[nodiscard]] int requestCount() const;
    void clearRequests();

    [[nodiscard]] const UrlDecipher &decipher() const { return decipher_; }

    // A file of the disk (404 when it cannot be read), served in chunks as FileServing says.
    [[nodiscard]] static Reply fileReply(const Request &request, const QString &path,
                                         const QByteArray &contentType,
                                         const FileServing &serving);
    [[nodiscard]] static Reply fileReply(const Request &request, const QString &path,
                                         const QByteArray &contentType);
    // The same for bytes in memory.
    [[nodiscard]] static Reply bytesReply(const Request &request, const QByteArray &data,
                                          const QByteArray &contentType,
                                          const FileServing &serving);
    [[nodiscard]] static Reply bytesReply(const Request &request, const QByteArray &data,
                                          const QByteArray &contentType);

    // `relative` ("a/b/c.pdf", from a request) as a path below `folder`; nothing when it could
    // reach outside it: empty, absolute, a "." or ".." piece, a backslash or a NUL.
    [[nodiscard]] static std::optional<QString> pathInFolder(const QString &folder, const QString &relative);
    // The file `relative` below `folder`, served as fileReply() serves it, its type from its
    // name; 404 for a path that pathInFolder() refuses, as for one that names no file (a refused
    // path tells nothing of what lies outside the folder).
    [[nodiscard]] static Reply folderFileReply(const Request &request, const QString &folder,
                                               const QString &relative, const FileServing &serving);
    [[nodiscard]] static Reply folderFileReply(const Request &request, const QString &folder,
                                               const QString &relative);

    // The body that a GET of `url` gets from this server, produced in-process at once (slow
    // replies are not slowed, nothing is recorded or observed). Nothing for an address of another
    // host or port, a status other than 200, or a body over `maxBytes`.
    [[nodiscard]] std::optional<QByteArray> fetch(const QString &url, qint64 maxBytes) const;

    // Fields of a form-encoded body, in order ("+" is a space, "%XX" a UTF-8 byte).
    [[nodiscard]] static QList<QPair<QString, QString>> parseForm(const QByteArray &body);
    [[nodiscard]] static Reply notFound();

private:
    Reply handle(Request request);
    [[nodiscard]] Handler handlerFor(const Request &request) const;  // with mutex_ held

    UrlDecipher decipher_;
    // Set while stopping, so that slow replies end at once.
    std::shared_ptr<std::atomic<bool>> stopping_ = std::make_shared<std::atomic<bool>>(false);
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    // Handlers running now, and the signal that one ended.
    int runningHandlers_ = 0;
    std::condition_variable handlerEnded_;
    QMap<QPair<QString, QString>, Handler> routes_;
    QMap<QPair<QString, QString>, Handler> treeRoutes_;  // (module, prefix)
    Handler fallback_;
    Observer observer_;
    Gate gate_;
    QList<Request> requests_;
};
