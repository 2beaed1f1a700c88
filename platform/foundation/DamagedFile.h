#pragma once

#include <QString>

// What every store does with a file it cannot read: the file is renamed to
// "<path>.damaged-<ms since 1970>" beside it (with "-2", "-3"… after it when an earlier one took
// that name in the same millisecond) and kept for inspection, and the store starts afresh at
// `path`, so nothing of it is overwritten by the store's next write.
namespace DamagedFile {
// The name the file now has, or a null text when it could not be renamed (it stays where it was).
QString setAside(const QString &path);
}  // namespace DamagedFile
