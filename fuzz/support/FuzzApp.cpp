#include "FuzzApp.h"

#include "FuzzNetwork.h"
#include "FuzzSuppressions.h"

#include "app/AppWiring.h"
#include "core/AppDelegate.h"
#include "im/QX_EMChatManager.h"
#include "im/QX_EMGroupDB.h"
#include "im/QX_EMIsShieldDB.h"
#include "im/QX_EMMessageExtDB.h"
#include "im/QX_EMUserBookDB.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/DeploymentConfig.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/notify/UserNotificationCenter.h"
#include "platform/ui/Application.h"
#include "schedule/resources/QX_DownloadSizeStore.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>
#include <ctime>
#include <memory>

namespace {

struct FuzzAppState {
    std::unique_ptr<QApplication> app;
    std::unique_ptr<QTemporaryDir> home;
    std::unique_ptr<AppDelegate> session;
};

// Never destroyed: the process ends with libFuzzer's exit(), and the application torn down then,
// after other statics of Qt, would crash on its way out. Only the container is removed.
FuzzAppState &fuzzAppState() {
    static FuzzAppState *state = new FuzzAppState;
    return *state;
}

int g_fuzzArgc = 1;
char g_fuzzArg0[] = "brevanto-fuzz";
char *g_fuzzArgv[] = {g_fuzzArg0, nullptr};

// The container lives in memory where the machine has such a folder: stores are written for
// nearly every input.
QString fuzzTemporaryRoot() {
    const QString shm = QStringLiteral("/dev/shm");
    return QFileInfo(shm).isDir() && QFileInfo(shm).isWritable() ? shm : QDir::tempPath();
}

void fuzzEmptyFolder(const QString &path) {
    QDir dir(path);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir() && !entry.isSymLink()) {
            QDir(entry.absoluteFilePath()).removeRecursively();
        } else {
            QFile::remove(entry.absoluteFilePath());
        }
    }
}

}  // namespace

// The leak suppressions of the project (sanitizers/lsan.supp), also when a target is run by hand.
extern "C" const char *__lsan_default_suppressions() {
    return kFuzzLeakSuppressions;
}

void FuzzApp::start() {
    FuzzAppState &state = fuzzAppState();
    if (state.app) {
        return;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TZ", "Asia/Shanghai");
    tzset();
    // Qt's own warnings about odd input (a malformed URL, an image it cannot read) are expected
    // by the thousand and would drown libFuzzer's output.
    qputenv("QT_LOGGING_RULES", "*=false");
    state.home = std::make_unique<QTemporaryDir>(fuzzTemporaryRoot() + QStringLiteral("/brevanto-fuzz-XXXXXX"));
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        // Qt asks for it at start; a private folder of the run keeps it quiet.
        const QString runtime = state.home->path() + QStringLiteral("-runtime");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    }
    state.app = std::make_unique<QApplication>(g_fuzzArgc, g_fuzzArgv);
    Container::setHome(state.home->path());
    DeploymentConfig::reset();
    DeploymentConfig::load();
    FuzzNetwork::install();
    AppWiring::install();
    state.session = std::make_unique<AppDelegate>();
    std::atexit([] { fuzzAppState().home.reset(); });
}

void FuzzApp::beginInput() {
    start();
    FuzzAppState &state = fuzzAppState();
    Dispatch::reset();
    Clock::useSystemClock();
    FuzzNetwork::reset();
    QX_DownloadSizeStore::forgetLists();
    QX_EMUserBookDB::resetDefaultUserBookDB();
    QX_EMGroupDB::resetDefaultEMGroupDB();
    QX_EMIsShieldDB::resetDefaultEMIsShieldDB();
    QX_EMMessageExtDB::resetDefaultEMMessageExtDB();
    fuzzEmptyFolder(state.home->path());
    UserDefaults::reset();
    NotificationCenter::reset();
    UserNotificationCenter::reset();
    Application::shared().setDelegate(state.session.get());
    AppDelegate &session = *state.session;
    session.idUser = QStringLiteral("12");
    session.myName = QStringLiteral("林晓");
    session.myPortrait = QStringLiteral("http://img.example/12.png");
}

AppDelegate &FuzzApp::session() {
    return *fuzzAppState().session;
}

void FuzzApp::settle(int rounds) {
    int quiet = 0;
    for (int i = 0; i < rounds && quiet < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // A few rounds after the last reply: what its handlers queued runs too.
        quiet = FuzzNetwork::openReplies() == 0 ? quiet + 1 : 0;
    }
}

QString FuzzApp::writeFile(const QString &name, const QByteArray &bytes) {
    const QString path = Container::tmp() + QLatin1Char('/') + name;
    QDir().mkpath(Container::tmp());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(bytes);
    }
    return path;
}
