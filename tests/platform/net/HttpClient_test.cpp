#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QDir>
#include <optional>


#include "TestServer.h"
#include "platform/net/HttpClient.h"
#include "ReplyGate.h"
#include "WaitLimit.h"

namespace {

const QString kModule = QStringLiteral("lomira-entry-mobile");

struct Outcome {
    bool done = false;
    bool ok = false;
    QJsonValue json;
};

// Records the outcome of one JSON request.
struct HttpRecorder {
    Outcome outcome;
    HttpClient::Success success() {
        return [this](const QJsonValue &json) {
            outcome = {true, true, json};
        };
    }
    HttpClient::Failure failure() {
        return [this] { outcome = {true, false, {}}; };
    }
    bool wait() { return ui::waitUntil([this] { return outcome.done; }, 5000); }
};

} // namespace

TEST(HttpClientTest, JsonIsAcceptedOnlyWithA2xxStatusAnAcceptedTypeAndAParsableBody) {
    struct Case {
        const char *contentType;
        int status;
        QByteArray body;
        bool accepted;
    };
    const Case cases[] = {
        {"application/json", 200, R"({"status":1})", true},
        {"application/json; charset=utf-8", 200, R"({"status":1})", true},
        {"application/json;charset=UTF-8", 200, R"([1,2])", true},
        {"text/json", 200, R"({"status":1})", true},
        {"text/javascript", 200, R"({"status":1})", true},
        {"APPLICATION/JSON", 201, R"({"status":1})", true},
        {"text/html", 200, R"({"status":1})", false},
        {"text/plain", 200, R"({"status":1})", false},
        {"application/json", 500, R"({"status":1})", false},
        {"application/json", 404, R"({"status":1})", false},
        {"application/json", 200, R"({"status":1)", false},
        {"application/json", 200, "", false},
        {"application/json", 200, "\"just text\"", false},
    };
    TestServer server;
    int index = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.contentType) + " " + std::to_string(c.status) + " " +
                     c.body.toStdString());
        const auto endpoint = QStringLiteral("case%1.json").arg(index++);
        server.on(kModule, endpoint, c.body, c.status, c.contentType);

        HttpClient client;
        HttpRecorder get;
        client.get(server.moduleUrl(kModule) + endpoint, {}, get.success(), get.failure());
        HttpRecorder post;
        client.postForm(server.moduleUrl(kModule) + endpoint, {{"k", "v"}}, post.success(),
                        post.failure());
        ASSERT_TRUE(get.wait());
        ASSERT_TRUE(post.wait());
        EXPECT_EQ(get.outcome.ok, c.accepted);
        EXPECT_EQ(post.outcome.ok, c.accepted);
        if (c.accepted) {
            EXPECT_EQ(QJsonDocument::fromJson(c.body).isArray(), get.outcome.json.isArray());
        }
    }
}

TEST(HttpClientTest, TransportFailuresReachTheFailureHandler) {
    LoopbackServer closed;
    ASSERT_TRUE(closed.start());
    const auto refusedUrl = closed.moduleUrl(kModule) + QStringLiteral("applogin.json");
    closed.stop();

    const QString urls[] = {
        refusedUrl,                                    // connection refused
        QStringLiteral("not a url"),                   // nothing to send
        QStringLiteral("file:///etc/hostname"),        // not HTTP
        QString(),
    };
    for (const auto &url : urls) {
        SCOPED_TRACE(url.toStdString());
        HttpClient client;
        HttpRecorder recorder;
        client.get(url, {}, recorder.success(), recorder.failure());
        ASSERT_TRUE(recorder.wait());
        EXPECT_FALSE(recorder.outcome.ok);
    }
}

TEST(HttpClientTest, CallbacksComeAfterTheCallReturnedAndUnsetOnesAreSkipped) {
    TestServer server;
    server.on(kModule, QStringLiteral("ok.json"), QJsonObject{{"status", 1}});
    HttpClient client;
    HttpRecorder ok;
    HttpRecorder bad;
    client.get(server.moduleUrl(kModule) + QStringLiteral("ok.json"), {}, ok.success(),
               ok.failure());
    client.get(QStringLiteral("::"), {}, bad.success(), bad.failure());
    EXPECT_FALSE(ok.outcome.done);
    EXPECT_FALSE(bad.outcome.done);
    EXPECT_EQ(client.pendingCount(), 2);
    ASSERT_TRUE(ok.wait());
    ASSERT_TRUE(bad.wait());
    EXPECT_TRUE(ok.outcome.ok);
    EXPECT_EQ(client.pendingCount(), 0);

    // No handlers at all: the reply is parsed and dropped.
    client.get(server.moduleUrl(kModule) + QStringLiteral("ok.json"), {}, {}, {});
    ASSERT_TRUE(ui::waitUntil([&] { return client.pendingCount() == 0; }, 5000));
}

TEST(HttpClientTest, CancelAllDropsPendingRequestsWithoutCallingBack) {
    TestServer server;
    auto gate = std::make_shared<ReplyGate>();
    gate->hold("slow.json");
    server.on(kModule, QStringLiteral("slow.json"), [gate](const LoopbackServer::Request &) {
        gate->waitWhileHeld("slow.json");
        return LoopbackServer::Reply{200, "application/json", R"({"status":1})", {}};
    });
    server.on(kModule, QStringLiteral("fast.json"), QJsonObject{{"status", 1}});

    HttpClient client;
    int called = 0;
    client.get(server.moduleUrl(kModule) + QStringLiteral("slow.json"), {},
               [&](const QJsonValue &) { ++called; }, [&] { ++called; });
    ASSERT_TRUE(server.waitForRequests(1));
    // An unsendable request fails later, unless cancelled first.
    client.get(QStringLiteral("::"), {}, [&](const QJsonValue &) { ++called; }, [&] { ++called; });
    client.cancelAll();
    EXPECT_EQ(client.pendingCount(), 0);
    gate->release("slow.json");

    // The client stays usable, and a later reply proves the event loop has run past the
    // cancelled ones.
    HttpRecorder later;
    client.get(server.moduleUrl(kModule) + QStringLiteral("fast.json"), {}, later.success(),
               later.failure());
    ASSERT_TRUE(later.wait());
    EXPECT_TRUE(later.outcome.ok);
    QTest::qWait(0);
    EXPECT_EQ(called, 0);
}

TEST(HttpClientTest, DefaultHeadersAndFormFieldsArriveAsSent) {
    TestServer server;
    server.on(kModule, QStringLiteral("applogin.json"), QJsonObject{{"status", 1}});
    HttpClient client;
    client.setDefaultHeader("cert", "dev-cert-1");
    client.setDefaultHeader("mode", "dev");
    const HttpClient::Form form = {
        {QStringLiteral("phoneNumber"), QStringLiteral("13800000000")},
        {QStringLiteral("password"), QStringLiteral("a+b&c=d e%")},
        {QStringLiteral("realName"), QStringLiteral("林晓")},
        {QStringLiteral("empty"), QString()},
    };
    HttpRecorder post;
    client.postForm(server.moduleUrl(kModule) + QStringLiteral("applogin.json"), form,
                    post.success(), post.failure());
    ASSERT_TRUE(post.wait());

    const auto request = server.lastRequest();
    EXPECT_EQ(request.method, QStringLiteral("POST"));
    EXPECT_EQ(request.header("cert"), QByteArray("dev-cert-1"));
    EXPECT_EQ(request.header("mode"), QByteArray("dev"));
    EXPECT_TRUE(request.header("Content-Type").startsWith("application/x-www-form-urlencoded"));
    EXPECT_EQ(request.form, form);

    // Without a default header nothing of it is sent.
    HttpClient bare;
    HttpRecorder get;
    bare.get(server.moduleUrl(kModule) + QStringLiteral("applogin.json"), {}, get.success(),
             get.failure());
    ASSERT_TRUE(get.wait());
    EXPECT_FALSE(server.lastRequest().hasHeader("cert"));
}

TEST(HttpClientTest, GetQueryIsAppendedWithQuestionMarkOrAmpersand) {
    TestServer server;
    server.on(kModule, QStringLiteral("list.json"), QJsonObject{{"status", 1}});
    HttpClient client;
    const auto base = server.moduleUrl(kModule) + QStringLiteral("list.json");
    const HttpClient::Form format = {{QStringLiteral("format"), QStringLiteral("get")}};
    HttpRecorder first;
    client.get(base, format, first.success(), first.failure());
    ASSERT_TRUE(first.wait());
    EXPECT_TRUE(server.lastRequest().rawPath.endsWith("/list.json?format=get"));

    HttpRecorder second;
    client.get(base + QStringLiteral("?page=2"), {{QStringLiteral("q"), QStringLiteral("林 晓")}},
               second.success(), second.failure());
    ASSERT_TRUE(second.wait());
    const auto request = server.lastRequest();
    EXPECT_TRUE(request.rawPath.endsWith("/list.json?page=2&q=%E6%9E%97%20%E6%99%93"));
    EXPECT_EQ(request.queryValue(QStringLiteral("q")), QStringLiteral("林 晓"));
}

TEST(HttpClientTest, MultipartSendsFormPartsThenOneFilePart) {
    TestServer server;
    server.on(QStringLiteral("lomira-file-common"), QStringLiteral("upload.json"),
              QJsonObject{{"status", 1}});
    HttpClient client;
    client.setDefaultHeader("mode", "dev");
    QByteArray image("\x89PNG\r\n\x1a\n\0\0\0binary", 18);
    HttpRecorder upload;
    client.postMultipart(server.moduleUrl(QStringLiteral("lomira-file-common")) +
                             QStringLiteral("upload.json"),
                         {{QStringLiteral("userId"), QStringLiteral("10001")},
                          {QStringLiteral("title"), QStringLiteral("头像")}},
                         image, QStringLiteral("file"), QStringLiteral("portrait.png"),
                         QStringLiteral("image/png"), upload.success(), upload.failure());
    ASSERT_TRUE(upload.wait());
    EXPECT_TRUE(upload.outcome.ok);

    const auto request = server.lastRequest();
    EXPECT_EQ(request.header("mode"), QByteArray("dev"));
    EXPECT_TRUE(request.header("Content-Type").startsWith("multipart/form-data"));
    ASSERT_EQ(request.parts.size(), 3);
    EXPECT_EQ(request.parts[0].name, QStringLiteral("userId"));
    EXPECT_EQ(request.parts[0].data, QByteArray("10001"));
    EXPECT_TRUE(request.parts[0].fileName.isEmpty());
    EXPECT_EQ(request.parts[1].name, QStringLiteral("title"));
    EXPECT_EQ(QString::fromUtf8(request.parts[1].data), QStringLiteral("头像"));
    EXPECT_EQ(request.parts[2].name, QStringLiteral("file"));
    EXPECT_EQ(request.parts[2].fileName, QStringLiteral("portrait.png"));
    EXPECT_EQ(request.parts[2].contentType, QStringLiteral("image/png"));
    EXPECT_EQ(request.parts[2].data, image);
    EXPECT_EQ(request.value(QStringLiteral("title")), QStringLiteral("头像"));

    // The raw variant hands over any 2xx body.
    server.on(QStringLiteral("lomira-file-common"), QStringLiteral("upload.html"), "<p>ok</p>", 200,
              "text/html");
    QByteArray raw;
    client.postMultipartRaw(server.moduleUrl(QStringLiteral("lomira-file-common")) +
                                QStringLiteral("upload.html"),
                            {}, image, QStringLiteral("uploadFile"), QStringLiteral("a.bin"),
                            QString(), [&](const QByteArray &body) { raw = body; }, {});
    ASSERT_TRUE(ui::waitUntil([&] { return !raw.isEmpty(); }, 5000));
    EXPECT_EQ(raw, QByteArray("<p>ok</p>"));
    EXPECT_EQ(server.lastRequest().parts.value(0).contentType,
              QStringLiteral("application/octet-stream"));
}

TEST(HttpClientTest, RawGetAcceptsAnyTypeButNotAnErrorStatus) {
    TestServer server;
    server.on(kModule, QStringLiteral("page.xml"), "<a/>", 200, "text/xml");
    server.on(kModule, QStringLiteral("broken.xml"), "<a/>", 500, "text/xml");
    HttpClient client;
    QByteArray body;
    bool failed = false;
    client.getRaw(server.moduleUrl(kModule) + QStringLiteral("page.xml"),
                  {{QStringLiteral("format"), QStringLiteral("xml")}},
                  [&](const QByteArray &b) { body = b; }, {});
    client.getRaw(server.moduleUrl(kModule) + QStringLiteral("broken.xml"), {},
                  [&](const QByteArray &) {}, [&] { failed = true; });
    ASSERT_TRUE(ui::waitUntil([&] { return !body.isEmpty() && failed; }, 5000));
    EXPECT_EQ(body, QByteArray("<a/>"));
}

TEST(HttpClientTest, DownloadsUnderTheSuggestedNameAndNeverOutsideTheFolder) {
    TestServer server;
    server.on(kModule, QStringLiteral("doc.json"), [](const LoopbackServer::Request &) {
        return LoopbackServer::Reply{200, "application/pdf", "%PDF-1",
                                     {{"Content-Disposition", "attachment; filename=\"report.pdf\""}}};
    });
    server.on(kModule, QStringLiteral("evil.json"), [](const LoopbackServer::Request &) {
        return LoopbackServer::Reply{200, "text/plain", "x",
                                     {{"Content-Disposition", "attachment; filename=\"../../evil.txt\""}}};
    });
    server.on(kModule, QStringLiteral("plain.txt"), "hello", 200, "text/plain");
    server.on(kModule, QStringLiteral("gone.txt"), "", 404, "text/plain");

    QTemporaryDir temp;
    const auto folder = temp.filePath(QStringLiteral("Caches"));
    struct Case {
        QString endpoint;
        QString expectedName; // empty: fails
        QByteArray content;
    };
    const Case cases[] = {
        {QStringLiteral("doc.json"), QStringLiteral("report.pdf"), "%PDF-1"},
        {QStringLiteral("evil.json"), QStringLiteral("evil.txt"), "x"},
        {QStringLiteral("plain.txt"), QStringLiteral("plain.txt"), "hello"},
        {QStringLiteral("gone.txt"), QString(), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.endpoint.toStdString());
        HttpClient client;
        QString path;
        std::optional<bool> result;
        client.download(server.moduleUrl(kModule) + c.endpoint, folder,
                        [&](const QString &p) { path = p; }, [&](bool ok) { result = ok; });
        ASSERT_TRUE(ui::waitUntil([&] { return result.has_value(); }, 5000));
        EXPECT_EQ(*result, !c.expectedName.isEmpty());
        if (c.expectedName.isEmpty()) {
            EXPECT_TRUE(path.isEmpty());
            continue;
        }
        EXPECT_EQ(path, QDir(folder).filePath(c.expectedName));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), c.content);
    }
    EXPECT_FALSE(QFile::exists(temp.filePath(QStringLiteral("evil.txt"))));
}

TEST(ReachabilityTest, HandlersReceiveTheCurrentStatusAndForcedChanges) {
    auto &reachability = Reachability::shared();
    reachability.resetForTesting();
    QList<int> seen;
    reachability.startMonitoring([&](int status) { seen.append(status); });
    ASSERT_TRUE(ui::waitUntil([&] { return !seen.isEmpty(); }, 5000));
    EXPECT_GE(seen.first(), 0);
    EXPECT_LE(seen.first(), 2);

    reachability.setStatusForTesting(0);
    EXPECT_EQ(seen.last(), 0);
    EXPECT_EQ(reachability.status(), 0);
    reachability.setStatusForTesting(1);
    EXPECT_EQ(seen.last(), 1);
    EXPECT_EQ(reachability.status(), 1);
    reachability.resetForTesting();
    reachability.setStatusForTesting(0);
    EXPECT_EQ(seen.last(), 1); // the handler is gone
    reachability.resetForTesting();
}
