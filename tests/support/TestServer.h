#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include "tools/devserver/lib/LoopbackServer.h"

// The loopback server of one test: listens on a free port from construction to destruction,
// answers from the routes the test sets, and records what the app sent. Route handlers run on
// a server thread; everything else is read on the test's (main) thread.
class TestServer final {
public:
    using Request = LoopbackServer::Request;
    using Reply = LoopbackServer::Reply;

    TestServer();
    ~TestServer();
    TestServer(const TestServer &) = delete;
    TestServer &operator=(const TestServer &) = delete;

    // "http://127.0.0.1:<port>"
    [[nodiscard]] QString baseUrl() const { return server_.baseUrl(); }
    // "http://127.0.0.1:<port>/<module>/": a module's base URL as the module table holds it.
    [[nodiscard]] QString moduleUrl(const QString &module) const { return server_.moduleUrl(module); }
    [[nodiscard]] int port() const { return server_.port(); }

    // Answers requests to <module>/<endpoint> (e.g. "lomira-entry-mobile", "applogin.json").
    void on(const QString &module, const QString &endpoint, const QByteArray &body,
            int status = 200, const QByteArray &contentType = "application/json");
    void on(const QString &module, const QString &endpoint, const QJsonObject &body,
            int status = 200, const QByteArray &contentType = "application/json");
    void on(const QString &module, const QString &endpoint, LoopbackServer::Handler handler);
    // Serves `data` as a file at <module>/<endpoint>, in chunks and with Range requests answered,
    // as `serving` says (slowly, cut after N bytes, or ignoring Range).
    void onFile(const QString &module, const QString &endpoint, const QByteArray &data,
                const LoopbackServer::FileServing &serving = {},
                const QByteArray &contentType = "application/octet-stream");

    [[nodiscard]] QList<Request> requests() const { return server_.requests(); }
    [[nodiscard]] QList<Request> requests(const QString &module, const QString &endpoint) const;
    // The last recorded request (an empty one when none came).
    [[nodiscard]] Request lastRequest() const;
    // Runs the event loop until `count` requests have been recorded; false on time-out.
    [[nodiscard]] bool waitForRequests(int count, int timeoutMs = 5000) const;
    // Lets queued events run, then runs the event loop until every request the app has handed to
    // the network for this server (since it started or since clearRequests) has been recorded
    // here or has ended without an answer. Afterwards requests() holds everything the app sent,
    // so a check that something was NOT sent can look at it. Fails the test on time-out.
    [[nodiscard]] bool waitUntilAllArrived(int timeoutMs = 5000) const;
    // Runs the event loop until every request the app has handed to the network for this server
    // has ended (answered or not) and the queued events have run: the app has handled every
    // reply, also those of requests sent beside the one a test waited for.
    [[nodiscard]] bool waitUntilAllHandled(int timeoutMs = 5000) const;
    void clearRequests();

    [[nodiscard]] LoopbackServer &server() { return server_; }

private:
    LoopbackServer server_;
};
