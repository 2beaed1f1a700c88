/*
 * Moves a file out of the way under a name still free, since QFile::rename() does not overwrite an
 * existing target.
 */
#include "platform/foundation/DamagedFile.h"

#include "platform/foundation/Clock.h"

#include <QFile>

QString DamagedFile::setAside(const QString &path) {
    const QString stem = path + QStringLiteral(".damaged-") + QString::number(Clock::nowMs());
    QString aside = stem;
    for (int n = 2; QFile::exists(aside); ++n) {
        aside = stem + QLatin1Char('-') + QString::number(n);
    }
    return QFile::rename(path, aside) ? aside : QString();
}
