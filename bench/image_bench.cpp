// Pictures loaded through the image loader as the views of a list ask for them, all at once, from a
// loopback web server (cold: nothing cached) or from the disk cache (as after a start): the time
// until every one has arrived and the processor time of every thread it took, the main thread's
// longest stall meanwhile (and its own processor time in it), and the memory. Sixteen
// PNGs of 5600 x 5600 (about 100 KB each, 120 MB each decoded whole) as sixteen cards name them;
// and sixty ordinary pictures (avatars of 160 x 160, photos of 640 x 480).
#include "platform/foundation/Container.h"
#include "platform/net/ImageLoader.h"
#include "tools/devserver/lib/LoopbackServer.h"

#include "BenchRun.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QPixmapCache>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <ctime>

namespace {

constexpr int kImageBenchHugeCount = 16;
constexpr int kImageBenchOrdinaryCount = 60;

QByteArray imageBenchEncoded(const QImage &image, const char *format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A picture of one colour with a diagonal line, as Qt writes it.
QByteArray imageBenchPicture(QSize size, const char *format, QRgb colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    for (int i = 0; i < std::min(size.width(), size.height()); ++i) {
        image.setPixel(i, i, qRgb(200, 30, 30));
    }
    return imageBenchEncoded(image, format);
}

struct ImageBenchPictures {
    QByteArray huge = imageBenchPicture({5600, 5600}, "png", qRgb(255, 255, 255));
    QByteArray avatar = imageBenchPicture({160, 160}, "png", qRgb(40, 120, 200));
    QByteArray photo = imageBenchPicture({640, 480}, "jpeg", qRgb(90, 160, 60));
};

const ImageBenchPictures &imageBenchPictures() {
    static const ImageBenchPictures pictures;
    return pictures;
}

LoopbackServer &imageBenchServer() {
    static LoopbackServer *server = [] {
        (void)imageBenchPictures();
        auto *s = new LoopbackServer;
        s->setFallback([](const LoopbackServer::Request &request) {
            const ImageBenchPictures &pictures = imageBenchPictures();
            LoopbackServer::Reply reply;
            reply.contentType = request.endpoint.endsWith(QLatin1String(".jpg")) ? "image/jpeg" : "image/png";
            reply.body = request.endpoint.startsWith(QLatin1String("huge")) ? pictures.huge
                         : request.endpoint.startsWith(QLatin1String("avatar")) ? pictures.avatar
                                                                                : pictures.photo;
            return reply;
        });
        s->start();
        return s;
    }();
    return *server;
}

QTemporaryDir &imageBenchHome() {
    static QTemporaryDir home;
    return home;
}

QList<QUrl> imageBenchAddresses(bool huge) {
    QList<QUrl> addresses;
    const QString base = imageBenchServer().moduleUrl(QStringLiteral("img"));
    const int count = huge ? kImageBenchHugeCount : kImageBenchOrdinaryCount;
    for (int i = 0; i < count; ++i) {
        const QString name = huge ? QStringLiteral("huge%1.png").arg(i)
                             : i % 3 == 0 ? QStringLiteral("photo%1.jpg").arg(i)
                                          : QStringLiteral("avatar%1.png").arg(i);
        addresses << QUrl(base + name);
    }
    return addresses;
}

struct ImageBenchRun {
    double ms = 0;
    double longestStallMs = 0;
    double longestStallCpuMs = 0;  // the main thread's own processor time in its busiest tick
    int failed = 0;
};

// The whole process's processor time (every thread), in milliseconds.
double imageBenchProcessCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000 + double(now.tv_nsec) / 1e6;
}

qint64 imageBenchThreadCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Every address asked for at once; the event loop runs until each has arrived. A timer of 1 ms on
// the main thread measures the longest time it could not tick.
ImageBenchRun imageBenchLoadAll(const QList<QUrl> &addresses) {
    ImageBenchRun run;
    QEventLoop loop;
    int pending = int(addresses.size());
    QElapsedTimer sinceTick;
    qint64 longestGapNs = 0;
    qint64 cpuAtTick = imageBenchThreadCpuNs();
    qint64 longestCpuNs = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestGapNs = std::max(longestGapNs, sinceTick.nsecsElapsed());
        sinceTick.restart();
        const qint64 cpu = imageBenchThreadCpuNs();
        longestCpuNs = std::max(longestCpuNs, cpu - cpuAtTick);
        cpuAtTick = cpu;
    });
    QElapsedTimer timer;
    timer.start();
    sinceTick.start();
    cpuAtTick = imageBenchThreadCpuNs();
    ticker.start();
    for (const QUrl &address : addresses) {
        ImageLoader::shared().load(address, [&](const QPixmap &image, const QUrl &) {
            run.failed += image.isNull() ? 1 : 0;
            if (--pending == 0) {
                loop.quit();
            }
        });
    }
    if (pending > 0) {
        loop.exec();
    }
    longestGapNs = std::max(longestGapNs, sinceTick.nsecsElapsed());
    longestCpuNs = std::max(longestCpuNs, imageBenchThreadCpuNs() - cpuAtTick);
    ticker.stop();
    run.ms = double(timer.nsecsElapsed()) / 1e6;
    run.longestStallMs = std::max(0.0, double(longestGapNs) / 1e6 - 1.0);
    run.longestStallCpuMs = double(longestCpuNs) / 1e6;
    return run;
}

// Arguments: 0 huge / 1 ordinary; 0 from the web server / 1 from the disk cache.
void BM_PicturesThroughTheLoader(benchmark::State &state) {
    Container::setHome(imageBenchHome().path());
    const bool huge = state.range(0) == 0;
    const bool fromDisk = state.range(1) == 1;
    const QList<QUrl> addresses = imageBenchAddresses(huge);
    ImageLoader &loader = ImageLoader::shared();
    ImageLoader::reset();
    loader.removeAll();
    if (fromDisk && imageBenchLoadAll(addresses).failed > 0) {
        state.SkipWithError("the pictures did not load");
        return;
    }
    double longestStall = 0;
    double longestStallCpu = 0;
    qint64 peakGrowthKiB = 0;
    qint64 keptKiB = 0;
    double totalMs = 0;
    double processCpuMs = 0;
    for (auto _ : state) {
        ImageLoader::reset();
        if (!fromDisk) {
            loader.removeAll();
        }
        // As after a start: nothing decoded is kept anywhere (Qt keeps the files a pixmap loaded).
        QPixmapCache::clear();
        benchResetPeakMemory();
        const qint64 before = benchStatusKiB("VmRSS:");
        const double cpuBefore = imageBenchProcessCpuMs();
        const ImageBenchRun run = imageBenchLoadAll(addresses);
        processCpuMs += imageBenchProcessCpuMs() - cpuBefore;
        peakGrowthKiB = std::max(peakGrowthKiB, benchStatusKiB("VmHWM:") - before);
        keptKiB = std::max(keptKiB, benchStatusKiB("VmRSS:") - before);
        if (run.failed > 0) {
            state.SkipWithError("a picture did not load");
            break;
        }
        longestStall = std::max(longestStall, run.longestStallMs);
        longestStallCpu = std::max(longestStallCpu, run.longestStallCpuMs);
        totalMs += run.ms;
        state.SetIterationTime(run.ms / 1000);
    }
    ImageLoader::reset();
    const double iterations = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["per_picture_ms"] = totalMs / iterations / double(addresses.size());
    state.counters["per_picture_cpu_ms"] = processCpuMs / iterations / double(addresses.size());
    state.counters["longest_stall_ms"] = longestStall;
    state.counters["longest_stall_cpu_ms"] = longestStallCpu;
    state.counters["peak_growth_mb"] = double(peakGrowthKiB) / 1024;
    state.counters["kept_mb"] = double(keptKiB) / 1024;
}
BENCHMARK(BM_PicturesThroughTheLoader)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"ordinary", "disk"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchIterations(3));

}  // namespace
