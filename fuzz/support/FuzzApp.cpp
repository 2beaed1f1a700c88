#include "FuzzApp.h"

#include "FuzzNetwork.h"
#include "FuzzSuppressions.h"

#include "app/AppWiring.h"
#include "core/AppDelegate.h"
#include "core/QX_UserLoginEntity.h"
#include "im/QX_EMChatManager.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/DeploymentConfig.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Sqlite.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/notify/UserNotificationCenter.h"
#include "platform/ui/Application.h"
#include "schedule/resources/QX_DownloadSizeStore.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <dirent.h>
#include <sys/stat.h>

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

}  // namespace

// The container lives in memory where the machine has such a folder: stores are written for
// nearly every input.
QString FuzzApp::temporaryRoot() {
    const QString shm = QStringLiteral("/dev/shm");
    return QFileInfo(shm).isDir() && QFileInfo(shm).isWritable() ? shm : QDir::tempPath();
}

namespace {

// The app's small stores (SQLite files with a rollback journal) stay from input to input with
// their tables emptied: made again for every input, their schemas cost more than most inputs.
// Each kept file maps to its change counter (bytes 24..27 of the header, bumped by every write)
// as it was once emptied, so a store the input did not write to is not even opened.
struct FuzzKeptStore {
    QByteArray changeCounter;
    qint64 size = -1;
    qint64 modifiedNs = -1;
};

qint64 fuzzModifiedNs(const struct stat &st) {
    return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

QHash<QString, FuzzKeptStore> &fuzzKeptStores() {
    static QHash<QString, FuzzKeptStore> kept;
    return kept;
}

QByteArray fuzzSqliteHeader(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(28) : QByteArray();
}

// A database file in rollback-journal mode (versions 1 and 1 at bytes 18 and 19).
bool fuzzIsKeptKind(const QByteArray &header) {
    return header.size() == 28 && header.startsWith(QByteArrayLiteral("SQLite format 3\0")) &&
           header.at(18) == 1 && header.at(19) == 1;
}

bool fuzzEmptyTables(const QString &path);

// See FuzzApp::setKeptOpenFile.
QString &fuzzKeptOpenFile() {
    static QString path;
    return path;
}

bool fuzzIsKeptOpen(const QString &file) {
    const QString &kept = fuzzKeptOpenFile();
    return !kept.isEmpty() && file.startsWith(kept) &&
           (file.size() == kept.size() || file.at(kept.size()) == QLatin1Char('-'));
}

// A database file in WAL mode (versions 2 and 2) that no connection holds: the messaging client's
// message store after its sign-out (closing the last connection removes the side files). Made
// anew for every input, its schema cost most of the XMPP targets' time.
bool fuzzIsClosedWal(const QString &path, const QByteArray &header) {
    return header.size() == 28 && header.startsWith(QByteArrayLiteral("SQLite format 3\0")) &&
           header.at(18) == 2 && header.at(19) == 2 && !QFileInfo::exists(path + QStringLiteral("-wal")) &&
           !QFileInfo::exists(path + QStringLiteral("-shm"));
}

// The bytes of each closed WAL database once emptied: no connection holds the file between
// inputs, so writing these back empties it again without SQLite reading its schema.
QHash<QString, QByteArray> &fuzzEmptyWalFiles() {
    static QHash<QString, QByteArray> files;
    return files;
}

// Empties a closed WAL database: the first time through a connection of its own, closed again at
// once so that no side file stays behind, later by writing back the bytes it had then. False
// when that did not work out (the file is then removed).
bool fuzzEmptyClosedWal(const QString &path) {
    const auto known = fuzzEmptyWalFiles().constFind(path);
    if (known != fuzzEmptyWalFiles().cend()) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(*known) == known->size();
    }
    const bool emptied = fuzzEmptyTables(path);
    SqliteDatabase::closeShared(path);
    if (!emptied || !fuzzIsClosedWal(path, fuzzSqliteHeader(path))) {
        return false;
    }
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        fuzzEmptyWalFiles().insert(path, file.readAll());
    }
    return true;
}

bool fuzzEmptyTables(const QString &path) {
    // Through the stores' own kept connection: no opening and no schema read per input.
    const std::shared_ptr<SqliteDatabase> db = SqliteDatabase::shared(path);
    if (!db) {
        return false;
    }
    QStringList tables;
    {
        SqliteCachedStatement names = db->cached(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"));
        while (names->step()) {
            tables.append(names->columnText(0));
        }
        if (names->hasError()) {
            return false;
        }
    }
    for (QString table : std::as_const(tables)) {
        table.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        if (!db->execute(QStringLiteral("DELETE FROM \"%1\"").arg(table))) {
            return false;
        }
    }
    return true;
}

// Empties a folder of the container, keeping the stores' files with empty tables (and the folders
// that hold them). Listed with readdir() and lstat(): QDir's listing allocates (and the sanitizer
// fills) large buffers for every folder, which was a tenth of a cheap input's time.
void fuzzEmptyFolder(const QString &path) {
    const QByteArray folder = QFile::encodeName(path);
    QList<QByteArray> names;
    if (DIR *dir = ::opendir(folder.constData())) {
        while (const dirent *entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..") {
                names.append(name);
            }
        }
        ::closedir(dir);
    }
    for (const QByteArray &name : std::as_const(names)) {
        const QByteArray native = folder + '/' + name;
        const QString file = QFile::decodeName(native);
        struct stat st {};
        if (::lstat(native.constData(), &st) != 0) {
            continue;  // gone meanwhile
        }
        if (S_ISDIR(st.st_mode)) {
            fuzzEmptyFolder(file);
            ::rmdir(native.constData());  // only when nothing was kept inside
            continue;
        }
        if (fuzzIsKeptOpen(file)) {
            continue;
        }
        const auto kept = fuzzKeptStores().constFind(file);
        if (kept != fuzzKeptStores().cend() && kept->size == st.st_size && kept->modifiedNs == fuzzModifiedNs(st)) {
            continue;  // not even opened since it was emptied
        }
        const QByteArray header = S_ISREG(st.st_mode) ? fuzzSqliteHeader(file) : QByteArray();
        // Its change counter need not move with each write: always emptied.
        if (fuzzIsClosedWal(file, header) && fuzzEmptyClosedWal(file)) {
            continue;
        }
        if (fuzzIsKeptKind(header)) {
            if (kept != fuzzKeptStores().cend() && kept->changeCounter == header.mid(24, 4)) {
                fuzzKeptStores()[file] = {kept->changeCounter, qint64(st.st_size), fuzzModifiedNs(st)};
                continue;
            }
            if (fuzzEmptyTables(file)) {
                const QByteArray after = fuzzSqliteHeader(file);
                struct stat emptied {};
                if (fuzzIsKeptKind(after) && ::lstat(native.constData(), &emptied) == 0) {
                    fuzzKeptStores()[file] = {after.mid(24, 4), qint64(emptied.st_size), fuzzModifiedNs(emptied)};
                    continue;
                }
            }
        }
        fuzzKeptStores().remove(file);
        fuzzEmptyWalFiles().remove(file);
        QFile::remove(file);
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
    // SQLite's many small allocations (statements prepared, a file opened afresh after the input
    // removed it) come from one block per connection instead of the sanitizer's allocator, and it
    // keeps no statistics under a global lock. Both before SQLite starts.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    sqlite3_config(SQLITE_CONFIG_LOOKASIDE, 512, 512);
    QX_UserLoginEntity::setHashIterationsForFuzzing(2);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TZ", "Asia/Shanghai");
    tzset();
    // Qt's own warnings about odd input (a malformed URL, an image it cannot read) are expected
    // by the thousand and would drown libFuzzer's output.
    qputenv("QT_LOGGING_RULES", "*=false");
    state.home = std::make_unique<QTemporaryDir>(FuzzApp::temporaryRoot() + QStringLiteral("/brevanto-fuzz-XXXXXX"));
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
    // The shared stores stay set up: their files are kept, emptied, below.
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

void FuzzApp::setKeptOpenFile(const QString &path) {
    fuzzKeptOpenFile() = path;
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
