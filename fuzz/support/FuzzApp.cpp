#include "FuzzApp.h"

#include "FuzzNetwork.h"
#include "FuzzSuppressions.h"

#include "app/AppWiring.h"
#include "core/AppDelegate.h"
#include "core/QX_PasswordHashCost.h"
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
#include "platform/ui/ImageDecoder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
// Each kept file (by its native path) maps to its change counter (bytes 24..27 of the header,
// bumped by every write) as it was once emptied, so a store the input did not write to is not
// even opened.
struct FuzzKeptStore {
    QByteArray changeCounter;
    qint64 size = -1;
    qint64 modifiedNs = -1;
};

qint64 fuzzModifiedNs(const struct stat &st) {
    return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

QHash<QByteArray, FuzzKeptStore> &fuzzKeptStores() {
    static QHash<QByteArray, FuzzKeptStore> kept;
    return kept;
}

constexpr int kSqliteHeaderBytes = 28;

// The first bytes of a database file; empty when the file is shorter or is no database at all
// (most files an input leaves are not: they are told apart without an allocation).
QByteArray fuzzSqliteHeader(const QByteArray &native) {
    char bytes[kSqliteHeaderBytes];
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    const ssize_t got = ::pread(fd, bytes, sizeof bytes, 0);
    ::close(fd);
    static constexpr char kMagic[] = "SQLite format 3";  // and its terminating zero
    if (got != kSqliteHeaderBytes || std::memcmp(bytes, kMagic, sizeof kMagic) != 0) {
        return {};
    }
    return QByteArray(bytes, kSqliteHeaderBytes);
}

// A database file in rollback-journal mode (versions 1 and 1 at bytes 18 and 19).
bool fuzzIsKeptKind(const QByteArray &header) {
    return header.size() == kSqliteHeaderBytes && header.at(18) == 1 && header.at(19) == 1;
}

bool fuzzExists(const QByteArray &native) {
    struct stat st {};
    return ::lstat(native.constData(), &st) == 0;
}

bool fuzzEmptyTables(const QString &path);

// See FuzzApp::setKeptOpenFile (native path).
QByteArray &fuzzKeptOpenFile() {
    static QByteArray path;
    return path;
}

// The file kept open or one of its side files ("-wal", "-shm", "-journal").
bool fuzzIsKeptOpen(const QByteArray &file) {
    const QByteArray &kept = fuzzKeptOpenFile();
    return !kept.isEmpty() && file.startsWith(kept) && (file.size() == kept.size() || file.at(kept.size()) == '-');
}

// See FuzzApp::keepSetUpFile: native path → the bytes it is kept with.
QHash<QByteArray, QByteArray> &fuzzSetUpFiles() {
    static QHash<QByteArray, QByteArray> files;
    return files;
}

// The bytes of a small file, read without Qt; null when it cannot be read or is larger than
// `limit` bytes.
QByteArray fuzzSmallFile(const QByteArray &native, qint64 limit) {
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    QByteArray bytes(limit + 1, Qt::Uninitialized);
    qint64 got = 0;
    for (ssize_t n = 0; got <= limit && (n = ::read(fd, bytes.data() + got, bytes.size() - got)) > 0;) {
        got += n;
    }
    ::close(fd);
    if (got > limit) {
        return {};
    }
    bytes.truncate(got);
    return bytes.isNull() ? QByteArray("") : bytes;
}

bool fuzzIsKeptSetUpFile(const QByteArray &native, const struct stat &st) {
    const auto kept = fuzzSetUpFiles().constFind(native);
    return kept != fuzzSetUpFiles().cend() && S_ISREG(st.st_mode) && st.st_size == kept->size() &&
           fuzzSmallFile(native, kept->size()) == *kept;
}

// A database file in WAL mode (versions 2 and 2) that no connection holds: the messaging client's
// message store after its sign-out (closing the last connection removes the side files). Made
// anew for every input, its schema cost most of the XMPP targets' time.
bool fuzzIsClosedWal(const QByteArray &native, const QByteArray &header) {
    return header.size() == kSqliteHeaderBytes && header.at(18) == 2 && header.at(19) == 2 &&
           !fuzzExists(native + "-wal") && !fuzzExists(native + "-shm");
}

// The bytes of each closed WAL database once emptied: no connection holds the file between
// inputs, so writing these back empties it again without SQLite reading its schema.
QHash<QByteArray, QByteArray> &fuzzEmptyWalFiles() {
    static QHash<QByteArray, QByteArray> files;
    return files;
}

// Empties a closed WAL database: the first time through a connection of its own, closed again at
// once so that no side file stays behind, later by writing back the bytes it had then. False
// when that did not work out (the file is then removed).
bool fuzzEmptyClosedWal(const QByteArray &native) {
    const QString path = QFile::decodeName(native);
    const auto known = fuzzEmptyWalFiles().constFind(native);
    if (known != fuzzEmptyWalFiles().cend()) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(*known) == known->size();
    }
    const bool emptied = fuzzEmptyTables(path);
    SqliteDatabase::closeShared(path);
    if (!emptied || !fuzzIsClosedWal(native, fuzzSqliteHeader(native))) {
        return false;
    }
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        fuzzEmptyWalFiles().insert(native, file.readAll());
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

// A file of the container after an input: kept (a store with its tables emptied, the file kept
// open) or removed. True when it stays.
bool fuzzEmptyFile(const QByteArray &native, const struct stat &st) {
    if (fuzzIsKeptOpen(native)) {
        // Its side files stay with it; the file itself loses its rows through the kept connection.
        if (native.size() == fuzzKeptOpenFile().size() && !fuzzEmptyTables(QFile::decodeName(native))) {
            ::unlink(native.constData());
            return false;
        }
        return true;
    }
    if (fuzzIsKeptSetUpFile(native, st)) {
        return true;
    }
    const auto kept = fuzzKeptStores().constFind(native);
    if (kept != fuzzKeptStores().cend() && kept->size == st.st_size && kept->modifiedNs == fuzzModifiedNs(st)) {
        return true;  // not even opened since it was emptied
    }
    // A database is at least one page of at least 512 bytes: a smaller file is not even opened.
    const QByteArray header = S_ISREG(st.st_mode) && st.st_size >= 512 ? fuzzSqliteHeader(native) : QByteArray();
    if (!header.isEmpty()) {
        // Its change counter need not move with each write: always emptied.
        if (fuzzIsClosedWal(native, header) && fuzzEmptyClosedWal(native)) {
            return true;
        }
        if (fuzzIsKeptKind(header)) {
            if (kept != fuzzKeptStores().cend() && kept->changeCounter == header.mid(24, 4)) {
                fuzzKeptStores()[native] = {kept->changeCounter, qint64(st.st_size), fuzzModifiedNs(st)};
                return true;
            }
            if (fuzzEmptyTables(QFile::decodeName(native))) {
                const QByteArray after = fuzzSqliteHeader(native);
                struct stat emptied {};
                if (fuzzIsKeptKind(after) && ::lstat(native.constData(), &emptied) == 0) {
                    fuzzKeptStores()[native] = {after.mid(24, 4), qint64(emptied.st_size), fuzzModifiedNs(emptied)};
                    return true;
                }
            }
        }
    }
    fuzzKeptStores().remove(native);
    fuzzEmptyWalFiles().remove(native);
    ::unlink(native.constData());
    return false;
}

// The names in a folder, read with getdents64 into a buffer on the stack: opendir() allocates a
// buffer of 32 KiB per folder, which the sanitizer fills, and QDir's listing more.
template <typename Visit>
void fuzzListFolder(const QByteArray &folder, Visit visit) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    QList<QByteArray> names;
    alignas(8) char buffer[4096];
    for (;;) {
        const long got = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        for (long at = 0; at < got;) {
            const auto *entry = reinterpret_cast<const struct dirent64 *>(buffer + at);
            at += entry->d_reclen;
            const char *name = entry->d_name;
            if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) {
                names.append(QByteArray(name));
            }
        }
    }
    ::close(fd);
    // Visited once the listing is closed: visiting removes entries.
    for (const QByteArray &name : std::as_const(names)) {
        visit(folder + '/' + name);
    }
}

// What the container held after the last emptying is known; the kernel reports (inotify) each
// folder where something was made, written, renamed or removed since, so that only those are
// listed again. Without inotify, or when its queue overflowed, the whole container is walked.
struct FuzzContainerWatch {
    int fd = -1;
    bool started = false;
    bool walkAll = true;
    QHash<int, QByteArray> folderOf;  // watch → folder
    QSet<QByteArray> watched;
};

FuzzContainerWatch &fuzzContainerWatch() {
    static FuzzContainerWatch watch;
    return watch;
}

constexpr uint32_t kFuzzWatchMask = IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO |
                                    IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK;

void fuzzWatchTree(FuzzContainerWatch &watch, const QByteArray &folder) {
    if (watch.fd < 0 || watch.walkAll) {
        return;
    }
    const int wd = ::inotify_add_watch(watch.fd, folder.constData(), kFuzzWatchMask);
    if (wd < 0) {
        watch.walkAll = true;  // a folder not watched would go unseen: walk from now on
        return;
    }
    watch.folderOf.insert(wd, folder);
    watch.watched.insert(folder);
    fuzzListFolder(folder, [&watch](const QByteArray &path) {
        struct stat st {};
        if (::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode)) {
            fuzzWatchTree(watch, path);
        }
    });
}

// Whether an event reports nothing but a write to the file kept open or its side files (written
// by most inputs): beginInput() empties that file through its connection, so its folder need not
// be listed for it.
bool fuzzIsKeptOpenWrite(const QByteArray &folder, const struct inotify_event &event) {
    if ((event.mask & ~uint32_t(IN_MODIFY)) != 0 || event.len == 0) {
        return false;
    }
    const QByteArray &kept = fuzzKeptOpenFile();
    const qsizetype nameLength = qsizetype(::strnlen(event.name, event.len));
    return !kept.isEmpty() && kept.size() > folder.size() && kept.startsWith(folder) && kept.at(folder.size()) == '/' &&
           fuzzIsKeptOpen(folder + '/' + QByteArray(event.name, nameLength));
}

// Reads what the kernel reported: the folders with a change into `changed` (when given, each
// once), the watches of removed folders forgotten.
void fuzzReadWatch(FuzzContainerWatch &watch, QList<QByteArray> *changed) {
    alignas(struct inotify_event) char buffer[8192];
    for (;;) {
        const ssize_t got = ::read(watch.fd, buffer, sizeof buffer);
        if (got <= 0) {
            return;
        }
        for (ssize_t at = 0; at < got;) {
            const auto *event = reinterpret_cast<const struct inotify_event *>(buffer + at);
            at += ssize_t(sizeof(struct inotify_event)) + event->len;
            if (event->mask & IN_Q_OVERFLOW) {
                watch.walkAll = true;
                continue;
            }
            const auto folder = watch.folderOf.constFind(event->wd);
            if (folder == watch.folderOf.cend()) {
                continue;
            }
            // (A handful of folders at most: a list is cheaper than a set.)
            if (changed && !changed->contains(*folder) && !fuzzIsKeptOpenWrite(*folder, *event)) {
                changed->append(*folder);
            }
            if (event->mask & (IN_IGNORED | IN_MOVE_SELF)) {
                // A folder moved away is one of its parent's new entries under its new name.
                if (event->mask & IN_MOVE_SELF) {
                    ::inotify_rm_watch(watch.fd, event->wd);
                }
                watch.watched.remove(*folder);
                watch.folderOf.remove(event->wd);
            }
        }
    }
}

// Empties a folder; `watchedStay` leaves the watched folders below it to their own reports.
// True when the folder is empty afterwards.
bool fuzzEmptyFolder(FuzzContainerWatch &watch, const QByteArray &folder, bool watchedStay, QList<QByteArray> &unwatchedKept) {
    bool empty = true;
    fuzzListFolder(folder, [&](const QByteArray &path) {
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0) {
            return;  // gone meanwhile
        }
        if (!S_ISDIR(st.st_mode)) {
            empty = !fuzzEmptyFile(path, st) && empty;
            return;
        }
        if (watchedStay && watch.watched.contains(path)) {
            empty = false;
            return;
        }
        if (fuzzEmptyFolder(watch, path, false, unwatchedKept) && ::rmdir(path.constData()) == 0) {
            return;
        }
        empty = false;
        if (!watch.watched.contains(path)) {
            unwatchedKept.append(path);
        }
    });
    return empty;
}

// Empties the container at `home`, keeping the stores' files with empty tables (and the folders
// that hold them).
void fuzzEmptyContainer(const QByteArray &home) {
    FuzzContainerWatch &watch = fuzzContainerWatch();
    if (!watch.started) {
        watch.started = true;
        watch.fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    }
    QList<QByteArray> unwatchedKept;
    if (watch.fd < 0 || watch.walkAll) {
        if (watch.fd >= 0) {
            // Start the watches again from scratch on what stays.
            for (auto it = watch.folderOf.cbegin(); it != watch.folderOf.cend(); ++it) {
                ::inotify_rm_watch(watch.fd, it.key());
            }
            fuzzReadWatch(watch, nullptr);
            watch.folderOf.clear();
            watch.watched.clear();
        }
        fuzzEmptyFolder(watch, home, false, unwatchedKept);
        watch.walkAll = false;
        fuzzWatchTree(watch, home);
        if (watch.fd >= 0) {
            fuzzReadWatch(watch, nullptr);  // the reports of the emptying itself
        }
        return;
    }
    QList<QByteArray> folders;
    fuzzReadWatch(watch, &folders);
    if (watch.walkAll) {
        fuzzEmptyContainer(home);
        return;
    }
    if (folders.isEmpty()) {
        return;
    }
    // Deepest first, so that a folder left empty is removed before its parent is looked at.
    const auto deeperFirst = [](const QByteArray &a, const QByteArray &b) {
        return a.size() != b.size() ? a.size() > b.size() : a < b;
    };
    std::sort(folders.begin(), folders.end(), deeperFirst);
    while (!folders.isEmpty()) {
        const QByteArray folder = folders.takeFirst();
        if (!fuzzExists(folder)) {
            continue;  // removed by the input; its parent reported that
        }
        if (fuzzEmptyFolder(watch, folder, true, unwatchedKept) && folder != home && ::rmdir(folder.constData()) == 0) {
            const QByteArray parent = folder.left(folder.lastIndexOf('/'));
            if (!folders.contains(parent)) {
                folders.insert(std::lower_bound(folders.begin(), folders.end(), parent, deeperFirst), parent);
            }
        }
    }
    for (const QByteArray &folder : std::as_const(unwatchedKept)) {
        fuzzWatchTree(watch, folder);
    }
    fuzzReadWatch(watch, nullptr);  // the reports of the emptying itself
}

}  // namespace

// The leak suppressions of the project (sanitizers/lsan.supp), also when a target is run by hand.
extern "C" const char *__lsan_default_suppressions() {
    return kFuzzLeakSuppressions;
}

// The fuzz targets' cost of new password hashes, in place of the app's weak definition (see
// QX_PasswordHashCost): the inputs' clear-password records are hashed by the thousand a second,
// and the rounds would be nearly all of the time while the input decides none of them. A hash
// keeps its own count, so every reader and checker runs as in the app. Defined here, in the file
// every target links, so that it is always the one taken; start() checks that it is.
int QX_PasswordHashCost::iterations() {
    return 2;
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
    // Hashed where the app hashes, through the cost the link chose: a target that took the app's
    // would spend nearly all of its time in the rounds.
    if (!QX_UserLoginEntity::hashPassword(QStringLiteral("cost")).startsWith(QLatin1String("pbkdf2-sha256$2$"))) {
        std::fprintf(stderr, "fuzz: the app's password hash cost is linked in place of the targets' own\n");
        std::abort();
    }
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
    std::atexit([] {
        // No decode runs on while the process's static objects go (every input waits for its
        // decodes, so none is under way here unless one is held up in a codec).
        (void)ImageDecoder::endDecodes(5000);
        fuzzAppState().home.reset();
    });
}

void FuzzApp::beginInput() {
    start();
    FuzzAppState &state = fuzzAppState();
    Dispatch::reset();
    Clock::useSystemClock();
    FuzzNetwork::reset();
    // The container set again: what pieces keep in memory of its files (the download size lists)
    // is forgotten, their writes under way finished before the files go.
    Container::setHome(state.home->path());
    // The shared stores stay set up: their files are kept, emptied, below.
    fuzzEmptyContainer(QFile::encodeName(state.home->path()));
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
    const QByteArray native = QFile::encodeName(path);
    if (native == fuzzKeptOpenFile()) {
        return;
    }
    if (!fuzzKeptOpenFile().isEmpty()) {
        SqliteDatabase::closeShared(QFile::decodeName(fuzzKeptOpenFile()));
    }
    // The file kept before is an input's file like any other again: look at everything.
    fuzzContainerWatch().walkAll = true;
    fuzzKeptOpenFile() = native;
    if (!native.isEmpty()) {
        (void)SqliteDatabase::shared(path);
    }
}

void FuzzApp::keepSetUpFile(const QString &path) {
    const QByteArray native = QFile::encodeName(path);
    // A set-up file is small; a larger one is simply removed with the rest.
    const QByteArray bytes = fuzzSmallFile(native, 64 * 1024);
    if (bytes.isNull()) {
        fuzzSetUpFiles().remove(native);
    } else {
        fuzzSetUpFiles().insert(native, bytes);
    }
}

AppDelegate &FuzzApp::session() {
    return *fuzzAppState().session;
}

void FuzzApp::settle(int rounds) {
    int quiet = 0;
    for (int i = 0; i < rounds && quiet < 3; ++i) {
        // A picture being decoded hands itself over as a posted event.
        ImageDecoder::waitForDecodes();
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

QString FuzzApp::writeSetUpFile(const QString &name, const QByteArray &bytes) {
    const QString path = Container::tmp() + QLatin1Char('/') + name;
    const QByteArray native = QFile::encodeName(path);
    const auto kept = fuzzSetUpFiles().constFind(native);
    if (kept == fuzzSetUpFiles().cend() || *kept != bytes || fuzzSmallFile(native, bytes.size()) != bytes) {
        (void)writeFile(name, bytes);
        keepSetUpFile(path);
    }
    return path;
}
