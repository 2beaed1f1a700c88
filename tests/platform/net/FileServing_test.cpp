#include "platform/net/HttpClient.h"
#include "tools/devserver/lib/DataDirectory.h"

#include "TestServer.h"
#include "Ui.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

namespace {

struct ServedReply {
    int status = 0;
    QByteArray contentRange;
    QByteArray contentLength;
    QByteArray acceptRanges;
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
};

ServedReply servedGet(const QString &url, const QByteArray &range = {}) {
    QNetworkRequest request{QUrl(url)};
    if (!range.isEmpty()) {
        request.setRawHeader("Range", range);
    }
    QNetworkReply *reply = HttpClient::sharedManager()->get(request);
    ServedReply out;
    QObject::connect(reply, &QNetworkReply::readyRead, [&] { out.body += reply->readAll(); });
    EXPECT_TRUE(ui::waitFor([&] { return reply->isFinished(); }, 10000, url));
    out.body += reply->readAll();
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.contentRange = reply->rawHeader("Content-Range");
    out.contentLength = reply->rawHeader("Content-Length");
    out.acceptRanges = reply->rawHeader("Accept-Ranges");
    out.error = reply->error();
    reply->deleteLater();
    return out;
}

QByteArray servedSample() {
    QByteArray data;
    for (int i = 0; i < 1000; ++i) {
        data += char(i % 251);
    }
    return data;
}

}  // namespace

TEST(FileServingTest, RangesAreAnsweredAsHttpSays) {
    TestServer server;
    const QByteArray data = servedSample();
    server.onFile("files", "a.bin", data);
    const QString url = server.moduleUrl("files") + "a.bin";
    struct Case {
        QByteArray range;
        int status;
        QByteArray contentRange;
        QByteArray body;
    };
    const Case cases[] = {
        {{}, 200, {}, data},
        {"bytes=0-", 206, "bytes 0-999/1000", data},
        {"bytes=300-", 206, "bytes 300-999/1000", data.mid(300)},
        {"bytes=10-19", 206, "bytes 10-19/1000", data.mid(10, 10)},
        {"bytes=990-5000", 206, "bytes 990-999/1000", data.mid(990)},
        {"bytes=-100", 206, "bytes 900-999/1000", data.mid(900)},
        {"bytes=1000-", 416, "bytes */1000", {}},
        {"bytes=0-1,5-6", 200, {}, data},  // several ranges: the whole file
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.range.toStdString());
        const ServedReply reply = servedGet(url, c.range);
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.contentRange, c.contentRange);
        EXPECT_EQ(reply.body, c.body);
        EXPECT_EQ(reply.acceptRanges, "bytes");
        if (c.status != 416) {
            EXPECT_EQ(reply.contentLength, QByteArray::number(c.body.size()));
        }
    }
}

TEST(FileServingTest, AServerCanIgnoreRangeOrCutTheConnection) {
    TestServer server;
    const QByteArray data = servedSample();
    LoopbackServer::FileServing ignoring;
    ignoring.acceptRanges = false;
    server.onFile("files", "whole.bin", data, ignoring);
    LoopbackServer::FileServing cut;
    cut.chunkBytes = 64;
    cut.cutAfter = 300;
    server.onFile("files", "cut.bin", data, cut);

    const ServedReply whole = servedGet(server.moduleUrl("files") + "whole.bin", "bytes=300-");
    EXPECT_EQ(whole.status, 200);
    EXPECT_TRUE(whole.acceptRanges.isEmpty());
    EXPECT_EQ(whole.body, data);

    const ServedReply part = servedGet(server.moduleUrl("files") + "cut.bin");
    EXPECT_EQ(part.contentLength, "1000");
    EXPECT_EQ(part.body, data.left(300));
    EXPECT_NE(part.error, QNetworkReply::NoError) << "the client sees the connection end early";
}

TEST(FileServingTest, PlainRepliesIgnoreRangeAndStayWhole) {
    TestServer server;
    server.on("files", "reply.json", QByteArray(R"({"status":0,"msg":"no file"})"), 404);
    const ServedReply reply = servedGet(server.moduleUrl("files") + "reply.json", "bytes=10-");
    EXPECT_EQ(reply.status, 404);
    EXPECT_EQ(reply.body, R"({"status":0,"msg":"no file"})");
}

TEST(FileServingTest, DevelopmentDataFilesAreServedWithRanges) {
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath("lomira-file-common"));
    const QByteArray data = servedSample();
    QFile file(QDir(root.path()).filePath("lomira-file-common/course.pdf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
    file.close();
    TestServer server;
    const DataDirectory directory(root.path());
    server.server().setFallback([&](const LoopbackServer::Request &request) {
        return directory.reply(request, server.baseUrl()).value_or(LoopbackServer::notFound());
    });
    const QString url = server.moduleUrl("lomira-file-common") + "course.pdf";
    const ServedReply part = servedGet(url, "bytes=600-");
    EXPECT_EQ(part.status, 206);
    EXPECT_EQ(part.contentRange, "bytes 600-999/1000");
    EXPECT_EQ(part.body, data.mid(600));
    EXPECT_EQ(servedGet(url).body, data);
    EXPECT_EQ(servedGet(server.moduleUrl("lomira-file-common") + "missing.pdf").status, 404);
}
