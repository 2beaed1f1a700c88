/*
 * Sets what the app says it sent to this server's port, as ClientRequests keeps it, against what
 * the loopback server recorded, so a test can wait until the two agree. Routes are set first, then
 * the app sends, then a wait runs the event loop before the records are read.
 */
#include "TestServer.h"

#include "ClientRequests.h"
#include "Ui.h"
#include "WaitLimit.h"

#include <QJsonDocument>
#include <QTest>

#include <gtest/gtest.h>

TestServer::TestServer() {
    // ADD_FAILURE marks the test failed but lets the constructor run on. The reset below needs the
    // port, so it follows the start.
    if (!server_.start()) {
        ADD_FAILURE() << "the loopback test server could not listen on 127.0.0.1";
    }
    ClientRequests::install();
    ClientRequests::reset(port());
}

TestServer::~TestServer() {
    server_.stop();
}

void TestServer::on(const QString &module, const QString &endpoint, const QByteArray &body,
                    int status, const QByteArray &contentType) {
    server_.route(module, endpoint, Reply{status, contentType, body, {}});
}

void TestServer::on(const QString &module, const QString &endpoint, const QJsonObject &body,
                    int status, const QByteArray &contentType) {
    on(module, endpoint, QJsonDocument(body).toJson(QJsonDocument::Compact), status, contentType);
}

void TestServer::on(const QString &module, const QString &endpoint,
                    LoopbackServer::Handler handler) {
    server_.route(module, endpoint, std::move(handler));
}

void TestServer::onFile(const QString &module, const QString &endpoint, const QByteArray &data,
                        const LoopbackServer::FileServing &serving, const QByteArray &contentType) {
    // Captures copies, since the handler runs on the server thread after onFile has returned.
    server_.route(module, endpoint, [data, serving, contentType](const Request &request) {
        return LoopbackServer::bytesReply(request, data, contentType, serving);
    });
}

QList<TestServer::Request> TestServer::requests(const QString &module,
                                                const QString &endpoint) const {
    QList<Request> matching;
    for (const auto &request : server_.requests()) {
        if (request.module == module && request.endpoint == endpoint) {
            matching.append(request);
        }
    }
    return matching;
}

TestServer::Request TestServer::lastRequest() const {
    // One snapshot, so the emptiness check and last() see the same list.
    const auto all = server_.requests();
    return all.isEmpty() ? Request{} : all.last();
}

void TestServer::clearRequests() {
    server_.clearRequests();
    // Cleared together: a mark still pending here whose recorded arrival was dropped would hold up
    // waitUntilAllArrived.
    ClientRequests::reset(port());
}

bool TestServer::waitUntilAllArrived(int timeoutMs) const {
    // Without this, a send still queued would be missing from the pending marks, and an empty set
    // passes at once.
    ui::processEvents();
    const int port = server_.port();
    return ui::waitFor(
        [this, port] {
            // By mark, not by count: a request cut short after it arrived is in both lists.
            QSet<QByteArray> waiting = ClientRequests::pendingMarks(port);
            for (const Request &request : server_.requests()) {
                // With a, b and c pending and a and c recorded, b remains and the wait goes on.
                waiting.remove(request.header(ClientRequests::kMarkHeader));
            }
            return waiting.isEmpty();
        },
        timeoutMs, QStringLiteral("every request the app sent has reached the test server"));
}

bool TestServer::waitUntilAllHandled(int timeoutMs) const {
    ui::processEvents();
    const int port = server_.port();
    const bool ended = ui::waitFor(
        [port] { return ClientRequests::endedTo(port) == ClientRequests::sentTo(port); }, timeoutMs,
        QStringLiteral("every request the app sent to the test server has been answered"));
    // The count goes up before the app's own handler runs.
    ui::spin();
    return ended;
}

bool TestServer::waitForRequests(int count, int timeoutMs) const {
    // Counts everything since the last clear: with 2 already recorded, a count of 3 waits for one
    // more.
    return ui::waitUntil([this, count] { return server_.requestCount() >= count; }, timeoutMs);
}
