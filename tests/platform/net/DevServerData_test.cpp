#include <gtest/gtest.h>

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
#include "tools/devserver/lib/DataDirectory.h"
#include "tools/devserver/lib/DevPaths.h"
#include "WaitLimit.h"

namespace {

const QString kEntry = QStringLiteral("lomira-entry-mobile");

// A loopback server answering from a data folder, as the development server does.
struct DataServer {
    explicit DataServer(const QString &root) : data(root) {
        server.server().setFallback([this](const LoopbackServer::Request &request) {
            return data.reply(request, server.baseUrl()).value_or(LoopbackServer::notFound());
        });
    }
    TestServer server;
    DataDirectory data;
};

struct Result {
    bool done = false;
    bool ok = false;
    QJsonObject json;
};

Result post(const QString &url, const HttpClient::Form &form) {
    HttpClient client;
    Result result;
    client.postForm(url, form,
                    [&](const QJsonValue &json) { result = {true, true, json.toObject()}; },
                    [&] { result = {true, false, {}}; });
    EXPECT_TRUE(ui::waitUntil([&] { return result.done; }, 5000));
    return result;
}

void write(const QString &path, const QByteArray &content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

TEST(DevServerDataTest, SampleLoginChecksThePasswordAndPointsEveryModuleAtTheServer) {
    DataServer dev(devServerDataDir());
    const auto url = dev.server.moduleUrl(kEntry) + QStringLiteral("applogin.json");

    const auto ok = post(url, {{QStringLiteral("phoneNumber"), QStringLiteral("13800000000")},
                               {QStringLiteral("password"), QStringLiteral("123456")}});
    ASSERT_TRUE(ok.ok);
    EXPECT_EQ(ok.json[QStringLiteral("status")].toInt(), 1);
    const auto data = ok.json[QStringLiteral("data")].toObject();
    EXPECT_EQ(data[QStringLiteral("name")].toString(), QStringLiteral("林晓"));
    EXPECT_EQ(data[QStringLiteral("userId")].toString(), QStringLiteral("10001"));
    EXPECT_FALSE(data[QStringLiteral("cert")].toString().isEmpty());
    EXPECT_TRUE(data[QStringLiteral("portraitURL")].toString().startsWith(dev.server.baseUrl()));

    const QStringList keys = {
        "lomira-schedule-mobile2", "lomira-chat-mobile2",        "lomira-personal-mobile2",
        "lomira-hr-mobile2",       "lomira-train-mobile2",       "lomira-cooperation-mobile2",
        "lomira-trade-mobile2",    "lomira-share-mobile2",       "lomira-file-common",
        "lomira-vellicord-homepage", "lomira-calendar-mobile2"};
    QStringList seen;
    for (const auto &entry : data[QStringLiteral("modules")].toArray()) {
        const auto symbol = entry[QStringLiteral("symbol")].toString();
        seen << symbol;
        EXPECT_EQ(entry[QStringLiteral("apiUrl")].toString(), dev.server.moduleUrl(symbol));
    }
    seen.sort();
    auto expected = keys;
    expected.sort();
    EXPECT_EQ(seen, expected);

    struct Case {
        HttpClient::Form form;
        QString msg;
    };
    const Case refusals[] = {
        {{{"phoneNumber", "13800000000"}, {"password", "654321"}}, QStringLiteral("密码错误")},
        {{{"phoneNumber", "13900000000"}, {"password", "123456"}}, QStringLiteral("用户不存在")},
    };
    for (const auto &c : refusals) {
        const auto refused = post(url, c.form);
        ASSERT_TRUE(refused.ok);
        EXPECT_EQ(refused.json[QStringLiteral("status")].toInt(), 0);
        EXPECT_EQ(refused.json[QStringLiteral("msg")].toString(), c.msg);
    }
}

TEST(DevServerDataTest, MetaFilesStaticFilesAndNamesThatLeaveTheFolder) {
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("m")));
    write(root.filePath(QStringLiteral("secret.json")), R"({"status":1})");
    write(root.filePath(QStringLiteral("m/down.json")), R"({"status":1})");
    write(root.filePath(QStringLiteral("m/down.meta.json")), R"({"status":503})");
    write(root.filePath(QStringLiteral("m/page.json")), R"({"url":"{{BASE}}/x"})");
    write(root.filePath(QStringLiteral("m/page.meta.json")), R"({"contentType":"text/html"})");
    write(root.filePath(QStringLiteral("m/bad.json")), R"({"status":1})");
    write(root.filePath(QStringLiteral("m/bad.cases.json")), "not json");
    write(root.filePath(QStringLiteral("m/note.txt")), "at {{BASE}}");
    DataServer dev(root.path());

    struct Case {
        QString path;
        int status;
        QByteArray contentTypePrefix;
    };
    const Case cases[] = {
        {QStringLiteral("/m/down.json"), 503, "application/json"},
        {QStringLiteral("/m/page.json"), 200, "text/html"},
        {QStringLiteral("/m/bad.json"), 500, "application/json"},
        {QStringLiteral("/m/note.txt"), 200, "text/plain"},
        {QStringLiteral("/m/missing.json"), 404, "application/json"},
        {QStringLiteral("/m/..%2Fsecret.json"), 404, "application/json"},
        {QStringLiteral("/../secret.json"), 404, "application/json"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const auto decoded = dev.server.server().decipher().decode(c.path.toUtf8());
        LoopbackServer::Request request;
        request.module = decoded.module;
        request.endpoint = decoded.endpoint;
        const auto reply =
            dev.data.reply(request, dev.server.baseUrl()).value_or(LoopbackServer::notFound());
        EXPECT_EQ(reply.status, c.status);
        EXPECT_TRUE(reply.contentType.startsWith(c.contentTypePrefix)) << reply.contentType.data();
        EXPECT_FALSE(reply.body.contains("{{BASE}}"));
    }

    // And over the wire: the placeholder becomes this server's address.
    HttpClient client;
    QByteArray text;
    client.getRaw(dev.server.moduleUrl(QStringLiteral("m")) + QStringLiteral("note.txt"), {},
                  [&](const QByteArray &body) { text = body; }, {});
    ASSERT_TRUE(ui::waitUntil([&] { return !text.isEmpty(); }, 5000));
    EXPECT_EQ(text, "at " + dev.server.baseUrl().toUtf8());
}
