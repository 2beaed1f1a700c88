#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

// The app's sandbox: a home folder holding Documents, Library/Caches, Library/Preferences,
// Library/appdata and tmp, plus the read-only bundle of resources. Folders are created on first use.
class Container final {
public:
    // Sets the home folder; the bundle defaults to the build's resources folder
    // (BREVANTO_BUNDLE in the environment overrides it). What pieces keep in memory of the files
    // of the container (see whenHomeSet) is forgotten, also when the same folder is set again:
    // its files may have changed meanwhile (a program that empties its container and sets it
    // again finds every file read anew).
    static void setHome(const QString &home);
    // Runs `forget` after every setHome() from now on, on the caller's thread: a piece that keeps
    // a container file's content in memory drops it there. Any thread may register.
    static void whenHomeSet(std::function<void()> forget);
    static void setBundle(const QString &bundle);
    // Why `home` cannot hold the container, or the empty text: it, or one of the container's
    // folders in it, is something other than a folder, or it cannot be made or written. Makes the
    // home when it is missing, as its first use would.
    [[nodiscard]] static QString problemWithHome(const QString &home);

    // A path the app keeps something at, and whether a folder or a file goes there.
    struct KeptPath {
        QString path;
        bool isFolder = false;
        friend bool operator==(const KeptPath &, const KeptPath &) = default;
    };
    // The first of `paths` that something else stands in: a folder or anything but a file where a
    // file goes, anything but a folder where a folder goes. nullopt when each is what goes there,
    // or missing (it is made when it is needed).
    [[nodiscard]] static std::optional<KeptPath> firstInTheWay(const QList<KeptPath> &paths);

    [[nodiscard]] static QString home();
    [[nodiscard]] static QString documents();
    [[nodiscard]] static QString caches();
    [[nodiscard]] static QString preferences();
    [[nodiscard]] static QString appData();
    [[nodiscard]] static QString tmp();
    [[nodiscard]] static QString bundle();

    // Path of a file inside the bundle, or empty when it does not exist.
    [[nodiscard]] static QString bundleFile(const QString &name);
    // Path of a file under Documents (the folder is created, the file is not).
    [[nodiscard]] static QString documentsFile(const QString &relative);
};
