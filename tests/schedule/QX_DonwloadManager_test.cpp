#include "ScheduleTestSupport.h"

#include "platform/foundation/Container.h"
#include "platform/foundation/PropertyList.h"
#include "platform/net/DownloadTask.h"
#include "schedule/resources/QX_DonwloadManager.h"
#include "schedule/resources/QX_DownloadSizeStore.h"
#include "support/Sandbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <atomic>
#include <cmath>
#include <thread>

namespace {

const QString kDownloadFilesModule = QStringLiteral("files");

QByteArray downloadSample(int size, char seed) {
    QByteArray data(size, '\0');
    for (int i = 0; i < size; ++i) {
        data[i] = char(seed + (i * 7) % 61);
    }
    return data;
}

QByteArray downloadFileBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a download reported.
struct DownloadLog {
    QList<int> states;  // complete callback states, in order
    QList<QString> urls;
    QList<double> fractions;
    bool offMainThread = false;
    bool badFraction = false;
    [[nodiscard]] bool ended() const {
        return !states.isEmpty() && (states.last() == QX_MPSessionEntity::kComplete ||
                                     states.last() == QX_MPSessionEntity::kFailed);
    }
};

class DonwloadManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application::reset();
        session_ = std::make_unique<AppDelegate>();
        session_->idUser = QStringLiteral("10001");
        Application::shared().setDelegate(session_.get());
    }
    void TearDown() override {
        server_.server().clearRoutes();
        QX_DownloadSizeStore::flush();
        session_.reset();
        Application::reset();
    }
    QString url(const QString &endpoint) const { return server_.moduleUrl(kDownloadFilesModule) + endpoint; }
    QList<QByteArray> ranges(const QString &endpoint) const {
        QList<QByteArray> out;
        for (const TestServer::Request &request : server_.requests(kDownloadFilesModule, endpoint)) {
            out << request.header("Range");
        }
        return out;
    }
    // Starts a download on `manager` with a fresh record and logs what it reports.
    static std::shared_ptr<QX_MPSessionEntity> start(QX_DonwloadManager &manager, const QString &address, DownloadLog &log) {
        auto record = std::make_shared<QX_MPSessionEntity>();
        record->downLoadPath = address;
        manager.setMpSessionModel(record);
        manager.downLoad(
            address,
            [&log](double fraction, double, double) {
                log.fractions << fraction;
                log.offMainThread = log.offMainThread || QThread::currentThread() != qApp->thread();
                log.badFraction = log.badFraction || !std::isfinite(fraction) || fraction < 0;
            },
            [&log](int state, const QString &address) {
                log.states << state;
                log.urls << address;
            },
            QX_MPSessionEntity::kRunning);
        return record;
    }
    static bool waitForEnd(const DownloadLog &log) {
        return ui::waitFor([&] { return log.ended(); }, 10000, "download end");
    }

    TestServer server_;
    std::unique_ptr<AppDelegate> session_;
};

}  // namespace

// The first run is cut after 300 of 1000 bytes; a later run (another manager, as after a restart)
// asks for the rest, stores 1000 as the expected size and goes on from 0.3.
TEST_F(DonwloadManagerTest, ContinuesFromTheBytesOnDiskAfterAnInterruption) {
    const QByteArray data = downloadSample(1000, 'a');
        server_.on(kDownloadFilesModule, "notes.pdf", [data](const TestServer::Request &request) {
        LoopbackServer::FileServing serving;
        serving.chunkBytes = 100;
        // A run from the start is cut (also when the client resends it); a continued one is not.
        if (request.header("Range") == "bytes=0-") {
            serving.cutAfter = 300;
        }
        return LoopbackServer::bytesReply(request, data, "application/pdf", serving);
    });
    const QString address = url("notes.pdf");
    {
        QX_DonwloadManager manager;
        DownloadLog log;
        const auto record = start(manager, address, log);
        ASSERT_TRUE(waitForEnd(log));
        // A run that ends short of its length is a failure the row can continue, not a download
        // that runs for ever.
        EXPECT_EQ(log.states.last(), QX_MPSessionEntity::kFailed);
        EXPECT_EQ(record->mpDownloadState, QX_MPSessionEntity::kFailed);
        EXPECT_EQ(QFileInfo(QX_DonwloadManager::localFilePath(address)).size(), 300);
        EXPECT_FALSE(manager.isCompletion(address));
        EXPECT_DOUBLE_EQ(manager.progress(address), 0.3);
    }
    QX_DonwloadManager manager;
    DownloadLog log;
    const auto record = start(manager, address, log);
    ASSERT_TRUE(waitForEnd(log));
    EXPECT_EQ(ranges("notes.pdf").first(), "bytes=0-");
    EXPECT_EQ(ranges("notes.pdf").last(), "bytes=300-");
    EXPECT_EQ(log.states.last(), QX_MPSessionEntity::kComplete);
    EXPECT_EQ(log.urls.last(), address);
    EXPECT_EQ(record->totalLength, 1000u);
    EXPECT_EQ(manager.fileTotalLength(address), 1000u);
    ASSERT_FALSE(log.fractions.isEmpty());
    EXPECT_GT(log.fractions.first(), 0.3);
    EXPECT_DOUBLE_EQ(log.fractions.last(), 1.0);
    EXPECT_FALSE(log.offMainThread);
    EXPECT_EQ(downloadFileBytes(record->downLoadPath), data);
    EXPECT_TRUE(manager.isCompletion(address));
    EXPECT_TRUE(manager.isCompletion(record->downLoadPath));
    QX_DownloadSizeStore::flush();
    const auto sizes = PropertyList::readFile(QDir(QX_DonwloadManager::cacheDirectory()).filePath("totalLength.plist"));
    ASSERT_TRUE(sizes.has_value());
    EXPECT_EQ(sizes->toMap().value(QX_DonwloadManager::localFileName(address)).toLongLong(), 1000);
}

TEST_F(DonwloadManagerTest, PauseAndContinueUseTheSameTask) {
    const QByteArray data = downloadSample(40 * 1024, 'k');
    LoopbackServer::FileServing slow;
    slow.chunkBytes = 1024;
    slow.chunkDelayMs = 15;
    server_.onFile(kDownloadFilesModule, "slides.pdf", data, slow);
    const QString address = url("slides.pdf");
    QX_DonwloadManager manager;
    DownloadLog log;
    const auto record = start(manager, address, log);
    ASSERT_TRUE(ui::waitFor([&] { return !log.fractions.isEmpty(); }, 10000, "first block"));
    DownloadTask *task = manager.task();
    ASSERT_NE(task, nullptr);
    manager.pause(address);
    EXPECT_EQ(record->mpDownloadState, QX_MPSessionEntity::kPaused);
    EXPECT_EQ(task->state(), DownloadTask::State::Paused);
    const qint64 kept = QFileInfo(record->downLoadPath).size();
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, data.size());

    int reloads = 0;
    manager.start(address, [&](DownloadTask *) { ++reloads; });
    EXPECT_EQ(reloads, 0);
    EXPECT_EQ(manager.task(), task);
    EXPECT_EQ(record->mpDownloadState, QX_MPSessionEntity::kRunning);
    ASSERT_TRUE(waitForEnd(log));
    EXPECT_EQ(log.states, (QList<int>{QX_MPSessionEntity::kRunning, QX_MPSessionEntity::kPaused,
                                      QX_MPSessionEntity::kRunning, QX_MPSessionEntity::kComplete}));
    EXPECT_EQ(downloadFileBytes(record->downLoadPath), data);
    EXPECT_EQ(ranges("slides.pdf").last(), "bytes=" + QByteArray::number(kept) + "-");

    // A manager that never prepared a download has no task to continue.
    QX_DonwloadManager fresh;
    bool reloadedWithNothing = false;
    fresh.start(address, [&](DownloadTask *t) { reloadedWithNothing = t == nullptr; });
    EXPECT_TRUE(reloadedWithNothing);
}

// Preparing happens at once, so a pause that follows it pauses the download instead of being lost.
TEST_F(DonwloadManagerTest, APauseRightAfterStartingHolds) {
    const QByteArray data = downloadSample(8 * 1024, 'p');
    server_.onFile(kDownloadFilesModule, "early.pdf", data);
    const QString address = url("early.pdf");
    QX_DonwloadManager manager;
    DownloadLog log;
    const auto record = start(manager, address, log);
    manager.pause(address);
    ASSERT_NE(manager.task(), nullptr);
    EXPECT_EQ(manager.task()->state(), DownloadTask::State::Paused);
    EXPECT_EQ(record->mpDownloadState, QX_MPSessionEntity::kPaused);
    manager.start(address, {});
    ASSERT_TRUE(waitForEnd(log));
    EXPECT_EQ(log.states.last(), QX_MPSessionEntity::kComplete);
    EXPECT_EQ(downloadFileBytes(record->downLoadPath), data);
}

// A server that ignores Range sends the whole file with 200: the file starts over instead of
// getting the whole file appended to the part it had.
TEST_F(DonwloadManagerTest, AWholeFileAnsweringARangeStartsTheFileOver) {
    const QByteArray data = downloadSample(1000, 'w');
    LoopbackServer::FileServing ignoresRange;
    ignoresRange.acceptRanges = false;
    server_.onFile(kDownloadFilesModule, "whole.pdf", data, ignoresRange);
    const QString address = url("whole.pdf");
    QX_DonwloadManager manager;
    manager.createCacheDirectory();
    QFile partial(QX_DonwloadManager::localFilePath(address));
    ASSERT_TRUE(partial.open(QIODevice::WriteOnly));
    partial.write(data.left(300));
    partial.close();

    DownloadLog log;
    const auto record = start(manager, address, log);
    ASSERT_TRUE(waitForEnd(log));
    EXPECT_EQ(ranges("whole.pdf"), (QList<QByteArray>{"bytes=300-"}));
    EXPECT_EQ(log.states.last(), QX_MPSessionEntity::kComplete);
    EXPECT_EQ(downloadFileBytes(record->downLoadPath), data);
    EXPECT_EQ(manager.fileTotalLength(address), 1000u);
}

// Two addresses whose last piece is the same keep two files and two sizes.
TEST_F(DonwloadManagerTest, AddressesThatEndAlikeKeepTheirOwnFiles) {
    const QByteArray first = downloadSample(700, 'A');
    const QByteArray second = downloadSample(1200, 'B');
    server_.onFile(kDownloadFilesModule, "a/file.pdf", first);
    server_.onFile(kDownloadFilesModule, "b/file.pdf", second);
    QX_DonwloadManager managerA;
    QX_DonwloadManager managerB;
    DownloadLog logA;
    DownloadLog logB;
    const auto recordA = start(managerA, url("a/file.pdf"), logA);
    const auto recordB = start(managerB, url("b/file.pdf"), logB);
    ASSERT_TRUE(waitForEnd(logA));
    ASSERT_TRUE(waitForEnd(logB));
    EXPECT_NE(recordA->downLoadPath, recordB->downLoadPath);
    EXPECT_EQ(downloadFileBytes(recordA->downLoadPath), first);
    EXPECT_EQ(downloadFileBytes(recordB->downLoadPath), second);
    EXPECT_TRUE(managerA.isCompletion(url("a/file.pdf")));
    EXPECT_TRUE(managerA.isCompletion(url("b/file.pdf")));
    EXPECT_EQ(managerA.fileTotalLength(url("a/file.pdf")), 700u);
    EXPECT_EQ(managerA.fileTotalLength(url("b/file.pdf")), 1200u);
}

// A failed download ends as failed (4) and "continue" carries on from its bytes, with the same
// manager, instead of handing back a task that can never run again.
TEST_F(DonwloadManagerTest, FailuresEndAsFailedAndContinueCarriesOn) {
    server_.on(kDownloadFilesModule, "missing.pdf", QByteArray(R"({"status":0})"), 404);
    QX_DonwloadManager manager;
    DownloadLog missing;
    start(manager, url("missing.pdf"), missing);
    ASSERT_TRUE(waitForEnd(missing));
    EXPECT_EQ(missing.states.last(), QX_MPSessionEntity::kFailed);
    EXPECT_EQ(missing.urls.last(), url("missing.pdf"));
    EXPECT_FALSE(manager.isCompletion(url("missing.pdf")));

    const QByteArray data = downloadSample(2000, 'f');
        server_.on(kDownloadFilesModule, "cut.pdf", [data](const TestServer::Request &request) {
        LoopbackServer::FileServing serving;
        serving.chunkBytes = 250;
        // A run from the start is cut (also when the client resends it); a continued one is not.
        if (request.header("Range") == "bytes=0-") {
            serving.cutAfter = 500;
        }
        return LoopbackServer::bytesReply(request, data, "application/pdf", serving);
    });
    DownloadLog log;
    const auto record = start(manager, url("cut.pdf"), log);
    ASSERT_TRUE(waitForEnd(log));
    ASSERT_EQ(log.states.last(), QX_MPSessionEntity::kFailed);
    DownloadTask *reloaded = nullptr;
    manager.start(url("cut.pdf"), [&](DownloadTask *task) { reloaded = task; });
    EXPECT_EQ(reloaded, nullptr);
    EXPECT_EQ(record->mpDownloadState, QX_MPSessionEntity::kRunning);
    ASSERT_TRUE(ui::waitFor([&] { return log.states.last() == QX_MPSessionEntity::kComplete; }, 10000, "complete"));
    EXPECT_EQ(downloadFileBytes(record->downLoadPath), data);
    EXPECT_EQ(ranges("cut.pdf").first(), "bytes=0-");
    EXPECT_EQ(ranges("cut.pdf").last(), "bytes=500-");
}

// A reply without Content-Length leaves the expected size unknown: the fraction stays 0 (never a
// division by zero), and once the server says nothing follows the bytes that came (416 to a
// request from their end) the file counts as complete with its real size.
TEST_F(DonwloadManagerTest, AnUnknownSizeNeverDividesByZero) {
    const QByteArray data = downloadSample(3000, 'z');
    QTcpServer plain;
    ASSERT_TRUE(plain.listen(QHostAddress::LocalHost));
    QObject::connect(&plain, &QTcpServer::newConnection, [&] {
        QTcpSocket *socket = plain.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, data] {
            const QByteArray request = socket->readAll();
            if (!request.contains("\r\n\r\n")) {
                return;
            }
            if (request.contains("Range: bytes=3000-")) {
                socket->write("HTTP/1.1 416 Range Not Satisfiable\r\nContent-Range: bytes */3000\r\n"
                              "Content-Length: 0\r\n\r\n");
            } else {
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/pdf\r\nConnection: close\r\n\r\n");
                socket->write(data);
            }
            socket->disconnectFromHost();
        });
    });
    const QString address = QStringLiteral("http://127.0.0.1:%1/files/unknown.pdf").arg(plain.serverPort());
    QX_DonwloadManager manager;
    DownloadLog log;
    const auto record = start(manager, address, log);
    ASSERT_TRUE(waitForEnd(log));
    EXPECT_FALSE(log.badFraction);
    for (double fraction : log.fractions) {
        EXPECT_EQ(fraction, 0.0);
    }
    EXPECT_EQ(log.states.last(), QX_MPSessionEntity::kComplete);
    EXPECT_EQ(manager.fileTotalLength(address), 3000u);

    // A stored size of 0 is never complete and its progress is 0.
    QX_DownloadSizeStore::setSize(QX_DonwloadManager::cacheDirectory(), QX_DonwloadManager::localFileName(address), 0);
    EXPECT_FALSE(manager.isCompletion(address));
    EXPECT_EQ(manager.progress(address), 0.0);
}

// Several downloads answering at once write the size list from their own threads: no entry is
// lost, in memory or in the file.
TEST(DownloadSizeStore, KeepsEveryEntryWrittenFromSeveralThreads) {
    const QString folder = QDir(Container::caches()).filePath("HSCache/threads");
    QDir().mkpath(folder);
    std::vector<std::thread> writers;
    for (int t = 0; t < 8; ++t) {
        writers.emplace_back([folder, t] {
            for (int i = 0; i < 40; ++i) {
                QX_DownloadSizeStore::setSize(folder, QStringLiteral("f%1-%2").arg(t).arg(i), quint64(t * 1000 + i + 1));
            }
        });
    }
    for (std::thread &writer : writers) {
        writer.join();
    }
    QX_DownloadSizeStore::flush();
    const auto sizes = PropertyList::readFile(QDir(folder).filePath("totalLength.plist"));
    ASSERT_TRUE(sizes.has_value());
    EXPECT_EQ(sizes->toMap().size(), 8 * 40);
    for (int t = 0; t < 8; ++t) {
        for (int i = 0; i < 40; ++i) {
            EXPECT_EQ(QX_DownloadSizeStore::sizeOf(folder, QStringLiteral("f%1-%2").arg(t).arg(i)), quint64(t * 1000 + i + 1));
        }
    }
}

// The lists are the container's: a file another program put in place of a list read before is
// read when the container's home is set again, not before; a size stored before that is in the
// file first.
TEST(DownloadSizeStore, ReadsTheFilesAgainWhenTheContainerIsSetAgain) {
    const QString folder = QDir(Container::caches()).filePath("HSCache/again");
    QDir().mkpath(folder);
    const QString list = QDir(folder).filePath("totalLength.plist");
    ASSERT_TRUE(PropertyList::writeFile(list, QVariantMap{{"a.pdf", qint64(100)}}));
    EXPECT_EQ(QX_DownloadSizeStore::sizeOf(folder, "a.pdf"), 100u);
    QX_DownloadSizeStore::setSize(folder, "b.pdf", 200);
    QX_DownloadSizeStore::flush();
    ASSERT_TRUE(PropertyList::writeFile(list, QVariantMap{{"a.pdf", qint64(300)}}));
    EXPECT_EQ(QX_DownloadSizeStore::sizeOf(folder, "a.pdf"), 100u) << "read once, then kept";

    QX_DownloadSizeStore::setSize(folder, "c.pdf", 400);
    Container::setHome(Sandbox::homePath());
    EXPECT_EQ(QX_DownloadSizeStore::sizeOf(folder, "a.pdf"), 100u) << "the pending write went first";
    EXPECT_EQ(QX_DownloadSizeStore::sizeOf(folder, "c.pdf"), 400u);
    ASSERT_TRUE(PropertyList::writeFile(list, QVariantMap{{"a.pdf", qint64(300)}}));
    Container::setHome(Sandbox::homePath());
    EXPECT_EQ(QX_DownloadSizeStore::sizeOf(folder, "a.pdf"), 300u);
    EXPECT_EQ(QX_DownloadSizeStore::sizeOf(folder, "c.pdf"), 0u);
}

// Local names come from the whole address: nothing the server chooses can name the folder, its
// parent or the size list, and the escaped and unescaped spellings of one address agree.
TEST_F(DonwloadManagerTest, LocalNamesComeFromTheWholeAddress) {
    const QString reserved = QX_DownloadSizeStore::kFileName;
    const char *addresses[] = {"http://h/x/..", "http://h/x/.", "http://h/x/", "http://h/totalLength.plist",
                               "http://h/a/../../b", "http://h/%2E%2E", "http://h/a.p%2Fdf", "http://h/x.PDF?y=1#z",
                               "http://h/a b/课件.pdf"};
    QSet<QString> names;
    for (const char *address : addresses) {
        const QString name = QX_DonwloadManager::localFileName(t(address));
        SCOPED_TRACE(address);
        EXPECT_FALSE(name.isEmpty());
        EXPECT_NE(name, ".");
        EXPECT_NE(name, "..");
        EXPECT_NE(name, reserved);
        EXPECT_FALSE(name.contains('/'));
        EXPECT_EQ(QFileInfo(QX_DonwloadManager::localFilePath(t(address))).absolutePath(),
                  QFileInfo(QX_DonwloadManager::cacheDirectory() + "/x").absolutePath());
        names.insert(name);
    }
    EXPECT_EQ(names.size(), int(std::size(addresses)));
    EXPECT_TRUE(QX_DonwloadManager::localFileName("http://h/x.PDF?y=1#z").endsWith(".PDF"));
    EXPECT_TRUE(QX_DonwloadManager::localFileName(t("http://h/a b/课件.pdf")).endsWith(".pdf"));
    EXPECT_EQ(QX_DonwloadManager::localFileName(t("http://h/a b/课件.pdf")),
              QX_DonwloadManager::localFileName("http://h/a%20b/%E8%AF%BE%E4%BB%B6.pdf"));
    EXPECT_EQ(QX_DonwloadManager::localFileName(""), "");
    EXPECT_EQ(QX_DonwloadManager::localFileName("/tmp/x/.."), "");
    EXPECT_EQ(QX_DonwloadManager::localFileName("/tmp/x/totalLength.plist"), "");
}

// Asked in turns, as rows of several files are painted, each address keeps its own name (the
// last name asked for is kept, and must not answer for another address).
TEST_F(DonwloadManagerTest, EachAddressAskedInTurnKeepsItsOwnName) {
    const struct {
        const char *address;
        const char *name;
    } cases[] = {
        {"http://h/a.pdf", "99f9fce192fbccf3fde0e2e278f6cf095bacdfa9.pdf"},
        {"http://h/b.pdf", "a998ec4e99e424c8eb4f9a4935a168f1826a5a90.pdf"},
        {"http://h/a.pdf", "99f9fce192fbccf3fde0e2e278f6cf095bacdfa9.pdf"},
        {"", ""},
        {"http://h/a.pdf", "99f9fce192fbccf3fde0e2e278f6cf095bacdfa9.pdf"},
        {"/tmp/x/b.pdf", "b.pdf"},
        {"http://h/a b/课件.pdf", "b78dbc505cd6cbbea45c5aa0dfe2740b136db297.pdf"},
        {"http://h/a%20b/%E8%AF%BE%E4%BB%B6.pdf", "b78dbc505cd6cbbea45c5aa0dfe2740b136db297.pdf"},
        {"http://h/b.pdf", "a998ec4e99e424c8eb4f9a4935a168f1826a5a90.pdf"},
        {"http://h/b.pdf", "a998ec4e99e424c8eb4f9a4935a168f1826a5a90.pdf"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(QX_DonwloadManager::localFileName(QString::fromUtf8(c.address)), QString::fromLatin1(c.name));
        EXPECT_EQ(QX_DonwloadManager::localFilePath(QString::fromUtf8(c.address)),
                  *c.name ? QX_DonwloadManager::cacheDirectory() + "/" + c.name : QString());
    }
}

TEST_F(DonwloadManagerTest, DeletingAMissingFileReportsNoAndTheSizeEntryStays) {
    const QByteArray data = downloadSample(500, 'd');
    server_.onFile(kDownloadFilesModule, "gone.pdf", data);
    const QString address = url("gone.pdf");
    QX_DonwloadManager manager;
    int answers = 0;
    bool removed = true;
    manager.deleteLocalFileWithFilePath(address, [&](bool r) {
        ++answers;
        removed = r;
    });
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(removed);

    DownloadLog log;
    start(manager, address, log);
    ASSERT_TRUE(waitForEnd(log));
    manager.deleteLocalFileWithFilePath(address, [&](bool r) { removed = r; });
    EXPECT_TRUE(removed);
    EXPECT_FALSE(QFileInfo::exists(QX_DonwloadManager::localFilePath(address)));
    EXPECT_EQ(manager.fileTotalLength(address), 500u);
    EXPECT_EQ(manager.progress(address), 0.0);
    manager.deleteLocalFileWithFilePath(address, [&](bool r) { removed = r; });
    EXPECT_FALSE(removed);
}

TEST(DonwloadManagerSizes, SizeTexts) {
    const std::pair<QVariant, const char *> cases[] = {
        {QVariant(512), "0.50KB"},
        {QVariant(2048), "2.00KB"},
        {QVariant(QStringLiteral("1572864")), "1.50MB"},
        {QVariant(qint64(3221225472LL)), "3.00G"},
        {QVariant(0), ""},
        {QVariant(QStringLiteral("abc")), ""},
        {QVariant(1024 * 1024), ""},
        {QVariant(QStringLiteral(" 2048 bytes")), "2.00KB"},
    };
    for (const auto &[size, text] : cases) {
        EXPECT_EQ(QX_DonwloadManager::getFileSize(size), t(text)) << size.toString().toStdString();
    }
}

// Downloads are kept per user: another user of the phone neither sees them nor finds them
// complete.
TEST_F(DonwloadManagerTest, EachUserHasTheirOwnFolder) {
    const QByteArray data = downloadSample(600, 'u');
    server_.onFile(kDownloadFilesModule, "mine.pdf", data);
    const QString address = url("mine.pdf");
    QX_DonwloadManager manager;
    DownloadLog log;
    const auto record = start(manager, address, log);
    ASSERT_TRUE(waitForEnd(log));
    EXPECT_TRUE(record->downLoadPath.startsWith(QDir(Container::caches()).filePath("HSCache/10001/")));
    EXPECT_TRUE(manager.isCompletion(address));
    session_->idUser = "10002";
    EXPECT_FALSE(manager.isCompletion(address));
    EXPECT_EQ(manager.progress(address), 0.0);
    EXPECT_FALSE(QFileInfo::exists(QX_DonwloadManager::localFilePath(address)));
    session_->idUser = "10001";
    EXPECT_TRUE(manager.isCompletion(address));
}
