#include "platform/foundation/Container.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include "platform/foundation/SourceTree.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <mutex>
#include <vector>

namespace {
QString g_home;
QString g_bundle;

struct HomeSetHooks {
    std::mutex lock;
    std::vector<std::function<void()>> forget;
};

HomeSetHooks &homeSetHooks() {
    static HomeSetHooks hooks;
    return hooks;
}

// The folders are asked for on nearly every file access (the download list is read and written
// through caches() many times a screen), and mkpath() cleans the path and walks it each time. One
// stat() tells that the folder is there; a folder never made, or removed since (the user cleared
// the cache, another program tidied up), still goes through mkpath() and is made again.
QString ensured(const QString &path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        QDir().mkpath(path);
    }
    return path;
}

QString homePath() {
    if (g_home.isEmpty()) {
        g_home = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + "/container";
    }
    return g_home;
}
}  // namespace

void Container::setHome(const QString &home) {
    g_home = QDir(home).absolutePath();
    HomeSetHooks &hooks = homeSetHooks();
    std::vector<std::function<void()>> forget;
    {
        const std::lock_guard guard(hooks.lock);
        forget = hooks.forget;
    }
    for (const auto &hook : forget) {
        hook();
    }
}

void Container::whenHomeSet(std::function<void()> forget) {
    if (!forget) {
        return;
    }
    HomeSetHooks &hooks = homeSetHooks();
    const std::lock_guard guard(hooks.lock);
    hooks.forget.push_back(std::move(forget));
}

void Container::setBundle(const QString &bundle) {
    g_bundle = QDir(bundle).absolutePath();
}

namespace {
// Why a new file cannot be made in the folder `path`: 0 when one can (a probe is made and removed
// again), else the system's error. The one answer that holds whoever runs the app: the permission
// bits do not stop root, a read-only file system or an immutable folder does.
int newFileError(const QString &path) {
    QByteArray name = QFile::encodeName(path + QStringLiteral("/.writable-XXXXXX"));
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        return errno;
    }
    ::close(fd);
    ::unlink(name.constData());
    return 0;
}

// Whether the file at `path` refuses to be replaced or removed whoever asks: marked immutable or
// append-only (chattr +i, +a), which a rename onto it or an unlink of it meets as EPERM, root too.
// The permission bits of the file itself do not count: a new file takes its place through its
// folder.
bool refusesReplacement(const QString &path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    int flags = 0;
    // A file system without the attributes answers ENOTTY: nothing refuses there.
    const bool known = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    ::close(fd);
    return known && (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0;
}

bool takesFiles(const QString &path) {
    return newFileError(path) == 0;
}

// A refusal to write (no right, a read-only file system, an immutable file), as against a disk
// with no room left, whose writes fail where they are made and are said there.
bool isRefusal(int error) {
    return error == EACCES || error == EPERM || error == EROFS;
}
}  // namespace

QString Container::problemWithHome(const QString &home) {
    static const char *const kFolders[] = {"Documents", "Library", "Library/Caches", "Library/Preferences",
                                           "Library/appdata", "Library/appdata/im", "tmp"};
    // Where a file of the container goes (the folder, or the one it would be made in) must take
    // files; "Library" only holds folders.
    static const char *const kFileFolders[] = {"Documents", "Library/Caches", "Library/Preferences",
                                               "Library/appdata", "Library/appdata/im", "tmp"};
    const QFileInfo root(home);
    if (root.exists() && !root.isDir()) {
        return QStringLiteral("--home \"%1\" is not a folder").arg(home);
    }
    for (const char *folder : kFolders) {
        const QFileInfo info(home + QLatin1Char('/') + QLatin1String(folder));
        if (info.exists() && !info.isDir()) {
            return QStringLiteral("--home \"%1\" cannot be used: \"%2\" in it is not a folder")
                .arg(home, QLatin1String(folder));
        }
    }
    if (!QDir().mkpath(home)) {
        return QStringLiteral("--home \"%1\" cannot be made").arg(home);
    }
    for (const char *folder : kFileFolders) {
        QString place = QLatin1String(folder);
        while (!place.isEmpty() && !QFileInfo::exists(home + QLatin1Char('/') + place)) {
            place = place.section(QLatin1Char('/'), 0, -2);
        }
        if (!takesFiles(place.isEmpty() ? home : home + QLatin1Char('/') + place)) {
            return place.isEmpty() ? QStringLiteral("--home \"%1\" cannot be written").arg(home)
                                   : QStringLiteral("--home \"%1\" cannot be used: \"%2\" in it cannot be written")
                                         .arg(home, place);
        }
    }
    return {};
}

std::optional<Container::InTheWay> Container::firstInTheWay(const QList<KeptPath> &paths) {
    QHash<QString, bool> refusing;  // each folder is probed once
    const auto refusesFiles = [&refusing](const QString &folder) {
        auto known = refusing.constFind(folder);
        if (known == refusing.cend()) {
            known = refusing.insert(folder, isRefusal(newFileError(folder)));
        }
        return *known;
    };
    for (const KeptPath &kept : paths) {
        const QFileInfo info(kept.path);
        if (info.isSymLink() && !info.exists()) {
            return InTheWay{kept, Obstacle::LinkToNothing};
        }
        if (!info.exists()) {
            // Made when it is needed, in the nearest folder there is.
            QString folder = info.absolutePath();
            while (!QFileInfo::exists(folder) && QFileInfo(folder).absolutePath() != folder) {
                folder = QFileInfo(folder).absolutePath();
            }
            if (QFileInfo(folder).isDir() && refusesFiles(folder)) {
                return InTheWay{{folder, true}, Obstacle::CannotBeWritten};
            }
            continue;
        }
        if (kept.isFolder ? !info.isDir() : !info.isFile()) {
            return InTheWay{kept, kept.isFolder ? Obstacle::NotAFolder : Obstacle::NotAFile};
        }
        if (kept.isFolder) {
            if (refusesFiles(kept.path)) {
                return InTheWay{kept, Obstacle::CannotBeWritten};
            }
        } else if (kept.replaced) {
            if (refusesReplacement(kept.path)) {
                return InTheWay{kept, Obstacle::CannotBeWritten};
            }
        } else {
            const int fd = ::open(QFile::encodeName(kept.path).constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
            if (fd >= 0) {
                ::close(fd);
            } else if (isRefusal(errno)) {
                return InTheWay{kept, Obstacle::CannotBeWritten};
            }
        }
    }
    return std::nullopt;
}

QString Container::home() { return ensured(homePath()); }

// One stat() of the folder alone: a folder that is there has its home, and a missing one is
// made with its parents.
QString Container::documents() { return ensured(homePath() + "/Documents"); }
QString Container::caches() { return ensured(homePath() + "/Library/Caches"); }
QString Container::preferences() { return ensured(homePath() + "/Library/Preferences"); }
QString Container::appData() { return ensured(homePath() + "/Library/appdata"); }
QString Container::tmp() { return ensured(homePath() + "/tmp"); }

QString Container::bundle() {
    if (g_bundle.isEmpty()) {
        const QByteArray fromEnv = qgetenv("BREVANTO_BUNDLE");
        g_bundle = fromEnv.isEmpty() ? sourceTreeBundleDir()
                                     : QString::fromLocal8Bit(fromEnv);
    }
    return g_bundle;
}

QString Container::bundleFile(const QString &name) {
    const QString path = bundle() + "/" + name;
    return QFileInfo::exists(path) ? path : QString();
}

QString Container::documentsFile(const QString &relative) {
    return documents() + "/" + relative;
}
