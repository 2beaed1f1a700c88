#include "schedule/resources/QX_DonwloadManager.h"

#include "core/AppDelegate.h"
#include "core/net/QX_UrlQuery.h"
#include "platform/foundation/Container.h"
#include "platform/net/DownloadTask.h"
#include "schedule/resources/QX_DownloadSizeStore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QUrl>

namespace {

constexpr int kDownloadExtensionLength = 10;

// One address in one spelling, whether the caller escaped it or not.
QByteArray downloadCanonicalAddress(const QString &address) {
    return QUrl(address.trimmed(), QUrl::TolerantMode).toEncoded(QUrl::FullyEncoded);
}

bool downloadIsLocalPath(const QString &text) {
    return QDir::isAbsolutePath(text) && !text.contains(QLatin1String("://"));
}

// The letters and digits after the last "." of the address's last path piece.
QString downloadCleanExtension(const QString &address) {
    const QString last = QUrl(address.trimmed(), QUrl::TolerantMode).path().section(QLatin1Char('/'), -1);
    if (!last.contains(QLatin1Char('.'))) {
        return {};
    }
    QString extension;
    for (const QChar c : last.section(QLatin1Char('.'), -1)) {
        if (extension.size() >= kDownloadExtensionLength) {
            break;
        }
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
            (c >= QLatin1Char('0') && c <= QLatin1Char('9'))) {
            extension.append(c);
        }
    }
    return extension;
}

// The leading number of a size text ("2048", " 1.5e3 bytes"); 0 when there is none.
float downloadLeadingNumber(const QString &text) {
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?)"));
    const QRegularExpressionMatch match = number.match(text);
    return match.hasMatch() ? match.captured(1).toFloat() : 0.0F;
}

}  // namespace

QX_DonwloadManager::QX_DonwloadManager(QObject *parent) : QObject(parent) {}

QX_DonwloadManager::~QX_DonwloadManager() {
    if (downLoadDataTask_ && holders().value(downLoadDataTask_->filePath()) == this) {
        holders().remove(downLoadDataTask_->filePath());
    }
}

// ---- Names -------------------------------------------------------------------------------------

QString QX_DonwloadManager::cacheDirectory() {
    // Plain joins: the caches folder is absolute without a trailing "/", and the user's id is
    // digits only.
    QString folder = Container::caches() + QStringLiteral("/HSCache");
    const AppDelegate *session = AppDelegate::shared();
    if (session && QX_UrlQuery::isDecimalId(session->idUser)) {
        folder += QLatin1Char('/') + session->idUser;
    }
    return folder;
}

QString QX_DonwloadManager::localFileName(const QString &urlOrPath) {
    // A row asks for one address's name several times a paint (path, stored size, progress), and
    // each time hashed and parsed the address again: the last address's name is kept, per thread.
    struct LastName {
        bool known = false;
        QString address;
        QString name;
    };
    thread_local LastName last;
    if (last.known && last.address == urlOrPath) {
        return last.name;
    }
    QString name = computeLocalFileName(urlOrPath);
    last = {true, urlOrPath, name};
    return name;
}

QString QX_DonwloadManager::computeLocalFileName(const QString &urlOrPath) {
    const QString text = urlOrPath.trimmed();
    if (text.isEmpty()) {
        return {};
    }
    if (downloadIsLocalPath(text)) {
        const QString name = QFileInfo(text).fileName();
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
            name == QX_DownloadSizeStore::kFileName) {
            return {};
        }
        return name;
    }
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(downloadCanonicalAddress(text), QCryptographicHash::Sha1).toHex());
    const QString extension = downloadCleanExtension(text);
    return extension.isEmpty() ? hash : hash + QLatin1Char('.') + extension;
}

QString QX_DonwloadManager::localFilePath(const QString &urlOrPath) {
    const QString name = localFileName(urlOrPath);
    return name.isEmpty() ? QString() : QDir(cacheDirectory()).filePath(name);
}

void QX_DonwloadManager::createCacheDirectory() const {
    QDir().mkpath(cacheDirectory());
}

// ---- Store queries -----------------------------------------------------------------------------

quint64 QX_DonwloadManager::fileTotalLength(const QString &urlOrPath) const {
    const QString name = localFileName(urlOrPath);
    return name.isEmpty() ? 0 : QX_DownloadSizeStore::sizeOf(cacheDirectory(), name);
}

namespace {

// What the folder knows of an address's download: its stored total length (0: none stored) and
// the size of its local file (-1: none), the name and folder worked out once.
struct DownloadSizes {
    quint64 expected = 0;
    qint64 local = -1;
};

DownloadSizes downloadSizesOf(const QString &urlOrPath) {
    DownloadSizes sizes;
    const QString name = QX_DonwloadManager::localFileName(urlOrPath);
    if (name.isEmpty()) {
        return sizes;
    }
    const QString folder = QX_DonwloadManager::cacheDirectory();
    sizes.expected = QX_DownloadSizeStore::sizeOf(folder, name);
    if (sizes.expected != 0) {
        const QFileInfo info(folder + QLatin1Char('/') + name);
        sizes.local = info.isFile() ? info.size() : -1;
    }
    return sizes;
}

}  // namespace

bool QX_DonwloadManager::isCompletion(const QString &urlOrPath) const {
    const DownloadSizes sizes = downloadSizesOf(urlOrPath);
    return sizes.expected != 0 && sizes.local >= 0 && quint64(sizes.local) == sizes.expected;
}

double QX_DonwloadManager::progress(const QString &urlOrPath) const {
    const DownloadSizes sizes = downloadSizesOf(urlOrPath);
    return sizes.expected == 0 || sizes.local < 0 ? 0 : double(sizes.local) / double(sizes.expected);
}

void QX_DonwloadManager::deleteLocalFileWithFilePath(const QString &urlOrPath, const DeleteBlock &comlect) const {
    const QString path = localFilePath(urlOrPath);
    bool removed = false;
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        removed = QFile::remove(path);
    }
    if (comlect) {
        comlect(removed);
    }
}

QString QX_DonwloadManager::getFileSize(const QVariant &size) {
    float bytes = 0;
    if (size.typeId() == QMetaType::QString || size.typeId() == QMetaType::QByteArray) {
        bytes = downloadLeadingNumber(size.toString());
    } else {
        bytes = size.toFloat();
    }
    const double kb = double(bytes) / 1024;
    const double mb = kb / 1024;
    if (kb > 1024 && mb < 1024) {
        return QString::asprintf("%.2fMB", mb);
    }
    if (mb > 1024) {
        return QString::asprintf("%.2fG", mb / 1024);
    }
    if (kb < 1024 && kb != 0) {
        return QString::asprintf("%.2fKB", kb);
    }
    return {};
}

// ---- Downloads ---------------------------------------------------------------------------------

QHash<QString, QPointer<QX_DonwloadManager>> &QX_DonwloadManager::holders() {
    static QHash<QString, QPointer<QX_DonwloadManager>> byPath;
    return byPath;
}

bool QX_DonwloadManager::isDownloading(const QString &urlOrPath) {
    const QString path = localFilePath(urlOrPath);
    const QX_DonwloadManager *holder = path.isEmpty() ? nullptr : holders().value(path).data();
    return holder && holder->downLoadDataTask_ && holder->downLoadDataTask_->filePath() == path &&
           holder->downLoadDataTask_->state() == DownloadTask::State::Running;
}

void QX_DonwloadManager::setKnownFileSize(qint64 bytes) {
    knownFileSize_ = qMax<qint64>(0, bytes);
    if (downLoadDataTask_) {
        downLoadDataTask_->setKnownTotalLength(knownFileSize_);
    }
}

void QX_DonwloadManager::holdTask(DownloadTask *task) {
    task->setParent(this);
    task->setKnownTotalLength(knownFileSize_);
    downLoadDataTask_ = task;
    folder_ = QFileInfo(task->filePath()).absolutePath();
    fileName_ = QFileInfo(task->filePath()).fileName();
    task->setResponseHandler([this](qint64 expectedLength) { taskResponded(expectedLength); });
    task->setProgressHandler([this](const DownloadTask::Progress &progress) {
        taskProgressed(progress.bytesOnDisk, progress.expectedLength);
    });
    task->setCompletion([this](DownloadTask::Error error) { taskEnded(error != DownloadTask::Error::None); });
    holders().insert(task->filePath(), this);
}

void QX_DonwloadManager::dropTask() {
    DownloadTask *previous = downLoadDataTask_;
    downLoadDataTask_ = nullptr;
    if (!previous) {
        return;
    }
    if (holders().value(previous->filePath()) == this) {
        holders().remove(previous->filePath());
    }
    // The earlier file keeps its bytes; its row continues it later.
    previous->setProgressHandler({});
    previous->setResponseHandler({});
    previous->setCompletion({});
    previous->pause();
    previous->deleteLater();
}

bool QX_DonwloadManager::adoptDownload(const QString &url) {
    const QString path = localFilePath(url);
    if (path.isEmpty() || downloadIsLocalPath(url)) {
        return false;
    }
    if (downLoadDataTask_ && downLoadDataTask_->filePath() == path) {
        return true;
    }
    QX_DonwloadManager *holder = holders().value(path).data();
    if (!holder || holder == this || !holder->downLoadDataTask_ || holder->downLoadDataTask_->filePath() != path) {
        return false;
    }
    DownloadTask *task = holder->downLoadDataTask_;
    holder->downLoadDataTask_ = nullptr;
    dropTask();
    holdTask(task);
    return true;
}

bool QX_DonwloadManager::followDownload(const QString &url, ProgressBlock progressBlock, CompleteBlock completeBlock) {
    if (!isDownloading(url) || !adoptDownload(url)) {
        return false;
    }
    mpartnerDownloadProgressBlock_ = std::move(progressBlock);
    mpartnerDownloadCompleteBlock_ = std::move(completeBlock);
    auto record = std::make_shared<QX_MPSessionEntity>();
    record->urlString = url;
    record->downLoadPath = downLoadDataTask_->filePath();
    record->totalLength = quint64(qMax<qint64>(0, downLoadDataTask_->expectedLength()));
    record->mpDownloadState = QX_MPSessionEntity::kRunning;
    mpSessionModel_ = record;
    return true;
}

void QX_DonwloadManager::downLoad(const QString &url, ProgressBlock progressBlock, CompleteBlock completeBlock,
                                  int state) {
    mpartnerDownloadProgressBlock_ = std::move(progressBlock);
    mpartnerDownloadCompleteBlock_ = std::move(completeBlock);
    if (!mpSessionModel_) {
        mpSessionModel_ = std::make_shared<QX_MPSessionEntity>();
    }
    mpSessionModel_->urlString = url;
    mpSessionModel_->mpDownloadState = QX_MPSessionEntity::kNotStarted;
    if (localFileName(url).isEmpty() || downloadIsLocalPath(url)) {
        dropTask();
        fileName_.clear();
        mpSessionModel_->mpDownloadState = QX_MPSessionEntity::kFailed;
        report(QX_MPSessionEntity::kFailed);
        return;
    }
    createCacheDirectory();
    // One task per file: a download of it that another row holds is taken over, never doubled.
    if (!adoptDownload(url) || downLoadDataTask_->state() == DownloadTask::State::Completed) {
        dropTask();
        holdTask(new DownloadTask(QString::fromLatin1(downloadCanonicalAddress(url)), localFilePath(url), this));
    }
    mpSessionModel_->downLoadPath = downLoadDataTask_->filePath();
    if (state == QX_MPSessionEntity::kRunning) {
        start(url, ReloadBlock());
    }
}

DownloadTask *QX_DonwloadManager::taskForRecord() {
    if (!mpSessionModel_) {
        return nullptr;
    }
    const QX_MPSessionEntity &record = *mpSessionModel_;
    const QString address = record.urlString.isEmpty() ? record.downLoadPath : record.urlString;
    const QString name = localFileName(address);
    if (downLoadDataTask_ && (name.isEmpty() || name == fileName_)) {
        return downLoadDataTask_;
    }
    // A task of another file than the record's is no task for it; the record's file may be
    // downloading in another row.
    return !name.isEmpty() && adoptDownload(address) ? downLoadDataTask_.data() : nullptr;
}

void QX_DonwloadManager::start(const QString &url, ReloadBlock reload) {
    Q_UNUSED(url)
    if (!mpSessionModel_) {
        mpSessionModel_ = std::make_shared<QX_MPSessionEntity>();
    }
    QX_MPSessionEntity &record = *mpSessionModel_;
    DownloadTask *task = taskForRecord();
    if (!task) {
        if (reload) {
            reload(nullptr);
        }
    } else if (record.mpDownloadState == QX_MPSessionEntity::kNotStarted ||
               record.mpDownloadState == QX_MPSessionEntity::kPaused ||
               record.mpDownloadState == QX_MPSessionEntity::kFailed) {
        if (record.urlString.isEmpty()) {
            record.urlString = task->url().toString(QUrl::FullyEncoded);
        }
        record.downLoadPath = task->filePath();
        record.mpDownloadState = QX_MPSessionEntity::kRunning;
        task->resume();
    } else if (reload) {
        reload(task);
    }
    report(record.mpDownloadState);
}

void QX_DonwloadManager::pause(const QString &url) {
    Q_UNUSED(url)
    DownloadTask *task = taskForRecord();
    if (!task) {
        return;
    }
    mpSessionModel_->mpDownloadState = QX_MPSessionEntity::kPaused;
    task->pause();
    report(QX_MPSessionEntity::kPaused);
}

void QX_DonwloadManager::start(const QString &url) {
    Q_UNUSED(url)
    DownloadTask *task = taskForRecord();
    if (!task) {
        return;
    }
    mpSessionModel_->mpDownloadState = QX_MPSessionEntity::kRunning;
    task->resume();
    report(QX_MPSessionEntity::kRunning);
}

void QX_DonwloadManager::cancel(const QString &url) {
    Q_UNUSED(url)
    if (DownloadTask *task = taskForRecord()) {
        task->cancel();
    }
}

void QX_DonwloadManager::taskResponded(qint64 expectedLength) {
    if (!downLoadDataTask_ || !mpSessionModel_) {
        return;
    }
    // Without a length nothing is known yet: the bytes on disk are no whole file until the end
    // says so, also when the app stops on the way.
    mpSessionModel_->totalLength = quint64(qMax<qint64>(0, expectedLength));
    QX_DownloadSizeStore::setSize(folder_, fileName_, mpSessionModel_->totalLength);
    mpSessionModel_->mpDownloadState = QX_MPSessionEntity::kRunning;
}

void QX_DonwloadManager::taskProgressed(qint64 bytesOnDisk, qint64 expectedLength) {
    if (!mpSessionModel_) {
        return;
    }
    const double expected = expectedLength > 0 ? double(expectedLength) : double(mpSessionModel_->totalLength);
    const double fraction = expected > 0 ? double(bytesOnDisk) / expected : 0;
    mpSessionModel_->process = fraction >= 1 ? 1 : 0;
    if (mpartnerDownloadProgressBlock_) {
        const ProgressBlock block = mpartnerDownloadProgressBlock_;
        block(fraction, double(bytesOnDisk), expected);
    }
}

void QX_DonwloadManager::taskEnded(bool failed) {
    DownloadTask *task = downLoadDataTask_;
    if (!mpSessionModel_ || !task) {
        return;
    }
    if (!failed) {
        // The whole file is there: its size is the size to compare with from now on, also when the
        // server gave no length or answered that nothing was missing.
        const qint64 size = task->bytesOnDisk();
        if (size > 0 && QX_DownloadSizeStore::sizeOf(folder_, fileName_) != quint64(size)) {
            QX_DownloadSizeStore::setSize(folder_, fileName_, quint64(size));
        }
        mpSessionModel_->totalLength = quint64(qMax<qint64>(0, size));
    }
    const int state =
        !failed && isCompletion(mpSessionModel_->urlString) ? QX_MPSessionEntity::kComplete : QX_MPSessionEntity::kFailed;
    mpSessionModel_->mpDownloadState = state;
    report(state);
}

void QX_DonwloadManager::report(int state) const {
    if (mpartnerDownloadCompleteBlock_) {
        const CompleteBlock block = mpartnerDownloadCompleteBlock_;
        block(state, mpSessionModel_ ? mpSessionModel_->urlString : QString());
    }
}
