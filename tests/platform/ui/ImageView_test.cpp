#include "Pictures.h"
#include "RawReplyServer.h"
#include "TestServer.h"
#include "Ui.h"
#include "platform/foundation/Clock.h"
#include "platform/net/ImageLoader.h"
#include "platform/ui/ImageView.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <atomic>
#include <memory>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// A small PNG made here: 8 x 6 red pixels.
QByteArray redPng() {
    QImage image(8, 6, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A picture longer than any the app shows: an uncompressed bitmap of 2700 x 2700 (about 21 MB).
QByteArray hugeBitmap() {
    QImage image(2700, 2700, QImage::Format_RGB888);
    image.fill(Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// Answers every request with a picture's start and then bytes without end, without a length, as
// fast as the client takes them, up to kLimit; counts what it sent before the client went.
class EndlessReplyServer {
public:
    static constexpr qint64 kLimit = 256LL * 1024 * 1024;
    EndlessReplyServer() {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket *socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    if (!socket->property("answered").toBool() && socket->readAll().contains("\r\n\r\n")) {
                        socket->setProperty("answered", true);
                        socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/bmp\r\nConnection: close\r\n\r\n" +
                                      hugeBitmap().left(64));
                        more(socket);
                    }
                });
                QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket] { more(socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, [this] { ended_ = true; });
            }
        });
    }
    [[nodiscard]] QString url() const { return QStringLiteral("http://127.0.0.1:%1/endless.bmp").arg(server_.serverPort()); }
    [[nodiscard]] qint64 sent() const { return sent_; }
    [[nodiscard]] bool ended() const { return ended_; }

private:
    void more(QTcpSocket *socket) {
        if (socket->state() != QAbstractSocket::ConnectedState || socket->bytesToWrite() > kChunk) {
            return;
        }
        if (sent_ >= kLimit) {
            socket->disconnectFromHost();
            return;
        }
        sent_ += socket->write(QByteArray(kChunk, '\x5a'));
    }
    static constexpr int kChunk = 256 * 1024;
    QTcpServer server_;
    qint64 sent_ = 0;
    bool ended_ = false;
};

// The most the kernel may hold of one loopback connection: its receiving and its sending socket's
// largest buffers (the third figure of tcp_rmem and tcp_wmem), 8 MB where they cannot be read.
qint64 largestSocketBuffers() {
    qint64 total = 0;
    for (const char *path : {"/proc/sys/net/ipv4/tcp_rmem", "/proc/sys/net/ipv4/tcp_wmem"}) {
        QFile file(QString::fromLatin1(path));
        const QList<QByteArray> figures =
            file.open(QIODevice::ReadOnly) ? file.readAll().simplified().split(' ') : QList<QByteArray>();
        total += figures.size() == 3 ? figures.at(2).toLongLong() : 4 * 1024 * 1024;
    }
    return total;
}

QPixmap bluePlaceholder() {
    QPixmap pix(2, 2);
    pix.fill(Qt::blue);
    return pix;
}

class ImageViewTest : public ::testing::Test {
protected:
    ImageViewTest() {
        server.on("img", "red.png", redPng(), 200, "image/png");
        view.resize(40, 30);
        view.show();
    }
    QString url(const QString &name) const { return server.baseUrl() + "/img/" + name; }
    // Loads `name` into the view with the placeholder; waits until loading ends; the image the
    // completion got.
    QPixmap loadAndWait(const QString &name) {
        QPixmap got;
        bool done = false;
        view.setImageWithURL(url(name), bluePlaceholder(), [&](const QPixmap &image) {
            got = image;
            done = true;
        });
        ui::waitFor([&] { return done; }, 5000, "image load of " + name);
        return got;
    }

    TestServer server;
    ImageView view;
    ImageLoader &loader = ImageLoader::shared();
};

TEST_F(ImageViewTest, PlaceholderShowsUntilTheImageArrivesThenBothCachesHoldIt) {
    bool done = false;
    view.setImageWithURL(url("red.png"), bluePlaceholder(), [&](const QPixmap &) { done = true; });
    // Nothing is delivered inside the call: the placeholder shows while the request runs.
    EXPECT_TRUE(view.isLoading());
    EXPECT_EQ(view.image().size(), QSize(2, 2));
    EXPECT_EQ(view.image().toImage().pixelColor(0, 0), QColor(Qt::blue));

    ASSERT_TRUE(ui::waitFor([&] { return done; }));
    EXPECT_FALSE(view.isLoading());
    EXPECT_EQ(view.image().size(), QSize(8, 6));
    EXPECT_EQ(view.image().toImage().pixelColor(3, 3), QColor(Qt::red));
    ASSERT_TRUE(server.waitUntilAllArrived());
    EXPECT_EQ(server.requests("img", "red.png").size(), 1);

    EXPECT_GT(loader.diskSize(), 0);
    EXPECT_EQ(loader.diskCount(), 1);
    EXPECT_TRUE(QFileInfo::exists(loader.cachePathForURL(QUrl(url("red.png")))));
    EXPECT_EQ(loader.memoryCount(), 1);

    // Memory cleared: the disk copy still serves a second view, without a request: decoded off the
    // main thread, the placeholder showing meanwhile.
    loader.clearMemory();
    EXPECT_EQ(loader.memoryCount(), 0);
    ImageView second;
    second.setImageWithURL(url("red.png"), bluePlaceholder());
    EXPECT_TRUE(second.isLoading());
    EXPECT_EQ(second.image().size(), QSize(2, 2));
    ASSERT_TRUE(ui::waitFor([&] { return !second.isLoading(); }, 5000, "the disk copy decoded"));
    EXPECT_EQ(second.image().size(), QSize(8, 6));
    EXPECT_EQ(loader.memoryCount(), 1);
    EXPECT_EQ(server.requests("img", "red.png").size(), 1);

    // Everything removed: nothing cached anywhere, the next view has to fetch again.
    loader.removeAll();
    loader.clearMemory();
    EXPECT_EQ(loader.diskSize(), 0);
    EXPECT_EQ(loader.diskCount(), 0);
    EXPECT_TRUE(loader.cachedImage(QUrl(url("red.png"))).isNull());
    EXPECT_EQ(loadAndWait("red.png").size(), QSize(8, 6));
    ASSERT_TRUE(server.waitUntilAllArrived());
    EXPECT_EQ(server.requests("img", "red.png").size(), 2);
}

TEST_F(ImageViewTest, FailedLoadsKeepThePlaceholderAndCacheNothing) {
    server.on("img", "missing.png", QByteArray("{}"), 404);
    server.on("img", "text.png", QByteArray("not an image"), 200, "image/png");
    for (const QString name : {"missing.png", "text.png"}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(loadAndWait(name).isNull());
        EXPECT_FALSE(view.isLoading());
        EXPECT_EQ(view.image().size(), QSize(2, 2));
    }
    bool refusedDone = false;
    view.setImageWithURL(QString("not a url"), bluePlaceholder(), [&](const QPixmap &image) {
        EXPECT_TRUE(image.isNull());
        refusedDone = true;
    });
    ASSERT_TRUE(ui::waitFor([&] { return refusedDone; }));
    EXPECT_EQ(loader.diskCount(), 0);
    EXPECT_EQ(loader.memoryCount(), 0);
}

TEST_F(ImageViewTest, SimultaneousLoadsShareOneRequestAndALaterUrlWins) {
    int calls = 0;
    QPixmap first;
    QPixmap second;
    loader.load(QUrl(url("red.png")), [&](const QPixmap &p, const QUrl &) { first = p; ++calls; });
    loader.load(QUrl(url("red.png")), [&](const QPixmap &p, const QUrl &) { second = p; ++calls; });
    ASSERT_TRUE(ui::waitFor([&] { return calls == 2; }));
    EXPECT_EQ(first.size(), QSize(8, 6));
    EXPECT_EQ(second.size(), QSize(8, 6));
    ASSERT_TRUE(server.waitUntilAllArrived());
    EXPECT_EQ(server.requests("img", "red.png").size(), 1);

    // The view's first request is replaced by setImage before it is answered: its answer is
    // ignored and its completion never runs.
    loader.removeAll();
    loader.clearMemory();
    bool staleCompletion = false;
    view.setImageWithURL(url("red.png"), bluePlaceholder(), [&](const QPixmap &) { staleCompletion = true; });
    QPixmap own(5, 5);
    own.fill(Qt::green);
    view.setImage(own);
    ASSERT_TRUE(ui::waitFor([&] { return loader.diskCount() == 1; }));
    ui::processEvents();
    EXPECT_FALSE(staleCompletion);
    EXPECT_EQ(view.image().size(), QSize(5, 5));
}

TEST_F(ImageViewTest, AnAwaitedImageShowsOnlyWhileItsTicketIsTheLatestRequest) {
    QPixmap green(5, 5);
    green.fill(Qt::green);
    QPixmap yellow(7, 7);
    yellow.fill(Qt::yellow);
    struct TicketCase {
        const char *what;
        std::function<void()> replace;  // empty: nothing replaces the request
        bool shown;
    };
    const TicketCase cases[] = {
        {"kept", {}, true},
        {"replaced by an image", [&] { view.setImage(yellow); }, false},
        {"replaced by a later ticket", [&] { (void)view.awaitImage(); }, false},
        {"replaced by an address", [&] { view.setImageWithURL(url("red.png"), bluePlaceholder()); }, false},
    };
    for (const TicketCase &c : cases) {
        view.setImage({});
        const quint64 ticket = view.awaitImage(bluePlaceholder());
        EXPECT_TRUE(view.isLoading()) << c.what;
        EXPECT_EQ(view.image().size(), QSize(2, 2)) << c.what << ": the placeholder meanwhile";
        if (c.replace) c.replace();
        EXPECT_EQ(view.fulfilImage(ticket, green), c.shown) << c.what;
        EXPECT_EQ(view.image().size() == QSize(5, 5), c.shown) << c.what;
    }
    // A null picture ends the wait and keeps the placeholder.
    const quint64 ticket = view.awaitImage(bluePlaceholder());
    EXPECT_TRUE(view.fulfilImage(ticket, QPixmap()));
    EXPECT_FALSE(view.isLoading());
    EXPECT_EQ(view.image().size(), QSize(2, 2));
    // The replaced address load ends here, not in the next test.
    ASSERT_TRUE(ui::waitFor([&] { return loader.diskCount() == 1; }, 5000, "replaced load stored"));
}

// The addresses the views get come from messages, cards and servers: one that names a local file
// is never opened, whatever lies there (a picture, a pipe nobody writes to), and the view keeps its
// placeholder. A reader of the pipe would show here: a writer opened without waiting finds it.
TEST_F(ImageViewTest, LocalFilesAddressesAreNeverOpenedAndKeepThePlaceholder) {
    QTemporaryDir dir;
    const QString picture = dir.filePath("red.png");
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(redPng());
    file.close();
    const QString pipe = dir.filePath("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    std::atomic<bool> watching{true};
    std::atomic<bool> pipeOpened{false};
    std::thread watcher([&] {
        while (watching) {
            const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                pipeOpened = true;
                ::close(fd);  // the reader then meets the pipe's end
            }
            std::this_thread::yield();
        }
    });
    const QString addresses[] = {
        QUrl::fromLocalFile(picture).toString(),
        QStringLiteral("file://") + picture,
        QStringLiteral("FILE://") + picture,
        QStringLiteral("file:") + picture,
        QUrl::fromLocalFile(pipe).toString(),
        picture,
    };
    for (const QString &address : addresses) {
        SCOPED_TRACE(address.toStdString());
        bool done = false;
        QPixmap got;
        view.setImageWithURL(address, bluePlaceholder(), [&](const QPixmap &image) {
            got = image;
            done = true;
        });
        ASSERT_TRUE(ui::waitFor([&] { return done; }, 5000, "the refused load's end"));
        EXPECT_TRUE(got.isNull());
        EXPECT_FALSE(view.isLoading());
        EXPECT_EQ(view.image().size(), QSize(2, 2));
        EXPECT_EQ(view.image().toImage().pixelColor(0, 0), QColor(Qt::blue));
        EXPECT_TRUE(loader.cachedImage(QUrl(address)).isNull());
    }
    watching = false;
    watcher.join();
    EXPECT_FALSE(pipeOpened) << "something opened the pipe to read it";
    EXPECT_EQ(loader.memoryCount(), 0);
    EXPECT_EQ(loader.diskCount(), 0);
}

// A reply longer than any picture the app shows is given up, whether it says its length or turns
// out long as it arrives: the view keeps its placeholder and nothing is cached.
TEST_F(ImageViewTest, AReplyLongerThanAnyPictureKeepsThePlaceholder) {
    const QByteArray huge = hugeBitmap();
    ASSERT_GT(huge.size(), ImageLoader::kMaxImageBytes);
    server.onFile("img", "huge.bmp", huge, {}, "image/bmp");
    RawReplyServer unsaid("HTTP/1.1 200 OK\r\nContent-Type: image/bmp\r\nConnection: close\r\n\r\n" + huge, true);
    for (const QString &address : {url("huge.bmp"), unsaid.url(QStringLiteral("huge.bmp"))}) {
        SCOPED_TRACE(address.toStdString());
        bool done = false;
        QPixmap got;
        view.setImageWithURL(address, bluePlaceholder(), [&](const QPixmap &image) {
            got = image;
            done = true;
        });
        ASSERT_TRUE(ui::waitFor([&] { return done; }, 20000, "the long reply's end"));
        EXPECT_TRUE(got.isNull());
        EXPECT_EQ(view.image().size(), QSize(2, 2));
    }
    EXPECT_EQ(loader.memoryCount(), 0);
    EXPECT_EQ(loader.diskCount(), 0);

    // A reply without end is cut once it is longer than any picture, not read on.
    EndlessReplyServer endless;
    bool done = false;
    view.setImageWithURL(endless.url(), bluePlaceholder(), [&](const QPixmap &image) {
        EXPECT_TRUE(image.isNull());
        done = true;
    });
    ASSERT_TRUE(ui::waitFor([&] { return done && endless.ended(); }, 20000, "the endless reply given up"));
    // What was sent and not read lies in the kernel's buffers of the connection, which grow up to
    // their system limits (32 MB for a receiving socket on some machines): the app read a picture's
    // most and a little more, and the rest stayed there.
    EXPECT_LT(endless.sent(), 2 * ImageLoader::kMaxImageBytes + largestSocketBuffers());
    EXPECT_EQ(view.image().size(), QSize(2, 2));
}

// A picture refused or failed for what it is (bytes that are no picture or a damaged one, one
// larger than any decode may take, a reply longer than any picture) is fetched once in the run,
// however often its row comes back into view: the view shows the placeholder at once. A failure
// of the server is asked again each time.
TEST_F(ImageViewTest, APictureRefusedForWhatItIsIsFetchedOnceAndAServerFailureAgain) {
    const QByteArray huge = hugeBitmap();
    server.on("img", "bomb.png", ui::rgbPng({5600, 5600}, true), 200, "image/png");
    server.on("img", "text.png", QByteArray("not an image"), 200, "image/png");
    server.on("img", "cut.png", redPng().left(60), 200, "image/png");
    server.onFile("img", "huge.bmp", huge, {}, "image/bmp");
    server.on("img", "busy.png", QByteArray("{}"), 503);
    struct RefusedCase {
        const char *name;
        int requests;  // after three views asked in turn
    };
    const RefusedCase cases[] = {
        {"bomb.png", 1}, {"text.png", 1}, {"cut.png", 1}, {"huge.bmp", 1}, {"busy.png", 3},
    };
    for (const RefusedCase &c : cases) {
        SCOPED_TRACE(c.name);
        for (int shown = 0; shown < 3; ++shown) {
            EXPECT_TRUE(loadAndWait(QString::fromLatin1(c.name)).isNull());
            EXPECT_EQ(view.image().size(), QSize(2, 2));
            ASSERT_TRUE(server.waitUntilAllHandled());
        }
        EXPECT_EQ(server.requests("img", QString::fromLatin1(c.name)).size(), c.requests);
        // Known refused: the placeholder at once, nothing asked.
        view.setImageWithURL(url(QString::fromLatin1(c.name)), bluePlaceholder());
        EXPECT_EQ(view.isLoading(), c.requests > 1);
        ASSERT_TRUE(ui::waitFor([&] { return !view.isLoading(); }));
    }
    // A reply too long is too long for a viewer too; a picture refused for the list's views is
    // asked once for a viewer, which may show more of it.
    ImageView viewer;
    viewer.setPictureFit(ImageDecoder::Fit::Zoomed);
    for (const char *name : {"huge.bmp", "bomb.png"}) {
        viewer.setImageWithURL(url(QString::fromLatin1(name)), bluePlaceholder());
        ASSERT_TRUE(ui::waitFor([&] { return !viewer.isLoading(); }, 20000, name));
    }
    ASSERT_TRUE(server.waitUntilAllHandled());
    EXPECT_EQ(server.requests("img", "huge.bmp").size(), 1);
    EXPECT_EQ(server.requests("img", "bomb.png").size(), 2);
    EXPECT_EQ(loader.memoryCount(), 0);
    EXPECT_EQ(loader.diskCount(), 0);
}

// The disk cache's copy of a picture is decoded for the views that wait for it: once they are all
// gone (their rows scrolled away) before its turn comes, it is not decoded at all; a view that
// asks later has it decoded then.
TEST_F(ImageViewTest, ADiskCopyIsNotDecodedOnceItsViewsAreGone) {
    EXPECT_EQ(loadAndWait("red.png").size(), QSize(8, 6));
    loader.clearMemory();
    ui::DecodingThreadsHeld held;
    auto row = std::make_unique<ImageView>();
    row->setImageWithURL(url("red.png"), bluePlaceholder());
    ASSERT_TRUE(ui::waitFor([] { return ImageDecoder::activity().waiting == 1; }));
    row.reset();
    held.release();
    ImageDecoder::waitForDecodes();
    ui::processEvents();
    EXPECT_EQ(loader.memoryCount(), 0);
    EXPECT_EQ(loadAndWait("red.png").size(), QSize(8, 6));
    EXPECT_EQ(loader.memoryCount(), 1);
    ASSERT_TRUE(server.waitUntilAllHandled());
    EXPECT_EQ(server.requests("img", "red.png").size(), 1);
}

// A picture of a few kilobytes may be 5600 x 5600: a list's view gets a screen's worth of it
// (500 x 500 on a screen of 375 x 667), a viewer twice that each way, the memory cache holds
// those, and one that decoding would take a hundred megabytes for keeps the placeholder and is
// kept nowhere. The disk cache's copy is decoded the same way.
TEST_F(ImageViewTest, PicturesAreDecodedAtMostToWhatTheViewShows) {
    server.on("img", "large.png", ui::rgbPng({5600, 5600}, false), 200, "image/png");
    server.on("img", "bomb.png", ui::rgbPng({5600, 5600}, true), 200, "image/png");
    const auto drawn = [](ImageView &shown) { return shown.grab().toImage().pixelColor(shown.width() / 2, shown.height() / 2); };

    EXPECT_EQ(loadAndWait("large.png").size(), QSize(500, 500));
    EXPECT_EQ(view.image().size(), QSize(500, 500));
    EXPECT_EQ(drawn(view), QColor(Qt::white));
    EXPECT_EQ(loader.memoryBytes(), 1000000);
    ImageView viewer;
    viewer.resize(375, 667);
    viewer.setPictureFit(ImageDecoder::Fit::Zoomed);
    viewer.setImageWithURL(url("large.png"), bluePlaceholder());
    ASSERT_TRUE(ui::waitFor([&] { return !viewer.isLoading(); }, 10000, "the viewer's picture"));
    EXPECT_EQ(viewer.image().size(), QSize(1000, 1000));
    EXPECT_EQ(loader.memoryCount(), 2);
    EXPECT_EQ(loader.memoryBytes(), 5000000);

    EXPECT_TRUE(loadAndWait("bomb.png").isNull());
    EXPECT_EQ(view.image().size(), QSize(2, 2));
    EXPECT_EQ(drawn(view), QColor(Qt::blue));
    EXPECT_EQ(loader.memoryCount(), 2);
    EXPECT_EQ(loader.diskCount(), 1);

    // As after a start: only the disk cache holds it.
    loader.clearMemory();
    EXPECT_EQ(loadAndWait("large.png").size(), QSize(500, 500));
    EXPECT_EQ(drawn(view), QColor(Qt::white));
    EXPECT_EQ(loader.memoryBytes(), 1000000);
    ASSERT_TRUE(server.waitUntilAllArrived());
    EXPECT_EQ(server.requests("img", "large.png").size(), 1);
    EXPECT_EQ(server.requests("img", "bomb.png").size(), 1);
}

// The decoded pictures in memory are counted in bytes: 16 viewer pictures of 1000 x 1000 (4 MB
// each) fill the 64 MB, and the 17th puts out the one least recently shown.
TEST_F(ImageViewTest, TheMemoryCacheKeepsToItsBudgetInBytes) {
    server.on("img", "square.png", ui::pngOf({1000, 1000}, Qt::darkGreen), 200, "image/png");
    const auto address = [this](int i) { return QUrl(url("square.png") + QStringLiteral("?n=%1").arg(i)); };
    const auto loadZoomed = [&](int i) {
        QPixmap got;
        bool done = false;
        loader.load(address(i), [&](const QPixmap &image, const QUrl &) {
            got = image;
            done = true;
        }, nullptr, ImageDecoder::Fit::Zoomed);
        EXPECT_TRUE(ui::waitFor([&] { return done; }, 10000, "picture " + QString::number(i)));
        return got;
    };
    for (int i = 0; i < 16; ++i) {
        ASSERT_EQ(loadZoomed(i).size(), QSize(1000, 1000));
    }
    EXPECT_EQ(loader.memoryCount(), 16);
    EXPECT_EQ(loader.memoryBytes(), 64000000);
    // The first shown again: the second is now the least recently used.
    EXPECT_FALSE(loader.cachedImage(address(0), ImageDecoder::Fit::Zoomed).isNull());
    ASSERT_EQ(loadZoomed(16).size(), QSize(1000, 1000));
    EXPECT_EQ(loader.memoryCount(), 16);
    EXPECT_EQ(loader.memoryBytes(), 64000000);
    EXPECT_LE(loader.memoryBytes(), ImageLoader::kMemoryBudgetBytes);
    EXPECT_FALSE(loader.cachedImage(address(0), ImageDecoder::Fit::Zoomed).isNull());
    EXPECT_TRUE(loader.cachedImage(address(1), ImageDecoder::Fit::Zoomed).isNull());
    EXPECT_FALSE(loader.cachedImage(address(2), ImageDecoder::Fit::Zoomed).isNull());
    // A view of a screen's worth is another picture of the same address.
    EXPECT_TRUE(loader.cachedImage(address(2), ImageDecoder::Fit::Screen).isNull());
}

TEST_F(ImageViewTest, RemoveExpiredDropsFilesOlderThanTheLimitByTheClock) {
    ASSERT_EQ(loadAndWait("red.png").size(), QSize(8, 6));
    ASSERT_EQ(loader.diskCount(), 1);
    Clock::setNow(QDateTime::currentDateTimeUtc().addDays(6));
    loader.removeExpired();
    EXPECT_EQ(loader.diskCount(), 1);
    Clock::setNow(QDateTime::currentDateTimeUtc().addDays(8));
    loader.removeExpired();
    EXPECT_EQ(loader.diskCount(), 0);
}

}  // namespace
