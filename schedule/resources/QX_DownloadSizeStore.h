#pragma once

#include <QString>
#include <QtGlobal>

// "totalLength.plist" of a download folder: the expected full size of each downloaded file, by
// its local file name. Everything that stores a size goes through here.
//
// The list of a folder is read once and then kept in memory, where every change lands at once
// under one lock, so changes from several threads never lose an entry and a reader sees a change
// as soon as it was made. The file follows on a worker thread (written through a temporary file
// and a rename, one write at a time, always the latest list), so storing a size never makes a
// download wait for the disk. The lists belong to the container: when its home is set (again),
// the writes under way finish and the next read goes to the files (Container::setHome).
class QX_DownloadSizeStore final {
public:
    static const QString kFileName;  // "totalLength.plist"

    QX_DownloadSizeStore() = delete;

    // The stored size for that name in the folder, 0 when there is none.
    [[nodiscard]] static quint64 sizeOf(const QString &folder, const QString &fileName);
    // Stores (replaces) the entry.
    static void setSize(const QString &folder, const QString &fileName, quint64 size);
    // Waits until every change made so far is in the files.
    static void flush();
};
