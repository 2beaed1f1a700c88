// Ten files of 20 MiB downloaded at once over loopback, through the resource downloader (the file
// rows' manager: per-user hashed store, size list, progress records) and through the platform's
// bare streaming task, in the same run. The goal is at least 0.9 of the bare task's throughput,
// with memory that does not grow with the files.
#include "core/AppDelegate.h"
#include "platform/foundation/Container.h"
#include "platform/net/DownloadTask.h"
#include "platform/ui/Application.h"
#include "schedule/resources/QX_DonwloadManager.h"
#include "tools/devserver/lib/LoopbackServer.h"

#include "BenchRun.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

// A 64-bit type keeps byte sizes built from it in 64-bit arithmetic; 20 of these make the
// 20,971,520 bytes of one sample.
constexpr qint64 kDetailBenchMiB = 1024 * 1024;
constexpr int kDetailBenchFiles = 10;
constexpr int kDetailBenchFileMiB = 20;

// Created at the first call and shared by the samples, the bare tasks' output and the app home;
// the folder is deleted when the static is destroyed at program exit.
QTemporaryDir &detailBenchDir() {
    static QTemporaryDir dir;
    return dir;
}

// The seed is the index plus one, so each file has its own content and the same index gives the
// same bytes in every run.
QString detailBenchSample(int index) {
    const QString path = detailBenchDir().filePath(QStringLiteral("sample-%1.bin").arg(index));
    // Only a file of exactly the full size is reused; a missing or partly written one is made
    // again.
    if (QFileInfo(path).size() == kDetailBenchFileMiB * kDetailBenchMiB) {
        return path;
    }
    QByteArray block(kDetailBenchMiB, '\0');
    QRandomGenerator generator(quint32(index + 1));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        for (int i = 0; i < kDetailBenchFileMiB; ++i) {
            // One MiB is 262,144 words of four bytes, so the whole block is refilled. The
            // generator carries on from its last state, so the blocks of a file differ.
            generator.fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
            file.write(block);
        }
    }
    return path;
}

// Built and started at the first call, then kept for the whole process, so both kinds of run meet
// the same server.
LoopbackServer &detailBenchServer() {
    static LoopbackServer *server = [] {
        auto *s = new LoopbackServer;
        s->setFallback([](const LoopbackServer::Request &request) {
            // The part before the first dot is the sample number: 3.bin gives 3. A name that is no
            // number gives 0, the first sample.
            const int index = request.endpoint.section(QLatin1Char('.'), 0, 0).toInt();
            LoopbackServer::FileServing serving;
            serving.chunkBytes = 256 * 1024;
            return LoopbackServer::fileReply(request, detailBenchSample(index), "application/octet-stream", serving);
        });
        s->start();
        return s;
    }();
    return *server;
}

QString detailBenchUrl(int index) {
    return detailBenchServer().moduleUrl(QStringLiteral("files")) + QString::number(index) + QStringLiteral(".bin");
}

// Ten bare streaming tasks at once; milliseconds, or -1 when one failed.
double detailBenchBareTasks() {
    // The last run's files are removed before the timer starts, so clearing them costs no measured
    // time.
    const QString folder = detailBenchDir().filePath(QStringLiteral("bare"));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QEventLoop loop;
    int pending = kDetailBenchFiles;
    bool failed = false;
    // Declared after the loop, the counter and the flag, so the tasks are destroyed before the
    // variables their callbacks hold by reference.
    std::vector<std::unique_ptr<DownloadTask>> tasks;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kDetailBenchFiles; ++i) {
        auto task = std::make_unique<DownloadTask>(detailBenchUrl(i), QDir(folder).filePath(QString::number(i)));
        task->setProgressHandler([](const DownloadTask::Progress &) {});
        // Failures count down too, so one bad download cannot keep the loop waiting; the tenth
        // completion ends it.
        task->setCompletion([&](DownloadTask::Error error) {
            failed = failed || error != DownloadTask::Error::None;
            if (--pending == 0) {
                loop.quit();
            }
        });
        task->resume();
        tasks.push_back(std::move(task));
    }
    // A quit before exec has no effect, so the last completion has to arrive from within this
    // loop.
    loop.exec();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    return failed ? -1 : ms;
}

// Ten downloads through the file rows' manager at once; milliseconds, or -1 when one failed.
double detailBenchManagers() {
    // Emptied before timing, so no file finished in an earlier iteration is there to be found
    // instead of downloaded.
    QDir(QX_DonwloadManager::cacheDirectory()).removeRecursively();
    QEventLoop loop;
    int pending = kDetailBenchFiles;
    bool failed = false;
    std::vector<std::unique_ptr<QX_DonwloadManager>> managers;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kDetailBenchFiles; ++i) {
        auto manager = std::make_unique<QX_DonwloadManager>();
        auto record = std::make_shared<QX_MPSessionEntity>();
        record->downLoadPath = detailBenchUrl(i);
        manager->setMpSessionModel(record);
        manager->downLoad(
            detailBenchUrl(i), [](double, double, double) {},
            [&](int state, const QString &) {
                // Other states pass through this callback as well; only the two final ones may
                // lower the counter.
                if (state == QX_MPSessionEntity::kComplete || state == QX_MPSessionEntity::kFailed) {
                    failed = failed || state == QX_MPSessionEntity::kFailed;
                    if (--pending == 0) {
                        loop.quit();
                    }
                }
            },
            QX_MPSessionEntity::kRunning);
        managers.push_back(std::move(manager));
    }
    loop.exec();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    // After the clock is read, each manager is asked again about its own URL, so a reported
    // completion that the manager does not confirm fails the run.
    for (int i = 0; i < kDetailBenchFiles; ++i) {
        if (!managers[size_t(i)]->isCompletion(detailBenchUrl(i))) {
            failed = true;
        }
    }
    return failed ? -1 : ms;
}

constexpr double kDetailBenchTotalMiB = double(kDetailBenchFiles) * kDetailBenchFileMiB;

// Each iteration runs both, in turns first (so neither always meets a warmer server): the time
// counted is the manager's, the counters give both throughputs and their ratio.
void BM_TenDownloadsManagerVsBareTask(benchmark::State &state) {
    double bareMs = 0;
    double managerMs = 0;
    // Growth is kept as the largest of all iterations, not as a sum.
    qint64 bareGrowth = 0;
    qint64 managerGrowth = 0;
    bool bareFirst = true;
    for (auto _ : state) {
        double bare = 0;
        double managed = 0;
        auto runBare = [&] {
            // The peak is reset before the current size is read, so the difference belongs to this
            // run: 60,000 KiB before and a peak of 75,000 gives 15,000. The server lives in this
            // process, so its memory is included.
            benchResetPeakMemory();
            const qint64 before = benchStatusKiB("VmRSS:");
            bare = detailBenchBareTasks();
            bareGrowth = std::max(bareGrowth, benchStatusKiB("VmHWM:") - before);
        };
        auto runManager = [&] {
            benchResetPeakMemory();
            const qint64 before = benchStatusKiB("VmRSS:");
            managed = detailBenchManagers();
            managerGrowth = std::max(managerGrowth, benchStatusKiB("VmHWM:") - before);
        };
        if (bareFirst) {
            runBare();
            runManager();
        } else {
            runManager();
            runBare();
        }
        bareFirst = !bareFirst;
        // Leaving before the sums are updated keeps the -1 of a failed run out of the totals.
        if (bare < 0 || managed < 0) {
            state.SkipWithError("download failed");
            break;
        }
        bareMs += bare;
        managerMs += managed;
        // The library expects seconds, hence the division of milliseconds by 1000.
        state.SetIterationTime(managed / 1000);
    }
    const double iterations = double(state.iterations());
    // Without a completed iteration the sums are zero, and the divisions below must not run.
    if (iterations > 0 && bareMs > 0 && managerMs > 0) {
        // With 6 iterations of 200 MiB in 3,000 ms altogether, this gives 400 MiB/s; a manager
        // total of 3,200 ms gives 375, a ratio of about 0.94.
        const double bareMiBps = kDetailBenchTotalMiB * iterations / (bareMs / 1000);
        const double managerMiBps = kDetailBenchTotalMiB * iterations / (managerMs / 1000);
        state.counters["bare_MiB_per_s"] = bareMiBps;
        state.counters["manager_MiB_per_s"] = managerMiBps;
        state.counters["manager_vs_bare"] = managerMiBps / bareMiBps;
        state.counters["bare_peak_rss_growth_MiB"] = double(bareGrowth) / 1024;
        state.counters["manager_peak_rss_growth_MiB"] = double(managerGrowth) / 1024;
    }
    // The byte rate is worked out against the manual time, so it describes the manager's downloads
    // only.
    state.SetBytesProcessed(state.iterations() * qint64(kDetailBenchTotalMiB * kDetailBenchMiB));
}
BENCHMARK(BM_TenDownloadsManagerVsBareTask)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(benchIterations(6));

}  // namespace

int main(int argc, char **argv) {
    // Widgets without a display, as every benchmark program runs.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        // Set only when the caller chose no platform, and before QApplication, which reads it
        // while being constructed.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    Container::setHome(detailBenchDir().filePath(QStringLiteral("home")));
    AppDelegate session;
    session.idUser = QStringLiteral("10001");
    Application::shared().setDelegate(&session);
    // All samples are written up front; during the runs the server's handler then only checks
    // their size, and generating 200 MiB is not timed.
    for (int i = 0; i < kDetailBenchFiles; ++i) {
        detailBenchSample(i);
    }
    // One small run first, so the network stack's one-time set-up is not counted.
    detailBenchBareTasks();
    const int status = runBenchmarks(argc, argv);
    // The delegate is a local of main, so the application lets go of it before it is destroyed.
    Application::shared().setDelegate(nullptr);
    return status;
}
