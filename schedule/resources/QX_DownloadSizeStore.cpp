#include "schedule/resources/QX_DownloadSizeStore.h"

#include "platform/foundation/PropertyList.h"

#include <QDir>
#include <QVariantMap>

const QString QX_DownloadSizeStore::kFileName = QStringLiteral("totalLength.plist");

std::mutex &QX_DownloadSizeStore::lock() {
    static std::mutex mutex;
    return mutex;
}

quint64 QX_DownloadSizeStore::sizeOf(const QString &folder, const QString &fileName) {
    const std::lock_guard guard(lock());
    const std::optional<QVariant> list = PropertyList::readFile(QDir(folder).filePath(kFileName));
    if (!list) {
        return 0;
    }
    const QVariant value = list->toMap().value(fileName);
    bool ok = false;
    const qint64 size = value.toLongLong(&ok);
    return ok && size > 0 ? quint64(size) : 0;
}

bool QX_DownloadSizeStore::setSize(const QString &folder, const QString &fileName, quint64 size) {
    const std::lock_guard guard(lock());
    const QString path = QDir(folder).filePath(kFileName);
    QVariantMap sizes = PropertyList::readFile(path).value_or(QVariant()).toMap();
    sizes.insert(fileName, qint64(size));
    return PropertyList::writeFile(path, sizes);
}
