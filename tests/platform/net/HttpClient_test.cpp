#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>
#include <QDir>
#include <optional>

#include <memory>

#include "TestServer.h"
#include "Ui.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Reachability.h"
#include "ScriptedReachability.h"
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

// A server that takes the request and then says nothing: every request still ends, in the
// failure handler, once the silence has lasted the limit. A reply that keeps coming, however
// slowly, is silence for no longer than between two of its pieces and arrives whole.
TEST(HttpClientTest, ARequestThatHearsNothingForTheLimitFails) {
    const std::unique_ptr<QNetworkAccessManager> system(HttpClient::newSystemManager(nullptr));
    EXPECT_EQ(system->transferTimeout(), 60 * 1000) << "the phone platform's default";
    EXPECT_EQ(HttpClient::sharedManager()->transferTimeout(), 60 * 1000) << "the one the requests go through";
    const int limitMs = ui::scaledMs(600);
    auto gate = std::make_shared<ReplyGate>();
    gate->hold(QStringLiteral("silent"));
    TestServer server;
    // The held reply lets go before the server stops; later tests get the default back.
    const std::shared_ptr<void> restore(nullptr, [gate](void *) {
        gate->release(QStringLiteral("silent"));
        HttpClient::sharedManager()->setTransferTimeout(HttpClient::kDefaultTransferTimeoutMs);
    });
    HttpClient::sharedManager()->setTransferTimeout(limitMs);
    server.on(kModule, QStringLiteral("silent.json"), [gate](const TestServer::Request &) {
        gate->waitWhileHeld(QStringLiteral("silent"));
        TestServer::Reply reply;
        reply.body = R"({"status":1})";
        return reply;
    });
    const QByteArray slowBody = QByteArray(R"({"status":1,"pad":")") + QByteArray(38, 'x') + R"("})";
    server.on(kModule, QStringLiteral("slow.json"), [slowBody](const TestServer::Request &) {
        auto stream = std::make_shared<LoopbackServer::BodyStream>();
        stream->length = slowBody.size();
        stream->chunkBytes = 4;  // 15 pieces, 100 ms apart: three times the limit in all
        stream->chunkDelayMs = 100;
        stream->read = [slowBody](qint64 offset, qint64 max, QByteArray &out) {
            out += slowBody.mid(offset, max);
            return true;
        };
        TestServer::Reply reply;
        reply.stream = stream;
        return reply;
    });
    const QString silent = server.moduleUrl(kModule) + QStringLiteral("silent.json");

    HttpClient client;
    HttpRecorder get;
    HttpRecorder post;
    HttpRecorder upload;
    bool rawFailed = false;
    client.get(silent, {}, get.success(), get.failure());
    client.postForm(silent, {{"k", "v"}}, post.success(), post.failure());
    client.postMultipart(silent, {}, "bytes", "file", "a.txt", "text/plain", upload.success(), upload.failure());
    client.getRaw(silent, {}, {}, [&rawFailed] { rawFailed = true; });
    for (HttpRecorder *recorder : {&get, &post, &upload}) {
        EXPECT_TRUE(ui::waitFor([recorder] { return recorder->outcome.done; }, 20 * limitMs, "request ended"));
        EXPECT_FALSE(recorder->outcome.ok);
    }
    EXPECT_TRUE(ui::waitFor([&rawFailed] { return rawFailed; }, 20 * limitMs, "raw request ended"));
    EXPECT_EQ(client.pendingCount(), 0);

    if (ui::waitLimitScale() == 1) {
        HttpRecorder slow;
        client.get(server.moduleUrl(kModule) + QStringLiteral("slow.json"), {}, slow.success(), slow.failure());
        ASSERT_TRUE(ui::waitFor([&slow] { return slow.outcome.done; }, 20 * limitMs, "slow reply"));
        EXPECT_TRUE(slow.outcome.ok);
        EXPECT_EQ(slow.outcome.json.toObject().value("pad").toString().size(), 38);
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

// A handler hears the current status first, later on the main thread, then every change of the
// installed source; a new source is told when its status differs. Without a source the network
// counts as there.
TEST(ReachabilityTest, HandlersHearTheCurrentStatusThenEveryChange) {
    auto &reachability = Reachability::shared();
    ScriptedReachability &network = ScriptedReachability::install(1);
    // The monitor keeps its handlers for the process: this one must not point into the test.
    auto seen = std::make_shared<QList<int>>();
    reachability.startMonitoring([seen](int status) { seen->append(status); });
    EXPECT_TRUE(seen->isEmpty()) << "not before the event loop runs";
    ASSERT_TRUE(ui::waitUntil([&] { return !seen->isEmpty(); }, 5000));
    EXPECT_EQ(*seen, QList<int>{1});

    network.set(0);
    EXPECT_EQ(reachability.status(), 0);
    network.set(2);
    EXPECT_EQ(*seen, (QList<int>{1, 0, 2}));
    ScriptedReachability::install(2);  // `network` is gone with the source it was
    EXPECT_EQ(*seen, (QList<int>{1, 0, 2})) << "the same status: nothing to tell";
    ScriptedReachability::install(0);
    reachability.setSource(nullptr);
    EXPECT_EQ(reachability.status(), 2);
    EXPECT_EQ(*seen, (QList<int>{1, 0, 2, 0, 2}));
}

// The system's source reports one of the three statuses.
TEST(ReachabilityTest, TheSystemSourceReportsAStatus) {
    const std::unique_ptr<Reachability::Source> system = Reachability::systemSource();
    EXPECT_GE(system->status(), 0);
    EXPECT_LE(system->status(), 2);
}
