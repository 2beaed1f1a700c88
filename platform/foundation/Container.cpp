#include "platform/foundation/Container.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>
#include "platform/foundation/SourceTree.h"

#include <sys/stat.h>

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
// Whether a file can be made in the folder `path`: the one answer that holds whoever runs the app
// (the permission bits do not stop root; a read-only file system or a system folder does).
bool takesFiles(const QString &path) {
    QTemporaryFile probe(path + QStringLiteral("/.writable-XXXXXX"));
    return probe.open();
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

std::optional<Container::KeptPath> Container::firstInTheWay(const QList<KeptPath> &paths) {
    for (const KeptPath &kept : paths) {
        const QFileInfo info(kept.path);
        if (info.exists() && (kept.isFolder ? !info.isDir() : !info.isFile())) {
            return kept;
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
