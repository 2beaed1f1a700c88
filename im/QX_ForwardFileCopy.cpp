/*
 * Copies a local file into a folder named targetId that sits beside the source's own folder, under
 * a name taken from displayName. An empty result means there is no copy to use.
 */
#include "im/QX_ForwardFileCopy.h"

#include "uikit/TextDirection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

// Checks file names and targetId alike: a separator, "." or ".." in either could lead to another
// folder.
bool isPlainName(const QString &name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
        return false;
    }
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control ||
            c == QLatin1Char('/') || c == QLatin1Char('\\')) {
            return false;
        }
    }
    return true;
}

}  // namespace

QString QX_ForwardFileCopy::safeFileName(const QString &displayName) {
    // Without a separator cut is -1 and the whole name is kept; "a/b.txt" gives "b.txt", and "a/"
    // gives an empty name, which is refused.
    const qsizetype cut = std::max(displayName.lastIndexOf(QLatin1Char('/')), displayName.lastIndexOf(QLatin1Char('\\')));
    const QString last = TextDirection::withoutDirectionControls(displayName.mid(cut + 1));
    return isPlainName(last) ? last : QString();
}

QString QX_ForwardFileCopy::copyAttachment(const QString &localPath, const QString &displayName,
                                           const QString &targetId) {
    const QString name = safeFileName(displayName);
    const QFileInfo source(localPath);
    if (name.isEmpty() || !isPlainName(targetId) || localPath.isEmpty() || !source.isFile()) {
        return {};
    }
    // A source /d/7/a.txt with targetId 9 gives the folder /d/9.
    const QString folder = QDir::cleanPath(source.absoluteDir().absoluteFilePath(QStringLiteral("../") + targetId));
    if (!QDir().mkpath(folder)) {
        return {};
    }
    const QString base = QFileInfo(name).completeBaseName();
    const QString suffix = QFileInfo(name).suffix();
    QString target = QDir(folder).filePath(name);
    // The file is already in place, so it is returned as it is instead of being copied to a
    // numbered twin.
    if (QFileInfo(target).canonicalFilePath() == source.canonicalFilePath()) {
        return target;
    }
    // Existing files are never overwritten: if a.txt is taken, "a (1).txt" is tried, then "a
    // (2).txt".
    for (int n = 1; QFileInfo::exists(target); ++n) {
        const QString numbered = suffix.isEmpty() ? QStringLiteral("%1 (%2)").arg(base).arg(n)
                                                  : QStringLiteral("%1 (%2).%3").arg(base).arg(n).arg(suffix);
        target = QDir(folder).filePath(numbered);
    }
    if (QFileInfo(target).absolutePath() != QFileInfo(folder).absoluteFilePath()) {
        return {};
    }
    return QFile::copy(localPath, target) ? target : QString();
}
