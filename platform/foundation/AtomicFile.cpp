#include "platform/foundation/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

QString systemReason(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

const QLatin1StringView kSavingMark(".saving-");
constexpr qsizetype kSavingDigits = 6;

QString savingName(const QString &path) {
    return path + kSavingMark +
           QString::number(QRandomGenerator::global()->generate() & 0xffffff, 16)
               .rightJustified(kSavingDigits, QLatin1Char('0'));
}

// Whether the file name is one savingName() gives: a name, the mark, six lowercase hex digits.
bool isSavingName(const QString &name) {
    const qsizetype mark = name.size() - kSavingDigits - kSavingMark.size();
    if (mark <= 0 || !QStringView(name).sliced(mark).startsWith(kSavingMark)) {
        return false;
    }
    for (const QChar c : QStringView(name).last(kSavingDigits)) {
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')))) {
            return false;
        }
    }
    return true;
}

// Removes the regular files of `folder` (not of the folders under it, no link followed) that
// savingName() could have given: of any file when `of` is empty, else of the file named `of`.
int removeSavingFiles(const QString &folder, const QString &of) {
    int removed = 0;
    const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*") + kSavingMark + QStringLiteral("*")},
                                                           QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo &file : files) {
        const QString name = file.fileName();
        if (!of.isEmpty() && (name.size() != of.size() + kSavingMark.size() + kSavingDigits || !name.startsWith(of))) {
            continue;
        }
        if (isSavingName(name) && QFile::remove(file.filePath())) {
            ++removed;
        }
    }
    return removed;
}

}  // namespace

AtomicFile::AtomicFile(QString path) : path_(std::move(path)) {}

AtomicFile::~AtomicFile() {
    drop();
}

bool AtomicFile::open(OpenMode mode) {
    if (isOpen() || (mode & ReadOnly) || (mode & Append) || !(mode & WriteOnly)) {
        setErrorString(QStringLiteral("cannot open \"%1\" that way").arg(path_));
        return false;
    }
    failed_ = false;
    // A link is kept, and what it points to is written (a book set up as a link to a file elsewhere).
    const QFileInfo link(path_);
    target_ = link.isSymLink() && link.exists() ? link.canonicalFilePath() : path_;
    const QFileInfo target(target_);
    if (target.isDir()) {
        setErrorString(QStringLiteral("\"%1\" is a folder").arg(path_));
        return false;
    }
    if (!QDir().mkpath(target.absolutePath())) {
        setErrorString(QStringLiteral("cannot make the folder of \"%1\"").arg(path_));
        return false;
    }
    // A name another save of the same file took meanwhile is tried again; anything else (no
    // folder, no right to write, no space for one more file) is the answer.
    for (int attempt = 0; attempt < 16; ++attempt) {
        auto file = std::make_unique<QFile>(savingName(target_));
        if (file->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            file_ = std::move(file);
            break;
        }
        if (!file->exists()) {
            setErrorString(QStringLiteral("cannot write \"%1\": %2").arg(path_, file->errorString()));
            return false;
        }
    }
    if (!file_) {
        setErrorString(QStringLiteral("cannot write \"%1\"").arg(path_));
        return false;
    }
    return QIODevice::open(WriteOnly | Unbuffered);
}

qint64 AtomicFile::size() const {
    return file_ ? file_->size() : 0;
}

bool AtomicFile::seek(qint64 pos) {
    if (!file_ || !QIODevice::seek(pos)) {
        return false;
    }
    if (!file_->seek(pos)) {
        fail(file_->errorString());
        return false;
    }
    return true;
}

qint64 AtomicFile::readData(char *, qint64) {
    return -1;
}

qint64 AtomicFile::writeData(const char *data, qint64 size) {
    if (failed_ || !file_) {
        return -1;
    }
    const qint64 written = file_->write(data, size);
    if (written != size) {
        fail(file_->errorString());
        return -1;
    }
    return written;
}

void AtomicFile::fail(const QString &reason) {
    if (!failed_) {
        failed_ = true;
        setErrorString(QStringLiteral("cannot write \"%1\": %2").arg(path_, reason));
    }
}

bool AtomicFile::commit() {
    if (!isOpen() || !file_) {
        if (!failed_) {
            setErrorString(QStringLiteral("\"%1\" is not open").arg(path_));
        }
        return false;
    }
    // A write that went into the buffer only fails here, at the flush.
    if (!failed_ && !file_->flush()) {
        fail(file_->errorString());
    }
    // Some file systems cannot sync (EINVAL); what they hold is as written as it can be.
    if (!failed_ && ::fdatasync(file_->handle()) != 0 && errno != EINVAL && errno != EROFS) {
        fail(systemReason(errno));
    }
    const QString written = file_->fileName();
    file_->close();
    if (!failed_ && file_->error() != QFileDevice::NoError) {
        fail(file_->errorString());
    }
    file_.reset();
    QIODevice::close();
    if (!failed_) {
        const QFileInfo old(target_);
        if (old.exists()) {
            QFile::setPermissions(written, old.permissions());
        }
        if (std::rename(QFile::encodeName(written).constData(), QFile::encodeName(target_).constData()) != 0) {
            fail(systemReason(errno));
        }
    }
    if (failed_) {
        QFile::remove(written);
        return false;
    }
    return true;
}

void AtomicFile::cancel() {
    drop();
}

void AtomicFile::close() {
    drop();
}

void AtomicFile::drop() {
    if (!file_) {
        return;
    }
    const QString written = file_->fileName();
    file_->close();
    file_.reset();
    QFile::remove(written);
    QIODevice::close();
}

bool AtomicFile::save(const QString &path, const QByteArray &bytes, QString *error) {
    AtomicFile file(path);
    const bool ok = file.open() && file.write(bytes) == bytes.size() && file.commit();
    if (!ok && error) {
        *error = file.errorString();
    }
    return ok;
}

int AtomicFile::removeLeftovers(const QString &folder) {
    return removeSavingFiles(folder, {});
}

int AtomicFile::removeLeftoversOf(const QString &file) {
    const QFileInfo kept(file);
    return removeSavingFiles(kept.absolutePath(), kept.fileName());
}
