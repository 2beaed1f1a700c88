#pragma once

#include <QString>
#include <QtGlobal>
#include <mutex>

// "totalLength.plist" of a download folder: the expected full size of each downloaded file, by
// its local file name. Every change is a read-modify-write of the whole list, written through a
// temporary file and a rename; one lock serialises them across all threads, so two downloads
// that answer at once both keep their entry.
class QX_DownloadSizeStore final {
public:
    static const QString kFileName;  // "totalLength.plist"

    QX_DownloadSizeStore() = delete;

    // The stored size for that name in the folder, 0 when there is none.
    [[nodiscard]] static quint64 sizeOf(const QString &folder, const QString &fileName);
    // Stores (replaces) the entry; false when the list could not be written.
    static bool setSize(const QString &folder, const QString &fileName, quint64 size);

private:
    static std::mutex &lock();
};
