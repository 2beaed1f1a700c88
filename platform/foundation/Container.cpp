#include "platform/foundation/Container.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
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
