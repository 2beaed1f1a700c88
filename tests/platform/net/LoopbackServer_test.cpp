/*
 * Drives a loopback HTTP server and checks both what it records of a request and what it sends
 * back. Most tests register a route with on(), send a request through HttpClient and read the
 * recorded fields from lastRequest(). Enciphered paths are built with nettest::encipherTail, so a
 * route is only found if the server turns the cipher text back into module and endpoint. The last
 * test talks over a bare socket instead, to compare the reply's headers and body as bytes on the
 * wire.
 */
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QRegularExpression>
#include <QHostAddress>
#include <QJsonArray>
#include <QTcpSocket>

#include "NetTestSupport.h"
#include "TestServer.h"
#include "platform/net/HttpClient.h"
#include "WaitLimit.h"

namespace {

const QString kLoopbackModule = QStringLiteral("lomira-schedule-mobile2");

// Sends a GET of `url` through the app's client and waits for its outcome.
bool fetch(const QString &url, QJsonValue *json = nullptr) {
    HttpClient client;
    bool done = false;
    bool ok = false;
    // Success sets both flags and failure sets only done, so the wait below ends on either outcome
    // and ok tells them apart.
    client.get(url, {}, [&](const QJsonValue &value) {
        done = ok = true;
        if (json) {
            *json = value;
        }
    }, [&] { done = true; });
    // On a timeout ok is still false, so the caller's ASSERT_TRUE stops the test as well.
    EXPECT_TRUE(ui::waitUntil([&] { return done; }, 5000)) << url.toStdString();
    return ok;
}

// Pads with 'x' at the end, which lengthens the value of the last query parameter and leaves the
// rest parseable. The size must not be below that of head, or the result is longer than asked. The
// 57-byte head below gets 23 bytes of padding for a size of 80.
QByteArray tailOfSize(const QByteArray &head, qsizetype size) {
    QByteArray tail = head;
    tail += QByteArray(size - head.size(), 'x');
    return tail;
}

} // namespace

TEST(LoopbackServerTest, DeciphersEnciphertedPathsOfEveryBlockCount) {
    TestServer server;
    // The route is keyed by the names that come out of the deciphering, so a wrongly deciphered
    // path misses it and fetch() returns false.
    server.on(kLoopbackModule, QStringLiteral("eventInfoListByWeek.json"), QJsonObject{{"status", 1}});

    const QByteArray head = "1700000000123/eventInfoListByWeek.json?userId=10001&week=";
    struct Case {
        const char *name;
        qsizetype size;
        int blocks;
    };
    // The sizes sit on the edges of the block rule: 101 stays whole, 102 splits into 100 + 2, 200
    // into 100 + 100 + 0, and 250 into 100 + 100 + 50.
    const Case cases[] = {
        {"short tail, one block", 80, 1},
        {"101 bytes, still one block", 101, 1},
        {"102 bytes, two blocks", 102, 2},
        {"exactly 200 bytes, the last block empty", 200, 3},
        {"250 bytes", 250, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        const auto plain = tailOfSize(head, c.size);
        ASSERT_EQ(nettest::plainBlocks(plain).size(), c.blocks);
        const auto cipher = nettest::encipherTail(plain);
        // A block gives 128 bytes whatever its plain length, even when empty, so 200 plain bytes
        // become 384. encipherBlock returns nothing on failure, so an unreadable key shows up here
        // and not as a puzzling server error.
        ASSERT_EQ(QByteArray::fromBase64(cipher).size(), 128 * c.blocks);
        const auto path = "/" + kLoopbackModule.toUtf8() + "/" + cipher;

        ASSERT_TRUE(fetch(server.baseUrl() + QString::fromLatin1(path)));
        const auto request = server.lastRequest();
        EXPECT_EQ(request.rawPath, path); // "+", "/" and "=" arrive untouched
        EXPECT_TRUE(request.enciphered);
        EXPECT_EQ(request.stamp, QStringLiteral("1700000000123"));
        EXPECT_EQ(request.module, kLoopbackModule);
        EXPECT_EQ(request.endpoint, QStringLiteral("eventInfoListByWeek.json"));
        // The query crosses the block borders: with 250 bytes it is the last 211. It only matches
        // if the server joins the deciphered blocks in order and drops none.
        EXPECT_EQ(request.query, QString::fromLatin1(plain.mid(plain.indexOf('?') + 1)));
        EXPECT_EQ(request.queryValue(QStringLiteral("userId")), QStringLiteral("10001"));
    }
}

TEST(LoopbackServerTest, CipherTextWithPlusAndSlashAndAClearQueryAfterIt) {
    TestServer server;
    server.on(kLoopbackModule, QStringLiteral("resources.json"), QJsonObject{{"status", 1}});

    // Padding is random: encipher until the Base64 holds both characters that need care.
    QByteArray cipher;
    for (int attempt = 0; attempt < 100; ++attempt) {
        cipher = nettest::encipherTail("1700000000999/resources.json?page=1");
        if (cipher.contains('+') && cipher.contains('/')) {
            break;
        }
    }
    // Stops the test if no attempt gave both characters, since the checks below would then pass
    // without covering them.
    ASSERT_TRUE(cipher.contains('+') && cipher.contains('/'));
    // A question mark is not in the Base64 alphabet, so it marks where the cipher text ends and
    // the clear query begins.
    const auto path = "/" + kLoopbackModule.toUtf8() + "/" + cipher + "?format=get";

    ASSERT_TRUE(fetch(server.baseUrl() + QString::fromLatin1(path)));
    const auto request = server.lastRequest();
    EXPECT_EQ(request.rawPath, path);
    EXPECT_EQ(request.endpoint, QStringLiteral("resources.json"));
    EXPECT_EQ(request.query, QStringLiteral("page=1"));
    EXPECT_EQ(request.clearQuery, QStringLiteral("format=get"));
    // queryValue() finds names from the clear query as well as from the deciphered one.
    EXPECT_EQ(request.queryValue(QStringLiteral("format")), QStringLiteral("get"));
    EXPECT_EQ(request.queryValue(QStringLiteral("page")), QStringLiteral("1"));
}

TEST(LoopbackServerTest, HttpsFormCarriesTheContextInsideTheCipherText) {
    TestServer server;
    server.on(QStringLiteral("lomira-chat-mobile2"), QStringLiteral("friends.json"),
              QJsonObject{{"status", 1}});
    const auto cipher =
        nettest::encipherTail("1700000000001/lomira-chat-mobile2/friends.json?userId=7");

    // The URL names no module: it is the second segment of the plain text, between stamp and
    // endpoint, and the server has to take it from there.
    ASSERT_TRUE(fetch(server.baseUrl() + QLatin1Char('/') + QString::fromLatin1(cipher)));
    const auto request = server.lastRequest();
    EXPECT_TRUE(request.enciphered);
    EXPECT_EQ(request.module, QStringLiteral("lomira-chat-mobile2"));
    EXPECT_EQ(request.endpoint, QStringLiteral("friends.json"));
    EXPECT_EQ(request.query, QStringLiteral("userId=7"));
}

TEST(LoopbackServerTest, ClearPathsAreServedAsTheyAre) {
    TestServer server;
    server.on(kLoopbackModule, QStringLiteral("plain.json"), QJsonObject{{"status", 1}});

    ASSERT_TRUE(fetch(server.moduleUrl(kLoopbackModule) + QStringLiteral("plain.json?a=1&b=%E6%9E%97")));
    const auto request = server.lastRequest();
    EXPECT_FALSE(request.enciphered);
    EXPECT_TRUE(request.stamp.isEmpty());
    EXPECT_EQ(request.endpoint, QStringLiteral("plain.json"));
    EXPECT_EQ(request.queryValue(QStringLiteral("b")), QStringLiteral("林"));
}

TEST(LoopbackServerTest, UnknownRoutesAndForeignCipherTextGetNoRoute) {
    TestServer server;
    HttpClient client;
    int failures = 0;
    // Base64 that is not ours: read as a clear (unknown) endpoint.
    const auto foreign = QByteArray(128, '\x17').toBase64();
    for (const auto &path : {QStringLiteral("/%1/nothing.json").arg(kLoopbackModule),
                             QStringLiteral("/%1/").arg(kLoopbackModule) + QString::fromLatin1(foreign)}) {
        // The success callback counts nothing, so a request that is answered as a success leaves
        // the count short of 2 and the wait below fails.
        client.getRaw(server.baseUrl() + path, {}, [](const QByteArray &) {}, [&] { ++failures; });
    }
    ASSERT_TRUE(ui::waitUntil([&] { return failures == 2; }, 5000));
    for (const auto &request : server.requests()) {
        EXPECT_FALSE(request.enciphered);
    }

    // The reply itself, as any client sees it.
    const auto notFound = LoopbackServer::notFound();
    EXPECT_EQ(notFound.status, 404);
    EXPECT_EQ(QJsonDocument::fromJson(notFound.body).object(),
              (QJsonObject{{"status", 0}, {"msg", "no route"}}));
}

TEST(LoopbackServerTest, HandlersSeeTheRecordedRequestAndMayVaryTheReply) {
    TestServer server;
    server.on(kLoopbackModule, QStringLiteral("echo.json"), [](const LoopbackServer::Request &request) {
        const QJsonObject body{{"status", 1}, {"data", request.formValue(QStringLiteral("word"))}};
        return LoopbackServer::Reply{200, "application/json",
                                     QJsonDocument(body).toJson(QJsonDocument::Compact), {}};
    });
    HttpClient client;
    QJsonValue reply;
    client.postForm(server.moduleUrl(kLoopbackModule) + QStringLiteral("echo.json"),
                    {{QStringLiteral("word"), QStringLiteral("晓")}},
                    [&](const QJsonValue &json) { reply = json; }, {});
    // reply starts as a null value and becomes an object only through the success callback, so a
    // failed post shows as this wait running out.
    ASSERT_TRUE(ui::waitUntil([&] { return reply.isObject(); }, 5000));
    EXPECT_EQ(reply[QStringLiteral("data")].toString(), QStringLiteral("晓"));
}

TEST(LoopbackServerTest, FormParsingDecodesPlusAndPercentEscapes) {
    // The plus sign has to become a space before the percent escapes are decoded; the other way
    // round, %2B would end up as a space too. A field without "=" gets an empty value, and one
    // without a name is kept.
    const auto fields = LoopbackServer::parseForm("a=1+2&b=%E6%9E%97%2B&empty=&flag&=v");
    const QList<QPair<QString, QString>> expected = {
        {"a", "1 2"}, {"b", "林+"}, {"empty", ""}, {"flag", ""}, {"", "v"}};
    EXPECT_EQ(fields, expected);
}

// The server runs on loopback, where compressing a reply costs more time than the bytes it saves:
// a client that accepts brotli or gzip gets every reply as it is, with its length.
TEST(LoopbackServerTest, RepliesGoOutUncompressedWhateverTheClientAccepts) {
    TestServer server;
    QJsonArray rows;
    // Makes a long, repetitive body that would compress well. Its non-ASCII names take three bytes
    // a character in UTF-8, so a length counted in characters would not match.
    for (int i = 0; i < 300; ++i) {
        rows.append(QJsonObject{{"eventId", QString::number(1000 + i)}, {"eventName", QStringLiteral("课程%1").arg(i)}});
    }
    const QByteArray week = QJsonDocument(QJsonObject{{"status", 1}, {"data", rows}}).toJson(QJsonDocument::Compact);
    server.on(kLoopbackModule, QStringLiteral("week.json"), week);
    server.on(kLoopbackModule, QStringLiteral("rules.html"), QByteArray("<html><body>") + QByteArray(20000, 'r') + "</body></html>",
              200, "text/html; charset=utf-8");
    for (const char *endpoint : {"week.json", "rules.html"}) {
        SCOPED_TRACE(endpoint);
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(server.port()));
        ASSERT_TRUE(socket.waitForConnected(5000));
        // "Connection: close" makes the server end the connection after the reply, which is what
        // ends the read loop below without waiting out its 5 seconds.
        socket.write("GET /" + kLoopbackModule.toLatin1() + '/' + endpoint +
                     " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept-Encoding: br, gzip, deflate\r\nConnection: close\r\n\r\n");
        QByteArray answer;
        // These calls block without running this thread's event loop, so the server must be able
        // to answer without it.
        while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(5000)) {
            answer += socket.readAll();
        }
        // Picks up bytes that came in together with the disconnect, after which the loop no longer
        // reads.
        answer += socket.readAll();
        const qsizetype split = answer.indexOf("\r\n\r\n");
        ASSERT_GT(split, 0);
        // Header names are case-insensitive, so the head is lowered before the searches; the body
        // is left as it came.
        const QByteArray head = answer.left(split).toLower();
        const QByteArray body = answer.mid(split + 4);
        EXPECT_FALSE(head.contains("content-encoding")) << head.toStdString();
        const QByteArray expected = std::string(endpoint) == "week.json"
                                        ? week
                                        : QByteArray("<html><body>") + QByteArray(20000, 'r') + "</body></html>";
        EXPECT_TRUE(head.contains("content-length: " + QByteArray::number(expected.size())));
        EXPECT_EQ(body, expected);
    }
}
