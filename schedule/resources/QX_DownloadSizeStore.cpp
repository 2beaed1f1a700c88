#include "schedule/resources/QX_DownloadSizeStore.h"

#include "platform/foundation/Container.h"
#include "platform/foundation/PropertyList.h"

#include <QDir>
#include <QHash>
#include <QThreadPool>
#include <QVariantMap>

#include <condition_variable>
#include <mutex>

namespace {

struct DownloadSizeFolder {
    QVariantMap sizes;
    quint64 version = 0;  // changes made
    quint64 written = 0;  // the change the file holds
};

struct DownloadSizeLists {
    std::mutex lock;
    QHash<QString, DownloadSizeFolder> folders;
    std::mutex writing;  // one file write at a time
    int pending = 0;
    std::condition_variable settled;
};

// The lists of the container's folders, forgotten when its home is set (again).
DownloadSizeLists &downloadSizeLists() {
    static DownloadSizeLists lists;
    static const bool forgetsWithTheContainer = [] {
        Container::whenHomeSet([] {
            QX_DownloadSizeStore::flush();
            DownloadSizeLists &kept = downloadSizeLists();
            const std::lock_guard guard(kept.lock);
            kept.folders.clear();
        });
        return true;
    }();
    (void)forgetsWithTheContainer;
    return lists;
}

QString downloadSizeFilePath(const QString &folder) {
    return QDir(folder).filePath(QX_DownloadSizeStore::kFileName);
}

// The folder's list, read from its file the first time (lock held).
DownloadSizeFolder &downloadSizeFolderLocked(DownloadSizeLists &lists, const QString &folder) {
    auto found = lists.folders.find(folder);
    if (found == lists.folders.end()) {
        DownloadSizeFolder state;
        state.sizes = PropertyList::readFile(downloadSizeFilePath(folder)).value_or(QVariant()).toMap();
        found = lists.folders.insert(folder, state);
    }
    return *found;
}

// Writes the folder's latest list unless the file already holds it.
void downloadSizePersist(const QString &folder) {
    DownloadSizeLists &lists = downloadSizeLists();
    {
        const std::lock_guard writing(lists.writing);
        QVariantMap sizes;
        quint64 version = 0;
        {
            const std::lock_guard guard(lists.lock);
            DownloadSizeFolder &state = downloadSizeFolderLocked(lists, folder);
            sizes = state.sizes;
            version = state.version;
            if (state.written >= version) {
                version = 0;
            }
        }
        if (version != 0) {
            PropertyList::writeFile(downloadSizeFilePath(folder), sizes);
            const std::lock_guard guard(lists.lock);
            DownloadSizeFolder &state = downloadSizeFolderLocked(lists, folder);
            state.written = qMax(state.written, version);
        }
    }
    {
        const std::lock_guard guard(lists.lock);
        --lists.pending;
    }
    lists.settled.notify_all();
}

}  // namespace

const QString QX_DownloadSizeStore::kFileName = QStringLiteral("totalLength.plist");

quint64 QX_DownloadSizeStore::sizeOf(const QString &folder, const QString &fileName) {
    DownloadSizeLists &lists = downloadSizeLists();
    const std::lock_guard guard(lists.lock);
    const QVariant value = downloadSizeFolderLocked(lists, folder).sizes.value(fileName);
    bool ok = false;
    const qint64 size = value.toLongLong(&ok);
    return ok && size > 0 ? quint64(size) : 0;
}

void QX_DownloadSizeStore::setSize(const QString &folder, const QString &fileName, quint64 size) {
    DownloadSizeLists &lists = downloadSizeLists();
    {
        const std::lock_guard guard(lists.lock);
        DownloadSizeFolder &state = downloadSizeFolderLocked(lists, folder);
        state.sizes.insert(fileName, qint64(size));
        ++state.version;
        ++lists.pending;
    }
    QThreadPool::globalInstance()->start([folder] { downloadSizePersist(folder); });
}

void QX_DownloadSizeStore::flush() {
    DownloadSizeLists &lists = downloadSizeLists();
    std::unique_lock guard(lists.lock);
    lists.settled.wait(guard, [&lists] { return lists.pending == 0; });
}
