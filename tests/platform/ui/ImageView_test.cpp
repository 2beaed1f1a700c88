#include "TestServer.h"
#include "Ui.h"
#include "platform/foundation/Clock.h"
#include "platform/net/ImageLoader.h"
#include "platform/ui/ImageView.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>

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

    // Memory cleared: the disk copy still serves a second view at once, without a request.
    loader.clearMemory();
    EXPECT_EQ(loader.memoryCount(), 0);
    ImageView second;
    second.setImageWithURL(url("red.png"), bluePlaceholder());
    EXPECT_FALSE(second.isLoading());
    EXPECT_EQ(second.image().size(), QSize(8, 6));
    EXPECT_EQ(loader.memoryCount(), 1);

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
