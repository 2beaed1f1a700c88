#include "Unwritable.h"

#include <QFile>
#include <QFileInfo>

#include <utility>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file's attribute flags through a descriptor of it (a folder opens for reading too).
bool changeImmutable(const QString &path, bool on) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    int flags = 0;
    bool changed = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (changed) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        changed = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return changed;
}

}  // namespace

Unwritable::Unwritable(QString path) : path_(std::move(path)) {
    struct stat st {};
    if (::stat(QFile::encodeName(path_).constData(), &st) != 0) {
        released_ = true;
        return;
    }
    previousMode_ = st.st_mode & 07777;
    ::chmod(QFile::encodeName(path_).constData(), previousMode_ & ~(S_IWUSR | S_IWGRP | S_IWOTH));
    immutable_ = changeImmutable(path_, true);
}

Unwritable::~Unwritable() {
    release();
}

void Unwritable::release() {
    if (std::exchange(released_, true)) {
        return;
    }
    if (immutable_) {
        changeImmutable(path_, false);
    }
    ::chmod(QFile::encodeName(path_).constData(), previousMode_);
}

bool Unwritable::holds() const {
    if (released_) {
        return false;
    }
    if (QFileInfo(path_).isDir()) {
        QByteArray probe = QFile::encodeName(path_ + QStringLiteral("/.probe-XXXXXX"));
        const int fd = ::mkstemp(probe.data());
        if (fd >= 0) {
            ::close(fd);
            ::unlink(probe.constData());
            return false;
        }
        return true;
    }
    const int fd = ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    return true;
}
