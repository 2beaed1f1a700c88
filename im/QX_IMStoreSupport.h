#pragma once

#include <QString>
#include <QVariant>

class SqliteStatement;

// Small rules shared by the messaging subsystem's local stores and records.
namespace QX_IMStoreSupport {

// Ids that become part of a folder, a file or a table name: decimal digits only.
[[nodiscard]] bool isDecimalId(const QString &id);

// The session's signed-in user id (empty when nobody is signed in).
[[nodiscard]] QString currentUserId();

// A record field as a bound value: an absent (null) text binds NULL.
[[nodiscard]] QVariant bound(const QString &value);

// A column of the current row by name; NULL and a missing column give an absent (null) text.
[[nodiscard]] QString column(const SqliteStatement &row, const char *name);

// The "contains" pattern of a LIKE search with the text taken literally: "%", "_" and the escape
// character are escaped, to be used with ESCAPE '\'.
[[nodiscard]] QString containsPattern(const QString &text);

// Where a per-user store of `userId` lives: Documents/<id>Data/<id><fileSuffix> (the folder is
// created) and its table key <id><keySuffix>. False, with both left empty, when the id is not
// decimal digits or the folder cannot be made.
bool perUserStoreLocation(const QString &userId, const QString &keySuffix, const QString &fileSuffix,
                          QString *keyString, QString *path);

// Non-empty after trimming spaces at both ends.
[[nodiscard]] bool hasText(const QString &text);

}  // namespace QX_IMStoreSupport
