/*
 * Downloads files through QX_NetworkHandle from a test server and checks both ways a download can
 * end. Each test registers its replies, starts the download with a success and a failure callback
 * that write into one SessionDownloadOutcome, and waits until a callback has fired. Pending events
 * are then processed once more, so that a second callback already queued would still be counted.
 * The cache folder is listed last to show what stayed on disk.
 */
#include "core/net/QX_NetworkHandle.h"
#include "platform/foundation/Container.h"

#include "tests/support/TestServer.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

const QString kSessionDownloadModule = QStringLiteral("files");

struct SessionDownloadOutcome {
    QStringList successes;
    int failures = 0;
    QByteArray contentAtSuccess;
};

// Hidden files are listed too, so a partial file kept under a dot name would also show.
QStringList cacheEntries() {
    return QDir(Container::caches()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

}  // namespace

TEST(SessionDownload, SuccessComesOnceWithTheWholeFileInPlace) {
    TestServer server;
    QByteArray data;
    for (int i = 0; i < 3000; ++i) {
        data += char('a' + i % 26);
    }
    LoopbackServer::FileServing slow;
    // 3000 bytes in chunks of 500 make six pieces, so the file does not arrive at once.
    slow.chunkBytes = 500;
    slow.chunkDelayMs = 5;
    server.onFile(kSessionDownloadModule, "讲义.pdf", data, slow, "application/pdf");

    SessionDownloadOutcome outcome;
    QX_NetworkHandle handle;
    handle.sessionDownloadWithUrl(
        server.moduleUrl(kSessionDownloadModule) + QStringLiteral("讲义.pdf"),
        [&](const QString &path) {
            outcome.successes << path;
            // Read inside the callback, so the later comparison uses what was on disk when success
            // was told.
            QFile file(path);
            if (file.open(QIODevice::ReadOnly)) {
                outcome.contentAtSuccess = file.readAll();
            }
        },
        [&] { ++outcome.failures; });
    ASSERT_TRUE(ui::waitFor([&] { return !outcome.successes.isEmpty() || outcome.failures; }));
    ui::processEvents();
    ASSERT_EQ(outcome.successes.size(), 1);
    EXPECT_EQ(outcome.failures, 0);
    EXPECT_EQ(outcome.successes.first(), QDir(Container::caches()).filePath(QStringLiteral("讲义.pdf")));
    EXPECT_EQ(outcome.contentAtSuccess, data) << "written before success is told";
    EXPECT_EQ(cacheEntries(), QStringList{QStringLiteral("讲义.pdf")}) << "no partial file left";
    const auto request = server.lastRequest();
    EXPECT_EQ(request.header("mode"), "dev");
    EXPECT_EQ(request.endpoint, QStringLiteral("讲义.pdf"));
    EXPECT_TRUE(request.rawPath.contains("%E8%AE%B2%E4%B9%89.pdf")) << "the address went out escaped";
}

TEST(SessionDownload, ACutOrRefusedDownloadFailsOnceAndLeavesNothing) {
    TestServer server;
    LoopbackServer::FileServing cut;
    cut.chunkBytes = 100;
    // The reply breaks off after 300 of its 1000 bytes, when data has already arrived.
    cut.cutAfter = 300;
    server.onFile(kSessionDownloadModule, "cut.bin", QByteArray(1000, 'x'), cut);
    server.on(kSessionDownloadModule, "gone.bin", QByteArray("{}"), 404);
    for (const QString &name : {QStringLiteral("cut.bin"), QStringLiteral("gone.bin")}) {
        SCOPED_TRACE(name.toStdString());
        SessionDownloadOutcome outcome;
        QX_NetworkHandle handle;
        handle.sessionDownloadWithUrl(server.moduleUrl(kSessionDownloadModule) + name,
                                      [&](const QString &path) { outcome.successes << path; },
                                      [&] { ++outcome.failures; });
        ASSERT_TRUE(ui::waitFor([&] { return outcome.failures > 0; }));
        ui::processEvents();
        EXPECT_EQ(outcome.failures, 1);
        EXPECT_TRUE(outcome.successes.isEmpty());
        // This needs a cache folder that starts empty, as the success test leaves its file there.
        EXPECT_TRUE(cacheEntries().isEmpty());
    }
}
