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

    // A path the app keeps something at, and whether a folder or a file goes there. A file is
    // written in place (a database) unless `replaced`: then each save puts a new file in its place
    // (AtomicFile), which needs the folder to take files, not the old file to be writable.
    struct KeptPath {
        QString path;
        bool isFolder = false;
        bool replaced = false;
        friend bool operator==(const KeptPath &, const KeptPath &) = default;
    };
    // Why something cannot be kept at a path.
    enum class Obstacle {
        NotAFolder,       // a file or anything else where a folder goes
        NotAFile,         // a folder or anything else where a file goes
        CannotBeWritten,  // no right to write it, or a read-only file system
        LinkToNothing,    // a symbolic link whose target does not exist
    };
    struct InTheWay {
        KeptPath kept;  // for a path still to be made, the folder it would be made in
        Obstacle obstacle = Obstacle::NotAFolder;
        friend bool operator==(const InTheWay &, const InTheWay &) = default;
    };
    // The first of `paths` that cannot be used as it should: something else stands in it (a
    // folder or anything but a file where a file goes, anything but a folder where a folder goes,
    // a link to nothing), or it cannot be written: a folder that takes no new file, a file written
    // in place that cannot be opened for writing, or, for a path still missing, the folder it would
    // be made in taking no new file, and a file replaced at each save that may not be replaced
    // (immutable or append-only). Only a refusal counts (no right, a read-only file system, an
    // immutable file); a full disk is not in the way here, its writes fail where they are made.
    // nullopt when every path can be used.
    [[nodiscard]] static std::optional<InTheWay> firstInTheWay(const QList<KeptPath> &paths);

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
