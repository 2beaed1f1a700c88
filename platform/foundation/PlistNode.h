// Ownership of libplist nodes for the property-list and keyed-archive codecs, and the one way
// bytes from a file become nodes.
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <plist/plist.h>

struct PlistDeleter {
    void operator()(void *node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

inline plist_t newPlistString(const QString &text) {
    return plist_new_string(text.toUtf8().constData());
}

// The nodes of a property list (XML or binary) read from bytes that may be damaged; null when
// they are no property list. Text holding a NUL character is refused as damage before libplist
// sees it: the library (as built here) stops the whole process on such text when it is read.
[[nodiscard]] PlistPtr plistFromBytes(const QByteArray &data);

// The text of a string or key node; nothing for a node of another type.
[[nodiscard]] std::optional<QString> plistNodeText(plist_t node);
