#include "platform/net/DownloadTask.h"

#include "platform/foundation/Clock.h"

#include "RawReplyServer.h"
#include "Sandbox.h"
#include "TestServer.h"
#include "Ui.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>

#include <atomic>

namespace {

const QString kDownloadModule = QStringLiteral("files");

QByteArray downloadPayload(int size) {
    QByteArray data(size, '\0');
    QRandomGenerator generator(20240601);
    for (char &byte : data) {
        byte = char(generator.bounded(256));
    }
    return data;
}

QByteArray downloadFileContent(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeDownloadFile(const QString &path, const QByteArray &content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// One run of a task, with everything it reported.
struct DownloadRun {
    QList<DownloadTask::Progress> progress;
    QList<qint64> responses;
    QList<DownloadTask::Error> completions;
    bool offMainThread = false;

    void attach(DownloadTask &task) {
        task.setProgressHandler([this](const DownloadTask::Progress &p) {
            offMainThread |= QThread::currentThread() != QCoreApplication::instance()->thread();
            progress << p;
        });
        task.setResponseHandler([this](qint64 expected) { responses << expected; });
        task.setCompletion([this](DownloadTask::Error error) {
            offMainThread |= QThread::currentThread() != QCoreApplication::instance()->thread();
            completions << error;
        });
    }
    bool waitForEnd() {
        return ui::waitFor([this] { return !completions.isEmpty(); }, 10000, QStringLiteral("download end"));
    }
};

class DownloadTaskTest : public ::testing::Test {
protected:
    QString url(const QString &name) const { return server.moduleUrl(kDownloadModule) + name; }
    QString target() const { return QDir(Sandbox::homePath()).filePath(QStringLiteral("Caches/HSCache/course.pdf")); }
    QList<QByteArray> ranges(const QString &name) const {
        QList<QByteArray> out;
        for (const auto &request : server.requests(kDownloadModule, name)) {
            out << request.header("Range");
        }
        return out;
    }
    TestServer server;
};

}  // namespace

TEST_F(DownloadTaskTest, InterruptedAt300BytesThenResumedToTheFullIdenticalFile) {
    const QByteArray data = downloadPayload(1000);
    std::atomic<int> served{0};
    server.on(kDownloadModule, "course.pdf", [&](const TestServer::Request &request) {
        LoopbackServer::FileServing serving;
        serving.chunkBytes = 100;
        if (served++ == 0) {
            serving.cutAfter = 300;
        }
        return LoopbackServer::bytesReply(request, data, "application/pdf", serving);
    });

    DownloadRun first;
    {
        DownloadTask task(url("course.pdf"), target());
        first.attach(task);
        task.resume();
        EXPECT_EQ(task.state(), DownloadTask::State::Running);
        ASSERT_TRUE(first.waitForEnd());
        EXPECT_EQ(task.state(), DownloadTask::State::Failed);
        EXPECT_EQ(task.httpStatus(), 206);
    }
    // Qt's HTTP layer may silently send the request again after the connection drops; the task
    // then ends as incomplete rather than as a network error. Either way no byte is appended
    // beyond the 300 that came, which is what matters for the resume below.
    ASSERT_EQ(first.completions.size(), 1);
    EXPECT_TRUE(first.completions.first() == DownloadTask::Error::Network ||
                first.completions.first() == DownloadTask::Error::Incomplete);
    EXPECT_EQ(first.responses, QList<qint64>{1000});
    ASSERT_FALSE(first.progress.isEmpty());
    EXPECT_EQ(first.progress.last().bytesOnDisk, 300);
    EXPECT_DOUBLE_EQ(first.progress.last().fraction, 0.3);
    EXPECT_EQ(downloadFileContent(target()), data.left(300));

    // A new task for the same file, as after a restart of the app.
    DownloadRun second;
    DownloadTask task(url("course.pdf"), target());
    second.attach(task);
    task.resume();
    ASSERT_TRUE(second.waitForEnd());
    EXPECT_EQ(second.completions, QList<DownloadTask::Error>{DownloadTask::Error::None});
    EXPECT_EQ(task.state(), DownloadTask::State::Completed);
    const QList<QByteArray> asked = ranges("course.pdf");
    ASSERT_GE(asked.size(), 2);
    EXPECT_EQ(asked.last(), "bytes=300-");
    EXPECT_EQ(asked.mid(0, asked.size() - 1), QList<QByteArray>(asked.size() - 1, "bytes=0-"));
    EXPECT_EQ(second.responses, QList<qint64>{1000}) << "Content-Length 700 plus the 300 on disk";
    ASSERT_FALSE(second.progress.isEmpty());
    EXPECT_GT(second.progress.first().fraction, 0.3);
    EXPECT_EQ(second.progress.last().bytesOnDisk, 1000);
    EXPECT_DOUBLE_EQ(second.progress.last().fraction, 1.0);
    for (int i = 1; i < second.progress.size(); ++i) {
        EXPECT_GT(second.progress[i].bytesOnDisk, second.progress[i - 1].bytesOnDisk);
    }
    EXPECT_FALSE(first.offMainThread || second.offMainThread);
    EXPECT_EQ(downloadFileContent(target()), data);
}

TEST_F(DownloadTaskTest, ServerIgnoringRangeStartsTheFileAgainFromZero) {
    const QByteArray data = downloadPayload(800);
    LoopbackServer::FileServing ignoresRange;
    ignoresRange.acceptRanges = false;
    server.onFile(kDownloadModule, "course.pdf", data, ignoresRange);
    QDir().mkpath(QFileInfo(target()).absolutePath());
    writeDownloadFile(target(), data.left(400));

    DownloadRun run;
    DownloadTask task(url("course.pdf"), target());
    run.attach(task);
    task.resume();
    ASSERT_TRUE(run.waitForEnd());
    EXPECT_EQ(run.completions, QList<DownloadTask::Error>{DownloadTask::Error::None});
    EXPECT_EQ(task.httpStatus(), 200);
    EXPECT_EQ(ranges("course.pdf"), QList<QByteArray>{"bytes=400-"});
    EXPECT_EQ(run.responses, QList<qint64>{800}) << "the whole file, not 400 + 800";
    EXPECT_EQ(downloadFileContent(target()), data);
}

TEST_F(DownloadTaskTest, RepliesThatCannotContinueTheFileFailWithoutAppending) {
    const QByteArray data = downloadPayload(600);
    struct Case {
        const char *name;
        int status;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        DownloadTask::Error error;
        QByteArray fileAfter;  // what the file holds afterwards
    };
    const QByteArray onDisk = data.left(200);
    const Case cases[] = {
        {"not found", 404, {}, R"({"status":0})", DownloadTask::Error::HttpStatus, onDisk},
        {"server error", 500, {}, "oops", DownloadTask::Error::HttpStatus, onDisk},
        {"206 from elsewhere", 206, {{"Content-Range", "bytes 100-599/600"}}, data.mid(100),
         DownloadTask::Error::BadRange, QByteArray()},
        {"416 for another size", 416, {{"Content-Range", "bytes */150"}}, QByteArray(),
         DownloadTask::Error::BadRange, QByteArray()},
    };
    QDir().mkpath(QFileInfo(target()).absolutePath());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeDownloadFile(target(), onDisk);
        const TestServer::Reply reply{c.status, "application/octet-stream", c.body, c.headers};
        server.on(kDownloadModule, "course.pdf", [reply](const TestServer::Request &) { return reply; });
        DownloadRun run;
        DownloadTask task(url("course.pdf"), target());
        run.attach(task);
        task.resume();
        ASSERT_TRUE(run.waitForEnd());
        EXPECT_EQ(run.completions, QList<DownloadTask::Error>{c.error});
        EXPECT_EQ(task.state(), DownloadTask::State::Failed);
        EXPECT_TRUE(run.progress.isEmpty());
        EXPECT_EQ(downloadFileContent(target()), c.fileAfter);
    }
}

TEST_F(DownloadTaskTest, AFileThatIsAlreadyCompleteFinishesWithoutBytes) {
    const QByteArray data = downloadPayload(500);
    server.onFile(kDownloadModule, "course.pdf", data);
    QDir().mkpath(QFileInfo(target()).absolutePath());
    writeDownloadFile(target(), data);
    DownloadRun run;
    DownloadTask task(url("course.pdf"), target());
    run.attach(task);
    task.resume();
    ASSERT_TRUE(run.waitForEnd());
    EXPECT_EQ(task.httpStatus(), 416);
    EXPECT_EQ(run.completions, QList<DownloadTask::Error>{DownloadTask::Error::None});
    EXPECT_EQ(task.expectedLength(), 500);
    EXPECT_EQ(downloadFileContent(target()), data);
}

TEST_F(DownloadTaskTest, PauseKeepsTheBytesAndResumeAsksForTheRest) {
    const QByteArray data = downloadPayload(8000);
    LoopbackServer::FileServing slow;
    slow.chunkBytes = 200;
    slow.chunkDelayMs = 20;
    server.onFile(kDownloadModule, "course.pdf", data, slow);
    DownloadRun run;
    DownloadTask task(url("course.pdf"), target());
    run.attach(task);
    bool paused = false;
    task.setProgressHandler([&](const DownloadTask::Progress &progress) {
        run.progress << progress;
        if (!paused && progress.bytesOnDisk >= 600) {
            paused = true;
            task.pause();
        }
    });
    task.resume();
    ASSERT_TRUE(ui::waitFor([&] { return paused; }, 10000, QStringLiteral("pause")));
    ASSERT_EQ(task.state(), DownloadTask::State::Paused);
    const qint64 kept = task.bytesOnDisk();
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, data.size());
    EXPECT_EQ(downloadFileContent(target()), data.left(kept));
    EXPECT_TRUE(run.completions.isEmpty()) << "a pause is not an end";

    task.setProgressHandler({});
    task.resume();
    ASSERT_TRUE(run.waitForEnd());
    EXPECT_EQ(run.completions, QList<DownloadTask::Error>{DownloadTask::Error::None});
    EXPECT_EQ(ranges("course.pdf"), (QList<QByteArray>{"bytes=0-", "bytes=" + QByteArray::number(kept) + "-"}));
    EXPECT_EQ(downloadFileContent(target()), data);
}

TEST_F(DownloadTaskTest, CancelEndsOnceKeepsTheBytesAndCanBeResumed) {
    const QByteArray data = downloadPayload(3000);
    LoopbackServer::FileServing slow;
    slow.chunkBytes = 100;
    slow.chunkDelayMs = 10;
    server.onFile(kDownloadModule, "course.pdf", data, slow);
    DownloadRun run;
    DownloadTask task(url("course.pdf"), target());
    run.attach(task);
    task.resume();
    ASSERT_TRUE(ui::waitFor([&] { return !run.progress.isEmpty(); }, 10000));
    task.cancel();
    task.cancel();
    ASSERT_TRUE(run.waitForEnd());
    ui::processEvents();
    EXPECT_EQ(run.completions, QList<DownloadTask::Error>{DownloadTask::Error::Cancelled});
    EXPECT_EQ(task.state(), DownloadTask::State::Cancelled);
    const qint64 kept = QFileInfo(target()).size();
    EXPECT_GT(kept, 0);
    EXPECT_EQ(downloadFileContent(target()), data.left(kept));

    run.completions.clear();
    task.resume();
    ASSERT_TRUE(run.waitForEnd());
    EXPECT_EQ(run.completions, QList<DownloadTask::Error>{DownloadTask::Error::None});
    EXPECT_EQ(downloadFileContent(target()), data);
}

TEST_F(DownloadTaskTest, UnreachableOrInvalidAddressesFailLater) {
    struct Case {
        QString url;
        DownloadTask::Error error;
    };
    const Case cases[] = {
        {QStringLiteral("ftp://127.0.0.1/file"), DownloadTask::Error::InvalidUrl},
        {QStringLiteral("not a url"), DownloadTask::Error::InvalidUrl},
        // A port nothing listens on (the test server's, after it stopped).
        {QString(), DownloadTask::Error::Network},
    };
    QString closedUrl;
    {
        TestServer gone;
        closedUrl = gone.moduleUrl(kDownloadModule) + "course.pdf";
    }
    for (const Case &c : cases) {
        const QString address = c.url.isEmpty() ? closedUrl : c.url;
        SCOPED_TRACE(address.toStdString());
        DownloadRun run;
        DownloadTask task(address, target());
        run.attach(task);
        task.resume();
        EXPECT_TRUE(run.completions.isEmpty());
        ASSERT_TRUE(run.waitForEnd());
        EXPECT_EQ(run.completions, QList<DownloadTask::Error>{c.error});
        EXPECT_FALSE(QFile::exists(target()) && QFileInfo(target()).size() > 0);
    }
}

// A body that ends when its connection closes looks the same whole or cut: it is whole only at
// the size the caller knows, or once a request from its end is answered that nothing follows.
TEST_F(DownloadTaskTest, ABodyWithoutALengthIsWholeOnlyWhenItsEndIsKnownOrConfirmed) {
    const QByteArray whole = downloadPayload(1500);
    const QByteArray part = whole.left(1000);
    const QByteArray lengthless = RawReplyServer::reply200("Connection: close\r\n", part);
    const QByteArray confirmed = "HTTP/1.1 416 Range Not Satisfiable\r\nContent-Range: bytes */1000\r\n"
                                 "Content-Length: 0\r\n\r\n";
    const QByteArray rest = "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 1000-1499/1500\r\n"
                            "Content-Length: 500\r\n\r\n" + whole.mid(1000);
    const QByteArray chunkedHead = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                                   "Transfer-Encoding: chunked\r\n\r\n";
    struct Case {
        const char *what;
        qint64 known;
        QList<QByteArray> answers;  // to the first request, the second...
        DownloadTask::Error error;
        QList<QByteArray> ranges;   // asked for, in order
        QByteArray fileAfter;
    };
    const Case cases[] = {
        {"cut short of the record's size", 4000, {lengthless}, DownloadTask::Error::Incomplete, {"bytes=0-"}, part},
        {"the record's size exactly", 1000, {lengthless}, DownloadTask::Error::None, {"bytes=0-"}, part},
        {"no size, nothing follows its end", 0, {lengthless, confirmed}, DownloadTask::Error::None,
         {"bytes=0-", "bytes=1000-"}, part},
        {"no size, the rest follows its end", 0, {lengthless, rest}, DownloadTask::Error::None,
         {"bytes=0-", "bytes=1000-"}, whole},
        {"no size, the server ignores ranges", 0, {lengthless, lengthless}, DownloadTask::Error::Incomplete,
         {"bytes=0-", "bytes=1000-"}, part},
        {"chunked to its last chunk", 0, {chunkedHead + RawReplyServer::chunked(part, 300, false)},
         DownloadTask::Error::None, {"bytes=0-"}, part},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(target());
        const QList<QByteArray> answers = c.answers;
        int asked = 0;
        RawReplyServer server([&asked, answers](const QByteArray &) { return answers.value(asked++); }, true);
        DownloadRun run;
        DownloadTask task(server.url(), target());
        task.setKnownTotalLength(c.known);
        run.attach(task);
        task.resume();
        ASSERT_TRUE(run.waitForEnd());
        EXPECT_EQ(run.completions, QList<DownloadTask::Error>{c.error});
        EXPECT_EQ(task.state(), c.error == DownloadTask::Error::None ? DownloadTask::State::Completed
                                                                     : DownloadTask::State::Failed);
        EXPECT_EQ(downloadFileContent(target()), c.fileAfter) << "the bytes that came are kept";
        QList<QByteArray> ranges;
        for (const QByteArray &request : server.requests()) {
            ranges << RawReplyServer::header(request, "Range");
        }
        EXPECT_EQ(ranges, c.ranges);
        ASSERT_FALSE(run.responses.isEmpty());
        EXPECT_EQ(run.responses.first(), c.known > 0 ? c.known : -1);
    }
}

// A chunked body cut before its last chunk is no whole file, and what came stays to go on from.
TEST_F(DownloadTaskTest, AChunkedBodyCutBeforeItsLastChunkIsNotWhole) {
    const QByteArray part = downloadPayload(900);
    RawReplyServer server("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                          "Transfer-Encoding: chunked\r\n\r\n" + RawReplyServer::chunked(part, 300, true),
                          true);
    DownloadRun run;
    DownloadTask task(server.url(), target());
    run.attach(task);
    task.resume();
    ASSERT_TRUE(run.waitForEnd());
    ASSERT_EQ(run.completions.size(), 1);
    EXPECT_NE(run.completions.first(), DownloadTask::Error::None);
    EXPECT_EQ(task.state(), DownloadTask::State::Failed);
}

TEST_F(DownloadTaskTest, ATransferThatReceivesNothingFor30SecondsFails) {
    Clock::setNow(QDateTime(QDate(2016, 10, 1), QTime(9, 0)));
    const QByteArray part = downloadPayload(1000);
    RawReplyServer server(RawReplyServer::reply200("Content-Length: 5000\r\n", part), false);
    DownloadRun run;
    DownloadTask task(server.url(), target());
    run.attach(task);
    task.resume();
    ASSERT_TRUE(ui::waitFor([&] { return !run.progress.isEmpty() && run.progress.last().bytesOnDisk == 1000; },
                            5000, "the first 1000 bytes"));
    Clock::advance(DownloadTask::kStallMs - 1);
    EXPECT_TRUE(run.completions.isEmpty());
    EXPECT_EQ(task.state(), DownloadTask::State::Running);
    Clock::advance(1);
    EXPECT_EQ(run.completions, QList<DownloadTask::Error>{DownloadTask::Error::Network});
    EXPECT_EQ(task.state(), DownloadTask::State::Failed);
    EXPECT_EQ(downloadFileContent(target()), part);
    // Nothing more is reported however long the clock runs on.
    Clock::advance(5 * DownloadTask::kStallMs);
    EXPECT_EQ(run.completions.size(), 1);
}
