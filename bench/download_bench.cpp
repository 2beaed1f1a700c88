// A large file over loopback: the streaming download task (to disk, Range, progress) against a
// plain QNetworkAccessManager read of the same file that keeps nothing, and the peak memory the
// task adds, which must not grow with the file.
#include "platform/net/DownloadTask.h"
#include "platform/net/HttpClient.h"
#include "tools/devserver/lib/LoopbackServer.h"

#include "BenchRun.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <map>

namespace {

constexpr qint64 kMiB = 1024 * 1024;

// Sample files by size in MiB, made once per run.
class BenchFiles {
public:
    QString path(int mib) {
        auto found = paths_.find(mib);
        if (found != paths_.end()) {
            return found->second;
        }
        const QString path = dir_.filePath(QStringLiteral("sample-%1.bin").arg(mib));
        QByteArray block(kMiB, '\0');
        QRandomGenerator generator(mib);
        generator.fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            for (int i = 0; i < mib; ++i) {
                block[0] = char(i);
                file.write(block);
            }
        }
        paths_[mib] = path;
        return path;
    }
    QString target() const { return dir_.filePath(QStringLiteral("download.bin")); }

private:
    QTemporaryDir dir_;
    std::map<int, QString> paths_;
};

BenchFiles &benchFiles() {
    static BenchFiles files;
    return files;
}

// Serves /files/<size>.bin from the sample files.
LoopbackServer &benchServer() {
    static LoopbackServer *server = [] {
        auto *s = new LoopbackServer;
        s->setFallback([](const LoopbackServer::Request &request) {
            const int mib = request.endpoint.section(QLatin1Char('.'), 0, 0).toInt();
            LoopbackServer::FileServing serving;
            serving.chunkBytes = 256 * 1024;
            return LoopbackServer::fileReply(request, benchFiles().path(mib), "application/octet-stream",
                                             serving);
        });
        s->start();
        return s;
    }();
    return *server;
}

QString benchUrl(int mib) {
    return benchServer().moduleUrl(QStringLiteral("files")) + QString::number(mib) + QStringLiteral(".bin");
}

void BM_StreamingDownloadTask(benchmark::State &state) {
    const int mib = int(state.range(0));
    const QString url = benchUrl(mib);
    benchFiles().path(mib);
    qint64 peakGrowthKiB = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(benchFiles().target());
        benchResetPeakMemory();
        const qint64 before = benchStatusKiB("VmRSS:");
        state.ResumeTiming();

        QEventLoop loop;
        DownloadTask task(url, benchFiles().target());
        DownloadTask::Error result = DownloadTask::Error::None;
        task.setCompletion([&](DownloadTask::Error error) {
            result = error;
            loop.quit();
        });
        qint64 progressCalls = 0;
        task.setProgressHandler([&](const DownloadTask::Progress &) { ++progressCalls; });
        task.resume();
        loop.exec();

        state.PauseTiming();
        peakGrowthKiB = std::max(peakGrowthKiB, benchStatusKiB("VmHWM:") - before);
        if (result != DownloadTask::Error::None || QFileInfo(benchFiles().target()).size() != mib * kMiB) {
            state.SkipWithError("download failed");
        }
        state.counters["progress_calls"] = double(progressCalls);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * mib * kMiB);
    state.counters["peak_rss_growth_MiB"] = double(peakGrowthKiB) / 1024;
}
BENCHMARK(BM_StreamingDownloadTask)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(benchIterations(3));

// The same file read with a plain GET whose bytes are taken as they come and dropped; the second
// argument bounds the reply's read buffer as the task does (0: Qt's default, unbounded).
void BM_PlainNetworkAccessManagerRead(benchmark::State &state) {
    const int mib = int(state.range(0));
    const qint64 readBuffer = state.range(1);
    const QUrl url(benchUrl(mib));
    benchFiles().path(mib);
    qint64 peakGrowthKiB = 0;
    for (auto _ : state) {
        state.PauseTiming();
        benchResetPeakMemory();
        const qint64 before = benchStatusKiB("VmRSS:");
        state.ResumeTiming();

        QEventLoop loop;
        qint64 received = 0;
        QNetworkReply *reply = HttpClient::sharedManager()->get(QNetworkRequest(url));
        reply->setReadBufferSize(readBuffer);
        QObject::connect(reply, &QNetworkReply::readyRead, [&] { received += reply->readAll().size(); });
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        received += reply->readAll().size();
        reply->deleteLater();

        state.PauseTiming();
        peakGrowthKiB = std::max(peakGrowthKiB, benchStatusKiB("VmHWM:") - before);
        if (received != mib * kMiB) {
            state.SkipWithError("read failed");
        }
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * mib * kMiB);
    state.counters["peak_rss_growth_MiB"] = double(peakGrowthKiB) / 1024;
}
BENCHMARK(BM_PlainNetworkAccessManagerRead)
    ->Args({20, 0})
    ->Args({200, 0})
    ->Args({200, DownloadTask::kReadBufferSize})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(benchIterations(3));

// One small download first, so that the network stack's one-time set-up is not counted as
// memory the first measured download adds.
void warmUpDownloads() {
    QEventLoop loop;
    DownloadTask task(benchUrl(1), benchFiles().target());
    task.setCompletion([&](DownloadTask::Error) { loop.quit(); });
    task.resume();
    loop.exec();
    QFile::remove(benchFiles().target());
}

}  // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    warmUpDownloads();
    return runBenchmarks(argc, argv);
}
