#include "im/QX_IMStoreSupport.h"

#include <QDir>

#include "platform/foundation/Container.h"

#include "app/AppDelegate.h"
#include "platform/foundation/Sqlite.h"


namespace QX_IMStoreSupport {

bool isDecimalId(const QString &id) {
    if (id.isEmpty()) {
        return false;
    }
    for (const QChar c : id) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
    }
    return true;
}

QString currentUserId() {
    const AppDelegate *session = AppDelegate::shared();
    return session ? session->idUser : QString();
}

QVariant bound(const QString &value) {
    return value.isNull() ? QVariant() : QVariant(value);
}

QString column(const SqliteStatement &row, const char *name) {
    const int index = row.columnIndex(QLatin1String(name));
    if (index < 0 || row.columnIsNull(index)) {
        return {};
    }
    return row.columnText(index);
}

QString containsPattern(const QString &text) {
    QString pattern = QStringLiteral("%");
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_')) {
            pattern.append(QLatin1Char('\\'));
        }
        pattern.append(c);
    }
    pattern.append(QLatin1Char('%'));
    return pattern;
}

bool hasText(const QString &text) {
    return !text.trimmed().isEmpty();
}

bool perUserStoreLocation(const QString &userId, const QString &keySuffix, const QString &fileSuffix,
                          QString *keyString, QString *path) {
    keyString->clear();
    path->clear();
    if (!isDecimalId(userId)) {
        return false;
    }
    const QString folder = QDir(Container::documents()).filePath(userId + QStringLiteral("Data"));
    if (!QDir().mkpath(folder)) {
        return false;
    }
    *keyString = userId + keySuffix;
    *path = QDir(folder).filePath(userId + fileSuffix);
    return true;
}

}  // namespace QX_IMStoreSupport
