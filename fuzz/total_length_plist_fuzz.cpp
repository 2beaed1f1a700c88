// "totalLength.plist" of the user's download folder, as a crash, a full disk or another version
// may have left it: the stored sizes the file rows read to tell a complete file from a partial
// one, and the write-back when a download stores a new size.
#include "FuzzApp.h"
#include "FuzzBytes.h"

#include "platform/foundation/Container.h"
#include "schedule/resources/QX_DonwloadManager.h"
#include "schedule/resources/QX_DownloadSizeStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzApp::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzApp::beginInput();
    const QString url = QStringLiteral("http://files.brevanto.invalid/course/a.pdf");
    QX_DonwloadManager manager;
    manager.createCacheDirectory();
    const QString folder = QX_DonwloadManager::cacheDirectory();
    {
        QFile file(QDir(folder).filePath(QX_DownloadSizeStore::kFileName));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            file.write(fuzzBytes(data, size));
        }
    }
    // A partial copy of the file, so the stored size is compared with something.
    {
        QFile file(QX_DonwloadManager::localFilePath(url));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            file.write(QByteArray(100, 'x'));
        }
    }
    const QString name = QFileInfo(QX_DonwloadManager::localFilePath(url)).fileName();
    (void)QX_DownloadSizeStore::sizeOf(folder, name);
    (void)QX_DownloadSizeStore::sizeOf(folder, QStringLiteral("a.pdf"));
    (void)manager.isCompletion(url);
    (void)manager.progress(url);
    (void)manager.fileTotalLength(url);
    // A download stores its size: the whole list, as read, goes back to the file.
    QX_DownloadSizeStore::setSize(folder, name, 100);
    // The container set again, as at the next start: the list is read back from the file.
    Container::setHome(Container::home());
    (void)QX_DownloadSizeStore::sizeOf(folder, name);
    return 0;
}
